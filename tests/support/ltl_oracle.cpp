#include "ltl_oracle.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

#include "formula/text.hpp"

namespace kelm::oracle {

namespace {

// ---------------------------------------------------------------------------
// Truth on a lasso

// One truth value per position of the lasso (char, not the packed
// vector<bool>, to keep element access plain).
using Track = std::vector<char>;

class LassoEvaluator {
 public:
  explicit LassoEvaluator(const Lasso& lasso) : lasso_(lasso) {
    if (lasso.states.empty()) throw std::invalid_argument("lasso without states");
    if (lasso.loopStart >= lasso.states.size()) {
      throw std::invalid_argument("lasso loop start outside its states");
    }
  }

  const Track& track(Prop f) {
    if (const auto found = memo_.find(f); found != memo_.end()) return found->second;
    Track computed = compute(f);
    return memo_.emplace(f, std::move(computed)).first->second;
  }

 private:
  std::size_t size() const { return lasso_.states.size(); }
  std::size_t next(std::size_t i) const { return i + 1 < size() ? i + 1 : lasso_.loopStart; }
  // The positions met from i onwards form the interval [reachStart(i), n).
  std::size_t reachStart(std::size_t i) const { return std::min(i, lasso_.loopStart); }

  template <typename Op>
  Track pointwise(Prop a, Prop b, Op op) {
    const Track& left = track(a);
    const Track& right = track(b);
    Track out(size());
    for (std::size_t i = 0; i < size(); ++i) out[i] = op(left[i] != 0, right[i] != 0) ? 1 : 0;
    return out;
  }

  Track compute(Prop f) {
    const std::size_t n = size();
    switch (f.kind()) {
      case Kind::PTrue:
        return Track(n, 1);
      case Kind::PFalse:
        return Track(n, 0);
      case Kind::Var: {
        Track out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = lasso_.states[i].contains(f.letter()) ? 1 : 0;
        return out;
      }
      case Kind::Not: {
        Track out = track(f.operand());
        for (char& v : out) v = v != 0 ? 0 : 1;
        return out;
      }
      case Kind::And:
        return pointwise(f.left(), f.right(), [](bool a, bool b) { return a && b; });
      case Kind::Or:
        return pointwise(f.left(), f.right(), [](bool a, bool b) { return a || b; });
      case Kind::Implies:
        return pointwise(f.left(), f.right(), [](bool a, bool b) { return !a || b; });
      case Kind::IFF:
        return pointwise(f.left(), f.right(), [](bool a, bool b) { return a == b; });
      case Kind::Next: {
        const Track& sub = track(f.operand());
        Track out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = sub[next(i)];
        return out;
      }
      case Kind::Eventually: {
        const Track& sub = track(f.operand());
        Track out(n);
        for (std::size_t i = 0; i < n; ++i) {
          out[i] = std::any_of(sub.begin() + static_cast<std::ptrdiff_t>(reachStart(i)), sub.end(),
                               [](char v) { return v != 0; });
        }
        return out;
      }
      case Kind::Always: {
        const Track& sub = track(f.operand());
        Track out(n);
        for (std::size_t i = 0; i < n; ++i) {
          out[i] = std::all_of(sub.begin() + static_cast<std::ptrdiff_t>(reachStart(i)), sub.end(),
                               [](char v) { return v != 0; });
        }
        return out;
      }
      case Kind::U: {
        // Least fixpoint of x(i) = b(i) or (a(i) and x(next(i))), from all
        // false; each round can only turn values to true, so it stops.
        const Track& left = track(f.left());
        const Track& right = track(f.right());
        Track out(n, 0);
        bool changed = true;
        while (changed) {
          changed = false;
          for (std::size_t k = n; k-- > 0;) {
            const char v = (right[k] != 0 || (left[k] != 0 && out[next(k)] != 0)) ? 1 : 0;
            if (v != out[k]) {
              out[k] = v;
              changed = true;
            }
          }
        }
        return out;
      }
    }
    throw std::logic_error("unknown formula kind");
  }

