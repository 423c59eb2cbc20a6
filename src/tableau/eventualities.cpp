#include "tableau/eventualities.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "formula/predicates.hpp"
#include "tableau/growth.hpp"

namespace kelm {

Prop compl_(Prop f) { return f.kind() == Kind::Not ? f.operand() : Not(f); }

namespace {

// A formula occurring at a polarity: negative below an odd number of
// negations, an implication's left operand counting as one and an
// equivalence's operands occurring at both. One word, as the walks copy
// occurrences at every step.
class Occurrence {
 public:
  Occurrence(Prop formula, bool negative) : key_(2 * std::uint64_t{formula.id()} + (negative ? 1 : 0)) {}
  Prop formula() const { return Prop::withId(static_cast<std::uint32_t>(key_ >> 1U)); }
  bool negative() const { return (key_ & 1U) != 0; }
  // Its place in a table by occurrence.
  std::size_t index() const { return key_; }

 private:
  std::uint64_t key_;
};

// What an occurrence gives the eventualities and the always-type formulas
// of the formula it occurs in: its own eventuality or always-type formula,
// if any, then its operands' shares in order. At negative polarity the two
// lists change places and every member is complemented, which is the share
// of each operand at the other polarity.
std::optional<Prop> ownEventuality(Occurrence o) {
  switch (o.formula().kind()) {
    case Kind::Always:
      return o.negative() ? std::optional(compl_(o.formula())) : std::nullopt;
    case Kind::Eventually:
    case Kind::U:
      return o.negative() ? std::nullopt : std::optional(o.formula());
    default:
      return std::nullopt;
  }
}

std::optional<Prop> ownAlwaysFormula(Occurrence o) {
  switch (o.formula().kind()) {
    case Kind::Always:
      return o.negative() ? std::nullopt : std::optional(o.formula());
    case Kind::Eventually:
    case Kind::U:
      return o.negative() ? std::optional(compl_(o.formula())) : std::nullopt;
    default:
      return std::nullopt;
  }
}

// How many operand occurrences an occurrence of f has.
std::uint32_t operandCount(Prop f) {
  switch (f.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      return 0;
    case Kind::Not:
    case Kind::Always:
    case Kind::Eventually:
    case Kind::Next:
      return 1;
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
      return 2;
    case Kind::U:
      return 3;  // the right operand at both polarities
    case Kind::IFF:
      return 4;  // both operands at this polarity, then both at the other
  }
  return 0;
}

// The operand occurrence of that number, below operandCount.
Occurrence operandAt(Occurrence o, std::uint32_t number) {
  const Prop f = o.formula();
  const bool negative = o.negative();
  switch (f.kind()) {
    case Kind::Not:
      return {f.operand(), !negative};
    case Kind::And:
    case Kind::Or:
      return {number == 0 ? f.left() : f.right(), negative};
    case Kind::Implies:
      return number == 0 ? Occurrence{f.left(), !negative} : Occurrence{f.right(), negative};
    case Kind::IFF:
      return {number % 2 == 0 ? f.left() : f.right(), number < 2 ? negative : !negative};
    case Kind::U:
      return number == 0 ? Occurrence{f.left(), negative} : Occurrence{f.right(), number == 1 ? negative : !negative};
    default:
      return {f.operand(), negative};
  }
}

// Both lists of a formula: each share's own members, then its operands'
// lists, visited from a list of pending occurrences rather than by nested
// calls, as a formula may be nested thousands deep.
std::pair<std::vector<Prop>, std::vector<Prop>> listsOf(Prop f) {
  std::pair<std::vector<Prop>, std::vector<Prop>> lists;
  std::vector<Occurrence> pending{{f, false}};
  while (!pending.empty()) {
    const Occurrence o = pending.back();
    pending.pop_back();
    if (const auto own = ownEventuality(o)) lists.first.push_back(*own);
    if (const auto own = ownAlwaysFormula(o)) lists.second.push_back(*own);
    for (std::uint32_t number = operandCount(o.formula()); number-- > 0;) pending.push_back(operandAt(o, number));
  }
  return lists;
}

// The set of a formula's eventualities: the own eventualities of the
// occurrences its occurrence reaches. A set per subformula, each made from
// its operands' sets, would hold for a formula nested n deep sets of up to
// n members at each of n levels; a walk over every occurrence below each
// formula asked would, for a chain asked level by level, visit n levels n
// times. So sets are kept for the formulas asked and for checkpoints, the
// occurrences whose formula's height (the longest path to a letter) is a
// multiple of kCheckpointHeight: a walk stops at kept sets, so it visits
// fewer than that many levels of a chain, and the kept sets of a chain take
// that many times less memory than a set per level. Every occurrence found
// to give no eventuality keeps the empty set, so long chains without
// eventualities cost nothing the second time.
class EventualitySets {
 public:
  const PropSet& of(Prop f) {
    const Occurrence asked(f, false);
    if (const PropSet* set = kept(asked)) return *set;
    return make(asked);
  }

