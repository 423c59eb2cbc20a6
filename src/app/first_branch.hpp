// The branch dump of the first leaf branch, written to standard output.
#pragma once

#include <optional>

#include "app/files.hpp"
#include "formula/prop_set.hpp"

namespace kelm {

// Writes the dump of the first k nodes of the first leaf branch of the whole
// tableau of s, unchanged; no command reaches it.
std::optional<IoError> showFirstBranch(long long k, PropSet s);

}  // namespace kelm
