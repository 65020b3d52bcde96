// The lines of a GEDCOM file as a tree of nodes, before any character set is applied: levels,
// cross-references, tags and values are bytes, so that a character split over CONC lines is
// whole again when the joined value is decoded.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tool/import/report.h"

namespace vrd::tool {

// Lines longer than this are refused with a warning, with what stands under them; so are tags
// and cross-references longer than 255 bytes.
inline constexpr std::size_t kMaxGedcomLine = 65536;
// A value CONC and CONT lines join is kept to this many bytes, with a warning: far more than any
// name or source line the mapping takes from it.
inline constexpr std::size_t kMaxJoinedValue = 65536;
// The levels kept in the tree: the mapping reads nothing below level 2. Deeper lines are still
// read for their form, and their CONC and CONT lines join a level 2 value.
inline constexpr int kKeptLevels = 3;
// The most lines the tree keeps (at 40 bytes each): a file with more at levels 0 to 2 is refused
// at the line past them. The largest public trees (200,000 people) have some 3 million.
inline constexpr std::size_t kMaxKeptLines = std::size_t{1} << 22;

// How the report names the PAGE lines the tree counts, at any level: each is left out.
extern const std::string_view kCitationPages;

// One line with what stands under it; its tag and cross-reference are in the tree's text
// (GedcomTree::tag, GedcomTree::xref), which keeps a node at 40 bytes.
struct GedcomNode {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::string_view value;  // CONT lines joined with "\n", CONC lines without; "@@" read as "@"
  std::int32_t line = 0;
  std::uint32_t tag_at = 0, xref_at = 0;  // offsets in the text
  std::uint32_t first_child = kNone, next_sibling = kNone;
  std::uint8_t level = 0;
  std::uint8_t tag_size = 0, xref_size = 0;  // xref "@I1@", or empty
};

class GedcomTree {
 public:
  // Reads `text` (its line ends CR, LF or CR LF; a UTF-8 byte order mark skipped). Lines that
  // cannot be read and levels that jump are warnings at their line in `report` (place text
  // "LABEL:LINE"); such a line and the lines under it are left out. "@@" is read as "@" (in
  // GEDCOM 7 only at the start of a value). Throws a data error at the line past kMaxKeptLines.
  GedcomTree(std::string text, const std::string& label, ImportReport& report);
  GedcomTree(const GedcomTree&) = delete;  // the nodes point into the text it holds
  GedcomTree& operator=(const GedcomTree&) = delete;

  const std::vector<GedcomNode>& nodes() const { return nodes_; }
  std::string_view tag(const GedcomNode& n) const { return {text_.data() + n.tag_at, n.tag_size}; }
  std::string_view xref(const GedcomNode& n) const {
    return {text_.data() + n.xref_at, n.xref_size};
  }
  const GedcomNode& node(std::uint32_t i) const { return nodes_[i]; }
  // The level 0 nodes in file order.
  const std::vector<std::uint32_t>& records() const { return records_; }
  // "5.5.1", "7.0", ... from HEAD.GEDC.VERS; "" when absent.
  const std::string& version() const { return version_; }
  long lines() const { return lines_; }

  // The children of `parent` with `tag`, the first of them, its value ("" when none).
  std::vector<std::uint32_t> children(std::uint32_t parent, std::string_view tag = {}) const;
  std::uint32_t first(std::uint32_t parent, std::string_view tag) const;
  std::string_view value_of(std::uint32_t parent, std::string_view tag) const;

 private:
  void read_lines(std::string_view text, const std::string& label, ImportReport& report);
  // The string of its own that `node`'s value grows in, made from its value the first time.
  std::string& own(std::uint32_t node);

  std::string text_;
  std::vector<GedcomNode> nodes_;
  std::vector<std::uint32_t> records_;
  std::deque<std::string> joined_;                        // values that are not a piece of text_
  std::unordered_map<std::uint32_t, std::size_t> owned_;  // node -> its value in joined_
  std::string version_;
  long lines_ = 0;
};

}  // namespace vrd::tool
