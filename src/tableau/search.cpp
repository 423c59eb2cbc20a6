#include "tableau/search.hpp"

#include <algorithm>

#include "formula/equality.hpp"
#include "formula/predicates.hpp"
#include "tableau/consistency.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/growth.hpp"
#include "formula/lasso.hpp"
#include "tableau/loop_test.hpp"
#include "tableau/periods.hpp"
#include "tableau/position_lists.hpp"

namespace kelm {

namespace {

// What a branch's last node adds to its parent's formulas, when it holds
// them all, as an expansion's child does: the parent's formulas and the
// members beyond them; both null otherwise.
struct Growth {
  const PropSet* parent = nullptr;
  const std::vector<Prop>* added = nullptr;
};

// The growth of a branch's last node, found by comparing the two sets;
// valid until the next call. A node that opens a state has new formulas, and
// is not compared.
Growth growthOf(const Branch& b) {
  static std::vector<Prop> added;  // reused: a growth per new node
  const BranchLink& last = b.lastLink();
  if (!last.parent || last.node.rule.kind == Rule::Kind::Unnext ||
      !membersBeyond(last.parent->formulas, last.formulas, added))
    return {};
  return Growth{&last.parent->formulas, &added};
}

// A key of a set such that equal sets (same size, members pairwise equal by
// formula equality in ascending order) have equal keys; kept per set. Twice
// a sum over the members, plus one: a set that grew from another whose key
// is known adds its new members' share to that key, rather than reading
// every member.
std::uint64_t setEqualityKey(const PropSet& s, Growth growth) {
  static PerSetCache<std::uint64_t>& known = *new PerSetCache<std::uint64_t>(0);  // 0: not yet known
  std::uint64_t& key = known[s];  // a fact's place stays valid
  if (key != 0) return key;
  // Each member adds one (so sizes count) and its mixed key: equal sets pair
  // off members of equal keys, whatever the order, and no member's
  // multiplication waits for the one before.
  const auto share = [](std::span<const Prop> members) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t sum = members.size();
    for (Prop p : members) {
      const std::uint64_t mixed = formulaEqualityKey(p) * kOdd;
      sum += mixed ^ (mixed >> 29U);
    }
    return sum;
  };
  const std::uint64_t parentKey = growth.parent != nullptr ? known[*growth.parent] : 0;
  key = parentKey != 0 ? parentKey + 2 * share(*growth.added) : 2 * share(s.members()) + 1;
  return key;
}

// The sets known to lead to no model. A set joins at the end of `sets`
// (the newest is last); a failed descent rolls the list back to where it
// began. The list keeps the places of each set in it, and the first places
// of the distinct sets by key: a set equal to one in the list, identical or
// equal by formula equality only, is among the first places of its key. The
// version changes whenever the list stops holding exactly the sets it held
// (a new set, or a roll back).
class FailedList {
 public:
  explicit FailedList(const FailedSets& newestFirst) {
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) add(*it);
  }

  // Adds s, which grew as told (setEqualityKey).
  void add(const PropSet& s, Growth growth = {}) {
    const auto place = static_cast<std::uint32_t>(sets_.size());
    sets_.push_back(s);
    if (places_.push(s.id(), place)) {
      firstPlaces_.push(setEqualityKey(s, growth), place);
      ++version_;
    }
  }

  std::size_t mark() const { return sets_.size(); }

  void rollBack(std::size_t mark) {
    while (sets_.size() > mark) {
      const PropSet s = sets_.back();
      places_.pop(s.id());
      if (places_.find(s.id()).empty()) {
        firstPlaces_.pop(setEqualityKey(s, {}));
        ++version_;
      }
      sets_.pop_back();
    }
  }

  bool holdsEqual(const PropSet& s, Growth growth) const {
    if (sets_.empty()) return false;  // a search that has failed nothing yet needs no key
    const PositionLists::Positions sameKey = firstPlaces_.find(setEqualityKey(s, growth));
    return std::any_of(sameKey.begin(), sameKey.end(), [&](std::uint32_t place) { return s == sets_[place]; });
  }

  std::uint64_t version() const { return version_; }

  FailedSets newestFirst() const { return {sets_.rbegin(), sets_.rend()}; }

 private:
  std::vector<PropSet> sets_;
  PositionLists places_;       // set id -> its places in sets_
  PositionLists firstPlaces_;  // set key -> the first places of the distinct sets of that key
  std::uint64_t version_ = 0;
};

