// What check and build find, each an error or a warning with its place, and how they are printed:
// sorted by place, at most 100 of one kind, and a summary of the counts by kind. Every finding is
// counted, but of each kind only those that can be printed are kept, so memory stays bounded
// however many an input gives.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vrd::tool {

enum class Severity { kError, kWarning };

// Where a finding is: `text` is printed before it ("TAL1A.VRD: record 5", "SRC/events.tsv:12");
// findings sort by file, then section, then number (0 = the file as a whole, first).
struct Place {
  int file = 0;
  int section = 0;
  long number = 0;
  std::string text;
};

struct Finding {
  Severity severity = Severity::kError;
  std::string kind;  // e.g. "month above 12"; counted and capped together
  Place place;
  std::string message;
  // "PLACE: error: MESSAGE" or "PLACE: warning: MESSAGE".
  std::string line() const;
};

class Findings {
 public:
  static constexpr int kShownPerKind = 100;

  void error(const Place& place, const std::string& kind, const std::string& message);
  void warning(const Place& place, const std::string& kind, const std::string& message);
  // Warnings of `kind` counted but not kept, by a caller that keeps only as many of a kind as are
  // shown: they count in the summary and in fail(), and lines() says how many were not shown.
  void more_warnings(const std::string& kind, int n = 1);

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  bool empty() const { return errors_ + warnings_ == 0; }
  // True when the findings are to fail the command: any error, or with `strict` any warning.
  bool fail(bool strict) const { return errors_ > 0 || (strict && warnings_ > 0); }

  // The findings kept (of each kind the kShownPerKind first by place, and the one after them),
  // sorted by place; findings at the same place keep the order they were found in.
  std::vector<Finding> sorted() const;
  // How many findings of `severity` there are of each kind.
  std::map<std::string, long> counts(Severity severity) const;
  // The first error by place; an empty finding when there is none.
  Finding first_error() const;
  // The sorted lines, at most kShownPerKind of each kind, then one line per kind cut short.
  std::vector<std::string> lines() const;
  // "2 errors (1 name order, 1 source past the sources), 1 warning (1 month above 12)", or
  // "no errors, no warnings".
  std::string summary() const;
  void print(std::ostream& out) const;

 private:
  void add(Severity severity, const Place& place, const std::string& kind,
           const std::string& message);

  struct Kept {
    Finding finding;
    long order = 0;  // when it was found
  };
  // Per kind, the first kShownPerKind + 1 by place, as a heap with the last of them on top.
  std::map<std::string, std::vector<Kept>> kept_;
  std::map<std::pair<Severity, std::string>, long> counts_;
  long found_ = 0;
  int errors_ = 0, warnings_ = 0;
};

}  // namespace vrd::tool
