// Fuzz target: the model report of the input text, as `kelm` writes it, with
// its answer checked against the independent reference where the set is
// small enough for it: a set with a model is satisfiable, an unsatisfiable
// one has none.
//
// The tool's bound on a model search is half a second of work in an
// optimised build, which the fuzzer's instrumentation makes many seconds:
// every satisfiable set that reached it would be reported as a timeout. So a
// set is reported only when its search ends within a small part of that
// bound; for the others the decider, which answers them in the tool, is run
// on its own and held to the same reference, and its model to the
// reference's truth on a lasso.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "harness.hpp"
#include "decide/decide.hpp"
#include "formula/parse_props.hpp"
#include "formula/prop_set.hpp"
#include "report/model_report.hpp"
#include "support/ltl_oracle.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/search.hpp"

namespace {

constexpr std::uint64_t kFuzzWorkLimit = 200'000;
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

void requireTheReferenceAnswer(const std::vector<kelm::Prop>& formulas, bool satisfiable, std::string_view who) {
  using namespace kelm;
  if (oracle::closureSize(formulas) > kReferenceClosure) return;
  fuzz::require(oracle::findModel(formulas).has_value() == satisfiable,
                std::string(who) + "'s answer differs from the reference's");
}

void requireADecision(const std::vector<kelm::Prop>& formulas) {
  using namespace kelm;
  const Decision decision = decide(formulas);
  if (decision.verdict == Decision::Verdict::OutOfResources) {
    fuzz::require(!decision.exhausted.empty() && decision.exhausted.find('\n') == std::string::npos,
                  "a decider that stops must name its bound in one line");
    return;
  }
  const bool satisfiable = decision.verdict == Decision::Verdict::Satisfiable;
  if (satisfiable) {
    fuzz::require(oracle::holdsOnLasso(oracle::fromLasso(decision.model), formulas), "the decider's model does not hold");
  }
  requireTheReferenceAnswer(formulas, satisfiable, "the decider");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelm;
  fuzz::runOnText(fuzz::bytesOf(data, size), [](std::u32string_view text) {
    const auto formulas = formulasOfInput(text);
    if (formulas && !searchEndsWithinTheFuzzLimit(*formulas)) return requireADecision(*formulas);
    const ReportResult result = parseAndShowModel(text, Limit{100});
    fuzz::requireReport(result, kModel, kUnsatisfiable);
    const auto* report = std::get_if<std::string>(&result);
    if (formulas && report != nullptr) requireTheReferenceAnswer(*formulas, report->starts_with(kModel), "the report");
  });
  return 0;
}
