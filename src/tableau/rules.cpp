#include "tableau/rules.hpp"

#include <initializer_list>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/eventualities.hpp"

namespace kelm {

ChildTuple selChild(const std::vector<Prop>& newFormulas, PropSet rest, PropSet eventualies, Rule rule) {
  const auto firstEventuality = [&]() -> const Prop* {
    for (const Prop& p : newFormulas)
      if (isEv(p)) return &p;
    for (const Prop& p : rest)
      if (isEv(p)) return &p;
    return nullptr;
  };
  const Prop* pursued = firstEventuality();
  if (pursued == nullptr) return {fromList(newFormulas), empty(), eventualies, rule};
  return {fromList(newFormulas), singleton(*pursued), delete_(*pursued, eventualies), rule};
}

PropSet context(PropSet rest) {
  const auto [always, others] = partition(isAlw, rest);
  return difference(others, map(alwKernel, always));
}

Prop negContext(PropSet n) {
  if (null(n)) return PFalse;
  const auto members = n.members();
  Prop c = compl_(members.back());
  for (std::size_t i = members.size() - 1; i-- > 0;) c = Or(compl_(members[i]), c);
  return c;
}

namespace {

using Alternatives = std::initializer_list<std::vector<Prop>>;

// The children of a row: `selChild` when nothing is selected, otherwise the
// kept child that passes the selection and the pending set on unchanged.
std::vector<ChildTuple> bySelection(PropSet eventualies, PropSet selected, PropSet rest, Alternatives alternatives,
                                    Rule rule) {
  std::vector<ChildTuple> children;
  for (const std::vector<Prop>& alternative : alternatives) {
    if (null(selected))
      children.push_back(selChild(alternative, rest, eventualies, rule));
    else
      children.push_back({fromList(alternative), selected, eventualies, rule});
  }
  return children;
}

std::vector<ChildTuple> kept(PropSet eventualies, PropSet selected, std::vector<Prop> alternative, Rule rule) {
  return {{fromList(alternative), selected, eventualies, rule}};
}

// The two children of the pursued eventuality: the first fulfils it now, the
// second defers it as Next D and pursues that into the next state.
std::vector<ChildTuple> pursuedChildren(PropSet eventualies, PropSet rest, Prop fulfilling,
                                        std::vector<Prop> deferring, Prop deferred, Rule rule) {
  const Prop carrier = Next(deferred);
  deferring.push_back(carrier);
  return {selChild({fulfilling}, rest, eventualies, rule),
          {fromList(deferring), singleton(carrier), eventualies, rule}};
}

}  // namespace

std::vector<ChildTuple> solveSel(PropSet eventualies, PropSet selected, Prop f, PropSet cprops) {
  const PropSet rest = delete_(f, cprops);
  const Rule plain{Rule::Kind::Formula, f};
  const auto rows = [&](Alternatives alternatives, Rule rule) {
    return bySelection(eventualies, selected, rest, alternatives, rule);
  };
  // Whether f is the pursued eventuality; set equality with the operand order
  // of each row.
  const auto pursuedFirst = [&] { return !null(selected) && singleton(f) == selected; };
  const auto pursuedSecond = [&] { return !null(selected) && selected == singleton(f); };
  const auto deferredContext = [&] { return negContext(context(rest)); };

  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
    case Kind::Next:
      return kept(eventualies, selected, {}, Rule{});
    case Kind::And:
      return rows({{f.left(), f.right()}}, plain);
    case Kind::Or:
      return rows({{f.left()}, {f.right()}}, plain);
    case Kind::Implies:
      return rows({{Not(f.left())}, {f.right()}}, plain);
    case Kind::IFF:
      return rows({{f.left(), f.right()}, {Not(f.left()), Not(f.right())}}, plain);
    case Kind::Always:
      return rows({{f.operand(), Next(f)}}, plain);
    case Kind::Eventually: {
      const Prop p = f.operand();
      if (pursuedFirst()) return pursuedChildren(eventualies, rest, p, {Not(p)}, U(deferredContext(), p), plain);
      return rows({{p}, {Not(p), Next(f)}}, plain);
    }
    case Kind::U: {
      const Prop p = f.left();
      const Prop q = f.right();
      if (pursuedSecond()) {
        const Prop c = deferredContext();
        const Prop deferred = (c == PFalse || p == PFalse) ? U(PFalse, q) : U(And(p, c), q);
        return pursuedChildren(eventualies, rest, q, {p, Not(q)}, deferred, Rule{Rule::Kind::Until2, f});
      }
      return rows({{q}, {p, Not(q), Next(f)}}, Rule{Rule::Kind::Until1, f});
    }
    case Kind::Not:
      break;
  }

  const Prop g = f.operand();
  switch (g.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return kept(eventualies, selected, {}, Rule{});
    case Kind::Not:
      return rows({{g.operand()}}, plain);
    case Kind::IFF:
      return rows({{g.left(), Not(g.right())}, {Not(g.left()), g.right()}}, plain);
    case Kind::And:
      return solveSel(eventualies, selected, Or(Not(g.left()), Not(g.right())), rest);
    case Kind::Or:
      return solveSel(eventualies, selected, And(Not(g.left()), Not(g.right())), rest);
    case Kind::Implies:
      return solveSel(eventualies, selected, And(g.left(), Not(g.right())), rest);
    case Kind::Eventually:
      return rows({{Not(g.operand()), Next(f)}}, plain);
    case Kind::Next:
      return kept(eventualies, selected, {Next(Not(g.operand()))}, plain);
    case Kind::U:
      return rows({{Not(g.left()), Not(g.right())}, {Not(g.right()), Next(f)}}, plain);
    case Kind::Always: {
      const Prop p = g.operand();
      if (pursuedSecond())
        return pursuedChildren(eventualies, rest, Not(p), {p}, U(deferredContext(), Not(p)),
                               Rule{Rule::Kind::NotAlways2, f});
      return rows({{Not(p)}, {p, Next(f)}}, Rule{Rule::Kind::NotAlways1, f});
    }
  }
  return kept(eventualies, selected, {}, Rule{});
}

}  // namespace kelm