  const Lasso& lasso_;
  // A node-based map: references to tracks stay valid while operands are
  // added during a computation.
  std::unordered_map<Prop, Track, PropIdentityHash, PropIdentityEqual> memo_;
};

// ---------------------------------------------------------------------------
// The closure and its atoms

// An atom is a truth value for every element of the closure, bit i for
// element i; kMaxClosureSize keeps it within one word.
using Atom = std::uint32_t;
static_assert(kMaxClosureSize <= 32);

bool bit(Atom atom, std::size_t i) { return ((atom >> i) & 1U) != 0; }
Atom withBit(Atom atom, std::size_t i, bool value) {
  return value ? (atom | (Atom{1} << i)) : (atom & ~(Atom{1} << i));
}

// The distinct subformulas, every one after its operands, so that an atom
// can be built element by element from the values of operands already set.
class Closure {
 public:
  explicit Closure(const std::vector<Prop>& formulas) {
    for (const Prop f : formulas) add(f);
  }

  std::size_t size() const { return elements_.size(); }
  Prop at(std::size_t i) const { return elements_[i]; }
  std::size_t indexOf(Prop f) const { return index_.at(f); }

 private:
  void add(Prop f) {
    if (index_.contains(f)) return;
    if (isUnaryKind(f.kind())) add(f.operand());
    if (isBinaryKind(f.kind())) {
      add(f.left());
      add(f.right());
    }
    index_.emplace(f, elements_.size());
    elements_.push_back(f);
  }

