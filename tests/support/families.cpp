/*
 * Builds the ladder of formula sets whose known answers the tests compare against. Each family
 * function returns one set for a size n, made from the letters a, b, and so on. all() lists every
 * family by name. Family::satisfiable picks the expected answer by which function make points at.
 */
#include "families.hpp"

namespace kelm::families {

namespace {

// Right-nested: {a, b, c} gives And(a, And(b, c)). The vector needs at least one element, since
// back() and rbegin() + 1 read from it.
Prop conjunction(const std::vector<Prop>& props) {
  Prop f = props.back();
  for (auto it = props.rbegin() + 1; it != props.rend(); ++it) f = And(*it, f);
  return f;
}

Prop allOnes(int bits) {
  std::vector<Prop> ones;
  for (int i = 0; i < bits; ++i) ones.push_back(letter(i));
  return conjunction(ones);
}

// All zeros at first; bit 0 flips at every step, bit i when every lower bit
// is one: X b_i <-> -(b_i <-> carry).
std::vector<Prop> counter(int bits) {
  std::vector<Prop> out;
  for (int i = 0; i < bits; ++i) out.push_back(Not(letter(i)));
  out.push_back(Always(IFF(letter(0), Next(Not(letter(0))))));
  for (int i = 1; i < bits; ++i) {
    std::vector<Prop> lower;
    for (int j = 0; j < i; ++j) lower.push_back(letter(j));
    // The next value of bit i is bit i xor the carry. With three bits, a and b true and c false
    // gives a next c of true, so 011 steps to 100.
    out.push_back(Always(IFF(Next(letter(i)), Not(IFF(letter(i), conjunction(lower))))));
  }
  return out;
}

}  // namespace

Prop letter(int i) { return Var(static_cast<char32_t>('a' + i)); }

// depth 2 gives Not(Not(p)) and And(And(p, a), b); the letters repeat after h because of i % 8.
DeepPair deeplyNested(int depth) {
  const Prop p = Var('p');
  DeepPair out{p, p};
  for (int i = 0; i < depth; ++i) {
    out.negations = Not(out.negations);
    out.conjunction = And(out.conjunction, letter(i % 8));
  }
  return out;
}

std::vector<Prop> alwaysEventually(int n) {
  std::vector<Prop> out;
  for (int i = 0; i < n; ++i) out.push_back(Always(Eventually(letter(i))));
  return out;
}

std::vector<Prop> alwaysEventuallyNever(int n) {
  std::vector<Prop> out = alwaysEventually(n);
  out.push_back(Eventually(Always(Not(letter(0)))));
  return out;
}

std::vector<Prop> counterReaching(int bits) {
  std::vector<Prop> out = counter(bits);
  out.push_back(Eventually(allOnes(bits)));
  return out;
}

std::vector<Prop> counterAvoiding(int bits) {
  std::vector<Prop> out = counter(bits);
  out.push_back(Always(Not(allOnes(bits))));
  return out;
}

std::vector<Prop> nestedUntilAvoided(int n) {
  // Right-nested from the last letter: n = 3 gives a U (b U c) with G (-c); n = 1 leaves just a
  // with G (-a).
  Prop f = letter(n - 1);
  for (int i = n - 2; i >= 0; --i) f = U(letter(i), f);
  return {f, Always(Not(letter(n - 1)))};
}

std::vector<Prop> responseChain(int n) {
  std::vector<Prop> out{letter(0), Always(Not(letter(n - 1)))};
  for (int i = 0; i + 1 < n; ++i) out.push_back(Always(Implies(letter(i), Eventually(letter(i + 1)))));
  return out;
}

std::vector<Prop> nestedNextToggle(int n) {
  Prop f = letter(0);
  for (int i = 0; i < n; ++i) f = Next(f);
  return {letter(0), Always(IFF(letter(0), Next(Not(letter(0))))), f};
}

bool Family::satisfiable(int n) const {
  // Only the toggle family depends on n. Any family not named on the next line counts as
  // unsatisfiable.
  if (make == &nestedNextToggle) return n % 2 == 0;
  return make == &alwaysEventually || make == &counterReaching;
}

const std::vector<Family>& all() {
  // Built once, on the first call. The names also name parametrized tests once their
  // non-alphanumeric characters are dropped, so they must stay distinct after that.
  static const std::vector<Family> families{
      {"G F b_i", alwaysEventually},
      {"G F b_i, F G -b_0", alwaysEventuallyNever},
      {"counter reaching all ones", counterReaching},
      {"counter avoiding all ones", counterAvoiding},
      {"nested until avoided", nestedUntilAvoided},
      {"response chain", responseChain},
      {"nested X toggle", nestedNextToggle},
  };
  return families;
}

}  // namespace kelm::families
