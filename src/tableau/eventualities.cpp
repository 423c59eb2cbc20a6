#include "tableau/eventualities.hpp"

#include <algorithm>
#include <cstdint>

#include "formula/predicates.hpp"
#include "tableau/growth.hpp"

namespace kelm {

Prop compl_(Prop f) { return f.kind() == Kind::Not ? f.operand() : Not(f); }

namespace {

// The table of eventualities and always-type formulas, written once over a
// sequence type: lists for `ev` and `alw`, sets (cached per formula) for
// `event`. `Ops` supplies the empty sequence, concatenation, the complement of
// every member, a one-formula sequence and the recursion.
struct EvAlw {
  template <class Seq>
  struct Pair {
    Seq ev;
    Seq alw;
  };

  template <class Seq, class Ops>
  static Pair<Seq> of(Prop f, const Ops& ops) {
    const auto cat = [&](std::initializer_list<Seq> parts) { return ops.concat(parts); };
    switch (f.kind()) {
      case Kind::PTrue:
      case Kind::PFalse:
      case Kind::Var:
        return {ops.none(), ops.none()};
      case Kind::Not: {
        const auto g = ops.recur(f.operand());
        return {ops.complOver(g.alw), ops.complOver(g.ev)};
      }
      case Kind::And:
      case Kind::Or: {
        const auto p = ops.recur(f.left());
        const auto q = ops.recur(f.right());
        return {cat({p.ev, q.ev}), cat({p.alw, q.alw})};
      }
      case Kind::Implies: {
        const auto p = ops.recur(f.left());
        const auto q = ops.recur(f.right());
        return {cat({ops.complOver(p.alw), q.ev}), cat({ops.complOver(p.ev), q.alw})};
      }
      case Kind::IFF: {
        const auto p = ops.recur(f.left());
        const auto q = ops.recur(f.right());
        return {cat({p.ev, q.ev, ops.complOver(p.alw), ops.complOver(q.alw)}),
                cat({p.alw, q.alw, ops.complOver(p.ev), ops.complOver(q.ev)})};
      }
      case Kind::Always: {
        const auto p = ops.recur(f.operand());
        return {p.ev, cat({ops.one(f), p.alw})};
      }
      case Kind::Eventually: {
        const auto p = ops.recur(f.operand());
        return {cat({ops.one(f), p.ev}), p.alw};
      }
      case Kind::Next:
        return ops.recur(f.operand());
      case Kind::U: {
        const auto p = ops.recur(f.left());
        const auto q = ops.recur(f.right());
        return {cat({ops.one(f), p.ev, q.ev, ops.complOver(q.alw)}), cat({p.alw, q.alw, ops.complOver(q.ev)})};
      }
    }
    return {ops.none(), ops.none()};
  }
};

struct ListOps {
  using Seq = std::vector<Prop>;
  Seq none() const { return {}; }
  Seq one(Prop f) const { return {f}; }
  Seq concat(std::initializer_list<Seq> parts) const {
    Seq out;
    for (const Seq& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  }
  Seq complOver(const Seq& s) const {
    Seq out;
    out.reserve(s.size());
    for (Prop p : s) out.push_back(compl_(p));
    return out;
  }
  EvAlw::Pair<Seq> recur(Prop f) const { return EvAlw::of<Seq>(f, *this); }
};

struct SetOps {
  using Seq = PropSet;
  Seq none() const { return empty(); }
  Seq one(Prop f) const { return singleton(f); }
  Seq concat(std::initializer_list<Seq> parts) const {
    Seq out;
    for (PropSet part : parts) out = union_(out, part);
    return out;
  }
  Seq complOver(PropSet s) const { return map(compl_, s); }
  EvAlw::Pair<Seq> recur(Prop f) const;
};

// The set forms are asked for the same formulas at every temporal step, so
// each is made once. A formula new to the cache is made after its operands,
// in the order of the recursion (left operand first), from a list of the
// formulas pending instead of nested calls: a formula nested thousands deep
// would take as many stack frames, whose pages the process keeps. The
// forms stay in place until a formula new to the cache is asked for.
// A formula keeps only the place of its forms in a list of pairs, since most
// share a pair made before: those without eventualities or always formulas
// share the empty pair, and a Next formula has its operand's forms.
class SetFormsCache {
 public:
  const EvAlw::Pair<PropSet>& of(Prop f) {
    const std::uint32_t place = placeOf(f);
    return place != 0 ? pairs_[place - 1] : pairs_[make(f) - 1];
  }

