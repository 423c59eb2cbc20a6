// Formula sets.
//
// A `PropSet` is one handle to an interned, immutable, sorted array of
// formulas: its members in ascending structural order, each once. Equal
// member lists are one object, so two sets with the same members are the same
// handle (`same`), and a set's dense `id` can key caches of facts about it.
// Every operation that places or finds a member uses the structural order
// (identity of formulas), never formula equality; formula equality enters
// only through the equality `==` of two whole sets, which pairs the members
// by position in ascending order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

struct SetNode {
  const Prop* first;  // the members, ascending by `compare`, no two identical
  std::uint32_t size;
  std::uint32_t id;
  std::uint64_t hash;  // of the member list, for the table that finds the set
};

class PropSet {
 public:
  // The empty set.
  PropSet();
  explicit PropSet(const SetNode* node) : node_(node) {}

  std::size_t size() const { return node_->size; }
  std::span<const Prop> members() const { return {node_->first, node_->size}; }
  const Prop* begin() const { return node_->first; }
  const Prop* end() const { return node_->first + node_->size; }
  std::uint32_t id() const { return node_->id; }
  // Identity: the same members (by structural identity).
  bool same(PropSet other) const { return node_ == other.node_; }

 private:
  const SetNode* node_;
};

// Makes the set of an ascending, duplicate-free member list.
PropSet internSorted(std::vector<Prop> members);

std::vector<Prop> toList(PropSet s);
// f x1 (f x2 (... (f xn z))) over the members in ascending order.
template <class T, class F>
T fold(F f, T z, PropSet s) {
  for (auto it = s.members().rbegin(); it != s.members().rend(); ++it) z = f(*it, std::move(z));
  return z;
}
// The set of the images; identical images become one member.
PropSet map(const std::function<Prop(Prop)>& f, PropSet s);
bool null(PropSet s);
PropSet singleton(Prop p);
PropSet empty();
PropSet fromList(const std::vector<Prop>& props);
bool member(Prop p, PropSet s);
bool isSubsetOf(PropSet a, PropSet b);
PropSet insert(Prop p, PropSet s);
PropSet delete_(Prop p, PropSet s);
PropSet union_(PropSet a, PropSet b);
PropSet difference(PropSet a, PropSet b);
PropSet intersection(PropSet a, PropSet b);
PropSet filter(const std::function<bool(Prop)>& pred, PropSet s);
std::pair<PropSet, PropSet> partition(const std::function<bool(Prop)>& pred, PropSet s);

// Set equality: the same size and, in ascending order, the members pairwise
// equal by formula equality (the left set's member as the left operand).
bool operator==(PropSet a, PropSet b);
inline bool operator!=(PropSet a, PropSet b) { return !(a == b); }

// Number of distinct sets made so far (for benchmarks).
std::size_t internedSetCount();

}  // namespace kelm
