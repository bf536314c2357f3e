// The archive path tree: a hash of (parent node, component) per child.
#include "platform/archive_path_tree.h"

#include <functional>

namespace zembril {

// Numbers the nodes in order of creation, starting with the root, whose parent is ABSENT. A node's
// number indexes both vectors, so they must grow together, while the map leads from a parent and
// component to the child.
ArchivePathTree::ArchivePathTree() : parents_{ABSENT}, links_{false} {}

std::size_t ArchivePathTree::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string_view>{}(key.component) ^
         (std::size_t{key.parent} * 0x9E3779B97F4A7C15ull);
}

ArchivePathTree::Node ArchivePathTree::add(Node parent, std::string_view component) {
  // The size before the push is the new node's number; a known component keeps its old one.
  auto [it, fresh] = children_.try_emplace(Key{parent, component}, static_cast<Node>(size()));
  if (fresh) {
    parents_.push_back(parent);
    links_.push_back(false);
  }
  return it->second;
}

ArchivePathTree::Node ArchivePathTree::add_path(std::string_view path) {
  Node node = ROOT;
  std::size_t start = 0;
  // Runs one step past the end to add the last component.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      node = add(node, path.substr(start, i - start));
      start = i + 1;
    }
  }
  return node;
}

ArchivePathTree::Node ArchivePathTree::find(Node parent, std::string_view component) const {
  if (parent == ABSENT) return ABSENT;
  auto it = children_.find(Key{parent, component});
  return it == children_.end() ? ABSENT : it->second;
}

}  // namespace zembril
