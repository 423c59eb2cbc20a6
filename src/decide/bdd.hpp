// Binary decision diagrams for the decider, over the BuDDy library.
//
// BuDDy keeps one global node table, so one `BddSession` is open at a time:
// it starts the library, bounds its node table, silences its printing and
// turns its errors into a recorded condition, and shuts it down again. A
// `Bdd` is a counted reference to one node of that table; it must not
// outlive its session. The library reorders its variables as its table
// fills; no result here depends on the order it keeps.
//
// A BuDDy operation that runs out of nodes does not stop: it hands back a
// meaningless diagram (usually the constant false). Every operation here
// therefore checks the recorded condition right after the library returns
// and throws `BddExhausted` instead of handing such a diagram on, so no
// answer can ever rest on one. The exception never leaves the decider.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm::decider {

// A named resource bound was reached; `what` says which.
struct BddExhausted {
  std::string what;
};

class Bdd {
 public:
  Bdd() = default;  // the constant false
  Bdd(const Bdd& other);
  Bdd(Bdd&& other) noexcept;
  Bdd& operator=(const Bdd& other);
  Bdd& operator=(Bdd&& other) noexcept;
  ~Bdd();

  static Bdd constant(bool value);
  // The diagram of variable `var` being true.
  static Bdd variable(int var);
  // The conjunction of the given variables, for quantification and picks.
  static Bdd cube(const std::vector<int>& vars);

  bool isFalse() const { return root_ == 0; }
  bool isTrue() const { return root_ == 1; }
  bool same(const Bdd& other) const { return root_ == other.root_; }

  Bdd operator~() const;  // the complement
  Bdd operator&(const Bdd& other) const;
  Bdd operator|(const Bdd& other) const;
  // Equivalence: true where both agree.
  Bdd iff(const Bdd& other) const;
  // The part of this diagram outside `other`.
  Bdd minus(const Bdd& other) const;
  bool intersects(const Bdd& other) const { return !(*this & other).isFalse(); }
  // Number of nodes of this diagram.
  std::size_t nodeCount() const;
  // The variables this diagram depends on, by number.
  std::vector<int> support() const;

  // Exists `cube`'s variables of this diagram.
  Bdd exists(const Bdd& cube) const;
  // Exists `cube`'s variables of (this and other), in one pass.
  Bdd andExists(const Bdd& other, const Bdd& cube) const;
  // The same diagram with variable i renamed to i + shift for every i in
  // the cube's variables (a shift of +1 or -1).
  Bdd renamed(const class Renaming& renaming) const;
  // The diagram with each variable of the substitution replaced by its
  // diagram, all at once.
  Bdd composed(const class Substitution& substitution) const;
  // One assignment of the cube's variables that makes this diagram true, as
  // a full cube: the least in the order of the variables' numbers, false
  // before true, whatever order the library keeps them in (so a variable this
  // diagram leaves open is false).
  Bdd pickOne(const Bdd& cube) const;
  // The values of the variables on the one path of a cube, by variable
  // number; variables off the path stay false.
  std::vector<bool> cubeValues(int varCount) const;

 private:
  explicit Bdd(int root);  // takes a new reference to `root`
  int root_ = 0;
  friend class Renaming;
  friend class Substitution;
};

// A fixed renaming of variables, made once per session.
class Renaming {
 public:
  // Maps each `from[i]` to `to[i]`.
  Renaming(const std::vector<int>& from, const std::vector<int>& to);
  Renaming(const Renaming&) = delete;
  Renaming& operator=(const Renaming&) = delete;
  ~Renaming();

 private:
  void* pair_;
  friend class Bdd;
};

// A fixed simultaneous substitution of diagrams for variables.
class Substitution {
 public:
  // Replaces each `vars[i]` with `values[i]`.
  Substitution(const std::vector<int>& vars, const std::vector<Bdd>& values);
  Substitution(const Substitution&) = delete;
  Substitution& operator=(const Substitution&) = delete;
  ~Substitution();

 private:
  void* pair_;
  friend class Bdd;
};

class BddSession {
 public:
  // Starts the library with `varCount` variables and a node table that
  // grows up to `maxNodes` nodes. Throws BddExhausted when it cannot start.
  BddSession(int varCount, std::size_t maxNodes);
  BddSession(const BddSession&) = delete;
  BddSession& operator=(const BddSession&) = delete;
  ~BddSession();
};

}  // namespace kelm::decider
