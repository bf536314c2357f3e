// The paths of an archive as a tree of components, one node per distinct prefix, so that checks
// over every prefix of every entry cost one lookup per component, not a rebuilt text per prefix.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zembril {

class ArchivePathTree {
 public:
  using Node = std::uint32_t;
  static constexpr Node ROOT = 0;
  static constexpr Node ABSENT = UINT32_MAX;

  ArchivePathTree();

  // The node of `component` under `parent`, made when missing. The tree keeps a view of the
  // text: it must outlive the tree.
  Node add(Node parent, std::string_view component);
  // The node of "/"-separated `path` under the root, made with its missing prefixes.
  Node add_path(std::string_view path);
  // The node of `component` under `parent`, or ABSENT (also when parent is ABSENT).
  Node find(Node parent, std::string_view component) const;
  Node parent(Node node) const { return parents_[node]; }
  std::size_t size() const { return parents_.size(); }

  void mark_link(Node node) { links_[node] = true; }
  bool is_link(Node node) const { return node != ABSENT && links_[node]; }

 private:
  struct Key {
    Node parent;
    std::string_view component;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  std::unordered_map<Key, Node, KeyHash> children_;
  std::vector<Node> parents_;
  std::vector<bool> links_;
};

}  // namespace zembril