// The branches still to try under one branch whose descent is in progress,
// [next, end) of its continuations or, for the descent that starts the
// search, of the branches given to it. The continuations are made one at a
// time as they are tried, from the search's list of the continuations of
// the descents that have some left (the deepest last), so that a descent
// whose continuations are all taken keeps no more than this. The descent
// over the given branches is the bottom one, the only one without an owner.
// One is kept per level of the branch followed, so its fields are 32 bits.
struct Descent {
  std::uint32_t next = 0;
  std::uint32_t end = 0;
  std::uint32_t mark = 0;                             // the failed list as the descent found it
  std::uint32_t siblingSlack = keptSlack(kNoSibling);  // of the branches tried so far
  PropSet owner;  // the formulas of the branch descended from (empty at the bottom)
};


// A never-ending branch repeats its period forever, from the period's start
// on. When that infinite path is a model, return the part of the branch that
// ends one period after the first state start of the period, with that state
// start's position: the states before that part's last node, looping back to
// the state that the state start opens, are the model. The candidate is
// checked exactly against the input formulas (the root's formulas), so a
// model reported here is a model.
std::optional<std::pair<Branch, std::size_t>> periodModel(const Branch& branch, const Period& period) {
  std::vector<const BranchLink*> links(branch.size());
  for (const BranchLink* link = &branch.lastLink(); link != nullptr; link = link->parent.get())
    links[link->position] = link;
  std::size_t loopStart = period.start;
  while (loopStart < period.start + period.length && !null(links[loopStart]->node.props)) ++loopStart;
  if (loopStart == period.start + period.length) return std::nullopt;  // no temporal step

  // The states of the nodes before the model's last node, which opens a
  // state that repeats the loop's first.
  const std::size_t last = loopStart + period.length;
  Lasso lasso;
  for (std::size_t position = 0; position < last; ++position) {
    const TableauNode& node = links[position]->node;
    if (position == 0 || null(node.props)) {
      if (position == loopStart) lasso.loopStart = lasso.states.size();
      lasso.states.emplace_back();
    }
    for (Prop p : links[position]->formulas)
      if (p.kind() == Kind::Var) lasso.states.back().push_back(p.letter());
  }
  if (!holdsOnLasso(lasso, toList(links.front()->node.cprops))) return std::nullopt;
  Branch model = branch;
  while (model.size() > last + 1) model = model.parent();
  return std::make_pair(model, loopStart);
}

}  // namespace

// What a search holds between two runs: the failed list, the descents in
// progress, the period detector, and the branch whose work was counted when
// the last run reached its bound.
struct ModelSearcher::State {
  State(const std::vector<Branch>& branches, const FailedSets& failed, const SearchOptions& searchOptions)
      : options(searchOptions), known(failed), given(branches), loopWorkBefore(loopTestWork()) {
    stack.push_back(Descent{0, static_cast<std::uint32_t>(given.size()), 0, keptSlack(kNoSibling), empty()});
  }

  ModelSearch finish(ModelSearch::Outcome outcome) {
    result.outcome = outcome;
    result.failed = known.newestFirst();
    return result;
  }

  ModelSearch end(ModelSearch::Outcome outcome) {
    ended = true;
    return finish(outcome);
  }

  // Takes the next branch to judge, the next one of the deepest descent, and
  // counts its work; false when every descent has ended.
  bool takeNextBranch() {
    while (!stack.empty()) {
      Descent& top = stack.back();
      const bool overGiven = stack.size() == 1;
      if (top.next < top.end) {
        ++result.stats.branchesExamined;
        addedTold = !overGiven && !open.back().opensState();
        if (overGiven) {
          current = given[top.next];
        } else {
          if (addedTold) {
            takeGrown(open.back(), top.next);
          } else {
            current = open.back().at(top.next);
          }
          if (top.next + 1 == top.end) open.pop_back();
        }
        ++top.next;
        const std::size_t formulas = (current ? current->lastLink().formulas : inconsistent.formulas).size();
        result.stats.formulasExamined += formulas;
        branchWork += formulas + kBranchWork;
        return true;
      }
      // Every child failed: only the branch's own set survives the descent.
      if (!overGiven) {
        known.rollBack(top.mark);
        known.add(top.owner);
        if (options.detectPeriods) detector.pop();
      }
      stack.pop_back();
    }
    return false;
  }

  // Takes a continuation whose growth is told: its formulas are made and
  // tested first, and the continuation itself only when they pass, as most
  // do; the judgement does not test a continuation made here again.
  void takeGrown(const Continuations& from, std::size_t index) {
    PropSet formulas = from.formulasAt(index, currentAdded);
    const PropSet& parent = from.branch().lastLink().formulas;
    if (consistentChild(parent, currentAdded, formulas)) {
      current = from.at(index, std::move(formulas), currentAdded);
    } else {
      current.reset();
      inconsistent = Inconsistent{std::move(formulas), parent};
    }
  }