 private:
  static constexpr std::uint32_t kCheckpointHeight = 256;
  // Kept sets met by a walk that are joined one by one; more are sorted together.
  static constexpr std::size_t kJoinedOneByOne = 8;

  const PropSet* kept(Occurrence o) const {
    if (o.index() >= places_.size() || places_[o.index()] == 0) return nullptr;
    return &sets_[places_[o.index()] - 1];
  }

  bool isCheckpoint(Prop f) const {
    const std::uint32_t height = heights_[f.id()] - 1;
    return height > 0 && height % kCheckpointHeight == 0;
  }

  // The per-occurrence and per-formula tables reach f, whose operands were
  // made before it and so have smaller ids; f's height and those below it
  // are known.
  void prepareFor(Prop f) {
    const std::size_t occurrences = Occurrence(f, true).index() + 1;
    if (places_.size() < occurrences) {
      places_.resize(occurrences + occurrences / 2, 0);
      visited_.resize(places_.size(), 0);
    }
    if (heights_.size() <= f.id()) heights_.resize(f.id() + 1 + f.id() / 2, 0);
    std::vector<Prop>& pending = formulas_;
    pending.assign(1, f);
    while (!pending.empty()) {
      const Prop g = pending.back();
      if (heights_[g.id()] != 0) {
        pending.pop_back();
        continue;
      }
      const std::size_t before = pending.size();
      std::uint32_t height = 0;
      for (std::uint32_t number = 0; number < operandCount(g); ++number) {
        const Prop operand = operandAt(Occurrence(g, false), number).formula();
        if (heights_[operand.id()] == 0) pending.push_back(operand);
        height = std::max(height, heights_[operand.id()]);  // the operand's height + 1
      }
      if (pending.size() != before) continue;
      heights_[g.id()] = height + 1;
      pending.pop_back();
    }
  }

  // Starts a walk: every occurrence counts as not yet visited.
  void newWalk() {
    if (++walk_ == 0) {  // a small stamp, so the table is cleared now and then
      std::fill(visited_.begin(), visited_.end(), 0);
      walk_ = 1;
    }
  }

  // Keeps the set of the asked formula, after those of the checkpoints below
  // it that have none, lowest first, so that each walk finds the kept sets
  // of the checkpoints it reaches.
  [[gnu::noinline]] const PropSet& make(Occurrence asked) {
    prepareFor(asked.formula());
    // Only a formula higher than a checkpoint can have one below it.
    if (heights_[asked.formula().id()] - 1 <= kCheckpointHeight) return keep(asked);
    checkpoints_.clear();
    newWalk();
    std::vector<Occurrence>& pending = occurrences_;
    pending.assign(1, asked);
    visited_[asked.index()] = walk_;
    while (!pending.empty()) {
      const Occurrence o = pending.back();
      pending.pop_back();
      for (std::uint32_t number = 0; number < operandCount(o.formula()); ++number) {
        const Occurrence operand = operandAt(o, number);
        if (visited_[operand.index()] == walk_ || kept(operand) != nullptr) continue;
        visited_[operand.index()] = walk_;
        if (isCheckpoint(operand.formula())) checkpoints_.push_back(operand);
        pending.push_back(operand);
      }
    }
    std::sort(checkpoints_.begin(), checkpoints_.end(), [this](Occurrence a, Occurrence b) {
      return heights_[a.formula().id()] < heights_[b.formula().id()];
    });
    for (Occurrence checkpoint : checkpoints_) keep(checkpoint);
    return keep(asked);
  }

