#include "tableau/tableau.hpp"

#include "formula/text.hpp"

namespace kelm {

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

BranchLink::BranchLink(TableauNode n, LinkRef up, PropSet knownFormulas)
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
