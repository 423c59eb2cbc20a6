// Formula sets.
//
// A `PropSet` is one handle to an interned, immutable, sorted array of
// formulas: its members in ascending structural order, each once. Equal
// member lists are one object, so two sets with the same members are the same
// handle (`same`), and a set's dense `id` can key caches of facts about it
// (`PerSetCache`). A set lives while a handle to it does, so the memory of
// the sets follows the sets in use, not all the sets ever made.
// Every operation that places or finds a member uses the structural order
// (identity of formulas), never formula equality; formula equality enters
// only through the equality `==` of two whole sets, which pairs the members
// by position in ascending order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

// A set's node; its members follow it in the same block of memory, ascending
// by `compare`, no two identical.
struct SetNode {
  std::uint32_t size;
  std::uint32_t id;
  std::uint32_t hash;             // the member list's hash (setHash), for the table that finds the set
  mutable std::uint32_t holders;  // the handles to the set (prop_set.cpp); given back when none is left

  const Prop* first() const { return reinterpret_cast<const Prop*>(this + 1); }
};
static_assert(sizeof(SetNode) % alignof(Prop) == 0);

namespace detail {
// The empty set's node: the first set, held by the factory for good, and
// there before any code runs, so that making an empty set is a count.
extern constinit SetNode emptySetNode;
}  // namespace detail

// Gives a set back to the factory: called when its last handle goes.
void releaseSet(const SetNode* node);
// Releases at once every set without a handle, where the factory would keep
// the latest few of them for a while in case they are made again (for tests
// and measurements that need the release at a known moment).
void releaseUnheldSets();

// A counted handle: the set lives while a handle to it does (the engine is
// single-threaded, so the count is a plain one). The empty set is never
// released. The views (`members`, `begin`, `end`) are valid while a handle
// is, so they are not offered on a temporary handle.
class PropSet {
 public:
  // The empty set.
  PropSet() noexcept : node_(&detail::emptySetNode) { ++node_->holders; }
  PropSet(const PropSet& other) noexcept : node_(other.node_) { ++node_->holders; }
  PropSet(PropSet&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
  PropSet& operator=(const PropSet& other) noexcept {
    ++other.node_->holders;
    drop();
    node_ = other.node_;
    return *this;
  }
  PropSet& operator=(PropSet&& other) noexcept {
    if (this != &other) {
      drop();
      node_ = other.node_;
      other.node_ = nullptr;
    }
    return *this;
  }
  ~PropSet() { drop(); }

  std::size_t size() const { return node_->size; }
  std::span<const Prop> members() const& { return {node_->first(), node_->size}; }
  const Prop* begin() const& { return node_->first(); }
  const Prop* end() const& { return node_->first() + node_->size; }
  std::span<const Prop> members() const&& = delete;
  const Prop* begin() const&& = delete;
  const Prop* end() const&& = delete;
  // Ids are dense; the id of a released set names a later set (see
  // PerSetCache).
  std::uint32_t id() const { return node_->id; }
  // Identity: the same members (by structural identity).
  bool same(const PropSet& other) const { return node_ == other.node_; }
  // The hash of its members (setHash).
  std::uint32_t hash() const { return node_->hash; }

 private:
  friend PropSet handleOf(const SetNode& node);
  explicit PropSet(const SetNode* node) noexcept : node_(node) { ++node_->holders; }
  void drop() noexcept {
    if (node_ != nullptr && --node_->holders == 0) releaseSet(node_);
  }

  const SetNode* node_;  // null only when moved from
};

// Told the id of every set released, before the id may name another set.
class SetReleaseListener {
 public:
  virtual void released(std::uint32_t id) = 0;

 protected:
  SetReleaseListener() = default;
  ~SetReleaseListener() = default;
  SetReleaseListener(const SetReleaseListener&) = default;
  SetReleaseListener& operator=(const SetReleaseListener&) = default;
};
// Registers a listener for the rest of the process.
void listenToSetReleases(SetReleaseListener& listener);

// A fact per set, kept by set id and forgotten when the set is released, so
// that a later set with the same id starts unknown. Make it once and keep it
// for the whole process (sets may be released at its very end).
template <class T>
class PerSetCache final : SetReleaseListener {
 public:
  explicit PerSetCache(T unknown) : unknown_(std::move(unknown)) { listenToSetReleases(*this); }
  PerSetCache(const PerSetCache&) = delete;
  PerSetCache& operator=(const PerSetCache&) = delete;

  // The fact of `s`, `unknown` when not yet set.
  T& operator[](const PropSet& s) {
    const std::uint32_t page = s.id() / kPageFacts;
    while (page >= pages_.size()) pages_.push_back(std::make_unique<Page>(unknown_));
    return (*pages_[page])[s.id() % kPageFacts];
  }

