// The tableau engine, one header per group of rules:
//   tableau.hpp        nodes, rules, branches
//   eventualities.hpp  compl_, ev, alw, event, select_init, initTableau
//   rules.hpp          solveSel and the rules of the pursued eventuality
//   growth.hpp         splitTemp, combineTemp, unnext
//   consistency.hpp    consistentSet, consistentLastNode and the filters
//   closures.hpp       dropfulfill, closureG, closureU
//   truth.hpp          satisf, fulfills
//   covering.hpp       covers and what a node asks of a covering node
//   loop_test.hpp      isCycling, loops
//   path_index.hpp     the loop test's index along the branch
//   position_lists.hpp lists of branch positions by key
//   search.hpp         the model search
//   walks.hpp          the whole-tableau walks
#pragma once

#include "tableau/closures.hpp"
#include "tableau/consistency.hpp"
#include "tableau/covering.hpp"
#include "tableau/eventualities.hpp"
#include "tableau/growth.hpp"
#include "tableau/loop_test.hpp"
#include "tableau/rules.hpp"
#include "tableau/search.hpp"
#include "tableau/tableau.hpp"
#include "tableau/truth.hpp"
#include "tableau/walks.hpp"
