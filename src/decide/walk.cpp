/*
 * Lists each distinct subformula after its operands, using an explicit stack of frames so deep
 * nesting never grows the call stack.
 */
#include "decide/walk.hpp"

#include <cstdint>
#include <unordered_set>

namespace kelm::decider {

std::vector<Prop> operandsOf(Prop f) {
  if (isBinaryKind(f.kind())) return {f.left(), f.right()};
  if (isUnaryKind(f.kind())) return {f.operand()};
  return {};
}

std::vector<Prop> postOrder(const std::vector<Prop>& formulas) {
  // A formula on the walk and the index of its next operand to visit.
  struct Frame {
    Prop f;
    std::size_t nextOperand;
  };
  std::vector<Prop> out;
  std::unordered_set<std::uint32_t> entered;
  std::vector<Frame> stack;
  for (Prop root : formulas) {
    // Marking nodes on entry keeps a shared subformula from being walked or listed twice.
    if (!entered.insert(root.id()).second) continue;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      const Prop f = stack.back().f;
      const std::vector<Prop> operands = operandsOf(f);
      if (stack.back().nextOperand < operands.size()) {
        const Prop operand = operands[stack.back().nextOperand++];
        if (entered.insert(operand.id()).second) stack.push_back({operand, 0});
        continue;
      }
      // Every operand is listed by now.
      out.push_back(f);
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace kelm::decider