 private:
  static constexpr std::uint32_t kNone = 1;  // the place of the empty pair

  std::uint32_t placeOf(Prop f) const { return f.id() < places_.size() ? places_[f.id()] : 0; }

  [[gnu::noinline]] std::uint32_t make(Prop f) {
    pending_.assign(1, f);
    while (!pending_.empty()) {
      const Prop g = pending_.back();
      const std::size_t operandsPending = pending_.size();
      if (isBinaryKind(g.kind())) {
        if (placeOf(g.right()) == 0) pending_.push_back(g.right());
        if (placeOf(g.left()) == 0) pending_.push_back(g.left());
      } else if (isUnaryKind(g.kind()) && placeOf(g.operand()) == 0) {
        pending_.push_back(g.operand());
      }
      if (pending_.size() != operandsPending) continue;
      pending_.pop_back();
      if (placeOf(g) != 0) continue;  // an operand met twice
      const std::uint32_t place = g.kind() == Kind::Next ? placeOf(g.operand()) : placeOfMade(g);
      if (g.id() >= places_.size()) places_.resize(g.id() + 1 + places_.size() / 2, 0);
      places_[g.id()] = place;
    }
    return placeOf(f);
  }

  std::uint32_t placeOfMade(Prop g) {
    EvAlw::Pair<PropSet> made = EvAlw::of<PropSet>(g, SetOps{});
    if (null(made.ev) && null(made.alw)) return kNone;
    pairs_.push_back(std::move(made));
    return static_cast<std::uint32_t>(pairs_.size());
  }

  std::vector<std::uint32_t> places_;  // by formula id: the place of its forms + 1; 0 when not yet made
  std::vector<EvAlw::Pair<PropSet>> pairs_{EvAlw::Pair<PropSet>{empty(), empty()}};
  std::vector<Prop> pending_;  // reused by each make
};

SetFormsCache& setFormsCache() {
  static SetFormsCache& cache = *new SetFormsCache;
  return cache;
}

const EvAlw::Pair<PropSet>& setForms(Prop f) { return setFormsCache().of(f); }

EvAlw::Pair<PropSet> SetOps::recur(Prop f) const { return setForms(f); }

}  // namespace

std::vector<Prop> ev(Prop f) { return EvAlw::of<std::vector<Prop>>(f, ListOps{}).ev; }

std::vector<Prop> alw(Prop f) { return EvAlw::of<std::vector<Prop>>(f, ListOps{}).alw; }

PropSet event(const PropSet& s) {
  // Most sets have no eventualities, which their members tell at less cost
  // than a look in the cache.
  SetFormsCache& forms = setFormsCache();
  const auto withSome = [&forms](Prop p) { return !null(forms.of(p).ev); };
  const Prop* first = std::find_if(s.begin(), s.end(), withSome);
  if (first == s.end()) return empty();
  // Kept by set, one handle each: the set's eventualities, or one of two
  // sets that are no set's eventualities, as no constant is an eventuality:
  // not yet known, and the set itself, which its own entry must not hold.
  static const PropSet& unknown = *new PropSet(singleton(PTrue));
  static const PropSet& itself = *new PropSet(singleton(PFalse));
  static PerSetCache<PropSet>& cache = *new PerSetCache<PropSet>(unknown);
  // The entry stays in place while the set is held.
  PropSet& entry = cache[s];
  if (!entry.same(unknown)) return entry.same(itself) ? s : entry;
  PropSet out;
  for (const Prop* p = first; p != s.end(); ++p)
    if (const PropSet& ev = forms.of(*p).ev; !null(ev)) out = union_(out, ev);
  entry = out.same(s) ? itself : out;
  return out;
}

std::pair<PropSet, PropSet> select_init(PropSet s) {
  // The same choice as for the first node of every new state.
  return chooseEventuality(event(s), s);
}

TableauNode rootNode(PropSet s) {
  const auto [pending, selected] = select_init(s);
  return TableauNode{empty(), s, selected, pending, Rule{}};
}

Tableau initTableau(PropSet s) { return {Branch(rootNode(s))}; }

bool isElementary2(PropSet s) {
  return std::all_of(s.begin(), s.end(), [](Prop p) { return isElementary(p); });
}

}  // namespace kelm
