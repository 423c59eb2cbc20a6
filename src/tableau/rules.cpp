#include "tableau/rules.hpp"

#include <deque>
#include <initializer_list>
#include <optional>
#include <span>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

namespace {

std::optional<Prop> firstEventuality(std::span<const Prop> props) {
  for (Prop p : props)
    if (isEv(p)) return p;
  return std::nullopt;
}

// The first eventuality, ascending, among the members of cprops other than f:
// the first of `rest` without making the set.
std::optional<Prop> firstEventualityBeside(Prop f, const PropSet& cprops) {
  for (Prop p : cprops)
    if (isEv(p) && !p.same(f)) return p;
  return std::nullopt;
}

// The child that adds `formulas` and pursues `pursued`, if any.
ChildTuple pursuing(const PropSet& formulas, std::optional<Prop> pursued, const PropSet& eventualies, Rule rule) {
  if (!pursued) return {formulas, empty(), eventualies, rule};
  return {formulas, singleton(*pursued), delete_(*pursued, eventualies), rule};
}

}  // namespace

ChildTuple selChild(const std::vector<Prop>& newFormulas, const PropSet& rest, const PropSet& eventualies, Rule rule) {
  std::optional<Prop> pursued = firstEventuality(newFormulas);
  if (!pursued) pursued = firstEventuality(rest.members());
  return pursuing(fromList(newFormulas), pursued, eventualies, rule);
}

PropSet context(const PropSet& rest) {
  const auto [always, others] = partition(isAlw, rest);
  return difference(others, map(alwKernel, always));
}

Prop negContext(const PropSet& n) {
  if (null(n)) return PFalse;
  const auto members = n.members();
  Prop c = compl_(members.back());
  for (std::size_t i = members.size() - 1; i-- > 0;) c = Or(compl_(members[i]), c);
  return c;
}

namespace {

// One alternative of a row: the formulas it adds, and the first eventuality
// in the row's order of them, which `selChild` pursues before any of `rest`.
struct Alternative {
  PropSet formulas;
  std::optional<Prop> firstEventuality;
};

// A formula's row when it is not the pursued eventuality. It depends on the
// formula alone, and the search expands the same formulas again and again, so
// each row is made once. A kept row passes the selection on even when
// nothing is selected.
struct Row {
  std::vector<Alternative> alternatives;
  Rule rule;
  bool kept = false;
};

Row makeRow(std::initializer_list<std::vector<Prop>> alternatives, Rule rule, bool kept = false) {
  Row row{{}, rule, kept};
  for (const std::vector<Prop>& alternative : alternatives)
    row.alternatives.push_back({fromList(alternative), firstEventuality(alternative)});
  return row;
}

Row keptRow(std::vector<Prop> alternative, Rule rule) { return makeRow({alternative}, rule, true); }

// The formula that the negation of g, an And, Or or Implies, is expanded as.
Prop negationRewritten(Prop g) {
  switch (g.kind()) {
    case Kind::And:
      return Or(Not(g.left()), Not(g.right()));
    case Kind::Or:
      return And(Not(g.left()), Not(g.right()));
    default:  // Implies
      return And(g.left(), Not(g.right()));
  }
}

// The row of f. A negated And, Or or Implies has the row of the formula it
// is rewritten as, an And or an Or, whose rule names that formula.
Row rowOf(Prop f) {
  const Rule plain{Rule::Kind::Formula, f};
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
    case Kind::Next:
      return keptRow({}, Rule{});
    case Kind::And:
      return makeRow({{f.left(), f.right()}}, plain);
    case Kind::Or:
      return makeRow({{f.left()}, {f.right()}}, plain);
    case Kind::Implies:
      return makeRow({{Not(f.left())}, {f.right()}}, plain);
    case Kind::IFF:
      return makeRow({{f.left(), f.right()}, {Not(f.left()), Not(f.right())}}, plain);
    case Kind::Always:
      return makeRow({{f.operand(), Next(f)}}, plain);
    case Kind::Eventually:
      return makeRow({{f.operand()}, {Not(f.operand()), Next(f)}}, plain);
    case Kind::U:
      return makeRow({{f.right()}, {f.left(), Not(f.right()), Next(f)}}, Rule{Rule::Kind::Until1, f});
    case Kind::Not:
      break;
  }
  const Prop g = f.operand();
  switch (g.kind()) {
    case Kind::Not:
      return makeRow({{g.operand()}}, plain);
    case Kind::IFF:
      return makeRow({{g.left(), Not(g.right())}, {Not(g.left()), g.right()}}, plain);
    case Kind::Eventually:
      return makeRow({{Not(g.operand()), Next(f)}}, plain);
    case Kind::Next:
      return keptRow({Next(Not(g.operand()))}, plain);
    case Kind::U:
      return makeRow({{Not(g.left()), Not(g.right())}, {Not(g.right()), Next(f)}}, plain);
    case Kind::Always:
      return makeRow({{Not(g.operand())}, {g.operand(), Next(f)}}, Rule{Rule::Kind::NotAlways1, f});
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
      return rowOf(negationRewritten(g));
    default:
      return keptRow({}, Rule{});
  }
}

