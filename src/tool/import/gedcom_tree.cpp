#include "tool/import/gedcom_tree.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/cp437.h"
#include "text/error.h"
#include "text/quote.h"

namespace vrd::tool {

const std::string_view kCitationPages =
    "citation pages (PAGE)\ta source is cited by its number alone";

namespace {

using text::Error;
using text::ErrorKind;

bool blank(char c) {
  return c == ' ' || c == '\t';
}

struct Line {
  int level = -1;  // -1: no level could be read
  std::string_view xref, tag, value;
  std::string error;  // why the line cannot be read; "" when it can
};

Line parse_line(std::string_view s) {
  Line l;
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  const std::size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits) {
    l.error = "no level number";
    return l;
  }
  if (i - digits > 2) {
    l.error = "level " + std::string(s.substr(digits, i - digits)) + " is past 99";
    return l;
  }
  l.level = std::stoi(std::string(s.substr(digits, i - digits)));
  if (i == s.size() || !blank(s[i])) {
    l.error = "no blank after the level";
    return l;
  }
  while (i < s.size() && blank(s[i])) ++i;
  if (i < s.size() && s[i] == '@') {
    const std::size_t end = s.find('@', i + 1);
    if (end == std::string_view::npos || end == i + 1) {
      l.error = "a cross-reference without its closing @";
      return l;
    }
    l.xref = s.substr(i, end + 1 - i);
    i = end + 1;
    if (i == s.size() || !blank(s[i])) {
      l.error = "no tag after the cross-reference";
      return l;
    }
    while (i < s.size() && blank(s[i])) ++i;
  }
  const std::size_t tag = i;
  while (i < s.size() && !blank(s[i])) ++i;
  l.tag = s.substr(tag, i - tag);
  if (l.tag.empty()) {
    l.error = "no tag";
    return l;
  }
  if (l.tag.size() > 255 || l.xref.size() > 255) {
    l.error = "a tag or cross-reference past 255 bytes";
    return l;
  }
  for (char c : l.tag) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      l.error = "tag " + text::quoted(l.tag) + " is not letters, digits and _";
      return l;
    }
  }
  if (i < s.size()) l.value = s.substr(i + 1);  // exactly one blank before the value
  return l;
}

// The lines of `text`: CR, LF and CR LF end them. Each kind of line end is searched for with
// memchr once per stretch of text it is absent from (a search for either byte at each byte
// would be two per byte).
template <typename F>
void for_each_line(std::string_view text, F&& f) {
  const char* base = text.data();
  const std::size_t size = text.size();
  auto find = [&](char c, std::size_t from) -> std::size_t {
    const void* p = std::memchr(base + from, c, size - from);
    return p == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(p) - base);
  };
  int number = 0;
  std::size_t i = 0, next_cr = 0, next_lf = 0;
  bool searched = false;
  while (i < size) {
    if (!searched || next_cr < i) next_cr = find('\r', i);
    if (!searched || next_lf < i) next_lf = find('\n', i);
    searched = true;
    std::size_t end = std::min(next_cr, next_lf);
    f(text.substr(i, end - i), ++number);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    i = end + 1;
  }
}

// GEDC VERS of the header, found without building anything.
std::string header_version(std::string_view text) {
  std::string version;
  bool in_head = false, in_gedc = false;
  bool done = false;
  for_each_line(text, [&](std::string_view s, int) {
    if (done) return;
    const Line l = parse_line(s);
    if (!l.error.empty()) return;
    if (l.level == 0) {
      if (in_head) done = true;
      in_head = l.tag == "HEAD";
      return;
    }
    if (!in_head) return;
    if (l.level == 1) in_gedc = l.tag == "GEDC";
    if (l.level == 2 && in_gedc && l.tag == "VERS") {
      version = std::string(l.value);
      done = true;
    }
  });
  return version;
}

// Whether `v` holds an "@@" that is read as "@": anywhere in 5.5, only at the start in 7.
bool escaped(std::string_view v, bool seven) {
  return seven ? v.starts_with("@@") : v.find("@@") != std::string_view::npos;
}

// Appends `v` to `to` with "@@" read as "@".
void append_unescaped(std::string& to, std::string_view v, bool seven) {
  if (!escaped(v, seven)) {
    to += v;
  } else if (seven) {
    to += v.substr(1);
  } else {
    for (std::size_t i = 0; i < v.size(); ++i) {
      to += v[i];
      if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
    }
  }
}

}  // namespace

std::string& GedcomTree::own(std::uint32_t node) {
  auto [it, fresh] = owned_.try_emplace(node, joined_.size());
  if (fresh) joined_.emplace_back(nodes_[node].value);
  return joined_[it->second];
}

GedcomTree::GedcomTree(std::string text, const std::string& label, ImportReport& report)
    : text_(std::move(text)) {
  std::string_view all = text_;
  if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
  version_ = header_version(all);
  // One node a line at most (CR alone ends the lines of old Macintosh files), and no more than
  // are kept.
  const auto feeds = std::count(all.begin(), all.end(), '\n');
  const std::size_t most = std::min(
      static_cast<std::size_t>(feeds > 0 ? feeds : std::count(all.begin(), all.end(), '\r')) + 1,
      kMaxKeptLines);
  try {
    nodes_.reserve(most);
    read_lines(all, label, report);
  } catch (const std::bad_alloc&) {
    if (lines_ == 0) {
      throw Error(ErrorKind::kInternal, label,
                  "out of memory for the tree of its " + std::to_string(most) + " lines");
    }
    throw Error(ErrorKind::kInternal, label + ":" + std::to_string(lines_),
                "out of memory reading this line");
  }
}

