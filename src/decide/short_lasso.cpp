#include "decide/short_lasso.hpp"

#include <algorithm>
#include <cadical.hpp>
#include <climits>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "decide/constants.hpp"
#include "decide/elementary.hpp"
#include "decide/unfolding.hpp"
#include "formula/lasso.hpp"

namespace kelm {

namespace {

using decider::Elementaries;

// Counts the clauses the solver learns, one per conflict, so that a bound
// on conflicts can span all lengths.
class ConflictCount : public CaDiCaL::Learner {
 public:
  bool learning(int /*size*/) override {
    ++count_;
    return false;
  }
  void learn(int /*literal*/) override {}
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

// The clauses of the paths s0 ... sk from a first state, grown a state at a
// time, and of the lassos that close them. Each state may be chosen as a
// loop's start: its truth values of the carried formulas are then those of
// one shared target, to which the last state steps. A state lies in the
// loop when a chosen start lies at or before it; each fairness condition is
// tracked as met at some state of the loop so far. So a length adds clauses
// in proportion to the formulas, not to the states before it.
class Unrolling {
 public:
  explicit Unrolling(const Elementaries& e) : e_(e) {
    // Options go in before the first clause.
    solver_.set("quiet", 1);
    solver_.set("phase", 0);
    solver_.connect_learner(&conflicts_);
    for (std::size_t i = 0; i < e.subformulas.size(); ++i) position_.emplace(e.subformulas[i].id(), i);
    true_ = fresh();
    clause({true_});
    for (std::size_t v = 0; v < e.variables.size(); ++v) target_.push_back(e.variables[v].isLetter ? 0 : fresh());
  }
  ~Unrolling() { solver_.disconnect_learner(); }
  Unrolling(const Unrolling&) = delete;
  Unrolling& operator=(const Unrolling&) = delete;

  std::size_t states() const { return variables_.size(); }
  std::uint64_t literals() const { return literals_; }
  std::uint64_t conflicts() const { return conflicts_.count(); }

  // The next state: its variables, every subformula's truth there, the step
  // into it, its fairness conditions, and its place in a loop.
  void addState() {
    const std::size_t t = variables_.size();
    variables_.emplace_back();
    for (std::size_t v = 0; v < e_.variables.size(); ++v) variables_[t].push_back(fresh());
    truth_.emplace_back();
    StateTruths here(*this, t);
    for (Prop f : e_.subformulas) truth_[t].push_back(decider::unfoldedTruth(f, here));
    if (t > 0) stepInto(t, variables_[t - 1], std::nullopt);
    fair_.emplace_back();
    for (Prop g : e_.eventualities) fair_[t].push_back(decider::fairnessCondition(g, here));

    // Chosen as the loop's start, the state's truths are the target's.
    const int start = fresh();
    loopStart_.push_back(start);
    stepInto(t, target_, start);
    // In the loop only at or after a chosen start.
    const int inLoop = fresh();
    clause(t == 0 ? std::vector<int>{-inLoop, start} : std::vector<int>{-inLoop, start, inLoop_.back()});
    inLoop_.push_back(inLoop);
    // Each condition met at a state of the loop up to this one.
    std::vector<int> met;
    for (std::size_t c = 0; c < e_.eventualities.size(); ++c) {
      met.push_back(fresh());
      const int before = t == 0 ? -true_ : met_.back()[c];  // none before the first state
      clause({-met[c], before, inLoop});
      clause({-met[c], before, fair_[t][c]});
    }
    met_.push_back(std::move(met));
  }

  void holdAtFirst(const std::vector<Prop>& formulas) {
    for (Prop f : formulas) clause({holds(0, f)});
  }

  // The literal that asks for a lasso closing at the last state: it steps
  // to the target, a start is chosen, and every condition is met in the
  // loop.
  int closingLoop() {
    const int close = fresh();
    sameCarried(variables_.back(), target_, close);
    clause({-close, inLoop_.back()});
    for (int met : met_.back()) clause({-close, met});
    return close;
  }

  // 10: satisfiable, 20: unsatisfiable, 0: the conflict bound was reached.
  int solveWith(int assumption, std::uint64_t conflictBound) {
    solver_.assume(assumption);
    solver_.limit("conflicts", static_cast<int>(std::min<std::uint64_t>(conflictBound, INT_MAX)));
    return solver_.solve();
  }
  // After an unsatisfiable answer: whether it rests on the assumption.
  bool needed(int assumption) { return solver_.failed(assumption); }
  void drop(int assumption) { clause({-assumption}); }

  // The model found: the letters of each state and where the loop starts.
  Lasso lasso() {
    Lasso out;
    const std::size_t k = variables_.size() - 1;
    for (std::size_t t = 0; t <= k; ++t) {
      std::vector<char32_t> letters;
      for (std::size_t v = 0; v < e_.variables.size(); ++v)
        if (e_.variables[v].isLetter && solver_.val(variables_[t][v]) > 0) letters.push_back(e_.variables[v].letter);
      std::sort(letters.begin(), letters.end());
      out.states.push_back(std::move(letters));
    }
    // The first start chosen: its loop holds every state where a condition
    // was met, and the last state steps to its truths, as to every chosen
    // start's.
    const auto chosen =
        std::find_if(loopStart_.begin(), loopStart_.end(), [&](int start) { return solver_.val(start) > 0; });
    out.loopStart = static_cast<std::size_t>(chosen - loopStart_.begin());
    return out;
  }

 private:
  int fresh() { return next_++; }

