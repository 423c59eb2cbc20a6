// Fuzz target: the model report of the input text, as `kelm` writes it, with
// its answer checked against the independent reference where the set is
// small enough for it: a set with a model is satisfiable, an unsatisfiable
// one has none.
//
// The tool's bound on a model search is seconds of work in an optimised
// build, which the fuzzer's instrumentation makes minutes: every set that
// reached it would be reported as a timeout. So a set is reported only when
// its search ends within a small part of that bound (a fifth of a second
// here); the larger ones are left out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "harness.hpp"
#include "formula/parse_props.hpp"
#include "formula/prop_set.hpp"
#include "report/model_report.hpp"
#include "support/ltl_oracle.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/search.hpp"

namespace {

constexpr std::uint64_t kFuzzWorkLimit = kelm::kSearchWorkLimit / 300;
// The reference's cost doubles with each subformula; this many take well
// under a second.
constexpr std::size_t kReferenceClosure = 16;

constexpr std::string_view kModel = "This is a model of Set:\n\n";
constexpr std::string_view kUnsatisfiable = "Set is Unsatisfiable\n\n";

// The formulas of the input, or none when its report is an error.
std::optional<std::vector<kelm::Prop>> formulasOfInput(std::u32string_view text) {
  auto formulas = kelm::formulasOf(kelm::parseProps(text));
  if (auto* set = std::get_if<std::vector<kelm::Prop>>(&formulas)) return std::move(*set);
  return std::nullopt;
}

bool searchEndsWithinTheFuzzLimit(const std::vector<kelm::Prop>& formulas) {
  using namespace kelm;
  SearchOptions options;
  options.workLimit = kFuzzWorkLimit;
  return searchModel(initTableau(fromList(formulas)), {}, options).outcome != ModelSearch::Outcome::GaveUp;
}

void requireTheReferenceAnswer(const std::vector<kelm::Prop>& formulas, const kelm::ReportResult& result) {
  using namespace kelm;
  const auto* text = std::get_if<std::string>(&result);
  if (text == nullptr || oracle::closureSize(formulas) > kReferenceClosure) return;
  const bool satisfiable = oracle::findModel(formulas).has_value();
  fuzz::require(satisfiable == text->starts_with(kModel), "the report's answer differs from the reference's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelm;
  fuzz::runOnText(fuzz::bytesOf(data, size), [](std::u32string_view text) {
    const auto formulas = formulasOfInput(text);
    if (formulas && !searchEndsWithinTheFuzzLimit(*formulas)) return;
    const ReportResult result = parseAndShowModel(text, Limit{100});
    fuzz::requireReport(result, kModel, kUnsatisfiable);
    if (formulas) requireTheReferenceAnswer(*formulas, result);
  });
  return 0;
}
