#include "tableau/tableau.hpp"

#include <cstddef>
#include <memory>
#include <utility>

#include "formula/text.hpp"

namespace kelm {

namespace {

// The memory of the links: carved in order from blocks, a released
// link's memory going on a list for the next link. A search makes a link at
// every node and holds those of its branch, so the links of a branch lie
// side by side, without an allocator's header between them, and making one
// is a few instructions.
class LinkMemory {
 public:
  void* take() {
    if (spare_ != nullptr) return std::exchange(spare_, *static_cast<void**>(spare_));
    if (left_ == 0) {
      blocks_.push_back(std::make_unique_for_overwrite<Room[]>(kBlockLinks));
      next_ = blocks_.back().get();
      left_ = kBlockLinks;
    }
    --left_;
    return next_++;
  }

  void give(void* memory) {
    *static_cast<void**>(memory) = spare_;
    spare_ = memory;
  }

 private:
  struct Room {
    alignas(BranchLink) std::byte bytes[sizeof(BranchLink)];
  };
  // A few pages: larger blocks measurably raise a search's resident memory.
  static constexpr std::size_t kBlockLinks = 256;

  std::vector<std::unique_ptr<Room[]>> blocks_;
  Room* next_ = nullptr;
  std::size_t left_ = 0;
  void* spare_ = nullptr;  // the first released room, linked through the rooms
};

LinkMemory& linkMemory() {
  static LinkMemory& instance = *new LinkMemory;
  return instance;
}

}  // namespace

void* BranchLink::operator new([[maybe_unused]] std::size_t bytes) { return linkMemory().take(); }

void BranchLink::operator delete(void* memory) noexcept { linkMemory().give(memory); }

std::string Rule::text() const {
  const auto notAlways = [](char alternative) {
    std::string prefix = "(";
    prefix += not_chr;
    prefix += always_chr;
    prefix += alternative;
    prefix += ')';
    return prefix;
  };
  switch (kind) {
    case Kind::None:
      return "";
    case Kind::Formula:
      return show(formula);
    case Kind::Until1:
      return "(U1)" + show(formula);
    case Kind::Until2:
      return "(U2)" + show(formula);
    case Kind::NotAlways1:
      return notAlways('1') + show(formula);
    case Kind::NotAlways2:
      return notAlways('2') + show(formula);
    case Kind::Unnext:
      return "unnext";
  }
  return "";
}

PropSet nodeFormulas(const TableauNode& node) { return union_(node.props, node.cprops); }

std::string show(const TableauNode& node) {
  return " Open:" + showList(toList(node.props), "") + "\n Closed:" + showList(toList(node.cprops), "") +
         "\n Eventualities:" + showList(toList(node.eventualies), "") +
         "\n Selected:" + showList(toList(node.selected), "") + "\n\n";
}

Branch::Branch(TableauNode root) {
  PropSet formulas = nodeFormulas(root);
  last_ = LinkRef(new BranchLink(std::move(root), LinkRef(), std::move(formulas)));
}

const TableauNode& Branch::last() const { return last_->node; }

std::size_t Branch::size() const { return last_->position + 1; }

std::vector<const TableauNode*> Branch::nodes() const {
  std::vector<const TableauNode*> out(size());
  for (const BranchLink* link = last_.get(); link != nullptr; link = link->parent.get())
    out[link->position] = &link->node;
  return out;
}

Branch Branch::extended(TableauNode next) const {
  PropSet formulas = nodeFormulas(next);
  return extended(std::move(next), std::move(formulas));
}

Branch Branch::extended(TableauNode next, PropSet formulas) const {
  return Branch(LinkRef(new BranchLink(std::move(next), last_, std::move(formulas))));
}

Branch Branch::parent() const { return Branch(last_->parent); }

BranchLink::BranchLink(TableauNode&& n, LinkRef up, PropSet&& knownFormulas)
    : node(std::move(n)),
      parent(std::move(up)),
      formulas(std::move(knownFormulas)),
      position(parent ? parent->position + 1 : 0),
      lastStateStart(!parent || null(node.props) ? position : parent->lastStateStart) {}

BranchLink::~BranchLink() {
  // Release a long chain link by link instead of by nested destructor calls,
  // which would need stack in proportion to the branch's length.
  LinkRef up = std::move(parent);
  while (up && up.sole()) up = std::move(up->parent);
}

}  // namespace kelm
