// Writing a tableau drawing as text in the DOT language.
//
// The drawing is one strict directed graph named Propositions with boxes for
// nodes; its node identifiers are doubles and its texts are UTF-8. Every node
// statement comes before every edge statement, and the text ends with "}"
// and no newline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelm {

struct DotNode {
  double id;
  std::string label;
};

struct DotEdge {
  double from;
  double to;
  std::string label;
};

struct DotGraph {
  std::vector<DotNode> nodes;  // in the order they are written
  std::vector<DotEdge> edges;  // in the order they are written
};

// A number as a DOT identifier: a whole number within the 32-bit signed range
// as a plain integer ("8"), any other in the shortest exponent form that
// reads back as the same double ("2.147483648e9", "1.0e10"; infinity as
// "Infinity"); from 10,000,000 on between double quotes.
std::string dotNumber(double x);

// A text as a DOT identifier: bare when it is non-empty, made of ASCII
// letters, "_", digits and non-ASCII characters, does not begin with a digit
// and is no keyword (in any case); otherwise between double quotes, with
// double quotes inside escaped.
std::string dotString(std::string_view text);

// The whole DOT text of the graph.
std::string dotText(const DotGraph& graph);

}  // namespace kelm
