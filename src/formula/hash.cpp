#include "formula/hash.hpp"

namespace kelm {

std::int32_t combine(std::int32_t h1, std::int32_t h2) {
  const auto w = static_cast<std::uint32_t>(h1);
  return static_cast<std::int32_t>((w + (w << 5U)) ^ static_cast<std::uint32_t>(h2));
}

// Hashes are computed once, when a node is interned; `hash` reads them.
std::int32_t hash(Prop p) { return p.node()->hash; }

std::int32_t hashWithSalt(std::int32_t salt, Prop p) { return combine(salt, hash(p)); }

std::int32_t binary_hash(std::int32_t tag, Prop a, Prop b) {
  return a <= b ? combine(combine(tag, hash(a)), hash(b)) : combine(combine(tag, hash(b)), hash(a));
}

namespace detail {

std::int32_t nodeHash(Kind kind, char32_t letter, const PropNode* left, const PropNode* right) {
  // Tags of the variants; `Var` has none. `And` hashes like the other
  // two-operand variants, with its own tag.
  constexpr std::int32_t tags[] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::int32_t tag = tags[static_cast<int>(kind)];
  switch (kind) {
    case Kind::PTrue:
    case Kind::PFalse:
      return tag;
    case Kind::Var:
      return static_cast<std::int32_t>(letter);
    case Kind::Not:
    case Kind::Always:
    case Kind::Eventually:
    case Kind::Next:
      return combine(tag, left->hash);
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
    case Kind::U:
      return binary_hash(tag, Prop(left), Prop(right));
  }
  return 0;
}

}  // namespace detail

}  // namespace kelm