  // Walks the occurrences below o depth first up to kept sets, and keeps
  // the set of their own eventualities and the kept sets met; an occurrence
  // that the walk leaves without any keeps the empty set.
  const PropSet& keep(Occurrence o) {
    newWalk();
    collected_.clear();
    met_.clear();
    const auto enter = [this](Occurrence entered) {
      visited_[entered.index()] = walk_;
      const std::optional<Prop> own = ownEventuality(entered);
      if (own) collected_.push_back(*own);
      frames_.push_back(Frame{entered, 0, own.has_value()});
    };
    enter(o);
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next == operandCount(top.occurrence.formula())) {
        const bool gives = top.gives;
        if (!gives) places_[top.occurrence.index()] = kEmptyPlace;
        frames_.pop_back();
        if (!frames_.empty()) frames_.back().gives |= gives;
        continue;
      }
      const Occurrence operand = operandAt(top.occurrence, top.next++);
      const std::size_t index = operand.index();
      if (const PropSet* set = kept(operand)) {
        if (!null(*set) && visited_[index] != walk_) {
          visited_[index] = walk_;
          met_.push_back(set);
        }
        top.gives |= !null(*set);
        continue;
      }
      if (visited_[index] == walk_) {
        top.gives = true;  // left already without the empty set: it gives some
        continue;
      }
      enter(operand);
    }
    places_[o.index()] = place(joined());
    return sets_[places_[o.index()] - 1];
  }

  // The members collected and those of the kept sets met.
  PropSet joined() {
    if (met_.size() > kJoinedOneByOne) {
      for (const PropSet* set : met_) collected_.insert(collected_.end(), set->begin(), set->end());
      met_.clear();
    }
    std::sort(collected_.begin(), collected_.end(), PropLess{});
    collected_.erase(std::unique(collected_.begin(), collected_.end(), [](Prop a, Prop b) { return a.same(b); }),
                     collected_.end());
    PropSet out = internSorted(collected_);
    for (const PropSet* set : met_) out = union_(out, *set);
    return out;
  }

  // The place + 1 of a set among the kept sets.
  std::uint32_t place(PropSet set) {
    if (null(set)) return kEmptyPlace;
    sets_.push_back(std::move(set));
    return static_cast<std::uint32_t>(sets_.size());
  }

  static constexpr std::uint32_t kEmptyPlace = 1;

  struct Frame {
    Occurrence occurrence;
    std::uint32_t next;  // the operand to visit next
    bool gives;          // whether it or an operand visited so far gives an eventuality
  };

  std::vector<std::uint32_t> places_;    // by occurrence: the place of its kept set + 1; 0 when none is kept
  std::vector<PropSet> sets_{empty()};   // the empty set first
  std::vector<std::uint8_t> visited_;    // by occurrence: the walk that visited it last
  std::vector<std::uint32_t> heights_;   // by formula id: its height + 1; 0 when not yet known
  std::uint8_t walk_ = 0;
  // Reused by each walk.
  std::vector<Frame> frames_;
  std::vector<Occurrence> occurrences_;
  std::vector<Occurrence> checkpoints_;
  std::vector<Prop> formulas_;
  std::vector<Prop> collected_;
  std::vector<const PropSet*> met_;
};

EventualitySets& eventualitySets() {
  static EventualitySets& sets = *new EventualitySets;
  return sets;
}

}  // namespace

std::vector<Prop> ev(Prop f) { return listsOf(f).first; }

std::vector<Prop> alw(Prop f) { return listsOf(f).second; }

PropSet event(const PropSet& s) {
  // Most sets have no eventualities, which their members tell at less cost
  // than a look in the cache.
  EventualitySets& sets = eventualitySets();
  const auto withSome = [&sets](Prop p) { return !null(sets.of(p)); };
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
    if (const PropSet& ev = sets.of(*p); !null(ev)) out = union_(out, ev);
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
