#include "report/model_report.hpp"

#include <algorithm>

#include "formula/parse_props.hpp"
#include "formula/predicates.hpp"
#include "report/set_text.hpp"
#include "tableau/closures.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/loop_test.hpp"
#include "tableau/search.hpp"

namespace kelm {

namespace {

std::string stateLine(std::size_t number, const StateFormulas& state) {
  return "State " + std::to_string(number) + ":{ " + showSetProp(filter(isLit, union_(state.props, state.cprops))) +
         " }\n";
}

// The number of the state that holds the node at each position.
std::vector<std::size_t> stateNumbers(const std::vector<const TableauNode*>& nodes) {
  std::vector<std::size_t> numbers;
  std::size_t state = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0 && null(nodes[i]->props)) ++state;
    numbers.push_back(state);
  }
  return numbers;
}

// The state at which the loop of a branch that ends in a loop starts: the
// state of the first node that passes `startsCycle`. When that node lies in
// the last state, which the report leaves out, the loop really starts where
// the loop test found it: at the earliest node that covers the last one.
std::size_t cycleStart(const Branch& model, const std::vector<const TableauNode*>& nodes, PropSet lastFormulas) {
  const std::vector<std::size_t> numbers = stateNumbers(nodes);
  const auto passing =
      std::find_if(nodes.begin(), nodes.end(), [&](const TableauNode* p) { return startsCycle(lastFormulas, *p); });
  if (passing != nodes.end()) {
    const std::size_t state = numbers[static_cast<std::size_t>(passing - nodes.begin())];
    if (state < numbers.back()) return state;
  }
  // A branch that ends in a loop always has a covering node.
  return numbers[earliestCoveringPosition(model).value_or(0)];
}

}  // namespace

std::vector<StateFormulas> compact(const Branch& branch) {
  std::vector<StateFormulas> states;
  for (const TableauNode* node : branch.nodes()) {
    if (states.empty() || null(node->props)) {
      states.push_back({node->props, node->cprops});
    } else {
      states.back() = {union_(states.back().props, node->props), union_(states.back().cprops, node->cprops)};
    }
  }
  return states;
}

bool startsCycle(PropSet lastFormulas, const TableauNode& p) {
  const PropSet formulas = nodeFormulas(p);
  return isSubsetOf(dropfulfill(closureU(lastFormulas, formulas)), dropfulfill(closureG(formulas)));
}

std::string showModel(const Branch& model, std::optional<std::size_t> loopStart) {
  const std::vector<StateFormulas> states = compact(model);
  const PropSet lastFormulas = nodeFormulas(model.last());
  const bool endsEmpty = null(lastFormulas);
  const std::size_t written = endsEmpty ? states.size() : states.size() - 1;
  std::string body;
  for (std::size_t i = 0; i < written; ++i) body += stateLine(i, states[i]);
  body += "Cycle starts at the state ";
  if (endsEmpty) return body + std::to_string(states.size() - 1);
  const std::vector<const TableauNode*> nodes = model.nodes();
  const std::size_t start = loopStart ? stateNumbers(nodes)[*loopStart] : cycleStart(model, nodes, lastFormulas);
  return body + std::to_string(start) + "\n";
}

ReportResult parseAndShowModel(std::u32string_view text, const Limit& /*limit*/) {
  const auto formulas = formulasOf(parseProps(text));
  if (const auto* error = std::get_if<ReadError>(&formulas)) return ReportError{error->message};
  const ModelSearch search = searchModel(initTableau(fromList(std::get<std::vector<Prop>>(formulas))), {});
  switch (search.outcome) {
    case ModelSearch::Outcome::Model:
      return "This is a model of Set:\n\n" + showModel(*search.model, search.loopStart) + "\n\n";
    case ModelSearch::Outcome::NoModel:
      return std::string("Set is Unsatisfiable\n\n");
    case ModelSearch::Outcome::GaveUp:
      break;
    case ModelSearch::Outcome::Undecided:
      return ReportError{"the model search cannot decide this set: a branch of its tableau never ends"};
  }
  return ReportError{"the model search gave up: the tableau of this set is too large to search"};
}

}  // namespace kelm
