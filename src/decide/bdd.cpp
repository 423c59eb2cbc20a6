#include "decide/bdd.hpp"

#include <bdd.h>

// In C++ the library's header renames some entry points to its own C++
// wrappers; this module uses the plain C interface only.
#undef bdd_init
#undef bdd_ithvar
#undef bdd_makeset

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <utility>

namespace kelm::decider {

namespace {

// The first error the library reported in the open session (0: none).
int recordedError = 0;
std::size_t sessionMaxNodes = 0;

void recordError(int code) {
  if (recordedError == 0) recordedError = code;
}

// Turns a recorded library error into the exception, before any diagram
// made after it can be used.
void check() {
  if (recordedError == 0) return;
  if (recordedError == BDD_NODENUM || recordedError == BDD_MEMORY)
    throw BddExhausted{"the decider's node table is full (" + std::to_string(sessionMaxNodes) + " nodes)"};
  throw BddExhausted{std::string("the decider's diagram library failed: ") + bdd_errstring(recordedError)};
}

// Takes a reference to a fresh result, after checking it is one.
int checked(int root) {
  check();
  return root;
}

// Growth of the node table per resize, and the operation caches' size as a
// fraction of it.
constexpr int kInitialNodes = 10007;
constexpr int kInitialCache = 2503;
constexpr int kMaxIncrease = 1 << 20;
constexpr int kCacheRatio = 4;

bool isPrime(int n) {
  if (n < 2) return false;
  for (int d = 2; d <= n / d; ++d)
    if (n % d == 0) return false;
  return true;
}

// The library's own bound on its table: a prime, so that the table, whose
// sizes are primes, can reach it exactly. A bound between two of its sizes
// would let a growth step round down to the size it has, which the library
// does not guard against: it then hands out nodes past the end of its table.
// The largest prime within `bound` that is still larger than the table is,
// or else the least prime above the table.
int tableBound(int bound, int allocated) {
  for (int n = bound; n > allocated; --n)
    if (isPrime(n)) return n;
  int n = allocated + 1;
  while (!isPrime(n)) ++n;
  return n;
}

// Whether the library keeps the variables of a cube, a chain of nodes from
// its first variable to its last, in the order of their numbers.
bool inNumberOrder(int cube) {
  int previous = -1;
  for (int node = cube; node > 1; node = bdd_high(node)) {
    if (bdd_var(node) < previous) return false;
    previous = bdd_var(node);
  }
  return true;
}

}  // namespace

Bdd::Bdd(int root) : root_(bdd_addref(root)) {}
Bdd::Bdd(const Bdd& other) : root_(bdd_addref(other.root_)) {}
Bdd::Bdd(Bdd&& other) noexcept : root_(std::exchange(other.root_, 0)) {}
Bdd& Bdd::operator=(const Bdd& other) {
  if (this != &other) {
    bdd_addref(other.root_);
    bdd_delref(root_);
    root_ = other.root_;
  }
  return *this;
}
Bdd& Bdd::operator=(Bdd&& other) noexcept {
  if (this != &other) {
    bdd_delref(root_);
    root_ = std::exchange(other.root_, 0);
  }
  return *this;
}
Bdd::~Bdd() { bdd_delref(root_); }

Bdd Bdd::constant(bool value) { return Bdd(value ? 1 : 0); }
Bdd Bdd::variable(int var) { return Bdd(checked(bdd_ithvar(var))); }

Bdd Bdd::operator~() const { return Bdd(checked(bdd_not(root_))); }
Bdd Bdd::operator&(const Bdd& other) const { return Bdd(checked(bdd_and(root_, other.root_))); }
Bdd Bdd::operator|(const Bdd& other) const { return Bdd(checked(bdd_or(root_, other.root_))); }
Bdd Bdd::iff(const Bdd& other) const { return Bdd(checked(bdd_biimp(root_, other.root_))); }
Bdd Bdd::minus(const Bdd& other) const { return Bdd(checked(bdd_apply(root_, other.root_, bddop_diff))); }

std::size_t Bdd::nodeCount() const { return static_cast<std::size_t>(bdd_nodecount(root_)); }

std::vector<int> Bdd::support() const {
  // Walked here rather than asked of the library, whose support buffer does
  // not survive a restart of the library within one process.
  std::vector<bool> seenVar(static_cast<std::size_t>(bdd_varnum()), false);
  std::unordered_set<int> seenNode;
  std::vector<int> pending{root_};
  while (!pending.empty()) {
    const int node = pending.back();
    pending.pop_back();
    if (node < 2 || !seenNode.insert(node).second) continue;
    seenVar[static_cast<std::size_t>(bdd_var(node))] = true;
    pending.push_back(bdd_low(node));
    pending.push_back(bdd_high(node));
  }
  std::vector<int> vars;
  for (std::size_t v = 0; v < seenVar.size(); ++v)
    if (seenVar[v]) vars.push_back(static_cast<int>(v));
  return vars;
}

Bdd Bdd::exists(const Bdd& cube) const { return Bdd(checked(bdd_exist(root_, cube.root_))); }

Bdd Bdd::andExists(const Bdd& other, const Bdd& cube) const {
  return Bdd(checked(bdd_appex(root_, other.root_, bddop_and, cube.root_)));
}

Bdd Bdd::renamed(const Renaming& renaming) const {
  return Bdd(checked(bdd_replace(root_, static_cast<bddPair*>(renaming.pair_))));
}

Bdd Bdd::composed(const Substitution& substitution) const {
  return Bdd(checked(bdd_veccompose(root_, static_cast<bddPair*>(substitution.pair_))));
}

// The least assignment in the order of variable numbers, false before true.
// The library's own pick is the least in the order it keeps the variables
// in: while that is the order of their numbers, as it is until the library
// first reorders them, it is the one; otherwise the assignment is chosen one
// variable at a time.
Bdd Bdd::pickOne(const Bdd& cube) const {
  if (isFalse()) return *this;
  if (inNumberOrder(cube.root_)) return Bdd(checked(bdd_satoneset(root_, cube.root_, 0)));
  const std::vector<int> vars = cube.support();
  Bdd rest = *this;
  std::vector<Bdd> literals;
  for (const int var : vars) {
    const Bdd falseLiteral = ~variable(var);
    Bdd cofactor(checked(bdd_restrict(rest.root_, falseLiteral.root_)));
    if (cofactor.isFalse()) {
      literals.push_back(variable(var));
      rest = Bdd(checked(bdd_restrict(rest.root_, literals.back().root_)));
    } else {
      literals.push_back(falseLiteral);
      rest = std::move(cofactor);
    }
  }
  Bdd out = constant(true);
  for (auto literal = literals.rbegin(); literal != literals.rend(); ++literal) out = *literal & out;
  return out;
}

std::vector<bool> Bdd::cubeValues(int varCount) const {
  std::vector<bool> values(static_cast<std::size_t>(varCount), false);
  for (int node = root_; node > 1;) {
    const int low = bdd_low(node);
    const bool value = low == 0;
    values[static_cast<std::size_t>(bdd_var(node))] = value;
    node = value ? bdd_high(node) : low;
  }
  check();
  return values;
}

Renaming::Renaming(const std::vector<int>& from, const std::vector<int>& to) : pair_(bdd_newpair()) {
  check();
  if (pair_ == nullptr) throw BddExhausted{"the decider could not allocate a variable renaming"};
  std::vector<int> oldVars = from;
  std::vector<int> newVars = to;
  bdd_setpairs(static_cast<bddPair*>(pair_), oldVars.data(), newVars.data(), static_cast<int>(oldVars.size()));
  check();
}

Renaming::~Renaming() { bdd_freepair(static_cast<bddPair*>(pair_)); }

Substitution::Substitution(const std::vector<int>& vars, const std::vector<Bdd>& values) : pair_(bdd_newpair()) {
  check();
  if (pair_ == nullptr) throw BddExhausted{"the decider could not allocate a substitution"};
  for (std::size_t i = 0; i < vars.size(); ++i) bdd_setbddpair(static_cast<bddPair*>(pair_), vars[i], values[i].root_);
  check();
}

Substitution::~Substitution() { bdd_freepair(static_cast<bddPair*>(pair_)); }

BddSession::BddSession(int varCount, std::size_t maxNodes) {
  if (bdd_isrunning() != 0) throw BddExhausted{"the decider's diagram library is already in use"};
  const int cap = static_cast<int>(std::clamp<std::size_t>(maxNodes, 2, INT_MAX / 2));
  if (bdd_init(std::min(kInitialNodes, cap), kInitialCache) < 0)
    throw BddExhausted{"the decider's diagram library could not start"};
  // Starting installs the library's own handlers, which print (and on an
  // error, end the process): replace them at once.
  recordedError = 0;
  bdd_error_hook(recordError);
  bdd_gbc_hook(nullptr);
  bdd_resize_hook(nullptr);
  bdd_setcacheratio(kCacheRatio);
  bdd_setmaxincrease(kMaxIncrease);
  bdd_setvarnum(std::max(varCount, 1));
  // The diagrams' size depends on the order of the variables more than on
  // anything else, and no order made up front suits every set: the library
  // sifts the variables whenever its table fills, each current copy kept
  // just before its next copy.
  for (int v = 0; v + 1 < varCount; v += 2) bdd_intaddvarblock(v, v + 1, BDD_REORDER_FIXED);
  bdd_autoreorder(BDD_REORDER_SIFT);
  bdd_reorder_verbose(0);
  // The first table is rounded up to a prime and holds the variables, which
  // may pass a tiny bound.
  const int bound = std::max(cap, bdd_getallocnum() + 1);
  sessionMaxNodes = static_cast<std::size_t>(bound);
  bdd_setmaxnodenum(tableBound(bound, bdd_getallocnum()));
  try {
    check();
  } catch (...) {
    bdd_done();
    recordedError = 0;
    throw;
  }
}

BddSession::~BddSession() {
  bdd_done();
  recordedError = 0;
}

Bdd Bdd::cube(const std::vector<int>& vars) {
  std::vector<int> copy = vars;
  return Bdd(checked(bdd_makeset(copy.data(), static_cast<int>(copy.size()))));
}

}  // namespace kelm::decider
