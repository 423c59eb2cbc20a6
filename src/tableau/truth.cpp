/*
 * Decides whether a formula holds at one state of a candidate model, a list of states each read as
 * a list of formulas. Letters and their negations are looked up in the state; the connectives
 * recurse at the same state, rewriting implications, equivalences and negated connectives into
 * simpler calls. Always, Eventually, until, and the negations of the first two, are answered by
 * scanning every state of the model once and are cached in known_ through remembered. The free
 * satisf and fulfills build a fresh ModelTruth per call, so only a kept ModelTruth reuses its
 * cache across questions.
 */
#include "tableau/truth.hpp"

#include <algorithm>

#include "formula/equality.hpp"

namespace kelm {

namespace {

// Membership in a formula list, by formula equality with f on the left.
// Equal formulas have equal keys: only members with f's key are compared.
bool holds(StateView state, Prop f) {
  // The key is computed once for f; a member whose key differs is skipped without the full
  // equality test, and f.same(g) catches the shared node before any key is read.
  const std::uint64_t key = formulaEqualityKey(f);
  return std::any_of(state.begin(), state.end(),
                     [f, key](Prop g) { return f.same(g) || (formulaEqualityKey(g) == key && f == g); });
}

}  // namespace

bool satisf(const CandidateModel& model, const State& state, Prop f) { return ModelTruth(model).satisf(state, f); }

ModelTruth::ModelTruth(const CandidateModel& model) : states_(model.begin(), model.end()) {}

bool fulfills(const CandidateModel& model, Prop eventuality) { return ModelTruth(model).fulfills(eventuality); }

template <class Compute>
bool ModelTruth::remembered(Prop f, Compute compute) {
  // A linear scan by node pointer: an equal formula held by a distinct node misses the cache and
  // is computed again.
  for (const auto& [formula, answer] : known_)
    if (formula == f.node()) return answer;
  const bool holds = compute();
  known_.emplace_back(f.node(), holds);
  return holds;
}

bool ModelTruth::atEveryState(Prop f) {
  return std::all_of(states_.begin(), states_.end(), [&](StateView s) {
    // Counts each state visited plus its size; all_of stops at the first false, so only the states
    // actually read are counted.
    work_ += 1 + s.size();
    return satisf(s, f);
  });
}

bool ModelTruth::atSomeState(Prop f) {
  return std::any_of(states_.begin(), states_.end(), [&](StateView s) {
    work_ += 1 + s.size();
    return satisf(s, f);
  });
}

bool ModelTruth::satisf(StateView state, Prop f) {
  const auto at = [&](Prop g) { return satisf(state, g); };
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return holds(state, f);
    case Kind::And:
      return at(f.left()) && at(f.right());
    case Kind::Or:
      return at(f.left()) || at(f.right());
    case Kind::Implies:
      // p -> q is read as (not p) or q, so the Not case below handles the left side.
      return at(Not(f.left())) || at(f.right());
    case Kind::IFF:
      return at(Implies(f.left(), f.right())) && at(Implies(f.right(), f.left()));
    case Kind::Always:
      return remembered(f, [&] { return atEveryState(f.operand()); });
    case Kind::Eventually:
    // Truth here is the model's, not the state's: for an until only its right side is sought at
    // some state, through fulfilment.
    case Kind::U:
      return fulfills(f);
    case Kind::Next:
      return at(f.operand());
    case Kind::Not:
      break;
  }
  // Only Not reaches here; the second switch dispatches on what it negates.
  const Prop g = f.operand();
  switch (g.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return holds(state, f);
    case Kind::Not:
      return at(g.operand());
    case Kind::And:
      return at(Not(g.left())) || at(Not(g.right()));
    case Kind::Or:
      return at(Not(g.left())) && at(Not(g.right()));
    case Kind::Implies:
      return at(g.left()) && at(Not(g.right()));
    case Kind::IFF:
      return at(Not(Implies(g.left(), g.right()))) || at(Not(Implies(g.right(), g.left())));
    case Kind::Always:
      return fulfills(f);
    case Kind::Eventually:
      // not (F p) holds when not p holds at every state, cached under f itself.
      return remembered(f, [&] { return atEveryState(Not(g.operand())); });
    case Kind::Next:
      return at(Not(g.operand()));
    case Kind::U:
      return true;
  }
  return false;
}

bool ModelTruth::fulfills(Prop eventuality) {
  return remembered(eventuality, [&] { return atSomeState(fulfilment(eventuality)); });
}

Prop fulfilment(Prop eventuality) {
  switch (eventuality.kind()) {
    case Kind::Eventually:
      return eventuality.operand();
    case Kind::U:
      return eventuality.right();
    // Any kind other than the first two is taken as Not (Always p), so the result is Not p.
    // Callers must pass only those three kinds.
    default:  // Not (Always p)
      return Not(eventuality.operand().operand());
  }
}

bool dependsOnStateAlone(Prop f) {
  static std::vector<std::int8_t> known;  // by formula id: -1 unknown, else the answer
  // Grows to the id plus half the current size, so ids met in rising order do not resize at every
  // call; new entries start unknown.
  if (f.id() >= known.size()) known.resize(f.id() + 1 + known.size() / 2, -1);
  if (known[f.id()] < 0) {
    bool alone = false;
    switch (f.kind()) {
      case Kind::Always:
      case Kind::Eventually:
      case Kind::U:
        break;
      case Kind::PTrue:
      case Kind::PFalse:
      case Kind::Var:
        alone = true;
        break;
      case Kind::Not:
      case Kind::Next:
        alone = dependsOnStateAlone(f.operand());
        break;
      default:
        alone = dependsOnStateAlone(f.left()) && dependsOnStateAlone(f.right());
    }
    known[f.id()] = alone ? 1 : 0;
  }
  return known[f.id()] == 1;
}

// With no states: only formulas that dependsOnStateAlone accepts may be passed, as their
// evaluation never scans the model.
bool holdsAtState(StateView state, Prop f) { return ModelTruth(std::vector<StateView>{}).satisf(state, f); }

}  // namespace kelm