 private:
  // In pages that never move: a fact's place stays valid, and growing the
  // table neither copies it nor leaves freed holes behind. A page takes about
  // one page of memory at most, so that a small search, whose few sets have
  // small ids, fills and touches no more than that.
  static constexpr std::uint32_t kPageFacts = sizeof(T) >= 4096 ? 1 : std::bit_floor(4096 / sizeof(T));
  struct Page {
    explicit Page(const T& unknown) { std::fill(std::begin(facts), std::end(facts), unknown); }
    T& operator[](std::uint32_t i) { return facts[i]; }
    T facts[kPageFacts];
  };

  void released(std::uint32_t id) override {
    // Taken out first: dropping a fact may release further sets.
    if (id / kPageFacts < pages_.size()) {
      [[maybe_unused]] const T old = std::exchange((*pages_[id / kPageFacts])[id % kPageFacts], unknown_);
    }
  }

  T unknown_;
  std::vector<std::unique_ptr<Page>> pages_;
};

// Makes the set of an ascending, duplicate-free member list; the list is
// copied only when the set is new.
PropSet internSorted(std::span<const Prop> members);

// The hash of a member list is the sum of its members' hashes, so that the
// hash of a set made from another by adding or dropping a few members is
// known from the other's before the set is made. A member's hash mixes its
// id, which the handle holds. Ids are small and dense, so the id is spread
// over all bits before the mix: a hash linear in the id would give every two
// sets with the same sum of ids one hash.
inline std::uint32_t memberHash(Prop p) {
  auto x = static_cast<std::uint64_t>(p.id()) * 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 29U)) * 0xBF58476D1CE4E5B9ULL;
  return static_cast<std::uint32_t>(x >> 32U);
}
std::uint32_t setHash(std::span<const Prop> members);
// internSorted for a member list whose setHash is known.
PropSet internSorted(std::span<const Prop> members, std::uint32_t hash);
// Room for a set of a known number of members, written in place in
// ascending order, each once: a set made from others is copied once, into
// its own memory, rather than into a list first. The room is the set's when
// the set is new, and is given back otherwise.
class SetDraft {
 public:
  explicit SetDraft(std::size_t size);
  SetDraft(const SetDraft&) = delete;
  SetDraft& operator=(const SetDraft&) = delete;
  ~SetDraft();
  // Where the members go.
  Prop* members() const { return reinterpret_cast<Prop*>(static_cast<SetNode*>(room_) + 1); }
  // The set of the members written, whose setHash is `hash`; once.
  PropSet intern(std::uint32_t hash);

 private:
  void* room_;
  std::size_t size_;
};
// Starts the first read of the table's place for a set of the hash, which
// is far from the caches in a large run: a caller that will make the set
// after some other work hides that read behind it.
void prepareFind(std::uint32_t hash);

std::vector<Prop> toList(const PropSet& s);
// f x1 (f x2 (... (f xn z))) over the members in ascending order.
template <class T, class F>
T fold(F f, T z, const PropSet& s) {
  for (auto it = s.members().rbegin(); it != s.members().rend(); ++it) z = f(*it, std::move(z));
  return z;
}
// The set of the images; identical images become one member.
PropSet map(const std::function<Prop(Prop)>& f, const PropSet& s);
inline bool null(const PropSet& s) { return s.size() == 0; }
PropSet singleton(Prop p);
inline PropSet empty() { return PropSet(); }
PropSet fromList(const std::vector<Prop>& props);
bool member(Prop p, const PropSet& s);
bool isSubsetOf(const PropSet& a, const PropSet& b);
PropSet insert(Prop p, const PropSet& s);
PropSet delete_(Prop p, const PropSet& s);
PropSet union_(const PropSet& a, const PropSet& b);
PropSet difference(const PropSet& a, const PropSet& b);
PropSet intersection(const PropSet& a, const PropSet& b);
PropSet filter(const std::function<bool(Prop)>& pred, const PropSet& s);
// Whether s holds every member of base; when it does, `added` gets the
// members of s beyond base, in ascending order (a set and a child that adds
// a few members to it, told apart at about the cost of the few).
bool membersBeyond(const PropSet& base, const PropSet& s, std::vector<Prop>& added);
// The members of `from` that `to` lacks (`lost`) and those of `to` that
// `from` lacks (`gained`), each in ascending order: what a move from one set
// to a set a few members off changes, found at about the cost of the few.
void setChanges(const PropSet& from, const PropSet& to, std::vector<Prop>& lost, std::vector<Prop>& gained);
std::pair<PropSet, PropSet> partition(const std::function<bool(Prop)>& pred, const PropSet& s);

// Set equality: the same size and, in ascending order, the members pairwise
// equal by formula equality (the left set's member as the left operand).
bool operator==(const PropSet& a, const PropSet& b);
inline bool operator!=(const PropSet& a, const PropSet& b) { return !(a == b); }

// Number of distinct sets made so far, released ones included (for
// benchmarks).
std::size_t internedSetCount();
// Number of sets alive now.
std::size_t liveSetCount();

}  // namespace kelm
