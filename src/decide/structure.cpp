#include "decide/structure.hpp"

#include <string>

namespace kelm::decider {

namespace {

int nextVar(std::size_t elementary) { return static_cast<int>(2 * elementary + 1); }

// The states at which each subformula holds, by its one-step unfolding;
// filled in `subformulas` order, so operands come first.
class Holds {
 public:
  explicit Holds(const Elementaries& e) : e_(e) {
    for (Prop f : e.subformulas) at_.emplace(f.id(), compute(f));
  }
  const Bdd& operator()(Prop f) const { return at_.at(f.id()); }

 private:
  Bdd carried(Prop g) const { return Bdd::variable(Structure::currentVar(e_.carriedVariable.at(g.id()))); }

  Bdd compute(Prop f) const {
    const Holds& h = *this;
    switch (f.kind()) {
      case Kind::PTrue:
        return Bdd::constant(true);
      case Kind::PFalse:
        return Bdd::constant(false);
      case Kind::Var:
        return Bdd::variable(Structure::currentVar(e_.letterVariable.at(f.letter())));
      case Kind::Not:
        return ~h(f.operand());
      case Kind::And:
        return h(f.left()) & h(f.right());
      case Kind::Or:
        return h(f.left()) | h(f.right());
      case Kind::Implies:
        return ~h(f.left()) | h(f.right());
      case Kind::IFF:
        return h(f.left()).iff(h(f.right()));
      case Kind::Next:
        return carried(f.operand());
      case Kind::U:
        return h(f.right()) | (h(f.left()) & carried(f));
      case Kind::Eventually:
        return h(f.operand()) | carried(f);
      case Kind::Always:
        return h(f.operand()) & carried(f);
    }
    return Bdd::constant(false);
  }

  const Elementaries& e_;
  std::unordered_map<std::uint32_t, Bdd> at_;
};

Bdd fairnessOf(Prop g, const Holds& holds) {
  switch (g.kind()) {
    case Kind::U:
      return ~holds(g) | holds(g.right());
    case Kind::Eventually:
      return ~holds(g) | holds(g.operand());
    default:  // Always
      return holds(g) | ~holds(g.operand());
  }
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

  // The last part that reads each next copy; -1 for none.
  std::vector<int> lastReader(static_cast<std::size_t>(varCount_), -1);
  for (std::size_t k = 0; k < carriedHolds_.size(); ++k) {
    stepParts_.push_back(Bdd::variable(carriedVars_[k]).iff(carriedHolds_[k].renamed(*toNext_)));
    for (int var : stepParts_.back().support())
      if (var % 2 == 1) lastReader[static_cast<std::size_t>(var)] = static_cast<int>(k);
  }
  std::vector<std::vector<int>> after(carriedHolds_.size());
  std::vector<int> first;
  for (std::size_t v = 0; v < e.variables.size(); ++v) {
    const int var = nextVar(v);
    const int last = lastReader[static_cast<std::size_t>(var)];
    (last < 0 ? first : after[static_cast<std::size_t>(last)]).push_back(var);
  }
  quantifiedFirst_ = Bdd::cube(first);
  for (const std::vector<int>& vars : after) quantifiedAfter_.push_back(Bdd::cube(vars));
  for (Prop g : e.eventualities) fairness_.push_back(fairnessOf(g, holds));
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
