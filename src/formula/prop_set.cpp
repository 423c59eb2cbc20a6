#include "formula/prop_set.hpp"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "formula/equality.hpp"

namespace kelm {

namespace {

struct MembersHash {
  std::size_t operator()(const std::vector<Prop>* m) const {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (Prop p : *m) h = (h ^ p.id()) * 0x100000001B3ULL;
    return h;
  }
};
struct MembersEqual {
  bool operator()(const std::vector<Prop>* a, const std::vector<Prop>* b) const {
    return std::equal(a->begin(), a->end(), b->begin(), b->end(),
                      [](Prop x, Prop y) { return x.same(y); });
  }
};

struct SetFactory {
  std::deque<SetNode> arena;
  std::unordered_map<const std::vector<Prop>*, const SetNode*, MembersHash, MembersEqual> table;
  SetFactory() {
    const SetNode& none = arena.emplace_back(SetNode{{}, 0});
    table.emplace(&none.members, &none);
  }
};

SetFactory& setFactory() {
  static SetFactory instance;
  return instance;
}

PropSet fromUnsorted(std::vector<Prop> props) {
  std::sort(props.begin(), props.end(), PropLess{});
  props.erase(std::unique(props.begin(), props.end(), [](Prop a, Prop b) { return a.same(b); }), props.end());
  return internSorted(std::move(props));
}

}  // namespace

PropSet::PropSet() : node_(&setFactory().arena.front()) {}

PropSet internSorted(std::vector<Prop> members) {
  SetFactory& f = setFactory();
  if (auto it = f.table.find(&members); it != f.table.end()) return PropSet(it->second);
  const auto id = static_cast<std::uint32_t>(f.arena.size());
  const SetNode& node = f.arena.emplace_back(SetNode{std::move(members), id});
  f.table.emplace(&node.members, &node);
  return PropSet(&node);
}

std::vector<Prop> toList(PropSet s) { return {s.begin(), s.end()}; }

PropSet map(const std::function<Prop(Prop)>& f, PropSet s) {
  std::vector<Prop> images;
  images.reserve(s.size());
  for (Prop p : s) images.push_back(f(p));
  return fromUnsorted(std::move(images));
}

bool null(PropSet s) { return s.size() == 0; }

PropSet singleton(Prop p) { return internSorted({p}); }

PropSet empty() { return PropSet(); }

PropSet fromList(const std::vector<Prop>& props) { return fromUnsorted(props); }

bool member(Prop p, PropSet s) { return std::binary_search(s.begin(), s.end(), p, PropLess{}); }

bool isSubsetOf(PropSet a, PropSet b) {
  if (a.same(b)) return true;
  return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end(), PropLess{});
}

PropSet insert(Prop p, PropSet s) {
  const auto at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at != s.end() && at->same(p)) return s;
  std::vector<Prop> out(s.begin(), at);
  out.reserve(s.size() + 1);
  out.push_back(p);
  out.insert(out.end(), at, s.end());
  return internSorted(std::move(out));
}

PropSet delete_(Prop p, PropSet s) {
  const auto at = std::lower_bound(s.begin(), s.end(), p, PropLess{});
  if (at == s.end() || !at->same(p)) return s;
  std::vector<Prop> out(s.begin(), at);
  out.insert(out.end(), at + 1, s.end());
  return internSorted(std::move(out));
}

PropSet union_(PropSet a, PropSet b) {
  if (a.same(b) || null(b)) return a;
  if (null(a)) return b;
  std::vector<Prop> out;
  out.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(std::move(out));
}

PropSet difference(PropSet a, PropSet b) {
  if (null(b) || null(a)) return a;
  std::vector<Prop> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(std::move(out));
}

PropSet intersection(PropSet a, PropSet b) {
  if (a.same(b)) return a;
  std::vector<Prop> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), PropLess{});
  return internSorted(std::move(out));
}

PropSet filter(const std::function<bool(Prop)>& pred, PropSet s) {
  std::vector<Prop> out;
  for (Prop p : s)
    if (pred(p)) out.push_back(p);
  return out.size() == s.size() ? s : internSorted(std::move(out));
}

std::pair<PropSet, PropSet> partition(const std::function<bool(Prop)>& pred, PropSet s) {
  std::vector<Prop> yes;
  std::vector<Prop> no;
  for (Prop p : s) (pred(p) ? yes : no).push_back(p);
  return {internSorted(std::move(yes)), internSorted(std::move(no))};
}

bool operator==(PropSet a, PropSet b) {
  if (a.size() != b.size()) return false;
  if (a.same(b)) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.members()[i] == b.members()[i])) return false;
  return true;
}

std::size_t internedSetCount() { return setFactory().arena.size(); }

}  // namespace kelm
