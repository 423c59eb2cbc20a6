#include "formula/prop.hpp"

#include <deque>
#include <unordered_map>

#include "formula/hash.hpp"

namespace kelm {

namespace detail {
constinit const PropNode trueNode{Kind::PTrue, kElementary, 0, nullptr, nullptr, 0, 1};
constinit const PropNode falseNode{Kind::PFalse, kElementary, 0, nullptr, nullptr, 1, 2};
}  // namespace detail

namespace {

struct NodeKey {
  Kind kind;
  char32_t letter;
  const PropNode* left;
  const PropNode* right;
  bool operator==(const NodeKey&) const = default;
};

struct NodeKeyHash {
  std::size_t operator()(const NodeKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.kind) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::size_t>(k.letter) + 0x7F4A7C15ULL + (h << 6U) + (h >> 2U);
    h ^= std::hash<const void*>{}(k.left) + 0x9E3779B9ULL + (h << 6U) + (h >> 2U);
    h ^= std::hash<const void*>{}(k.right) + 0x85EBCA6BULL + (h << 6U) + (h >> 2U);
    return h;
  }
};

// The factory: an arena of nodes (stable addresses) and the table that finds
// the node of a structure.
struct Factory {
  std::deque<PropNode> arena;
  std::unordered_map<NodeKey, const PropNode*, NodeKeyHash> table;
};

Factory& factory() {
  static Factory instance;
  return instance;
}

std::uint8_t factsOf(Kind kind, const PropNode* left) {
  switch (kind) {
    case Kind::PTrue:
    case Kind::PFalse:
      return kElementary;
    case Kind::Var:
      return kElementary | kLiteral;
    case Kind::Not:
      switch (left->kind) {
        case Kind::Var:
          return kElementary | kLiteral;
        case Kind::Always:
          return kEventuality;
        case Kind::Eventually:
          return kAlwaysFormula;
        default:
          return 0;
      }
    case Kind::Eventually:
    case Kind::U:
      return kEventuality;
    case Kind::Always:
      return kAlwaysFormula;
    case Kind::Next: {
      const bool always = left->kind == Kind::Always ||
                          (left->kind == Kind::Not && left->left->kind == Kind::Eventually);
      return kElementary | kNextFormula | (always ? kAlwaysFormula : 0);
    }
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
      return 0;
  }
  return 0;
}

Prop intern(Kind kind, char32_t letter, const PropNode* left, const PropNode* right) {
  Factory& f = factory();
  const NodeKey key{kind, letter, left, right};
  if (auto it = f.table.find(key); it != f.table.end()) return Prop(it->second);
  const auto id = static_cast<std::uint32_t>(f.arena.size() + 2);
  const std::int32_t h = detail::nodeHash(kind, letter, left, right);
  const PropNode& node = f.arena.emplace_back(PropNode{kind, factsOf(kind, left), letter, left, right, id, h});
  f.table.emplace(key, &node);
  return Prop(&node);
}

}  // namespace

Prop Var(char32_t letter) { return intern(Kind::Var, letter, nullptr, nullptr); }
Prop Not(Prop p) { return intern(Kind::Not, 0, p.node(), nullptr); }
Prop And(Prop a, Prop b) { return intern(Kind::And, 0, a.node(), b.node()); }
Prop Or(Prop a, Prop b) { return intern(Kind::Or, 0, a.node(), b.node()); }
Prop Implies(Prop a, Prop b) { return intern(Kind::Implies, 0, a.node(), b.node()); }
Prop IFF(Prop a, Prop b) { return intern(Kind::IFF, 0, a.node(), b.node()); }
Prop Always(Prop p) { return intern(Kind::Always, 0, p.node(), nullptr); }
Prop Eventually(Prop p) { return intern(Kind::Eventually, 0, p.node(), nullptr); }
Prop Next(Prop p) { return intern(Kind::Next, 0, p.node(), nullptr); }
Prop U(Prop a, Prop b) { return intern(Kind::U, 0, a.node(), b.node()); }

std::strong_ordering compare(Prop a, Prop b) {
  // Identical subtrees are one node, so the walk follows a single path: at a
  // two-operand node whose left operands are one node, only the right
  // operands can differ; otherwise the left operands decide.
  const PropNode* x = a.node();
  const PropNode* y = b.node();
  while (x != y) {
    if (x->kind != y->kind) return x->kind <=> y->kind;
    if (x->kind == Kind::Var) return static_cast<std::uint32_t>(x->letter) <=> static_cast<std::uint32_t>(y->letter);
    if (isUnaryKind(x->kind) || x->left != y->left) {
      x = x->left;
      y = y->left;
    } else {
      x = x->right;
      y = y->right;
    }
  }
  return std::strong_ordering::equal;
}

std::size_t internedPropCount() { return factory().arena.size() + 2; }

}  // namespace kelm
