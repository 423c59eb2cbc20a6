/*
 * Builds random formulas by recursive descent, drawing every choice straight from the mt19937 so a
 * seed fixes the result. randomFormulaOfDepth picks an atom, one of four unary operators or one of
 * five binary operators; randomDecidableSet redraws whole sets until the closure fits the oracle's
 * limit. toInputSyntax writes formulas back in the input syntax, working with inputOperand and
 * infix so that only non-atom operands get parentheses.
 */
#include "random_formulas.hpp"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "ltl_oracle.hpp"

namespace kelm::oracle {

namespace {

// Eleven letters; lettersOf takes a prefix of this pool.
constexpr std::string_view kLetterPool = "pqrstuvwxyz";

// A number in [0, n); the modulo bias is irrelevant for test data.
std::size_t pick(std::mt19937& rng, std::size_t n) { return rng() % n; }

Prop randomAtom(std::mt19937& rng, const std::vector<char32_t>& letters) {
  // Draws 0 and 1 give the constants and 2 to 7 give a letter, so each constant comes up with
  // chance 1/8 and some letter with 6/8.
  switch (pick(rng, 8)) {
    case 0:
      return PTrue;
    case 1:
      return PFalse;
    default:
      return Var(letters[pick(rng, letters.size())]);
  }
}

Prop randomFormulaOfDepth(std::mt19937& rng, const std::vector<char32_t>& letters, int depth) {
  // One draw in five stops early, so that sets mix shallow and deep formulas.
  if (depth <= 0 || pick(rng, 5) == 0) return randomAtom(rng, letters);
  const auto sub = [&] { return randomFormulaOfDepth(rng, letters, depth - 1); };
  // Cases 0 to 3 each give one unary operator with chance 1/9. The remaining 5/9 are split five
  // ways below, so each binary operator also comes up with chance 1/9.
  switch (pick(rng, 9)) {
    case 0:
      return Not(sub());
    case 1:
      return Next(sub());
    case 2:
      return Eventually(sub());
    case 3:
      return Always(sub());
    default:
      break;
  }
  // Operands are drawn left first, whatever the compiler's argument order.
  const Prop left = sub();
  const Prop right = sub();
  // The operator is drawn after both subtrees, which fixes the draw order: left subtree, right
  // subtree, then operator.
  switch (pick(rng, 5)) {
    case 0:
      return And(left, right);
    case 1:
      return Or(left, right);
    case 2:
      return Implies(left, right);
    case 3:
      return IFF(left, right);
    default:
      return U(left, right);
  }
}

bool isAtom(Prop f) {
  return f.kind() == Kind::PTrue || f.kind() == Kind::PFalse || f.kind() == Kind::Var;
}

// Atoms stay bare and anything else is wrapped, which yields "-(-p)" and "(p & q) & r".
std::string inputOperand(Prop f) {
  return isAtom(f) ? toInputSyntax(f) : std::string("(") + toInputSyntax(f) + ")";
}

std::string infix(Prop f, std::string_view op) {
  return inputOperand(f.left()) + " " + std::string(op) + " " + inputOperand(f.right());
}

}  // namespace

std::vector<char32_t> lettersOf(const SetShape& shape) {
  // An empty letter list would make pick divide by zero, and more than 11 would run past the pool.
  if (shape.letters == 0 || shape.letters > kLetterPool.size()) {
    throw std::invalid_argument("a random set needs 1 to 11 letters");
  }
  // For example, letters = 3 gives p, q, r.
  return {kLetterPool.begin(), kLetterPool.begin() + static_cast<std::ptrdiff_t>(shape.letters)};
}

Prop randomFormula(std::mt19937& rng, const SetShape& shape) {
  return randomFormulaOfDepth(rng, lettersOf(shape), shape.maxDepth);
}

std::vector<Prop> randomFormulaSet(std::mt19937& rng, const SetShape& shape) {
  std::vector<Prop> out;
  for (std::size_t i = 0; i < shape.formulas; ++i) out.push_back(randomFormula(rng, shape));
  return out;
}

std::vector<Prop> randomDecidableSet(std::mt19937& rng, const SetShape& shape) {
  // Each rejected attempt still consumes draws, so the returned set depends on how many attempts
  // failed before it.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::vector<Prop> set = randomFormulaSet(rng, shape);
    if (closureSize(set) <= kMaxClosureSize) return set;
  }
  throw std::runtime_error("no random set of this shape fits the oracle's closure limit");
}

std::string toInputSyntax(Prop formula) {
  switch (formula.kind()) {
    case Kind::PTrue:
      return "TRUE";
    case Kind::PFalse:
      return "FALSE";
    case Kind::Var:
      // Any letter outside a to z throws here.
      if (formula.letter() < U'a' || formula.letter() > U'z') {
        throw std::invalid_argument("the input syntax names only the letters a to z");
      }
      // A letter from a to z fits in one char.
      return std::string(1, static_cast<char>(formula.letter()));
    case Kind::Not:
      return std::string("-") + inputOperand(formula.operand());
    case Kind::Next:
      return "X " + inputOperand(formula.operand());
    case Kind::Eventually:
      return "F " + inputOperand(formula.operand());
    case Kind::Always:
      return "G " + inputOperand(formula.operand());
    case Kind::And:
      return infix(formula, "&");
    case Kind::Or:
      return infix(formula, "|");
    case Kind::Implies:
      return infix(formula, "->");
    case Kind::IFF:
      return infix(formula, "<->");
    case Kind::U:
      return infix(formula, "U");
  }
  // Reached only for a kind that none of the cases above handles.
  throw std::logic_error("unknown formula kind");
}

std::string toInputText(const std::vector<Prop>& formulas) {
  std::string out;
  for (const Prop f : formulas) out += toInputSyntax(f) + "\n";
  return out;
}

}  // namespace kelm::oracle
