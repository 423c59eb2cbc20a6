// Formulas of propositional linear temporal logic.
//
// A `Prop` is one trivially copyable handle to an interned, immutable node.
// Every node is made through the factory below, which keeps one node per
// distinct structure: two structurally identical formulas are one node, so
// structural identity is a comparison of ids (`same`), the structural order
// `compare` stops at once on identical subtrees, and facts about a formula
// (its predicate bits, its hash, its simplification) are computed once per
// node. Nodes live until the process ends.
//
// Three relations stay apart everywhere:
//   - identity (`same`, `id`): used by interning, formula sets and caches;
//   - the structural order `compare` and `<`, `<=`, `>`, `>=`, `max`, `min`;
//   - formula equality `==` / `!=` (simplify, then the equivalence test),
//     declared in equality.hpp. Never key a standard container on `Prop`
//     with its `==`; use `PropIdentityHash` and `PropIdentityEqual`.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm {

// The twelve variants in their fixed order; the order is the first key of
// `compare`.
enum class Kind : std::uint8_t {
  PTrue,
  PFalse,
  Var,
  Not,
  And,
  Or,
  Implies,
  IFF,
  Always,
  Eventually,
  Next,
  U,
};

// Shape facts computed once when a node is interned.
enum PropFact : std::uint8_t {
  kElementary = 1U << 0U,
  kLiteral = 1U << 1U,
  kNextFormula = 1U << 2U,
  kEventuality = 1U << 3U,
  kAlwaysFormula = 1U << 4U,
};

// What the engine reads of a formula at every step, kept by id in a dense
// array (detail::propShapes) apart from the node: the variant, the facts and
// the (left) operand, so that walking a formula reads ids and shapes only.
// Eight bytes, so that a shape is found by one scaled index; the right
// operands, which fewer formulas have, lie in an array of their own.
struct PropShape {
  Kind kind;
  std::uint8_t facts;
  std::uint32_t left;  // the letter of a Var, else the id of the (left) operand
};

// The rest of a formula's node. A node's rank (its place in the structural
// order, which `compare` reads at every step) is kept by id in a dense array
// too (detail::propRanks), so that comparing members reads no node.
struct PropNode {
  mutable bool hasEqualityKey;  // whether `equalityKey` is filled in
  mutable bool hasNegationKey;  // whether `negationKey` is filled in
  std::uint32_t id;             // creation number, unique per node
  std::int32_t hash;            // the formula hash (hash.hpp), computed on interning

  // Lazily filled caches (the program is single-threaded): the ids of the
  // simplified and of the negated formula, `kNotYet` until known.
  static constexpr std::uint32_t kNotYet = ~std::uint32_t{0};
  mutable std::uint32_t simplified = kNotYet;
  mutable std::uint32_t negated = kNotYet;
  mutable std::uint64_t equalityKey = 0;
  mutable std::uint64_t negationKey = 0;  // the equality key of the node's negation
};

namespace detail {
// The shapes, the right operands' ids (two-operand variants only), the ranks
// and the nodes by id, kept by the factory (prop.cpp). The arrays may move as
// they grow, the nodes never do; ids 0 and 1 are the two constants, there
// before any code runs.
extern const PropShape* propShapes;
extern const std::uint32_t* propRights;
extern const std::uint64_t* propRanks;
extern const PropNode* const* propNodes;
}  // namespace detail

// A handle is the node's id: formula sets hold millions of them, and four
// bytes a member halve the memory of their member arrays.
class Prop {
 public:
  constexpr explicit Prop(const PropNode* node) : id_(node->id) {}
  // The handle of the node of that id.
  static constexpr Prop withId(std::uint32_t id) { return Prop(Id{id}); }

  Kind kind() const { return shape().kind; }
  // The letter of a `Var`.
  char32_t letter() const { return shape().left; }
  // The operand of `Not`, `Always`, `Eventually` and `Next`.
  Prop operand() const { return withId(shape().left); }
  Prop left() const { return withId(shape().left); }
  Prop right() const { return withId(detail::propRights[id_]); }

  bool has(PropFact fact) const { return (shape().facts & fact) != 0; }
  const PropShape& shape() const { return detail::propShapes[id_]; }
  const PropNode* node() const { return detail::propNodes[id_]; }
  std::uint32_t id() const { return id_; }
  // Structural identity: one node per distinct structure.
  bool same(Prop other) const { return id_ == other.id_; }

 private:
  struct Id {
    std::uint32_t value;
  };
  constexpr explicit Prop(Id id) : id_(id.value) {}

  std::uint32_t id_;
};

namespace detail {
extern const PropNode trueNode;
extern const PropNode falseNode;
inline std::uint64_t rank(Prop p) { return propRanks[p.id()]; }
}  // namespace detail

// The two constants.
inline constexpr Prop PTrue = Prop::withId(0);
inline constexpr Prop PFalse = Prop::withId(1);

// Constructors: each returns the one node of that structure.
Prop Var(char32_t letter);
Prop Not(Prop operand);
Prop And(Prop left, Prop right);
Prop Or(Prop left, Prop right);
Prop Implies(Prop left, Prop right);
Prop IFF(Prop left, Prop right);
Prop Always(Prop operand);
Prop Eventually(Prop operand);
Prop Next(Prop operand);
Prop U(Prop left, Prop right);

// True for the variants with one operand and with two operands.
constexpr bool isUnaryKind(Kind k) {
  return k == Kind::Not || k == Kind::Always || k == Kind::Eventually || k == Kind::Next;
}
constexpr bool isBinaryKind(Kind k) {
  return k == Kind::And || k == Kind::Or || k == Kind::Implies || k == Kind::IFF || k == Kind::U;
}

// The structural order: variant, then operands left to right, letters by
// code point. Equal exactly for structurally identical formulas.
// The ranks order the nodes by variant first, then as described, so a
// comparison of ranks is the whole order.
inline std::strong_ordering compare(Prop a, Prop b) { return detail::rank(a) <=> detail::rank(b); }
inline bool operator<(Prop a, Prop b) { return compare(a, b) < 0; }
inline bool operator>=(Prop a, Prop b) { return compare(a, b) >= 0; }
inline bool operator>(Prop a, Prop b) { return compare(a, b) > 0; }
inline bool operator<=(Prop a, Prop b) { return compare(a, b) <= 0; }
inline Prop max(Prop a, Prop b) { return a <= b ? b : a; }
inline Prop min(Prop a, Prop b) { return a <= b ? a : b; }

// Comparator for sorting by the structural order.
struct PropLess {
  bool operator()(Prop a, Prop b) const { return compare(a, b) < 0; }
};

// Identity hash and equality for caches keyed by formulas.
struct PropIdentityHash {
  std::size_t operator()(Prop p) const { return std::hash<std::uint32_t>{}(p.id()); }
};
struct PropIdentityEqual {
  bool operator()(Prop a, Prop b) const { return a.same(b); }
};

// Number of nodes interned so far (for benchmarks).
std::size_t internedPropCount();

}  // namespace kelm
