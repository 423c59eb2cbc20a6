/*
 * Tests evaluators over a candidate model, a list of states that each hold formulas. satisf judges
 * a formula at one state: literals and connectives rest on the state's members, matched by formula
 * equality. Always, Eventually and Not Eventually look across all the states of the model, while
 * Next stays at the current state. fulfills asks whether some state meets an eventuality, and
 * ModelTruth is one evaluator asked repeatedly over one model.
 */
#include "tableau/truth.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// At the empty state no letter, negation, True or connective built from them holds, not even Or(p,
// Not(p)): truth comes from the state's members, not from two-valued logic. Not(U(q, r)) holds
// there all the same.
TEST(Satisf, TruthAtOneState) {
  struct Case {
    const char* name;
    CandidateModel model;
    std::size_t state;
    Prop f;
    bool holds;
  };
  const State onlyP{p};
  const CandidateModel pAlone{onlyP};
  const CandidateModel emptyState{State{}};
  const Case cases[] = {
      {"a member", pAlone, 0, p, true},
      {"another letter", pAlone, 0, q, false},
      {"the negation of a member", pAlone, 0, Not(p), false},
      {"absence makes a negation false too", pAlone, 0, Not(q), false},
      {"True needs a member", emptyState, 0, PTrue, false},
      {"a letter at the empty state", emptyState, 0, p, false},
      {"its negation at the empty state", emptyState, 0, Not(p), false},
      {"excluded middle fails at the empty state", emptyState, 0, Or(p, Not(p)), false},
      {"Implies at the empty state", emptyState, 0, Implies(p, q), false},
      {"IFF at the empty state", emptyState, 0, IFF(p, q), false},
      {"And at the empty state", emptyState, 0, And(p, q), false},
      {"Not U always holds", emptyState, 0, Not(U(q, r)), true},
      {"membership by formula equality", {State{Not(Not(p))}}, 0, p, true},
      {"True as a member", {State{PTrue}}, 0, PTrue, true},
      {"False as a member", {State{PFalse}}, 0, PFalse, true},
      {"Not False as a member", {State{Not(PFalse)}}, 0, Not(PFalse), true},
      {"Not False looked up by formula equality", {State{PTrue}}, 0, Not(PFalse), true},
      {"Next at the same state", pAlone, 0, Next(p), true},
      {"Not Next at the same state", {State{Not(p)}}, 0, Not(Next(p)), true},
      {"double negation", pAlone, 0, Not(Not(p)), true},
      {"Not IFF, p and not q", {State{p, Not(q)}}, 0, Not(IFF(p, q)), true},
      {"Not IFF, q and not p", {State{q, Not(p)}}, 0, Not(IFF(p, q)), true},
      {"Not IFF, both", {State{p, q}}, 0, Not(IFF(p, q)), false},
      {"IFF, both", {State{p, q}}, 0, IFF(p, q), true},
      {"IFF, one of them", {State{p}}, 0, IFF(p, q), false},
      {"Implies by the consequent", {State{q}}, 0, Implies(p, q), true},
      {"Implies by the negated antecedent", {State{Not(p)}}, 0, Implies(p, q), true},
      {"Not And", {State{Not(q)}}, 0, Not(And(p, q)), true},
      {"Not Or", {State{Not(p), Not(q)}}, 0, Not(Or(p, q)), true},
      {"Not Implies", {State{p, Not(q)}}, 0, Not(Implies(p, q)), true},
      {"Always looks at every state", {onlyP, State{q}}, 0, Always(p), false},
      {"Always at the other state", {onlyP, State{q}}, 1, Always(p), false},
      {"Always holding everywhere", {onlyP, State{p, q}}, 1, Always(p), true},
      {"Eventually at an earlier state", {onlyP, State{q}}, 1, Eventually(p), true},
      {"Not Eventually looks at every state", {State{Not(p)}, State{Not(p), q}}, 0, Not(Eventually(p)), true},
      {"Not Eventually failing elsewhere", {State{Not(p)}, State{q}}, 0, Not(Eventually(p)), false},
      {"U by its right operand", {State{}, State{q}}, 0, U(r, q), true},
      {"Not Always", {onlyP, State{Not(p)}}, 0, Not(Always(p)), true},
  };
  // The state is passed as a member of the model itself, so the temporal operators can reach the
  // other states.
  for (const Case& c : cases)
    EXPECT_EQ(satisf(c.model, c.model[c.state], c.f), c.holds) << c.name << ": " << show(c.f);
}

// An eventuality is fulfilled when some state meets its goal: for U only the right operand counts.
// For Not(Always(x)) a state must hold the negation of x, so p meets Not(Always(Not(p))) through
// double negation. The empty model fulfils nothing.
TEST(Fulfills, SomeStateOfTheModel) {
  struct Case {
    const char* name;
    CandidateModel model;
    Prop eventuality;
    bool fulfilled;
  };
  const CandidateModel pThenQ{State{p}, State{q}};
  const Case cases[] = {
      {"Eventually", pThenQ, Eventually(q), true},
      {"U by its right operand alone", pThenQ, U(r, q), true},
      {"Eventually of an absent letter", pThenQ, Eventually(r), false},
      {"Not Always", {State{p}, State{Not(p)}}, Not(Always(p)), true},
      {"Not Always of a letter that always holds", {State{p}}, Not(Always(p)), false},
      {"Not Always asks for a double negation", {State{p}}, Not(Always(Not(p))), true},
      {"Eventually of an equal formula", {State{Not(Not(p))}}, Eventually(p), true},
      {"nested eventualities", pThenQ, Eventually(Eventually(q)), true},
      {"the empty model, Eventually", {}, Eventually(p), false},
      {"the empty model, U", {}, U(p, q), false},
      {"the empty model, Not Always", {}, Not(Always(p)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(fulfills(c.model, c.eventuality), c.fulfilled) << c.name;
}

// One evaluator asked at every state of one model keeps the truth of the
// temporal formulas only: the others still depend on the state.
TEST(ModelTruth, KeepsOnlyWhatHoldsAtEveryStateAlike) {
  // In these states Always(p) fails everywhere, because state 1 lacks p, and Eventually(q) holds
  // everywhere.
  const CandidateModel model{State{p}, State{q}, State{p, q}};
  struct Case {
    const char* name;
    Prop f;
    std::vector<bool> holds;  // at each state
  };
  const Case cases[] = {
      {"a letter", p, {true, false, true}},
      {"Always", Always(p), {false, false, false}},
      {"Eventually", Eventually(q), {true, true, true}},
      {"a letter or Always", Or(p, Always(q)), {true, false, true}},
      {"Next stays at the state", Next(q), {false, true, true}},
      {"Not Eventually asks for the negation as a member", Not(Eventually(r)), {false, false, false}},
      {"a letter or Not Always", Or(q, Not(Always(p))), {false, true, true}},
  };
  // A second round over the same evaluator checks that answers kept from the first round leave the
  // state-dependent results unchanged.
  ModelTruth truth(model);
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases)
      for (std::size_t i = 0; i < model.size(); ++i)
        EXPECT_EQ(truth.satisf(model[i], c.f), c.holds[i]) << c.name << " at state " << i << ", round " << round;
}

}  // namespace
}  // namespace kelm