  std::vector<Prop> elements_;
  std::unordered_map<Prop, std::size_t, PropIdentityHash, PropIdentityEqual> index_;
};

// Values that some bits of an atom are required to have.
struct Constraint {
  Atom mask = 0;
  Atom value = 0;
};

// Requires bit i to be `value`; false when the constraint already requires
// the opposite.
bool require(Constraint& c, std::size_t i, bool value) {
  const Atom b = Atom{1} << i;
  if ((c.mask & b) != 0) return bit(c.value, i) == value;
  c.mask |= b;
  c.value = withBit(c.value, i, value);
  return true;
}

struct Allowed {
  bool canBeFalse;
  bool canBeTrue;
};

// The values element i may take in an atom, given the values of its
// operands: the local meaning of each operator. X f is unconstrained here;
// G f implies f, f implies F f, b implies a U b, and a U b without b
// implies a.
Allowed allowedValues(const Closure& closure, std::size_t i, Atom atom) {
  const Prop f = closure.at(i);
  const auto value = [&](Prop sub) { return bit(atom, closure.indexOf(sub)); };
  const auto exactly = [](bool v) { return Allowed{!v, v}; };
  switch (f.kind()) {
    case Kind::PTrue:
      return exactly(true);
    case Kind::PFalse:
      return exactly(false);
    case Kind::Var:
    case Kind::Next:
      return {true, true};
    case Kind::Not:
      return exactly(!value(f.operand()));
    case Kind::And:
      return exactly(value(f.left()) && value(f.right()));
    case Kind::Or:
      return exactly(value(f.left()) || value(f.right()));
    case Kind::Implies:
      return exactly(!value(f.left()) || value(f.right()));
    case Kind::IFF:
      return exactly(value(f.left()) == value(f.right()));
    case Kind::Always:
      return value(f.operand()) ? Allowed{true, true} : exactly(false);
    case Kind::Eventually:
      return value(f.operand()) ? exactly(true) : Allowed{true, true};
    case Kind::U:
      if (value(f.right())) return exactly(true);
      return value(f.left()) ? Allowed{true, true} : exactly(false);
  }
  throw std::logic_error("unknown formula kind");
}

// Appends every atom that agrees with `partial` on elements below i and
// meets the constraint.
void enumerateAtoms(const Closure& closure, const Constraint& constraint, std::size_t i,
                    Atom partial, std::vector<Atom>& out) {
  if (i == closure.size()) {
    out.push_back(partial);
    return;
  }
  const Allowed allowed = allowedValues(closure, i, partial);
  const bool fixed = bit(constraint.mask, i);
  for (const bool v : {false, true}) {
    if (!(v ? allowed.canBeTrue : allowed.canBeFalse)) continue;
    if (fixed && bit(constraint.value, i) != v) continue;
    enumerateAtoms(closure, constraint, i + 1, withBit(partial, i, v), out);
  }
}

std::vector<Atom> atomsMeeting(const Closure& closure, const Constraint& constraint) {
  std::vector<Atom> out;
  enumerateAtoms(closure, constraint, 0, 0, out);
  return out;
}

// What an atom requires of the atom after it, from the one-step unfoldings
//   X f    = f next
//   G f    = f and (G f) next
//   F f    = f or (F f) next
//   a U b  = b or (a and (a U b) next);
// nothing when the requirements contradict each other.
std::optional<Constraint> successorConstraint(const Closure& closure, Atom atom) {
  Constraint c;
  bool consistent = true;
  for (std::size_t i = 0; i < closure.size() && consistent; ++i) {
    const Prop f = closure.at(i);
    const bool self = bit(atom, i);
    const auto value = [&](Prop sub) { return bit(atom, closure.indexOf(sub)); };
    switch (f.kind()) {
      case Kind::Next:
        consistent = require(c, closure.indexOf(f.operand()), self);
        break;
      case Kind::Always:
        if (self) {
          consistent = require(c, i, true);
        } else if (value(f.operand())) {
          consistent = require(c, i, false);
        }
        break;
      case Kind::Eventually:
        if (!value(f.operand())) consistent = require(c, i, self);
        break;
      case Kind::U:
        if (!value(f.right()) && value(f.left())) consistent = require(c, i, self);
        break;
      case Kind::PTrue:
      case Kind::PFalse:
      case Kind::Var:
      case Kind::Not:
      case Kind::And:
      case Kind::Or:
      case Kind::Implies:
      case Kind::IFF:
        break;
    }
  }
  if (!consistent) return std::nullopt;
  return c;
}

// An eventuality of the closure: a promise that some later atom (this one
// included) must fulfil.
struct Eventuality {
  std::size_t element;
  std::size_t fulfiller;
  bool promisedWhen;   // value of the element that makes the promise
  bool fulfilledWhen;  // value of the fulfiller that keeps it
};

std::vector<Eventuality> eventualities(const Closure& closure) {
  std::vector<Eventuality> out;
  for (std::size_t i = 0; i < closure.size(); ++i) {
    const Prop f = closure.at(i);
    switch (f.kind()) {
      case Kind::Eventually:
        out.push_back({i, closure.indexOf(f.operand()), true, true});
        break;
      case Kind::U:
        out.push_back({i, closure.indexOf(f.right()), true, true});
        break;
      case Kind::Always:  // a false G f promises a position where f is false
        out.push_back({i, closure.indexOf(f.operand()), false, false});
        break;
      default:
        break;
    }
  }
  return out;
}

bool promises(const Eventuality& e, Atom atom) { return bit(atom, e.element) == e.promisedWhen; }
bool fulfils(const Eventuality& e, Atom atom) { return bit(atom, e.fulfiller) == e.fulfilledWhen; }

// ---------------------------------------------------------------------------
// The graph of atoms reachable from the initial ones

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct AtomGraph {
  std::vector<Atom> atoms;
  std::vector<std::vector<std::size_t>> successors;
  // Breadth-first tree from the initial atoms: the shortest way in.
  std::vector<std::size_t> parent;
};

AtomGraph exploreFrom(const Closure& closure, const std::vector<Atom>& initial) {
  AtomGraph g;
  std::unordered_map<Atom, std::size_t> ids;
  std::deque<std::size_t> queue;
  const auto visit = [&](Atom atom, std::size_t from) {
    const auto [it, inserted] = ids.emplace(atom, g.atoms.size());
    if (inserted) {
      g.atoms.push_back(atom);
      g.successors.emplace_back();
      g.parent.push_back(from);
      queue.push_back(it->second);
    }
    return it->second;
  };
  for (const Atom atom : initial) visit(atom, kNone);
  while (!queue.empty()) {
    const std::size_t node = queue.front();
    queue.pop_front();
    const std::optional<Constraint> next = successorConstraint(closure, g.atoms[node]);
    if (!next) continue;
    for (const Atom atom : atomsMeeting(closure, *next)) {
      const std::size_t id = visit(atom, node);
      g.successors[node].push_back(id);
    }
  }
  return g;
}

// Tarjan's strongly connected components, without recursion so that large
// graphs cannot exhaust the stack. Returns the component of every node.
std::vector<std::size_t> components(const AtomGraph& g) {
  const std::size_t n = g.atoms.size();
  std::vector<std::size_t> index(n, kNone);
  std::vector<std::size_t> low(n, 0);
  std::vector<std::size_t> component(n, kNone);
  std::vector<char> onStack(n, 0);
  std::vector<std::size_t> stack;
  std::vector<std::pair<std::size_t, std::size_t>> work;  // node, next edge
  std::size_t counter = 0;
  std::size_t componentCount = 0;
  for (std::size_t root = 0; root < n; ++root) {
    if (index[root] != kNone) continue;
    work.emplace_back(root, 0);
    while (!work.empty()) {
      auto& [node, edge] = work.back();
      if (edge == 0 && index[node] == kNone) {
        index[node] = low[node] = counter++;
        stack.push_back(node);
        onStack[node] = 1;
      }
      if (edge < g.successors[node].size()) {
        const std::size_t to = g.successors[node][edge++];
        if (index[to] == kNone) {
          work.emplace_back(to, 0);
        } else if (onStack[to] != 0) {
          low[node] = std::min(low[node], index[to]);
        }
        continue;
      }
      const std::size_t done = node;
      work.pop_back();
      if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
      if (low[done] == index[done]) {
        std::size_t member = kNone;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[member] = 0;
          component[member] = componentCount;
        } while (member != done);
        ++componentCount;
      }
    }
  }
  return component;
}

// Shortest path of at least one edge from `from` to a node satisfying
// `isTarget`, staying inside one component; the nodes after `from`, ending
// with the target.
std::vector<std::size_t> pathWithin(const AtomGraph& g, const std::vector<std::size_t>& component,
                                    std::size_t from,
                                    const std::function<bool(std::size_t)>& isTarget) {
  std::vector<std::size_t> cameFrom(g.atoms.size(), kNone);
  std::deque<std::size_t> queue;
  const auto reconstruct = [&](std::size_t target) {
    std::vector<std::size_t> path{target};
    while (cameFrom[path.back()] != from) path.push_back(cameFrom[path.back()]);
    std::reverse(path.begin(), path.end());
    return path;
  };
  // `from` itself is marked only when reached again, so that a target equal
  // to `from` needs a real cycle.
  queue.push_back(from);
  while (!queue.empty()) {
    const std::size_t node = queue.front();
    queue.pop_front();
    for (const std::size_t to : g.successors[node]) {
      if (component[to] != component[from] || cameFrom[to] != kNone) continue;
      cameFrom[to] = node;
      if (isTarget(to)) return reconstruct(to);
      queue.push_back(to);
    }
  }
  throw std::logic_error("no path inside a strongly connected component");
}

bool nonTrivial(const AtomGraph& g, const std::vector<std::size_t>& members) {
  if (members.size() > 1) return true;
  const auto& out = g.successors[members.front()];
  return std::find(out.begin(), out.end(), members.front()) != out.end();
}

bool selfFulfilling(const AtomGraph& g, const std::vector<std::size_t>& members,
                    const std::vector<Eventuality>& evs) {
  return std::all_of(evs.begin(), evs.end(), [&](const Eventuality& e) {
    const auto promised = [&](std::size_t m) { return promises(e, g.atoms[m]); };
    const auto fulfilled = [&](std::size_t m) { return fulfils(e, g.atoms[m]); };
    return std::none_of(members.begin(), members.end(), promised) ||
           std::any_of(members.begin(), members.end(), fulfilled);
  });
}

std::size_t depth(const AtomGraph& g, std::size_t node) {
  std::size_t d = 0;
  for (std::size_t at = g.parent[node]; at != kNone; at = g.parent[at]) ++d;
  return d;
}

State stateOf(const Closure& closure, Atom atom) {
  State state;
  for (std::size_t i = 0; i < closure.size(); ++i) {
    if (closure.at(i).kind() == Kind::Var && bit(atom, i)) state.insert(closure.at(i).letter());
  }
  return state;
}

// The lasso through `entry`: the way in from an initial atom, then a cycle
// from `entry` back to it through a fulfiller of every promise made in the
// component.
Lasso witnessThrough(const Closure& closure, const AtomGraph& g,
                     const std::vector<std::size_t>& component, std::size_t entry,
                     const std::vector<std::size_t>& members, const std::vector<Eventuality>& evs) {
  std::vector<std::size_t> prefix;
  for (std::size_t at = g.parent[entry]; at != kNone; at = g.parent[at]) prefix.push_back(at);
  std::reverse(prefix.begin(), prefix.end());

  std::vector<std::size_t> cycle{entry};
  const auto fulfilledOnCycle = [&](const Eventuality& e) {
    return std::any_of(cycle.begin(), cycle.end(),
                       [&](std::size_t m) { return fulfils(e, g.atoms[m]); });
  };
  for (const Eventuality& e : evs) {
    const bool promised = std::any_of(members.begin(), members.end(),
                                      [&](std::size_t m) { return promises(e, g.atoms[m]); });
    if (!promised || fulfilledOnCycle(e)) continue;
    const auto leg = pathWithin(g, component, cycle.back(),
                                [&](std::size_t m) { return fulfils(e, g.atoms[m]); });
    cycle.insert(cycle.end(), leg.begin(), leg.end());
  }
  const auto back =
      pathWithin(g, component, cycle.back(), [&](std::size_t m) { return m == entry; });
  cycle.insert(cycle.end(), back.begin(), back.end() - 1);

  Lasso lasso;
  for (const std::size_t node : prefix) lasso.states.push_back(stateOf(closure, g.atoms[node]));
  lasso.loopStart = prefix.size();
  for (const std::size_t node : cycle) lasso.states.push_back(stateOf(closure, g.atoms[node]));
  return lasso;
}

}  // namespace

