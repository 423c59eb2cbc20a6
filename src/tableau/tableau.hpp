// Tableau nodes, branches and tableaux.
//
// A `TableauNode` is an immutable record of four formula sets and the name of
// the rule that made it. A `Branch` is a chain of nodes linked to their
// predecessor, root first, last node at hand: growing a branch makes a new
// link and leaves the old branch valid, so all the continuations of a branch
// share its nodes. A link also carries facts about its branch that the loop
// test needs at every step (the node's formulas, its position, the latest
// state start), so no test has to re-scan the branch for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"

namespace kelm {

// The rule that made a node: a kind, and the formula whose text it shows.
// Kept unrendered; `text` writes it.
struct Rule {
  enum class Kind : std::uint8_t {
    None,         // "": the root, and the expansion of Not True / Not False
    Formula,      // the formula's text
    Until1,       // "(U1)" then the formula's text
    Until2,       // "(U2)" then the formula's text
    NotAlways1,   // "(¬◻1)" then the formula's text
    NotAlways2,   // "(¬◻2)" then the formula's text
    Unnext,       // "unnext"
  };
  Kind kind = Kind::None;
  Prop formula = PTrue;  // unused by None and Unnext

  std::string text() const;
};

struct TableauNode {
  PropSet props;        // formulas of the current state already expanded
  PropSet cprops;       // formulas of the current state still to process
  PropSet selected;     // at most one: the eventuality pursued, or its Next carrier
  PropSet eventualies;  // the pending eventualities that are not selected
  Rule rule;
};

// `props` together with `cprops`.
PropSet nodeFormulas(const TableauNode& node);

// " Open:[..]\n Closed:[..]\n Eventualities:[..]\n Selected:[..]\n\n".
std::string show(const TableauNode& node);

struct BranchLink;

// A counted handle to a link: the link lives while a handle to it does. The
// engine runs on one thread, so the count is a plain one (a shared pointer's
// atomic count would cost a locked instruction at every copy).
class LinkRef {
 public:
  LinkRef() = default;
  // Takes a newly made link, which no handle holds yet.
  explicit LinkRef(const BranchLink* made) noexcept;
  LinkRef(const LinkRef& other) noexcept;
  LinkRef(LinkRef&& other) noexcept : link_(std::exchange(other.link_, nullptr)) {}
  LinkRef& operator=(const LinkRef& other) noexcept;
  LinkRef& operator=(LinkRef&& other) noexcept;
  ~LinkRef() { drop(); }

  const BranchLink* get() const { return link_; }
  const BranchLink* operator->() const { return link_; }
  const BranchLink& operator*() const { return *link_; }
  explicit operator bool() const { return link_ != nullptr; }
  // Whether this is the link's only handle.
  bool sole() const;

 private:
  void drop() noexcept;

  const BranchLink* link_ = nullptr;
};

class Branch {
 public:
  // The branch of a root alone.
  explicit Branch(TableauNode root);

  const TableauNode& last() const;
  // Number of nodes.
  std::size_t size() const;
  // The nodes, root first.
  std::vector<const TableauNode*> nodes() const;
  // This branch followed by one node more; this branch is unchanged.
  Branch extended(TableauNode next) const;
  // The same, given the formulas of `next` (nodeFormulas (next)), which a
  // caller that grows the branch knows without making the union.
  Branch extended(TableauNode next, PropSet formulas) const;
  // This branch without its last node; only for a branch of two nodes or more.
  Branch parent() const;

  const BranchLink& lastLink() const { return *last_; }

 private:
  explicit Branch(LinkRef last) : last_(std::move(last)) {}
  LinkRef last_;
};

// One is made per node the search examines, so its fields are laid out
// without holes (positions fit 32 bits: a branch of 2^32 nodes would not fit
// in memory).
struct BranchLink {
  TableauNode node;
  mutable LinkRef parent;    // null at the root; released by ~BranchLink
  PropSet formulas;          // nodeFormulas (node)
  // The earliest earlier link covering this one, once the loop test has
  // looked (the search asks again for siblings it does not expand).
  mutable const BranchLink* earliestCovering = nullptr;
  std::uint32_t position;        // 0 at the root
  std::uint32_t lastStateStart;  // position of the latest node with empty props (root: 0)
  mutable std::uint32_t holders = 0;  // the handles to the link (LinkRef)
  mutable bool earliestCoveringKnown = false;

  BranchLink(TableauNode&& n, LinkRef up, PropSet&& knownFormulas);
  ~BranchLink();
  BranchLink(const BranchLink&) = delete;
  BranchLink& operator=(const BranchLink&) = delete;

  // Links come from memory of their own (tableau.cpp), made at every node.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* memory) noexcept;
};

inline LinkRef::LinkRef(const BranchLink* made) noexcept : link_(made) { ++link_->holders; }
inline LinkRef::LinkRef(const LinkRef& other) noexcept : link_(other.link_) {
  if (link_ != nullptr) ++link_->holders;
}
inline LinkRef& LinkRef::operator=(const LinkRef& other) noexcept {
  if (other.link_ != nullptr) ++other.link_->holders;
  drop();
  link_ = other.link_;
  return *this;
}
inline LinkRef& LinkRef::operator=(LinkRef&& other) noexcept {
  // Taken first: dropping the old link may free the link that held `other`.
  const BranchLink* taken = std::exchange(other.link_, nullptr);
  drop();
  link_ = taken;
  return *this;
}
inline bool LinkRef::sole() const { return link_->holders == 1; }
inline void LinkRef::drop() noexcept {
  if (link_ != nullptr && --link_->holders == 0) delete link_;
  link_ = nullptr;
}

using Tableau = std::vector<Branch>;

}  // namespace kelm