  // Judges one branch of the deepest descent: the outcome when it ends the
  // search, else nothing (the branch failed, or its descent begins).
  std::optional<ModelSearch::Outcome> judge(const Branch& b) {
    Descent& top = stack.back();
    const PropSet& s = b.lastLink().formulas;
    const Growth growth = addedTold ? Growth{&b.lastLink().parent->formulas, &currentAdded} : growthOf(b);
    // A leaf cycles or is inconsistent; it is a model when it is consistent.
    // A continuation made only once its formulas passed the test is not
    // tested again.
    if (!addedTold && !consistentLastNode(b, growth.added)) {
      known.add(s, growth);
      return std::nullopt;
    }
    if (isCycling(b, growth.added)) {
      result.model = b;
      return ModelSearch::Outcome::Model;
    }
    if (known.holdsEqual(s, growth)) {
      if (options.detectPeriods) top.siblingSlack = std::min(top.siblingSlack, keptSlack(siblingSlack(b)));
      return std::nullopt;
    }
    const std::size_t slack = top.siblingSlack;
    top.siblingSlack = 0;  // later siblings follow an expanded one
    if (options.detectPeriods) {
      if (const std::optional<Period> period = detector.push(b.lastLink(), slack, known.version())) {
        ++result.stats.periodsFound;
        if (auto model = periodModel(b, *period)) {
          ++result.stats.periodsAccepted;
          result.model = model->first;
          result.loopStart = model->second;
          return ModelSearch::Outcome::Model;
        }
        // The branch never ends and its period is no model: it fails, and a
        // search that then finds no model is undecided (search.hpp).
        detector.pop();
        known.add(s, growth);
        return std::nullopt;
      }
    }
    const auto count = static_cast<std::uint32_t>(open.emplace_back(b).size());
    if (count == 0) open.pop_back();
    stack.push_back(Descent{0, count, static_cast<std::uint32_t>(known.mark()), keptSlack(kNoSibling), s});
    return std::nullopt;
  }

  ModelSearch run(std::uint64_t workLimit) {
    if (ended) return result;
    for (;;) {
      if (!taken && !(taken = takeNextBranch())) {
        const bool failedAPeriod = result.stats.periodsFound > result.stats.periodsAccepted;
        return end(failedAPeriod ? ModelSearch::Outcome::Undecided : ModelSearch::Outcome::NoModel);
      }
      result.stats.work = branchWork + (loopTestWork() - loopWorkBefore);
      if (result.stats.work > workLimit) return finish(ModelSearch::Outcome::GaveUp);
      taken = false;
      if (!current) {  // a continuation whose formulas failed the test fails
        known.add(inconsistent.formulas, Growth{&inconsistent.parent, &currentAdded});
        inconsistent = {};
        continue;
      }
      // Judged and given back: a branch that fails goes at once, and one
      // that is expanded stays with its continuations.
      const Branch b = std::move(*current);
      current.reset();
      if (const std::optional<ModelSearch::Outcome> outcome = judge(b)) return end(*outcome);
    }
  }

  const SearchOptions options;
  ModelSearch result;
  FailedList known;
  PeriodDetector detector;
  const std::vector<Branch> given;
  std::vector<Descent> stack;
  std::vector<Continuations> open;  // of the descents with continuations left, the deepest last
  std::optional<Branch> current;  // the branch taken last, unless it was not made:
  // The formulas of a continuation taken last that failed the consistency
  // test before it was made, and its parent's.
  struct Inconsistent {
    PropSet formulas;
    PropSet parent;
  };
  Inconsistent inconsistent;
  bool addedTold = false;          // whether its growth was told as it was made:
  std::vector<Prop> currentAdded;  // the members its formulas add to its parent's
  const std::uint64_t loopWorkBefore;
  std::uint64_t branchWork = 0;
  bool taken = false;  // a branch taken and counted, not yet judged
  bool ended = false;
};

ModelSearcher::ModelSearcher(const std::vector<Branch>& branches, FailedSets failed, const SearchOptions& options)
    : state_(std::make_unique<State>(branches, failed, options)) {}

ModelSearcher::~ModelSearcher() = default;

ModelSearch ModelSearcher::run(std::uint64_t workLimit) { return state_->run(workLimit); }

ModelSearch searchModel(const std::vector<Branch>& branches, FailedSets failed, const SearchOptions& options) {
  return ModelSearcher(branches, std::move(failed), options).run(options.workLimit);
}

std::pair<std::vector<Branch>, FailedSets> unRepreduceRootTemp(const std::vector<Branch>& branches,
                                                                FailedSets failed) {
  ModelSearch search = searchModel(branches, std::move(failed));
  if (search.outcome == ModelSearch::Outcome::GaveUp || search.outcome == ModelSearch::Outcome::Undecided)
    throw SearchGaveUp{};
  std::vector<Branch> found;
  if (search.model) found.push_back(*search.model);
  return {found, std::move(search.failed)};
}

std::vector<Branch> buildTableau(PropSet s) { return unRepreduceRootTemp(initTableau(s), {}).first; }

}  // namespace kelm
