/*
 * Computes exact truth values of formulas on a lasso. Each formula gets one truth value per
 * position, and the Evaluator caches that vector by formula id. `truth` recurses through
 * subformulas and reuses every vector it has already computed. The temporal operators are solved
 * as fixpoints over the successor map, which sends the last position back to `loopStart`.
 * `holdsOnLasso` reads position 0 of each formula's vector.
 */
#include "formula/lasso.hpp"

#include <algorithm>
#include <unordered_map>

namespace kelm {

namespace {

using Truth = std::vector<bool>;  // one value per position

class Evaluator {
 public:
  explicit Evaluator(const Lasso& lasso) : lasso_(lasso), n_(lasso.states.size()) {}

  // Returning a reference into `known_` is valid across later insertions, because rehashing an
  // unordered_map moves no elements.
  const Truth& truth(Prop f) {
    if (auto it = known_.find(f.id()); it != known_.end()) return it->second;
    Truth t = compute(f);
    return known_.emplace(f.id(), std::move(t)).first->second;
  }

 private:
  // The successor of the last position is the loop start. For example, with n = 3 and loopStart =
  // 1, next(2) = 1.
  std::size_t next(std::size_t i) const { return i + 1 < n_ ? i + 1 : lasso_.loopStart; }

  Truth pointwise(const Truth& a, const Truth& b, bool (*op)(bool, bool)) const {
    Truth t(n_);
    for (std::size_t i = 0; i < n_; ++i) t[i] = op(a[i], b[i]);
    return t;
  }

  // The least fixpoint of x(i) = now(i) or (stay(i) and x(next i)): `now`
  // holds at some position reachable while `stay` holds before it.
  Truth until(const Truth& stay, const Truth& now) const {
    // Starting from `now` stays below the least fixpoint, since every position where `now` holds
    // is in it anyway.
    Truth x = now;
    for (bool changed = true; changed;) {
      changed = false;
      // Sweeping backward carries a value down the straight part in a single pass; only the way
      // round the loop needs another sweep. With n = 3, loopStart = 1, now = {F,F,T} and stay all
      // true, the first sweep sets positions 2, 1 and 0 to true, and the second sweep changes
      // nothing.
      for (std::size_t k = n_; k-- > 0;) {
        const bool value = now[k] || (stay[k] && x[next(k)]);
        if (value != x[k]) {
          x[k] = value;
          changed = true;
        }
      }
    }
    return x;
  }

  Truth compute(Prop f) {
    const Truth all(n_, true);
    switch (f.kind()) {
      case Kind::PTrue:
        return all;
      case Kind::PFalse:
        return Truth(n_, false);
      case Kind::Var: {
        Truth t(n_);
        for (std::size_t i = 0; i < n_; ++i) {
          const auto& letters = lasso_.states[i];
          t[i] = std::find(letters.begin(), letters.end(), f.letter()) != letters.end();
        }
        return t;
      }
      case Kind::Not: {
        Truth t = truth(f.operand());
        t.flip();
        return t;
      }
      case Kind::And:
        return pointwise(truth(f.left()), truth(f.right()), [](bool a, bool b) { return a && b; });
      case Kind::Or:
        return pointwise(truth(f.left()), truth(f.right()), [](bool a, bool b) { return a || b; });
      case Kind::Implies:
        return pointwise(truth(f.left()), truth(f.right()), [](bool a, bool b) { return !a || b; });
      case Kind::IFF:
        return pointwise(truth(f.left()), truth(f.right()), [](bool a, bool b) { return a == b; });
      case Kind::Next: {
        const Truth& a = truth(f.operand());
        Truth t(n_);
        for (std::size_t i = 0; i < n_; ++i) t[i] = a[next(i)];
        return t;
      }
      case Kind::Eventually:
        return until(all, truth(f.operand()));
      // Always f is computed as not Eventually not f.
      case Kind::Always: {
        Truth negated = truth(f.operand());
        negated.flip();
        Truth t = until(all, negated);
        t.flip();
        return t;
      }
      case Kind::U: {
        const Truth stay = truth(f.left());
        return until(stay, truth(f.right()));
      }
    }
    return all;
  }

  const Lasso& lasso_;
  std::size_t n_;
  std::unordered_map<std::uint32_t, Truth> known_;
};

}  // namespace

bool holdsOnLasso(const Lasso& lasso, const std::vector<Prop>& formulas) {
  // An empty lasso, or a loop start past its end, gives false whatever the formulas, even for an
  // empty list.
  if (lasso.states.empty() || lasso.loopStart >= lasso.states.size()) return false;
  Evaluator evaluator(lasso);
  // For a valid lasso, an empty formula list gives true.
  return std::all_of(formulas.begin(), formulas.end(), [&](Prop f) { return evaluator.truth(f)[0]; });
}

}  // namespace kelm
