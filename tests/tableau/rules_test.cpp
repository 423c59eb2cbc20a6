/*
 * Checks solveSel, which expands one formula f of a node into children, each holding new formulas,
 * a new selected set, new pending eventualities and a rule. The inputs are the pending
 * eventualities, the selected set, f and cprops; cprops without f is the rest, which selection and
 * the deferral context draw on. Most cases compare text: expectedText renders the expected
 * children in the form text gives solveSel's result. So the order of the children counts, while
 * the order of the arguments to set does not. The last test checks how Children holds its sets.
 */
#include "tableau/rules.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures.hpp"

namespace kelm {
namespace {

using namespace fixtures;

// One expected child: its new formulas, selected and pending sets, and rule.
struct Child {
  PropSet newFormulas;
  PropSet newSelected;
  // The pending set after this child: an eventuality the child selects is taken out of it, as the
  // selection cases show.
  PropSet newEventualies;
  std::string rule;
};

// Builds one line per child, in order, as (formulas, selected, pending, "rule"); an elementary
// row's empty rule prints as "".
std::string expectedText(const std::vector<Child>& children) {
  std::string out;
  for (const Child& c : children)
    out += "(" + text(c.newFormulas) + ", " + text(c.newSelected) + ", " + text(c.newEventualies) + ", \"" + c.rule +
           "\")\n";
  return out;
}

// cprops holds the node's formulas; with f taken out it is the rest, and when f is not a member
// the rest is cprops itself.
struct Case {
  const char* name;
  PropSet eventualies;
  PropSet selected;
  Prop f;
  PropSet cprops;
  std::vector<Child> expected;
};

// Comparing texts rather than sets makes a wrong child order or an extra child fail too; the case
// name labels each failure.
void expectChildren(const Case& c) {
  EXPECT_EQ(text(solveSel(c.eventualies, c.selected, c.f, c.cprops)), expectedText(c.expected)) << c.name;
}

// Shorthands the cases reuse for eventualities, an Always formula and a Next formula.
const Prop Fp = Eventually(p);
const Prop Fr = Eventually(r);
const Prop Fs = Eventually(s);
const Prop Gp = Always(p);
const Prop Xs = Next(s);

// No eventuality is selected or pending here, bar the last two cases, so both sets stay empty;
// branching rows give the left alternative first. A negated connective is rewritten first, and the
// rule prints the rewritten form, e.g. Not(And(p, q)) prints ( ¬p )∨( ¬q ).
TEST(SolveSel, PlainRowsInTheOrderOfTheirAlternatives) {
  // And(p, p) yields the single set {p}, since a set holds a formula once. In the last two cases
  // Fr is already selected, so the children pass it on unchanged rather than selecting Fp.
  const Case cases[] = {
      {"Not Not", empty(), empty(), Not(Not(p)), empty(), {{set({p}), empty(), empty(), "\u00AC( \u00ACp )"}}},
      {"And", empty(), empty(), And(p, q), empty(), {{set({p, q}), empty(), empty(), "p\u2227q"}}},
      {"And of one formula twice", empty(), empty(), And(p, p), empty(), {{set({p}), empty(), empty(), "p\u2227p"}}},
      {"Or",
       empty(),
       empty(),
       Or(p, q),
       set({Or(p, q)}),
       {{set({p}), empty(), empty(), "p\u2228q"}, {set({q}), empty(), empty(), "p\u2228q"}}},
      {"Implies",
       empty(),
       empty(),
       Implies(p, q),
       empty(),
       {{set({Not(p)}), empty(), empty(), "p\u2192q"}, {set({q}), empty(), empty(), "p\u2192q"}}},
      {"IFF",
       empty(),
       empty(),
       IFF(p, q),
       empty(),
       {{set({p, q}), empty(), empty(), "p\u2194q"}, {set({Not(p), Not(q)}), empty(), empty(), "p\u2194q"}}},
      {"Not IFF",
       empty(),
       empty(),
       Not(IFF(p, q)),
       empty(),
       {{set({p, Not(q)}), empty(), empty(), "\u00AC( p\u2194q )"},
        {set({Not(p), q}), empty(), empty(), "\u00AC( p\u2194q )"}}},
      {"Not And is the Or of the negations",
       empty(),
       empty(),
       Not(And(p, q)),
       empty(),
       {{set({Not(p)}), empty(), empty(), "( \u00ACp )\u2228( \u00ACq )"},
        {set({Not(q)}), empty(), empty(), "( \u00ACp )\u2228( \u00ACq )"}}},
      {"Not Or is the And of the negations",
       empty(),
       empty(),
       Not(Or(p, q)),
       empty(),
       {{set({Not(p), Not(q)}), empty(), empty(), "( \u00ACp )\u2227( \u00ACq )"}}},
      {"Not Implies",
       empty(),
       empty(),
       Not(Implies(p, q)),
       empty(),
       {{set({p, Not(q)}), empty(), empty(), "p\u2227( \u00ACq )"}}},
      {"Always", empty(), empty(), Gp, empty(), {{set({p, Next(Gp)}), empty(), empty(), "\u25FBp"}}},
      {"Not Eventually",
       empty(),
       empty(),
       Not(Fp),
       empty(),
       {{set({Not(p), Next(Not(Fp))}), empty(), empty(), "\u00AC( \u25C7p )"}}},
      {"Not U",
       empty(),
       empty(),
       Not(U(p, q)),
       empty(),
       {{set({Not(p), Not(q)}), empty(), empty(), "\u00AC( p U q )"},
        {set({Not(q), Next(Not(U(p, q)))}), empty(), empty(), "\u00AC( p U q )"}}},
      {"Eventually, nothing selected",
       empty(),
       empty(),
       Fp,
       set({Fp}),
       {{set({p}), empty(), empty(), "\u25C7p"}, {set({Not(p), Next(Fp)}), empty(), empty(), "\u25C7p"}}},
      {"U: the deferring child does not select the until under Next",
       empty(),
       empty(),
       U(p, q),
       set({U(p, q)}),
       {{set({q}), empty(), empty(), "(U1)p U q"},
        {set({p, Not(q), Next(U(p, q))}), empty(), empty(), "(U1)p U q"}}},
      {"Not Always, another formula selected: kept children",
       set({Fr}),
       set({Xs}),
       Not(Gp),
       set({Not(Gp)}),
       {{set({Not(p)}), set({Xs}), set({Fr}), "(\u00AC\u25FB1)\u00AC( \u25FBp )"},
        {set({p, Next(Not(Gp))}), set({Xs}), set({Fr}), "(\u00AC\u25FB1)\u00AC( \u25FBp )"}}},
      {"Eventually, another eventuality selected: kept children",
       empty(),
       set({Fr}),
       Fp,
       set({Fp, Fr}),
       {{set({p}), set({Fr}), empty(), "\u25C7p"}, {set({Not(p), Next(Fp)}), set({Fr}), empty(), "\u25C7p"}}},
  };
  for (const Case& c : cases) expectChildren(c);
}

// Negated constants, literals and Next give one child with no new formulas and an empty rule, and
// they never select: the second case keeps Fr pending although nothing is selected and Fr is in
// cprops.
TEST(SolveSel, ElementaryRowsKeepTheSelectionAndHaveTheEmptyRule) {
  const Case cases[] = {
      {"Not True, something selected", set({Fr}), set({Xs}), Not(PTrue), set({Not(PTrue)}),
       {{empty(), set({Xs}), set({Fr}), ""}}},
      {"Not False, nothing selected, an eventuality to process", set({Fr}), empty(), Not(PFalse),
       set({Not(PFalse), Fr}), {{empty(), empty(), set({Fr}), ""}}},
      {"Not of a letter", empty(), empty(), Not(p), empty(), {{empty(), empty(), empty(), ""}}},
      {"a letter", empty(), set({Fr}), p, empty(), {{empty(), set({Fr}), empty(), ""}}},
      {"Next", empty(), empty(), Next(Fp), empty(), {{empty(), empty(), empty(), ""}}},
  };
  for (const Case& c : cases) expectChildren(c);
}

// Not Next is rewritten to Next of the negation, yet like the elementary rows it leaves the
// selection empty and Fr pending.
TEST(SolveSel, NotNextNeverSelects) {
  expectChildren({"Not Next", set({Fr}), empty(), Not(Next(p)), set({Not(Next(p)), Fr}),
                  {{set({Next(Not(p))}), empty(), set({Fr}), "\u00AC( \u25CBp )"}}});
}

// With nothing selected, each child takes the first eventuality of its own new formulas, else the
// least one of the rest, and drops it from the pending set. In "new formulas before the rest" the
// left child adds Fs, selects it and keeps Fr pending; the right child adds only q, so it selects
// Fr from the rest and keeps Fs pending.
TEST(SolveSel, NothingSelectedSelectsTheFirstEventualityOfTheNewFormulasThenOfTheRest) {
  const Prop And_pFr = And(p, Fr);
  const Case cases[] = {
      {"a new eventuality leaves the pending set", set({Fr}), empty(), And_pFr, set({And_pFr}),
       {{set({p, Fr}), set({Fr}), empty(), "p\u2227( \u25C7r )"}}},
      {"something selected: passed on unchanged", set({Fr}), set({Xs}), And_pFr, set({And_pFr}),
       {{set({p, Fr}), set({Xs}), set({Fr}), "p\u2227( \u25C7r )"}}},
      {"the least eventuality of the rest",
       set({Fr, Fs}),
       empty(),
       Or(p, q),
       set({Or(p, q), Fs, Fr}),
       {{set({p}), set({Fr}), set({Fs}), "p\u2228q"}, {set({q}), set({Fr}), set({Fs}), "p\u2228q"}}},
      {"new formulas before the rest",
       set({Fr, Fs}),
       empty(),
       Or(Fs, q),
       set({Or(Fs, q), Fr}),
       {{set({Fs}), set({Fs}), set({Fr}), "( \u25C7s )\u2228q"}, {set({q}), set({Fr}), set({Fs}), "( \u25C7s )\u2228q"}}},
      {"a selected eventuality that is not pending leaves the pending set alone",
       set({Eventually(q)}),
       empty(),
       Or(p, q),
       set({Or(p, q), Fr}),
       {{set({p}), set({Fr}), set({Eventually(q)}), "p\u2228q"},
        {set({q}), set({Fr}), set({Eventually(q)}), "p\u2228q"}}},
      {"f not a member of cprops: the rest is cprops itself",
       set({Fr}),
       empty(),
       Or(p, q),
       set({Fr}),
       {{set({p}), set({Fr}), empty(), "p\u2228q"}, {set({q}), set({Fr}), empty(), "p\u2228q"}}},
  };
  for (const Case& c : cases) expectChildren(c);
}

// When f is itself the selected eventuality, the first child fulfils it and selects anew from the
// rest, while the deferring child selects Next(U(c, x)), with x the goal and c the negated context
// of the rest. With rest {q}, c is Not(q), giving Next(U(Not(q), p)); with no rest, c is PFalse.
TEST(SolveSel, PursuedEventualitiesDeferWithTheContextOfTheRest) {
  const Prop pUq = U(p, q);
  // Deferral of Fp when the rest is empty.
  const Prop Xpursued = Next(U(PFalse, p));
  const Prop XnotQ = Next(U(Not(q), p));
  // For p U q with rest {s, t}, the context Or(Not(s), Not(t)) is anded to the left operand p.
  const Prop deferredUntil = Next(U(And(p, Or(Not(s), Not(t))), q));
  const Prop notAlways = Not(Gp);
  // Not(Always(p)) is pursued as an until whose goal is Not(p).
  const Prop XnotAlways = Next(U(PFalse, Not(p)));
  const Case cases[] = {
      {"Eventually, nothing else to process",
       empty(),
       set({Fp}),
       Fp,
       set({Fp}),
       {{set({p}), empty(), empty(), "\u25C7p"}, {set({Not(p), Xpursued}), set({Xpursued}), empty(), "\u25C7p"}}},
      {"Eventually, a letter left",
       empty(),
       set({Fp}),
       Fp,
       set({Fp, q}),
       {{set({p}), empty(), empty(), "\u25C7p"}, {set({Not(p), XnotQ}), set({XnotQ}), empty(), "\u25C7p"}}},
      {"Eventually, the first child selects from the rest",
       set({Fr, Eventually(q)}),
       set({Fp}),
       Fp,
       set({Fp, Fr}),
       {{set({p}), set({Fr}), set({Eventually(q)}), "\u25C7p"},
        {set({Not(p), Next(U(Not(Fr), p))}), set({Next(U(Not(Fr), p))}), set({Fr, Eventually(q)}), "\u25C7p"}}},
      {"U with the context anded to the left operand",
       set({Fr}),
       set({pUq}),
       pUq,
       set({pUq, s, t}),
       {{set({q}), empty(), set({Fr}), "(U2)p U q"},
        {set({p, Not(q), deferredUntil}), set({deferredUntil}), set({Fr}), "(U2)p U q"}}},
      {"U, nothing else to process",
       empty(),
       set({pUq}),
       pUq,
       set({pUq}),
       {{set({q}), empty(), empty(), "(U2)p U q"},
        {set({p, Not(q), Next(U(PFalse, q))}), set({Next(U(PFalse, q))}), empty(), "(U2)p U q"}}},
      {"Not Always, nothing else to process",
       set({Fr}),
       set({notAlways}),
       notAlways,
       set({notAlways}),
       {{set({Not(p)}), empty(), set({Fr}), "(\u00AC\u25FB2)\u00AC( \u25FBp )"},
        {set({p, XnotAlways}), set({XnotAlways}), set({Fr}), "(\u00AC\u25FB2)\u00AC( \u25FBp )"}}},
  };
  for (const Case& c : cases) expectChildren(c);
}

// context turns the rest into one formula and negContext negates it. Always formulas leave, and so
// do their kernels: r beside Always(r) or Next(Always(r)), and Not(r) beside Next(Not(Fr)).
// Negating removes a leading Not, and several members form a right-nested Or in set order, so {t,
// r, s} gives Or(Not(r), Or(Not(s), Not(t))).
TEST(SolveSel, TheContextLeavesOutAlwaysFormulasAndTheirKernels) {
  struct ContextCase {
    const char* name;
    PropSet rest;
    Prop context;
  };
  const ContextCase cases[] = {
      {"nothing left", empty(), PFalse},
      {"one letter", set({q}), Not(q)},
      {"a kernel leaves", set({Always(r), r, s}), Not(s)},
      {"Var before Not", set({t, Not(s)}), Or(Not(t), s)},
      {"nested to the right", set({t, r, s}), Or(Not(r), Or(Not(s), Not(t)))},
      {"kernel of a Next Always", set({Next(Always(r)), r}), PFalse},
      {"kernel of a Next Not Eventually", set({Next(Not(Fr)), Not(r)}), PFalse},
      {"kernels are matched by identical trees", set({Always(And(r, s)), And(s, r)}), Not(And(s, r))},
      {"True stays as it is", set({PTrue}), Not(PTrue)},
  };
  for (const ContextCase& c : cases) {
    // Fp is both selected and in cprops, so it is pursued and the second child carries the context
    // of c.rest.
    const Children children = solveSel(empty(), set({Fp}), Fp, insert(Fp, c.rest));
    ASSERT_EQ(children.size(), 2U) << c.name;
    EXPECT_EQ(text(children[1].newSelected), text(set({Next(U(c.context, p))}))) << c.name;
    // same compares trees exactly, so the expected context must have the very shape that
    // negContext builds.
    EXPECT_TRUE(negContext(context(c.rest)).same(c.context)) << c.name;
  }
}

TEST(SolveSel, UntilDefersWithFalseWhenContextOrLeftOperandEqualsFalse) {
  // Not True equals False by formula equality, for the context and for p.
  const Prop pUq = U(p, q);
  // The rest {PTrue} gives the context Not(PTrue), which equals PFalse, so the deferral has PFalse
  // on the left.
  EXPECT_TRUE(solveSel(empty(), set({pUq}), pUq, set({pUq, PTrue}))[1].newSelected.same(set({Next(U(PFalse, q))})));
  // Here the context is Not(s), but the left operand Not(PTrue) equals PFalse, giving the same
  // deferral.
  const Prop notTrueUq = U(Not(PTrue), q);
  EXPECT_TRUE(solveSel(empty(), set({notTrueUq}), notTrueUq, set({notTrueUq, s}))[1].newSelected.same(
      set({Next(U(PFalse, q))})));
}

TEST(SolveSel, ThePursuedTestUsesFormulaEquality) {
  // The selected formula equals f only after simplification.
  const Prop selectedF = Eventually(Not(Not(p)));
  // Both children carry the rule of f as passed (Fp), not of the selected formula.
  EXPECT_EQ(text(solveSel(empty(), set({selectedF}), Fp, set({Fp}))),
            text(std::vector<ChildTuple>{
                {set({p}), empty(), empty(), Rule{Rule::Kind::Formula, Fp}},
                {set({Not(p), Next(U(PFalse, p))}), set({Next(U(PFalse, p))}), empty(), Rule{Rule::Kind::Formula, Fp}}}));
  const Prop pUq = U(p, q);
  // The selected U(p, Not(Not(q))) equals p U q, so the pursuing rule U2 applies rather than U1.
  const Children until = solveSel(empty(), set({U(p, Not(Not(q)))}), pUq, set({pUq}));
  ASSERT_EQ(until.size(), 2U);
  EXPECT_EQ(until[0].rule.text(), "(U2)p U q");
  EXPECT_TRUE(until[1].newSelected.same(set({Next(U(PFalse, q))})));
}

// The children hold their sets themselves: copied, moved and assigned, each
// copy keeps them alive, and the last one to go gives them back.
TEST(Children, CopiesAndMovesHoldTheirSets) {
  // fresh makes set({fresh}) and set({fresh, p}) new sets, the two that the count below expects to
  // stay live.
  const Prop fresh = Next(And(Var('u'), Next(Var('v'))));
  // Releasing first drops unheld sets left by earlier code, so liveBefore counts only held ones.
  releaseUnheldSets();
  const std::size_t liveBefore = liveSetCount();
  {
    Children children{{set({fresh}), empty(), empty(), Rule{}}, {set({fresh, p}), empty(), empty(), Rule{}}};
    // Copy, move, copy assignment, move assignment and self-assignment must all leave both
    // children intact.
    Children copy(children);
    Children moved(std::move(children));
    Children assigned;
    assigned = copy;
    assigned = std::move(copy);
    const Children& itself = moved;
    moved = itself;
    ASSERT_EQ(moved.size(), 2U);
    ASSERT_EQ(assigned.size(), 2U);
    EXPECT_EQ(text(moved), text(assigned));
    // This child was built as {fresh, p}; its text matches set({p, fresh}) because a set's text
    // ignores the order given to set.
    EXPECT_EQ(text(assigned[1].newFormulas), text(set({p, fresh})));
    // A third child has no room: refused, the two kept.
    EXPECT_THROW(moved.push_back({set({p}), empty(), empty(), Rule{}}), std::out_of_range);
    EXPECT_EQ(text(moved), text(assigned));
    releaseUnheldSets();
    // After releasing, exactly the two fresh sets remain live beyond the baseline, held jointly by
    // moved and assigned.
    EXPECT_EQ(liveSetCount(), liveBefore + 2);
  }
  // Once every Children is gone, releasing brings the count back to the baseline.
  releaseUnheldSets();
  EXPECT_EQ(liveSetCount(), liveBefore);
}

}  // namespace
}  // namespace kelm