bool holdsOnLasso(const Lasso& lasso, Prop formula) {
  LassoEvaluator evaluator(lasso);
  return evaluator.track(formula)[0] != 0;
}

bool holdsOnLasso(const Lasso& lasso, const std::vector<Prop>& formulas) {
  LassoEvaluator evaluator(lasso);
  return std::all_of(formulas.begin(), formulas.end(),
                     [&](Prop f) { return evaluator.track(f)[0] != 0; });
}

std::size_t closureSize(const std::vector<Prop>& formulas) { return Closure(formulas).size(); }

std::optional<Lasso> findModel(const std::vector<Prop>& formulas) {
  const Closure closure(formulas);
  if (closure.size() > kMaxClosureSize) {
    throw ClosureTooLarge("closure of " + std::to_string(closure.size()) +
                          " subformulas exceeds the oracle's limit of " +
                          std::to_string(kMaxClosureSize));
  }
  Constraint initial;
  for (const Prop f : formulas) require(initial, closure.indexOf(f), true);
  const AtomGraph g = exploreFrom(closure, atomsMeeting(closure, initial));
  const std::vector<std::size_t> component = components(g);
  const std::size_t componentCount =
      g.atoms.empty() ? 0 : *std::max_element(component.begin(), component.end()) + 1;
  std::vector<std::vector<std::size_t>> members(componentCount);
  for (std::size_t node = 0; node < g.atoms.size(); ++node)
    members[component[node]].push_back(node);

  const std::vector<Eventuality> evs = eventualities(closure);
  std::size_t bestEntry = kNone;
  std::size_t bestDepth = kNone;
  for (const auto& m : members) {
    if (!nonTrivial(g, m) || !selfFulfilling(g, m, evs)) continue;
    for (const std::size_t node : m) {
      const std::size_t d = depth(g, node);
      if (d < bestDepth) {
        bestDepth = d;
        bestEntry = node;
      }
    }
  }
  if (bestEntry == kNone) return std::nullopt;
  return witnessThrough(closure, g, component, bestEntry, members[component[bestEntry]], evs);
}

