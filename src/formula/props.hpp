// The formula language, one header per technique (this header includes all
// but the three readers, which their users include themselves):
//   prop.hpp        the formula type, its factory and the structural order
//   text.hpp        the formula text (show) and the operator characters
//   predicates.hpp  shape predicates, alwKernel, listVar
//   negation.hpp    pnot, sinknot
//   equality.hpp    simplifyFormula, the equivalence test, formula equality
//   hash.hpp        the formula hash
//   lasso.hpp       exact truth of formulas on a lasso
//   prop_reader.hpp the reader of the constructor notation
//   prop_set.hpp    formula sets
//   parse.hpp       the parser kit
//   parse_props.hpp the formula grammar and the reader of the input text
#pragma once

#include "formula/equality.hpp"
#include "formula/hash.hpp"
#include "formula/lasso.hpp"
#include "formula/negation.hpp"
#include "formula/predicates.hpp"
#include "formula/prop.hpp"
#include "formula/prop_set.hpp"
#include "formula/text.hpp"