const Row& cachedRow(Prop f) {
  static std::deque<Row> rows;
  static std::vector<const Row*> byFormula;  // by formula id
  if (f.id() >= byFormula.size()) byFormula.resize(f.id() + 1 + byFormula.size() / 2, nullptr);
  if (byFormula[f.id()] == nullptr) byFormula[f.id()] = &rows.emplace_back(rowOf(f));
  return *byFormula[f.id()];
}

// The children of a row: `selChild` when nothing is selected, otherwise the
// kept child that passes the selection and the pending set on unchanged.
Children rowChildren(const Row& row, const PropSet& eventualies, const PropSet& selected, Prop f, const PropSet& cprops) {
  Children children;
  if (row.kept || !null(selected)) {
    for (const Alternative& alternative : row.alternatives)
      children.push_back({alternative.formulas, selected, eventualies, row.rule});
    return children;
  }
  std::optional<std::optional<Prop>> firstOfRest;  // found once for all alternatives
  for (const Alternative& alternative : row.alternatives) {
    std::optional<Prop> pursued = alternative.firstEventuality;
    if (!pursued) {
      if (!firstOfRest) firstOfRest = firstEventualityBeside(f, cprops);
      pursued = *firstOfRest;
    }
    children.push_back(pursuing(alternative.formulas, pursued, eventualies, row.rule));
  }
  return children;
}

// The two children of the pursued eventuality: the first fulfils it now, the
// second defers it as Next D and pursues that into the next state.
Children pursuedChildren(const PropSet& eventualies, const PropSet& rest, Prop fulfilling,
                                        std::vector<Prop> deferring, Prop deferred, Rule rule) {
  const Prop carrier = Next(deferred);
  deferring.push_back(carrier);
  return {selChild({fulfilling}, rest, eventualies, rule),
          {fromList(deferring), singleton(carrier), eventualies, rule}};
}

// The children when f is the pursued eventuality, or none. The pursued test
// is set equality with one member on each side, in the operand order of each
// row: f first for Eventually, the selected formula first otherwise.
std::optional<Children> pursuedRow(const PropSet& eventualies, const PropSet& selected, Prop f,
                                                   const PropSet& cprops) {
  if (selected.size() != 1) return std::nullopt;
  const Prop chosen = *selected.begin();
  const auto deferredContext = [](const PropSet& rest) { return negContext(context(rest)); };
  if (f.kind() == Kind::Eventually && f == chosen) {
    const Prop p = f.operand();
    const PropSet rest = delete_(f, cprops);
    return pursuedChildren(eventualies, rest, p, {Not(p)}, U(deferredContext(rest), p), Rule{Rule::Kind::Formula, f});
  }
  if (f.kind() == Kind::U && chosen == f) {
    const Prop p = f.left();
    const Prop q = f.right();
    const PropSet rest = delete_(f, cprops);
    const Prop c = deferredContext(rest);
    const Prop deferred = (c == PFalse || p == PFalse) ? U(PFalse, q) : U(And(p, c), q);
    return pursuedChildren(eventualies, rest, q, {p, Not(q)}, deferred, Rule{Rule::Kind::Until2, f});
  }
  if (f.kind() == Kind::Not && f.operand().kind() == Kind::Always && chosen == f) {
    const Prop p = f.operand().operand();
    const PropSet rest = delete_(f, cprops);
    return pursuedChildren(eventualies, rest, Not(p), {p}, U(deferredContext(rest), Not(p)),
                           Rule{Rule::Kind::NotAlways2, f});
  }
  return std::nullopt;
}

}  // namespace

Children solveSel(const PropSet& eventualies, const PropSet& selected, Prop f, const PropSet& cprops) {
  if (auto children = pursuedRow(eventualies, selected, f, cprops)) return std::move(*children);
  // A negated And, Or or Implies takes the row of the And or Or it is
  // rewritten as; neither is an eventuality, so the first eventuality beside
  // the one is the first beside the other.
  return rowChildren(cachedRow(f), eventualies, selected, f, cprops);
}

}  // namespace kelm
