#include "formula/equality.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/negation.hpp"

namespace kelm {

namespace {

// The formula of p's variant over the given operands: p itself when they are
// its own, which spares a lookup in the formula table (most formulas are
// their own simplification, and a chain of them would be looked up level by
// level).
Prop withOperand(Prop p, Prop operand, Prop (*make)(Prop)) { return operand.same(p.operand()) ? p : make(operand); }
Prop withOperands(Prop p, Prop left, Prop right, Prop (*make)(Prop, Prop)) {
  return left.same(p.left()) && right.same(p.right()) ? p : make(left, right);
}

// The one formula from whose simplification that of a one-operand formula is
// made: its operand, or its operand's operand when a Not, Always or
// Eventually doubles. Null when there is none: a Not over anything but a Not
// is its own simplification, and the others are simplified by
// computeSimplify.
const PropNode* simplifiedFrom(Prop p) {
  switch (p.kind()) {
    case Kind::Not:
      return p.operand().kind() == Kind::Not ? p.operand().operand().node() : nullptr;
    case Kind::Always:
    case Kind::Eventually:
      return p.operand().kind() == p.kind() ? p.operand().operand().node() : p.operand().node();
    case Kind::Next:
      return p.operand().node();
    default:
      return nullptr;
  }
}

// The simplification of p, one of the formulas that simplifiedFrom names a
// formula for, given that formula's simplification.
Prop simplifiedOver(Prop p, Prop inner) {
  switch (p.kind()) {
    case Kind::Always:
      return p.operand().kind() == Kind::Always ? Always(inner) : withOperand(p, inner, Always);
    case Kind::Eventually:
      return p.operand().kind() == Kind::Eventually ? Eventually(inner) : withOperand(p, inner, Eventually);
    case Kind::Next:
      return withOperand(p, inner, Next);
    default:  // a doubled Not
      return inner;
  }
}

// The formulas without one formula to be simplified from.
Prop computeSimplify(Prop p) {
  switch (p.kind()) {
    case Kind::And:
      return withOperands(p, simplifyFormula(p.left()), simplifyFormula(p.right()), And);
    case Kind::Or:
      return withOperands(p, simplifyFormula(p.left()), simplifyFormula(p.right()), Or);
    case Kind::Implies:
      return withOperands(p, simplifyFormula(p.left()), simplifyFormula(p.right()), Implies);
    case Kind::IFF:
      return withOperands(p, simplifyFormula(p.left()), simplifyFormula(p.right()), IFF);
    case Kind::U:
      if (p.left().kind() == Kind::PFalse || p.left() == p.right()) return simplifyFormula(p.right());
      return withOperands(p, simplifyFormula(p.left()), simplifyFormula(p.right()), U);
    default:
      return p;
  }
}

// The formulas whose simplification is still to be made, innermost last, by
// the walks down chains of one-operand formulas in progress (a walk that
// meets a two-operand formula may start another above its own).
std::vector<const PropNode*>& pendingChain() {
  static std::vector<const PropNode*>& pending = *new std::vector<const PropNode*>;
  return pending;
}

// A 64-bit key with the property: equiv a b implies key a == key b. It is the
// hash of a normal form that applies every rewriting of the equivalence test
// (Implies and IFF expanded, negations pushed inward down to variables and
// until formulas, And and Or hashed without regard to operand order). Each
// rule that can answer true either rewrites a side into one of the same key
// or compares parts that the key combines in the same way, so a differing key
// proves two formulas unequal without running the test.
std::uint64_t mix(std::uint64_t tag, std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = tag * 0x9E3779B97F4A7C15ULL;
  h ^= a + 0x9E3779B97F4A7C15ULL + (h << 6U) + (h >> 2U);
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= b + 0x94D049BB133111EBULL + (h << 6U) + (h >> 2U);
  h ^= h >> 31U;
  return h;
}

std::uint64_t equalityKey(Prop p);
std::uint64_t negationKey(Prop p);

// The same combination of operand keys for And and Or.
std::uint64_t unorderedMix(Kind kind, std::uint64_t a, std::uint64_t b) {
  return mix(static_cast<std::uint64_t>(kind) + 1, a < b ? a : b, a < b ? b : a);
}

// The keys of the formulas with two operands or none; those of a formula with
// one are made from a key of its operand (keyOver).
std::uint64_t computeEqualityKey(Prop p) {
  const auto tag = static_cast<std::uint64_t>(p.kind()) + 1;
  switch (p.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
      return mix(tag, 0, 0);
    case Kind::Var:
      return mix(tag, p.letter(), 0);
    case Kind::And:
    case Kind::Or:
      return unorderedMix(p.kind(), equalityKey(p.left()), equalityKey(p.right()));
    case Kind::Implies:
      return equalityKey(Or(pnot(p.left()), p.right()));
    case Kind::IFF:
      return equalityKey(And(Implies(p.left(), p.right()), Implies(p.right(), p.left())));
    case Kind::U:
      return mix(tag, equalityKey(p.left()), equalityKey(p.right()));
    default:
      return 0;  // one operand: keyOver
  }
}

// The key of `pnot` p, by the same cases as `pnot` but without making the
// negated formula: testing a set for contradictions asks it of every member,
// and most negations are never needed as formulas.
[[gnu::noinline]] std::uint64_t computeNegationKey(Prop p) {
  switch (p.kind()) {
    case Kind::PTrue:
      return equalityKey(PFalse);
    case Kind::PFalse:
      return equalityKey(PTrue);
    case Kind::Var:
      return mix(100, p.letter(), 0);
    case Kind::And:
      return unorderedMix(Kind::Or, negationKey(p.left()), negationKey(p.right()));
    case Kind::Or:
      return unorderedMix(Kind::And, negationKey(p.left()), negationKey(p.right()));
    case Kind::Implies:
      return unorderedMix(Kind::And, equalityKey(p.left()), negationKey(p.right()));
    case Kind::IFF:
      return unorderedMix(Kind::Or, unorderedMix(Kind::And, equalityKey(p.left()), negationKey(p.right())),
                          unorderedMix(Kind::And, equalityKey(p.right()), negationKey(p.left())));
    case Kind::U:
      return mix(101, equalityKey(p.left()), equalityKey(p.right()));
    default:
      return 0;  // one operand: keyOver
  }
}

// A formula with one operand has the key of its operand that `operandKey`
// names: the same kind of key, or for a Not the other kind.
bool operandKeyNegated(Prop p, bool negated) { return p.kind() == Kind::Not ? !negated : negated; }

// The key of a formula with one operand (its negation's when `negated`),
// given the key of its operand that operandKeyNegated names.
std::uint64_t keyOver(Prop p, bool negated, std::uint64_t operandKey) {
  if (p.kind() == Kind::Not) return operandKey;
  // The negation of Always is an Eventually and that of Eventually an Always.
  Kind kind = p.kind();
  if (negated && kind != Kind::Next) kind = kind == Kind::Always ? Kind::Eventually : Kind::Always;
  return mix(static_cast<std::uint64_t>(kind) + 1, operandKey, 0);
}

bool hasKey(const PropNode* n, bool negated) { return negated ? n->hasNegationKey : n->hasEqualityKey; }
std::uint64_t storedKey(const PropNode* n, bool negated) { return negated ? n->negationKey : n->equalityKey; }
void storeKey(const PropNode* n, bool negated, std::uint64_t key) {
  (negated ? n->negationKey : n->equalityKey) = key;
  (negated ? n->hasNegationKey : n->hasEqualityKey) = true;
}

// The formulas whose key is still to be made, each with the kind of key,
// innermost last, by the walks down chains of one-operand formulas in
// progress (a walk that meets a two-operand formula may start another above
// its own).
std::vector<std::pair<const PropNode*, bool>>& pendingKeys() {
  static std::vector<std::pair<const PropNode*, bool>>& pending = *new std::vector<std::pair<const PropNode*, bool>>;
  return pending;
}

// The key of p (its negation's when `negated`), not yet known, kept in the
// node once made. A chain of
// one-operand formulas is walked down to the first formula whose key is
// known or made otherwise, and keyed from there up, in the order nested calls
// would take, without a stack frame per level: a formula may nest thousands
// deep.
[[gnu::noinline]] std::uint64_t keyOf(Prop p, bool negated) {
  std::vector<std::pair<const PropNode*, bool>>& pending = pendingKeys();
  const std::size_t base = pending.size();
  Prop at = p;
  bool atNegated = negated;
  while (!hasKey(at.node(), atNegated) && isUnaryKind(at.kind())) {
    pending.emplace_back(at.node(), atNegated);
    atNegated = operandKeyNegated(at, atNegated);
    at = at.operand();
  }
  if (!hasKey(at.node(), atNegated))
    storeKey(at.node(), atNegated, atNegated ? computeNegationKey(at) : computeEqualityKey(at));
  std::uint64_t key = storedKey(at.node(), atNegated);
  while (pending.size() > base) {
    const auto [outer, outerNegated] = pending.back();
    pending.pop_back();
    key = keyOver(Prop(outer), outerNegated, key);
    storeKey(outer, outerNegated, key);
  }
  return key;
}

std::uint64_t equalityKey(Prop p) { return p.node()->hasEqualityKey ? p.node()->equalityKey : keyOf(p, false); }

std::uint64_t negationKey(Prop p) { return p.node()->hasNegationKey ? p.node()->negationKey : keyOf(p, true); }

struct PairHash {
  std::size_t operator()(std::uint64_t k) const { return k * 0x9E3779B97F4A7C15ULL >> 7U; }
};

std::unordered_map<std::uint64_t, bool, PairHash>& equivCache() {
  static std::unordered_map<std::uint64_t, bool, PairHash> cache;
  return cache;
}

bool isNotOf(Prop p, Kind k) { return p.kind() == Kind::Not && p.operand().kind() == k; }

bool computeEquiv(Prop a, Prop b) {
  const Kind ka = a.kind();
  const Kind kb = b.kind();
  // Rules 1 to 5 and 7 to 10: the same comparing variant on both sides.
  if (ka == kb) {
    switch (ka) {
      case Kind::PTrue:
      case Kind::PFalse:
        return true;
      case Kind::Var:
        return a.letter() == b.letter();
      case Kind::And:
      case Kind::Or:
        return (equiv(a.left(), b.left()) && equiv(a.right(), b.right())) ||
               (equiv(a.left(), b.right()) && equiv(a.right(), b.left()));
      case Kind::Always:
      case Kind::Eventually:
      case Kind::Next:
        return equiv(a.operand(), b.operand());
      case Kind::U:
        return equiv(a.left(), b.left()) && equiv(a.right(), b.right());
      default:
        break;
    }
  }
  if (ka == Kind::Implies) return equiv(Or(pnot(a.left()), a.right()), b);                 // rule 6
  if (kb == Kind::Implies) return equiv(Or(pnot(b.left()), b.right()), a);                 // rule 11
  if (ka == Kind::IFF)
    return equiv(And(Implies(a.left(), a.right()), Implies(a.right(), a.left())), b);     // rule 12
  if (kb == Kind::IFF)
    return equiv(And(Implies(b.left(), b.right()), Implies(b.right(), b.left())), a);     // rule 13
  if (isNotOf(a, Kind::U)) {                                                               // rule 14
    if (!isNotOf(b, Kind::U)) return false;
    return equiv(a.operand().left(), b.operand().left()) && equiv(a.operand().right(), b.operand().right());
  }
  if (isNotOf(b, Kind::U)) return false;                                                   // rule 15
  if (isNotOf(a, Kind::Var)) return isNotOf(b, Kind::Var) && a.operand().letter() == b.operand().letter();  // 16
  if (isNotOf(b, Kind::Var)) return false;                                                 // rule 17
  if (ka == Kind::Not) return equiv(pnot(a.operand()), b);                                 // rule 18
  if (kb == Kind::Not) return equiv(a, pnot(b.operand()));                                 // rule 19
  return false;                                                                            // rule 20
}

}  // namespace

Prop simplifyFormula(Prop p) {
  if (p.node()->simplified != PropNode::kNotYet) return Prop::withId(p.node()->simplified);
  // A chain of one-operand formulas is walked down to the first formula
  // simplified already or made otherwise, and simplified from there up, in
  // the order nested calls would take, without a stack frame per level: a
  // formula may nest thousands deep.
  std::vector<const PropNode*>& pending = pendingChain();
  const std::size_t base = pending.size();
  const PropNode* at = p.node();
  for (const PropNode* from = simplifiedFrom(p); at->simplified == PropNode::kNotYet && from != nullptr;
       from = simplifiedFrom(Prop(at))) {
    pending.push_back(at);
    at = from;
  }
  if (at->simplified == PropNode::kNotYet) at->simplified = computeSimplify(Prop(at)).id();
  Prop inner = Prop::withId(at->simplified);
  while (pending.size() > base) {
    const PropNode* outer = pending.back();
    pending.pop_back();
    inner = simplifiedOver(Prop(outer), inner);
    outer->simplified = inner.id();
  }
  return Prop::withId(p.node()->simplified);
}

bool equiv(Prop a, Prop b) {
  // Every formula is equivalent to itself. The rules alone would deny it for
  // an odd chain of three or more negations over a variable or an until (the
  // rewritten left side, a single negation, meets the unrewritten chain), and
  // an equality that is not reflexive would make a formula set unequal to
  // itself.
  if (a.same(b)) return true;
  if (equalityKey(a) != equalityKey(b)) return false;
  const std::uint64_t key = (static_cast<std::uint64_t>(a.id()) << 32U) | b.id();
  auto& cache = equivCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const bool result = computeEquiv(a, b);
  cache.emplace(key, result);
  return result;
}

bool operator==(Prop a, Prop b) { return a.same(b) || equiv(simplifyFormula(a), simplifyFormula(b)); }

bool isNot(Prop p, Prop q) { return pnot(p) == q; }

std::uint64_t detail::computeFormulaEqualityKey(Prop p) { return equalityKey(simplifyFormula(p)); }

std::uint64_t negationEqualityKey(Prop p) {
  // Not (Not q) simplifies to q simplified; a Not over anything else is left
  // as it is.
  return p.kind() == Kind::Not ? formulaEqualityKey(p.operand()) : negationKey(p);
}

}  // namespace kelm
