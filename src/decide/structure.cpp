#include "decide/structure.hpp"

#include <string>

#include "decide/unfolding.hpp"

namespace kelm::decider {

namespace {

int nextVar(std::size_t elementary) { return static_cast<int>(2 * elementary + 1); }

// The states at which each subformula holds, by its one-step unfolding;
// filled in `subformulas` order, so operands come first.
class Holds {
 public:
  explicit Holds(const Elementaries& e) : e_(e) {
    for (Prop f : e.subformulas) at_.emplace(f.id(), unfoldedTruth(f, *this));
  }
  const Bdd& operator()(Prop f) const { return at_.at(f.id()); }

  // Truth at a state as diagrams (unfolding.hpp).
  static Bdd constant(bool value) { return Bdd::constant(value); }
  Bdd letter(char32_t c) const { return Bdd::variable(Structure::currentVar(e_.letterVariable.at(c))); }
  Bdd carried(Prop g) const { return Bdd::variable(Structure::currentVar(e_.carriedVariable.at(g.id()))); }
  static Bdd negation(const Bdd& a) { return ~a; }
  static Bdd conjunction(const Bdd& a, const Bdd& b) { return a & b; }
  static Bdd disjunction(const Bdd& a, const Bdd& b) { return a | b; }
  static Bdd equivalence(const Bdd& a, const Bdd& b) { return a.iff(b); }

 private:
  const Elementaries& e_;
  std::unordered_map<std::uint32_t, Bdd> at_;
};

// The order in which the step relation's parts are joined to a set, and the
// next copies quantified away after each. A next copy goes once its last
// reader is joined, and the diagrams in between grow with the copies still
// open: each time the part after which the most copies go is taken, then the
// one that reads the fewest, then the first.
struct PartOrder {
  std::vector<std::size_t> parts;
  std::vector<std::vector<int>> quantifiedAfter;
  std::vector<bool> read;  // by variable: whether some part reads it
};

PartOrder orderParts(const std::vector<std::vector<int>>& reads, std::size_t varCount) {
  PartOrder order;
  order.read.assign(varCount, false);
  std::vector<std::vector<std::size_t>> readers(varCount);
  for (std::size_t k = 0; k < reads.size(); ++k)
    for (int var : reads[k]) {
      readers[static_cast<std::size_t>(var)].push_back(k);
      order.read[static_cast<std::size_t>(var)] = true;
    }
  // Per part, the copies it alone of the parts left reads.
  std::vector<std::size_t> last(reads.size(), 0);
  for (const std::vector<std::size_t>& parts : readers)
    if (parts.size() == 1) ++last[parts.front()];
  std::vector<std::size_t> left(varCount);
  for (std::size_t v = 0; v < varCount; ++v) left[v] = readers[v].size();
  std::vector<bool> taken(reads.size(), false);
  for (std::size_t step = 0; step < reads.size(); ++step) {
    std::size_t best = reads.size();
    for (std::size_t k = 0; k < reads.size(); ++k) {
      if (taken[k]) continue;
      if (best == reads.size() || last[k] > last[best] ||
          (last[k] == last[best] && reads[k].size() < reads[best].size()))
        best = k;
    }
    taken[best] = true;
    order.parts.push_back(best);
    order.quantifiedAfter.emplace_back();
    for (int var : reads[best]) {
      const auto v = static_cast<std::size_t>(var);
      if (--left[v] == 0) {
        order.quantifiedAfter.back().push_back(var);
      } else if (left[v] == 1) {
        for (std::size_t k : readers[v])
          if (!taken[k]) ++last[k];
      }
    }
  }
  return order;
}

}  // namespace

Structure::Structure(const Elementaries& e, const std::vector<Prop>& formulas, std::uint64_t maxSteps)
    : varCount_(static_cast<int>(2 * e.variables.size())), maxSteps_(maxSteps) {
  std::vector<int> current;
  std::vector<int> next;
  std::vector<int> letters;
  for (std::size_t v = 0; v < e.variables.size(); ++v) {
    current.push_back(currentVar(v));
    next.push_back(nextVar(v));
    if (e.variables[v].isLetter) letters.push_back(currentVar(v));
  }
  currentCube_ = Bdd::cube(current);
  nextCube_ = Bdd::cube(next);
  letterCube_ = Bdd::cube(letters);
  toNext_ = std::make_unique<Renaming>(current, next);

  const Holds holds(e);
  initial_ = Bdd::constant(true);
  for (Prop f : formulas) initial_ = initial_ & holds(f);
  for (std::size_t v = 0; v < e.variables.size(); ++v) {
    if (e.variables[v].isLetter) continue;
    carriedVars_.push_back(currentVar(v));
    carriedHolds_.push_back(holds(e.variables[v].carried));
  }
  successor_ = std::make_unique<Substitution>(carriedVars_, carriedHolds_);

  std::vector<Bdd> parts;
  std::vector<std::vector<int>> reads;
  for (std::size_t k = 0; k < carriedHolds_.size(); ++k) {
    parts.push_back(Bdd::variable(carriedVars_[k]).iff(carriedHolds_[k].renamed(*toNext_)));
    reads.emplace_back();
    for (int var : parts.back().support())
      if (var % 2 == 1) reads.back().push_back(var);
  }
  const PartOrder order = orderParts(reads, static_cast<std::size_t>(varCount_));
  std::vector<int> first;
  for (std::size_t v = 0; v < e.variables.size(); ++v)
    if (!order.read[static_cast<std::size_t>(nextVar(v))]) first.push_back(nextVar(v));
  quantifiedFirst_ = Bdd::cube(first);
  for (std::size_t i = 0; i < order.parts.size(); ++i) {
    stepParts_.push_back(parts[order.parts[i]]);
    quantifiedAfter_.push_back(Bdd::cube(order.quantifiedAfter[i]));
  }
  for (Prop g : e.eventualities) fairness_.push_back(fairnessCondition(g, holds));
  if (fairness_.empty()) fairness_.push_back(Bdd::constant(true));
}

void Structure::spendStep() const {
  if (++steps_ > maxSteps_)
    throw BddExhausted{"the decider reached its step bound (" + std::to_string(maxSteps_) + " steps)"};
}

Bdd Structure::pre(const Bdd& states) const {
  spendStep();
  Bdd reached = states.renamed(*toNext_).exists(quantifiedFirst_);
  for (std::size_t k = 0; k < stepParts_.size(); ++k) reached = reached.andExists(stepParts_[k], quantifiedAfter_[k]);
  return reached;
}

Bdd Structure::post(const Bdd& states) const {
  spendStep();
  return states.exists(letterCube_).composed(*successor_);
}

Bdd Structure::preOfState(const Bdd& state) const {
  spendStep();
  Bdd out = Bdd::constant(true);
  for (std::size_t k = 0; k < carriedVars_.size(); ++k) {
    const Bdd var = Bdd::variable(carriedVars_[k]);
    out = out & (state.intersects(carriedHolds_[k]) ? var : ~var);
  }
  return out;
}

}  // namespace kelm::decider
