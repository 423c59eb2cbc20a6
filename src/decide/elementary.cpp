#include "decide/elementary.hpp"

#include <algorithm>

#include "decide/walk.hpp"

namespace kelm::decider {

namespace {

bool carriesItself(Kind k) { return k == Kind::U || k == Kind::Eventually || k == Kind::Always; }

// Places each carried formula's variable right after the first letter met
// in a walk of that formula: the next value of a counter's bit then sits
// beside the bit, and a nest of untils keeps each until beside its letter.
void placeNearLetters(Elementaries& e) {
  std::unordered_map<std::uint32_t, int> firstLetter;  // by node id; -1: no letter
  for (Prop f : e.subformulas) {
    int letter = f.kind() == Kind::Var ? static_cast<int>(e.letterVariable.at(f.letter())) : -1;
    for (Prop operand : operandsOf(f))
      if (letter < 0) letter = firstLetter.at(operand.id());
    firstLetter.emplace(f.id(), letter);
  }
  // Letters were numbered among the carried formulas; rank them apart.
  std::vector<int> letterRank(e.variables.size(), -1);
  int letters = 0;
  for (std::size_t v = 0; v < e.variables.size(); ++v)
    if (e.variables[v].isLetter) letterRank[v] = letters++;
  auto key = [&](std::size_t v) {
    const Elementary& el = e.variables[v];
    if (el.isLetter) return std::pair{letterRank[v], 0};
    const int first = firstLetter.at(el.carried.id());
    return std::pair{first < 0 ? -1 : letterRank[static_cast<std::size_t>(first)], 1};
  };
  std::vector<std::size_t> order(e.variables.size());
  for (std::size_t v = 0; v < order.size(); ++v) order[v] = v;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<Elementary> placed;
  for (std::size_t v : order) placed.push_back(e.variables[v]);
  e.variables = std::move(placed);
  e.letterVariable.clear();
  e.carriedVariable.clear();
  for (std::size_t v = 0; v < e.variables.size(); ++v) {
    if (e.variables[v].isLetter)
      e.letterVariable.emplace(e.variables[v].letter, v);
    else
      e.carriedVariable.emplace(e.variables[v].carried.id(), v);
  }
}

}  // namespace

Elementaries elementariesOf(const std::vector<Prop>& formulas) {
  Elementaries out;
  out.subformulas = postOrder(formulas);
  for (Prop f : out.subformulas) {
    if (f.kind() == Kind::Var && out.letterVariable.emplace(f.letter(), out.variables.size()).second)
      out.variables.push_back(Elementary{true, f.letter(), PTrue});
    Prop carried = f;
    if (f.kind() == Kind::Next) carried = f.operand();
    if ((f.kind() == Kind::Next || carriesItself(f.kind())) &&
        out.carriedVariable.emplace(carried.id(), out.variables.size()).second)
      out.variables.push_back(Elementary{false, U'\0', carried});
    if (carriesItself(f.kind())) out.eventualities.push_back(f);
  }
  placeNearLetters(out);
  return out;
}

}  // namespace kelm::decider
