#include "decide/elementary.hpp"

#include <unordered_set>

namespace kelm::decider {

namespace {

bool carriesItself(Kind k) { return k == Kind::U || k == Kind::Eventually || k == Kind::Always; }

// Operands in the order the walk visits them.
std::vector<Prop> operandsOf(Prop f) {
  if (isBinaryKind(f.kind())) return {f.left(), f.right()};
  if (isUnaryKind(f.kind())) return {f.operand()};
  return {};
}

}  // namespace

Elementaries elementariesOf(const std::vector<Prop>& formulas) {
  Elementaries out;
  auto addCarried = [&](Prop carried) {
    if (out.carriedVariable.emplace(carried.id(), out.variables.size()).second)
      out.variables.push_back(Elementary{false, U'\0', carried});
  };
  // Pre-order numbers the variables; the post-order list comes from the
  // same walk, each node listed once its operands are.
  struct Frame {
    Prop f;
    std::size_t nextOperand;
  };
  std::unordered_set<std::uint32_t> entered;
  std::vector<Frame> stack;
  for (Prop root : formulas) {
    if (!entered.insert(root.id()).second) continue;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const Prop f = top.f;
      if (top.nextOperand == 0) {
        if (f.kind() == Kind::Var && out.letterVariable.emplace(f.letter(), out.variables.size()).second)
          out.variables.push_back(Elementary{true, f.letter(), PTrue});
        if (f.kind() == Kind::Next) addCarried(f.operand());
        if (carriesItself(f.kind())) addCarried(f);
      }
      const std::vector<Prop> operands = operandsOf(f);
      if (top.nextOperand < operands.size()) {
        const Prop operand = operands[top.nextOperand++];
        if (entered.insert(operand.id()).second) stack.push_back({operand, 0});
        continue;
      }
      out.subformulas.push_back(f);
      if (carriesItself(f.kind())) out.eventualities.push_back(f);
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace kelm::decider