std::vector<Lasso> allLassos(const std::vector<char32_t>& letters, std::size_t maxStates) {
  std::vector<State> states;
  for (std::size_t bits = 0; bits < (std::size_t{1} << letters.size()); ++bits) {
    State s;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (((bits >> i) & 1U) != 0) s.insert(letters[i]);
    }
    states.push_back(std::move(s));
  }
  std::vector<Lasso> out;
  std::vector<std::vector<State>> words{{}};
  for (std::size_t length = 1; length <= maxStates; ++length) {
    std::vector<std::vector<State>> longer;
    for (const auto& word : words) {
      for (const State& s : states) {
        longer.push_back(word);
        longer.back().push_back(s);
      }
    }
    words = std::move(longer);
    for (const auto& word : words) {
      for (std::size_t loop = 0; loop < length; ++loop) out.push_back({word, loop});
    }
  }
  return out;
}

std::string showLasso(const Lasso& lasso) {
  const auto showState = [](const State& s) {
    std::string text = "{";
    for (const char32_t letter : s) {
      if (text.size() > 1) text += ",";
      appendUtf8(text, letter);
    }
    return text + "}";
  };
  std::string out;
  for (std::size_t i = 0; i < lasso.states.size(); ++i) {
    if (i > 0) out += " ";
    if (i == lasso.loopStart) out += "(";
    out += showState(lasso.states[i]);
  }
  return out + ")^w";
}

Lasso fromLasso(const kelm::Lasso& lasso) {
  Lasso out;
  out.loopStart = lasso.loopStart;
  for (const std::vector<char32_t>& letters : lasso.states) out.states.emplace_back(letters.begin(), letters.end());
  return out;
}

std::string showSet(const std::vector<Prop>& set) {
  std::string out;
  for (const Prop f : set) out += (out.empty() ? "" : ", ") + show(f);
  return "[" + out + "]";
}

}  // namespace kelm::oracle
