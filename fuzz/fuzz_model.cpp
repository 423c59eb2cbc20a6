// Fuzz target: the model report of the input text, as `kelm` writes it.
//
// The tool's bound on a model search is seconds of work in an optimised
// build, which the fuzzer's instrumentation makes minutes: every set that
// reached it would be reported as a timeout. So a set is reported in full
// only when its search ends within a sixtieth of that bound (about a second
// here); the larger ones are left out.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "checks.hpp"
#include "formula/parse_props.hpp"
#include "formula/prop_set.hpp"
#include "report/model_report.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/search.hpp"
#include "worker.hpp"

namespace {

constexpr std::uint64_t kFuzzWorkLimit = kelm::kSearchWorkLimit / 60;

// Whether the input holds no set (its report is the error) or a set whose
// search ends within `kFuzzWorkLimit`.
bool fitsTheFuzzer(std::u32string_view text) {
  using namespace kelm;
  const auto formulas = formulasOf(parseProps(text));
  const auto* set = std::get_if<std::vector<Prop>>(&formulas);
  if (set == nullptr) return true;
  SearchOptions options;
  options.workLimit = kFuzzWorkLimit;
  return searchModel(initTableau(fromList(*set)), {}, options).outcome != ModelSearch::Outcome::GaveUp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelm;
  const auto text = fuzz::decodedInput(fuzz::bytesOf(data, size));
  if (!text) return 0;
  fuzz::runOnLargeStack([&] {
    if (!fitsTheFuzzer(*text)) return;
    const ReportResult result = parseAndShowModel(*text, Limit{100});
    fuzz::requireReport(result, "This is a model of Set:\n\n", "Set is Unsatisfiable\n\n");
  });
  return 0;
}
