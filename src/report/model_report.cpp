#include "report/model_report.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "decide/decide.hpp"
#include "decide/short_lasso.hpp"
#include "formula/parse_props.hpp"
#include "formula/predicates.hpp"
#include "report/set_text.hpp"
#include "tableau/closures.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/loop_test.hpp"
#include "tableau/search.hpp"

namespace kelm {

namespace {

void appendStateLine(std::string& out, std::size_t number, std::span<const Prop> literals) {
  out += "State ";
  out += std::to_string(number);
  out += ":{ ";
  appendSetText(out, literals);
  out += " }\n";
}

// Whether an ascending member list has no literal from `p` on: the order
// puts the variables before the negations and, among the negations, those
// of constants and variables before all others, so that the literals lie
// before the first member that is past them.
bool pastTheLiterals(Prop p) {
  return p.kind() > Kind::Not || (p.kind() == Kind::Not && p.operand().kind() > Kind::Var);
}

// Appends the literals of a set, reading its members only as far as the
// literals go: a node's sets are large, its literals few.
void appendLiterals(std::vector<Prop>& literals, const PropSet& s) {
  for (const Prop p : s) {
    if (pastTheLiterals(p)) return;
    if (isLit(p)) literals.push_back(p);
  }
}

// Sorts the formulas ascending and drops repeats: the members of their set,
// without making the set.
std::span<const Prop> ascendingOnce(std::vector<Prop>& props) {
  std::sort(props.begin(), props.end(), PropLess{});
  props.erase(std::unique(props.begin(), props.end(), [](Prop a, Prop b) { return a.same(b); }), props.end());
  return props;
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
std::size_t cycleStart(const Branch& model, const std::vector<const TableauNode*>& nodes,
                       const std::vector<std::size_t>& numbers, PropSet lastFormulas) {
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

bool startsCycle(PropSet lastFormulas, const TableauNode& p) {
  const PropSet formulas = nodeFormulas(p);
  return isSubsetOf(dropfulfill(closureU(lastFormulas, formulas)), dropfulfill(closureG(formulas)));
}

std::string showModel(const Branch& model, std::optional<std::size_t> loopStart) {
  const std::vector<const TableauNode*> nodes = model.nodes();
  const std::vector<std::size_t> numbers = stateNumbers(nodes);
  const PropSet lastFormulas = nodeFormulas(model.last());
  const bool endsEmpty = null(lastFormulas);
  // A state's line lists the literals of the union of its nodes' sets; the
  // last state has a line only when the branch ends empty.
  const std::size_t written = endsEmpty ? numbers.back() + 1 : numbers.back();
  std::string body;
  std::vector<Prop> literals;  // those of the state's nodes so far
  for (std::size_t i = 0; i < nodes.size() && numbers[i] < written; ++i) {
    appendLiterals(literals, nodes[i]->props);
    appendLiterals(literals, nodes[i]->cprops);
    if (i + 1 == nodes.size() || numbers[i + 1] != numbers[i]) {
      appendStateLine(body, numbers[i], ascendingOnce(literals));
      literals.clear();
    }
  }
  body += "Cycle starts at the state ";
  if (endsEmpty) {
    body += std::to_string(numbers.back());
    return body;
  }
  body += std::to_string(loopStart ? numbers[*loopStart] : cycleStart(model, nodes, numbers, lastFormulas));
  body += "\n";
  return body;
}

std::string showLassoModel(const Lasso& model, const std::vector<Prop>& letters) {
  std::string body;
  for (std::size_t i = 0; i < model.states.size(); ++i) {
    const std::vector<char32_t>& trueLetters = model.states[i];
    std::vector<Prop> literals;
    for (Prop letter : letters) {
      const bool holds = std::find(trueLetters.begin(), trueLetters.end(), letter.letter()) != trueLetters.end();
      literals.push_back(holds ? letter : Not(letter));
    }
    const PropSet state = fromList(literals);
    appendStateLine(body, i, state.members());
  }
  body += "Cycle starts at the state ";
  body += std::to_string(model.loopStart);
  body += "\n";
  return body;
}

ReportResult parseAndShowModel(std::u32string_view text, const Limit& /*limit*/) {
  const auto read = formulasOf(parseProps(text));
  if (const auto* error = std::get_if<ReadError>(&read)) return ReportError{error->message};
  const std::vector<Prop>& formulas = std::get<std::vector<Prop>>(read);
  const std::vector<Branch> root = initTableau(fromList(formulas));
  const auto modelReport = [](const ModelSearch& search) -> ReportResult {
    return "This is a model of Set:\n\n" + showModel(*search.model, search.loopStart) + "\n\n";
  };
  const std::string unsatisfiable = "Set is Unsatisfiable\n\n";

  // The specified search answers whatever it ends on; most sets end within a
  // short budget, the rest mostly within its full bound, in a fraction of a
  // second where the decider may take minutes: the search goes on to that
  // bound before the decider is asked. Its memory goes before the decider's
  // is taken.
  ModelSearch::Outcome searched = ModelSearch::Outcome::GaveUp;
  {
    ModelSearcher search(root, {});
    const ModelSearch first = search.run(kFirstSearchWork);
    if (first.outcome == ModelSearch::Outcome::Model) return modelReport(first);
    if (first.outcome == ModelSearch::Outcome::NoModel) return unsatisfiable;
    searched = first.outcome;
    if (first.outcome == ModelSearch::Outcome::GaveUp) {
      const ModelSearch full = search.run(kSearchWorkLimit);
      if (full.outcome == ModelSearch::Outcome::Model) return modelReport(full);
      searched = full.outcome;
    }
  }

  // The search has not ended by its own rules, or has ended past its short
  // budget without a model: a bounded search for a short model, in
  // milliseconds where one exists, and then the decider settle the set. A
  // search that ends without a model where either has a checked one
  // contradicts it, and the checked model wins.
  Decision decision = findShortLasso(formulas);
  if (decision.verdict == Decision::Verdict::OutOfResources) decision = decide(formulas);
  if (decision.verdict == Decision::Verdict::Unsatisfiable) return unsatisfiable;
  const bool decided = decision.verdict == Decision::Verdict::Satisfiable;
  if (searched == ModelSearch::Outcome::NoModel && !decided) return unsatisfiable;
  if (!decided) return ReportError{"the model search gave up: " + decision.exhausted};
  // Both hand out only a model they have evaluated on every formula.
  std::vector<Prop> letters;
  for (Prop f : formulas)
    for (Prop letter : listVar(f)) letters.push_back(letter);
  return "This is a model of Set:\n\n" + showLassoModel(decision.model, toList(fromList(letters))) + "\n\n";
}

}  // namespace kelm
