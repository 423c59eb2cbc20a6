/*
 * Passes the dump of the first leaf branch unchanged to standard output.
 */
#include "app/first_branch.hpp"

#include "report/branch_dump.hpp"

namespace kelm {

std::optional<IoError> showFirstBranch(long long k, PropSet s) { return writeStandardOutput(firstBranchDump(k, s)); }

}  // namespace kelm
