// The expansion rules, with the rules of the pursued eventuality.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "formula/prop_set.hpp"
#include "tableau/tableau.hpp"

namespace kelm {

// One child of an expansion step.
struct ChildTuple {
  PropSet newFormulas;
  PropSet newSelected;
  PropSet newEventualies;
  Rule rule;
};

// The children of one expansion step, in order. A rule has one or two
// alternatives, so they are kept in place rather than in memory of their own,
// and only the children made are constructed: a step is made at every node
// the search expands.
class Children {
 public:
  static constexpr std::size_t kMost = 2;

  Children() = default;
  Children(std::initializer_list<ChildTuple> children) {
    for (const ChildTuple& child : children) push_back(child);
  }
  Children(const Children& other) {
    for (const ChildTuple& child : other) push_back(child);
  }
  Children(Children&& other) noexcept {
    for (std::size_t i = 0; i < other.size_; ++i) push_back(std::move(*other.slot(i)));
  }
  Children& operator=(const Children& other) {
    if (this != &other) *this = Children(other);
    return *this;
  }
  Children& operator=(Children&& other) noexcept {
    if (this != &other) {
      clear();
      for (std::size_t i = 0; i < other.size_; ++i) push_back(std::move(*other.slot(i)));
    }
    return *this;
  }
  ~Children() { clear(); }

  // No rule has more than kMost alternatives; one that had would throw
  // rather than write past the room.
  void push_back(ChildTuple child) {
    if (size_ == kMost) throw std::out_of_range("an expansion step has at most two children");
    new (storage_ + size_ * sizeof(ChildTuple)) ChildTuple(std::move(child));
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const ChildTuple& operator[](std::size_t index) const { return begin()[index]; }
  const ChildTuple* begin() const { return std::launder(reinterpret_cast<const ChildTuple*>(storage_)); }
  const ChildTuple* end() const { return begin() + size_; }

 private:
  ChildTuple* slot(std::size_t index) { return std::launder(reinterpret_cast<ChildTuple*>(storage_)) + index; }
  void clear() {
    for (; size_ > 0; --size_) slot(size_ - 1)->~ChildTuple();
  }

  alignas(ChildTuple) std::byte storage_[kMost * sizeof(ChildTuple)];
  std::size_t size_ = 0;
};

// The children of expanding f, in the order of the rule's alternatives.
Children solveSel(const PropSet& eventualies, const PropSet& selected, Prop f, const PropSet& cprops);
// The child maker used when nothing is selected: selects the first
// eventuality of newFormulas followed by the members of rest.
ChildTuple selChild(const std::vector<Prop>& newFormulas, const PropSet& rest, const PropSet& eventualies, Rule rule);
// The formulas of rest that count for the context formula.
PropSet context(const PropSet& rest);
// PFalse for no formula, else the right-nested Or of the complements.
Prop negContext(const PropSet& n);

}  // namespace kelm
