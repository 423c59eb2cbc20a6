#include "decide/short_lasso.hpp"

#include <algorithm>
#include <cadical.hpp>
#include <climits>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>

#include "decide/constants.hpp"
#include "decide/elementary.hpp"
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
// time, and of the lassos that close them.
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
  }
  ~Unrolling() { solver_.disconnect_learner(); }
  Unrolling(const Unrolling&) = delete;
  Unrolling& operator=(const Unrolling&) = delete;

  std::size_t states() const { return variables_.size(); }
  std::uint64_t literals() const { return literals_; }
  std::uint64_t conflicts() const { return conflicts_.count(); }

  // The next state: its variables, every subformula's truth there, the step
  // into it and its fairness conditions.
  void addState() {
    const std::size_t t = variables_.size();
    variables_.emplace_back();
    for (std::size_t v = 0; v < e_.variables.size(); ++v) variables_[t].push_back(fresh());
    truth_.emplace_back();
    for (Prop f : e_.subformulas) truth_[t].push_back(truthOf(t, f));
    if (t > 0) step(t - 1, t, std::nullopt);
    fair_.emplace_back();
    for (Prop g : e_.eventualities) fair_[t].push_back(fairnessAt(t, g));
  }

  void holdAtFirst(const std::vector<Prop>& formulas) {
    for (Prop f : formulas) clause({holds(0, f)});
  }

  // The lassos that step from the last state back to a state sl, each with
  // every fairness condition met on sl ... sk; the literal returned asks
  // for one of them. Each loop is one fresh literal that implies its
  // clauses, so the path's clauses stay unconditional.
  int closingLoops() {
    const std::size_t k = variables_.size() - 1;
    // metFrom[c][l]: condition c holds somewhere on sl ... sk.
    std::vector<std::vector<int>> metFrom(e_.eventualities.size(), std::vector<int>(k + 1));
    for (std::size_t c = 0; c < e_.eventualities.size(); ++c) {
      for (std::size_t l = k + 1; l-- > 0;) {
        metFrom[c][l] = fresh();
        if (l == k)
          clause({-metFrom[c][l], fair_[l][c]});
        else
          clause({-metFrom[c][l], fair_[l][c], metFrom[c][l + 1]});
      }
    }
    loops_.clear();
    for (std::size_t l = 0; l <= k; ++l) {
      const int loop = fresh();
      loops_.push_back(loop);
      step(k, l, loop);
      for (std::size_t c = 0; c < e_.eventualities.size(); ++c) clause({-loop, metFrom[c][l]});
    }
    const int some = fresh();
    std::vector<int> someLoop = loops_;
    someLoop.push_back(-some);
    clause(someLoop);
    return some;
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
    const auto chosen = std::find_if(loops_.begin(), loops_.end(), [&](int loop) { return solver_.val(loop) > 0; });
    out.loopStart = static_cast<std::size_t>(chosen - loops_.begin());
    return out;
  }

 private:
  int fresh() { return next_++; }

  void clause(std::initializer_list<int> literals) {
    for (int literal : literals) solver_.add(literal);
    solver_.add(0);
    literals_ += literals.size();
  }
  void clause(const std::vector<int>& literals) {
    for (int literal : literals) solver_.add(literal);
    solver_.add(0);
    literals_ += literals.size();
  }

  int holds(std::size_t t, Prop f) const { return truth_[t][position_.at(f.id())]; }
  int carried(std::size_t t, Prop g) const { return variables_[t][e_.carriedVariable.at(g.id())]; }

  int conjunction(int a, int b) {
    const int x = fresh();
    clause({-x, a});
    clause({-x, b});
    clause({x, -a, -b});
    return x;
  }
  int disjunction(int a, int b) { return -conjunction(-a, -b); }
  int equivalence(int a, int b) {
    const int x = fresh();
    clause({-x, -a, b});
    clause({-x, a, -b});
    clause({x, a, b});
    clause({x, -a, -b});
    return x;
  }

  // The truth of f at state t by its one-step unfolding; its operands' are
  // known, since subformulas come after their operands.
  int truthOf(std::size_t t, Prop f) {
    switch (f.kind()) {
      case Kind::PTrue:
        return true_;
      case Kind::PFalse:
        return -true_;
      case Kind::Var:
        return variables_[t][e_.letterVariable.at(f.letter())];
      case Kind::Not:
        return -holds(t, f.operand());
      case Kind::And:
        return conjunction(holds(t, f.left()), holds(t, f.right()));
      case Kind::Or:
        return disjunction(holds(t, f.left()), holds(t, f.right()));
      case Kind::Implies:
        return disjunction(-holds(t, f.left()), holds(t, f.right()));
      case Kind::IFF:
        return equivalence(holds(t, f.left()), holds(t, f.right()));
      case Kind::Next:
        return carried(t, f.operand());
      case Kind::U:
        return disjunction(holds(t, f.right()), conjunction(holds(t, f.left()), carried(t, f)));
      case Kind::Eventually:
        return disjunction(holds(t, f.operand()), carried(t, f));
      case Kind::Always:
        return conjunction(holds(t, f.operand()), carried(t, f));
    }
    return -true_;
  }

  // The decider's fairness condition of a U, F or G subformula at state t.
  int fairnessAt(std::size_t t, Prop g) {
    switch (g.kind()) {
      case Kind::U:
        return disjunction(-holds(t, g), holds(t, g.right()));
      case Kind::Eventually:
        return disjunction(-holds(t, g), holds(t, g.operand()));
      default:  // Always
        return disjunction(holds(t, g), -holds(t, g.operand()));
    }
  }

  // A step from state `from` to state `to`: each carried variable at `from`
  // agrees with its formula's truth at `to`; under `guard` when given.
  void step(std::size_t from, std::size_t to, std::optional<int> guard) {
    for (std::size_t v = 0; v < e_.variables.size(); ++v) {
      if (e_.variables[v].isLetter) continue;
      const int before = variables_[from][v];
      const int after = holds(to, e_.variables[v].carried);
      if (guard) {
        clause({-*guard, -before, after});
        clause({-*guard, before, -after});
      } else {
        clause({-before, after});
        clause({before, -after});
      }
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
  std::vector<int> loops_;                   // the last state's loop back to each state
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
  // A state costs at most four clauses of three literals per subformula and
  // two per carried variable; a path that could pass the bound stops first.
  std::uint64_t stateLiterals = 12 * (e.subformulas.size() + e.variables.size()) + 1;
  while (unrolling.states() < limits.maxStates) {
    const std::uint64_t before = unrolling.literals();
    if (before + 2 * stateLiterals > limits.maxLiterals)
      return outOfResources("the short model search reached its size bound (" + std::to_string(limits.maxLiterals) +
                            " literals)");
    unrolling.addState();
    if (unrolling.states() == 1) unrolling.holdAtFirst(folded);
    const int loop = unrolling.closingLoops();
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
