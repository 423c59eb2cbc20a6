#include "tableau/truth.hpp"

#include <algorithm>

#include "formula/equality.hpp"

namespace kelm {

namespace {

// Membership in a formula list, by formula equality with f on the left.
bool holds(const State& state, Prop f) {
  return std::any_of(state.begin(), state.end(), [f](Prop g) { return f == g; });
}

bool atEveryState(const CandidateModel& model, Prop f) {
  return std::all_of(model.begin(), model.end(), [&](const State& s) { return satisf(model, s, f); });
}

bool atSomeState(const CandidateModel& model, Prop f) {
  return std::any_of(model.begin(), model.end(), [&](const State& s) { return satisf(model, s, f); });
}

}  // namespace

bool satisf(const CandidateModel& model, const State& state, Prop f) {
  const auto at = [&](Prop g) { return satisf(model, state, g); };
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
      return at(Not(f.left())) || at(f.right());
    case Kind::IFF:
      return at(Implies(f.left(), f.right())) && at(Implies(f.right(), f.left()));
    case Kind::Always:
      return atEveryState(model, f.operand());
    case Kind::Eventually:
    case Kind::U:
      return fulfills(model, f);
    case Kind::Next:
      return at(f.operand());
    case Kind::Not:
      break;
  }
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
      return fulfills(model, f);
    case Kind::Eventually:
      return atEveryState(model, Not(g.operand()));
    case Kind::Next:
      return at(Not(g.operand()));
    case Kind::U:
      return true;
  }
  return false;
}

bool fulfills(const CandidateModel& model, Prop eventuality) {
  switch (eventuality.kind()) {
    case Kind::Eventually:
      return atSomeState(model, eventuality.operand());
    case Kind::U:
      return atSomeState(model, eventuality.right());
    default:  // Not (Always p)
      return atSomeState(model, Not(eventuality.operand().operand()));
  }
}

}  // namespace kelm