  void clause(std::initializer_list<int> literals) { clause(std::span<const int>(literals.begin(), literals.size())); }
  void clause(std::span<const int> literals) {
    for (int literal : literals) solver_.add(literal);
    solver_.add(0);
    literals_ += literals.size();
  }

  int holds(std::size_t t, Prop f) const { return truth_[t][position_.at(f.id())]; }
  int carried(std::size_t t, Prop g) const { return variables_[t][e_.carriedVariable.at(g.id())]; }

  // Truth at one state as solver literals (unfolding.hpp); a connective is
  // a fresh variable defined by its clauses.
  class StateTruths {
   public:
    StateTruths(Unrolling& u, std::size_t t) : u_(u), t_(t) {}
    int constant(bool value) const { return value ? u_.true_ : -u_.true_; }
    int letter(char32_t c) const { return u_.variables_[t_][u_.e_.letterVariable.at(c)]; }
    int carried(Prop g) const { return u_.carried(t_, g); }
    int operator()(Prop f) const { return u_.holds(t_, f); }
    static int negation(int a) { return -a; }
    int conjunction(int a, int b) const { return u_.conjunction(a, b); }
    int disjunction(int a, int b) const { return -u_.conjunction(-a, -b); }
    int equivalence(int a, int b) const { return u_.equivalence(a, b); }

   private:
    Unrolling& u_;
    std::size_t t_;
  };

  int conjunction(int a, int b) {
    const int x = fresh();
    clause({-x, a});
    clause({-x, b});
    clause({x, -a, -b});
    return x;
  }
  int equivalence(int a, int b) {
    const int x = fresh();
    clause({-x, -a, b});
    clause({-x, a, -b});
    clause({x, a, b});
    clause({x, -a, -b});
    return x;
  }

  // A step into state `to` from the carried variables `from` (a state's, or
  // the target's): each agrees with its formula's truth at `to`; under
  // `guard` when given.
  void stepInto(std::size_t to, const std::vector<int>& from, std::optional<int> guard) {
    for (std::size_t v = 0; v < e_.variables.size(); ++v)
      if (!e_.variables[v].isLetter) agree(from[v], holds(to, e_.variables[v].carried), guard);
  }
  // The carried variables `a` equal those of `b`, under `guard`.
  void sameCarried(const std::vector<int>& a, const std::vector<int>& b, int guard) {
    for (std::size_t v = 0; v < e_.variables.size(); ++v)
      if (!e_.variables[v].isLetter) agree(a[v], b[v], guard);
  }
  void agree(int a, int b, std::optional<int> guard) {
    if (guard) {
      clause({-*guard, -a, b});
      clause({-*guard, a, -b});
    } else {
      clause({-a, b});
      clause({a, -b});
    }
  }

  const Elementaries& e_;
  CaDiCaL::Solver solver_;
  ConflictCount conflicts_;
  std::unordered_map<std::uint32_t, std::size_t> position_;  // by node id: the subformula's place
  int next_ = 1;
  int true_ = 0;
  std::uint64_t literals_ = 0;
  std::vector<std::vector<int>> variables_;  // by state, the elementary variables
  std::vector<std::vector<int>> truth_;      // by state, each subformula's truth
  std::vector<std::vector<int>> fair_;       // by state, each fairness condition
  std::vector<int> target_;                  // by variable, a carried one's value at the loop's start
  std::vector<int> loopStart_;               // by state, chosen as the loop's start
  std::vector<int> inLoop_;                  // by state, at or after a chosen start
  std::vector<std::vector<int>> met_;        // by state, each condition met in the loop so far
};

Decision outOfResources(std::string what) {
  Decision d;
  d.exhausted = std::move(what);
  return d;
}

}  // namespace

Decision findShortLasso(const std::vector<Prop>& formulas, const ShortLassoLimits& limits) {
  const std::vector<Prop> folded = decider::withoutConstants(formulas);
  const Elementaries e = decider::elementariesOf(folded);
  Unrolling unrolling(e);
  // A state's clauses are guessed at a dozen literals per subformula and
  // variable, then taken as the most a state has cost; the search stops
  // while two more such states would still fit the bound.
  std::uint64_t stateLiterals = 12 * (e.subformulas.size() + e.variables.size()) + 1;
  while (unrolling.states() < limits.maxStates) {
    const std::uint64_t before = unrolling.literals();
    if (before + 2 * stateLiterals > limits.maxLiterals)
      return outOfResources("the short model search reached its size bound (" + std::to_string(limits.maxLiterals) +
                            " literals)");
    unrolling.addState();
    if (unrolling.states() == 1) unrolling.holdAtFirst(folded);
    const int loop = unrolling.closingLoop();
    stateLiterals = std::max<std::uint64_t>(stateLiterals, unrolling.literals() - before);
    const int answer = unrolling.conflicts() >= limits.maxConflicts
                           ? 0
                           : unrolling.solveWith(loop, limits.maxConflicts - unrolling.conflicts());
    if (answer == 10) {
      Decision d;
      d.model = unrolling.lasso();
      if (d.model.loopStart >= d.model.states.size() || !holdsOnLasso(d.model, formulas))
        return outOfResources("internal fault: the short model fails its check");
      d.verdict = Decision::Verdict::Satisfiable;
      return d;
    }
    if (answer != 20)
      return outOfResources("the short model search reached its conflict bound (" +
                            std::to_string(limits.maxConflicts) + " conflicts)");
    if (!unrolling.needed(loop)) {
      Decision d;
      d.verdict = Decision::Verdict::Unsatisfiable;
      return d;
    }
    unrolling.drop(loop);
  }
  return outOfResources("the short model search found no model of at most " + std::to_string(limits.maxStates) +
                        " states");
}

}  // namespace kelm