void GedcomTree::read_lines(std::string_view all, const std::string& label, ImportReport& report) {
  const bool seven = version_.starts_with("7");
  std::vector<std::uint32_t> stack;  // the open node of each level
  int skip_above = -1;               // lines deeper than this level are under a refused line
  auto warn = [&](int line, ReportKind kind, const std::string& message) {
    report.add(kind, {0, 0, line, label + ":" + std::to_string(line)}, message);
  };
  for_each_line(all, [&](std::string_view s, int number) {
    lines_ = number;
    if (s.find_first_not_of(" \t") == std::string_view::npos) return;  // a blank line
    const bool too_long = s.size() > kMaxGedcomLine;
    Line l = parse_line(too_long ? s.substr(0, 16) : s);  // a long line only for its level
    if (too_long && l.level >= 0) {
      l.error = "line of " + std::to_string(s.size()) + " bytes; at most " +
                std::to_string(kMaxGedcomLine) + " are read";
    }
    if (skip_above >= 0 && l.level > skip_above) return;
    skip_above = -1;
    if (!l.error.empty()) {
      warn(number, ReportKind::kUnreadableLine, "line skipped: " + l.error);
      if (l.level >= 0) skip_above = l.level;
      return;
    }
    const int depth = static_cast<int>(stack.size());  // the level a new child would have
    if (nodes_.empty() && l.level != 0) {
      warn(number, ReportKind::kUnreadableLine, "line skipped: the file must start at level 0");
      skip_above = l.level;
      return;
    }
    if (l.level > depth) {
      warn(number, ReportKind::kLevelJump,
           "line skipped with what stands under it: level " + std::to_string(l.level) +
               " after level " + std::to_string(depth - 1));
      skip_above = l.level;
      return;
    }
    const std::uint32_t previous =
        stack.size() > static_cast<std::size_t>(l.level) ? stack[l.level] : GedcomNode::kNone;
    stack.resize(static_cast<std::size_t>(l.level));
    if (l.level > 0 && (l.tag == "CONC" || l.tag == "CONT")) {
      if (stack.back() == GedcomNode::kNone) {  // it continues a line that is not kept
        stack.push_back(previous);
        return;
      }
      // The value grows in place, in a string of its own, whatever stands between its lines, up
      // to its cap.
      std::string& joined = own(stack.back());
      if (joined.size() < kMaxJoinedValue) {
        if (l.tag == "CONT") joined += '\n';
        append_unescaped(joined, l.value, seven);
        if (joined.size() >= kMaxJoinedValue) {
          joined.resize(kMaxJoinedValue);
          joined.shrink_to_fit();
          const GedcomNode& n = nodes_[stack.back()];
          report.add(ReportKind::kTextCut, {0, 0, n.line, label + ":" + std::to_string(n.line)},
                     "the value joined from the CONC and CONT lines under " + std::string(tag(n)) +
                         " is cut to its first " + std::to_string(kMaxJoinedValue) + " bytes");
        }
        nodes_[stack.back()].value = joined;
      }
      if (previous != GedcomNode::kNone) stack.push_back(previous);  // siblings go on after it
      return;
    }
    if (l.tag == "PAGE") {  // at any depth: the mapping keeps no citation detail
      if (report.keeps(ReportKind::kNotImported, kCitationPages)) {
        report.add(ReportKind::kNotImported, {0, 0, number, label + ":" + std::to_string(number)},
                   "PAGE " + text::sanitized(l.value.substr(0, 60)), kCitationPages);
      } else {
        report.counted(ReportKind::kNotImported, kCitationPages);
      }
    }
    if (l.level >= kKeptLevels) {  // read for its form, its CONC and CONT, but not kept
      stack.push_back(GedcomNode::kNone);
      return;
    }
    if (nodes_.size() == kMaxKeptLines) {
      throw Error(ErrorKind::kData, label + ":" + std::to_string(number),
                  "more than " + std::to_string(kMaxKeptLines) +
                      " lines at levels 0 to 2; at most that many are read");
    }
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    GedcomNode n;
    n.level = static_cast<std::uint8_t>(l.level);
    n.line = number;
    n.tag_at = static_cast<std::uint32_t>(l.tag.data() - text_.data());
    n.tag_size = static_cast<std::uint8_t>(l.tag.size());
    n.xref_at = l.xref.empty() ? 0 : static_cast<std::uint32_t>(l.xref.data() - text_.data());
    n.xref_size = static_cast<std::uint8_t>(l.xref.size());
    n.value = l.value;
    nodes_.push_back(n);
    if (escaped(l.value, seven)) {
      std::string& v = own(index);
      v.clear();
      append_unescaped(v, l.value, seven);
      nodes_[index].value = v;
    }
    if (l.level == 0) {
      records_.push_back(index);
    } else if (previous != GedcomNode::kNone) {
      nodes_[previous].next_sibling = index;
    } else {
      nodes_[stack.back()].first_child = index;
    }
    stack.push_back(index);
  });
}

std::vector<std::uint32_t> GedcomTree::children(std::uint32_t parent, std::string_view tag) const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = nodes_[parent].first_child; c != GedcomNode::kNone;
       c = nodes_[c].next_sibling) {
    if (tag.empty() || this->tag(nodes_[c]) == tag) out.push_back(c);
  }
  return out;
}

std::uint32_t GedcomTree::first(std::uint32_t parent, std::string_view tag) const {
  for (std::uint32_t c = nodes_[parent].first_child; c != GedcomNode::kNone;
       c = nodes_[c].next_sibling) {
    if (this->tag(nodes_[c]) == tag) return c;
  }
  return GedcomNode::kNone;
}

std::string_view GedcomTree::value_of(std::uint32_t parent, std::string_view tag) const {
  const std::uint32_t c = first(parent, tag);
  return c == GedcomNode::kNone ? std::string_view() : nodes_[c].value;
}

}  // namespace vrd::tool
