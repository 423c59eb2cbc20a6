// The formula hash: a 32-bit value with wrap-around arithmetic. The hash of a
// two-operand formula does not depend on the order of its operands.
#pragma once

#include <cstdint>

#include "formula/prop.hpp"

namespace kelm {

// (33 * h1) xor h2 on 32-bit words.
std::int32_t combine(std::int32_t h1, std::int32_t h2);
std::int32_t hash(Prop p);
std::int32_t hashWithSalt(std::int32_t salt, Prop p);
// Mixes the lesser operand (by `<=`) in first.
std::int32_t binary_hash(std::int32_t tag, Prop a, Prop b);

namespace detail {
// The hash of a node about to be interned, from its operands' hashes.
std::int32_t nodeHash(Kind kind, char32_t letter, const PropNode* left, const PropNode* right);
}  // namespace detail

}  // namespace kelm
