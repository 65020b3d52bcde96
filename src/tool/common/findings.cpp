#include "tool/common/findings.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "text/quote.h"

namespace vrd::tool {
namespace {

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Finding::line() const {
  // A place names a source folder as given, which may hold any byte.
  return text::sanitized(place.text) +
         (severity == Severity::kError ? ": error: " : ": warning: ") + message;
}

void Findings::add(Severity severity, const Place& place, const std::string& kind,
                   const std::string& message) {
  all_.push_back({severity, kind, place, message});
  ++(severity == Severity::kError ? errors_ : warnings_);
}

void Findings::error(const Place& place, const std::string& kind, const std::string& message) {
  add(Severity::kError, place, kind, message);
}

void Findings::warning(const Place& place, const std::string& kind, const std::string& message) {
  add(Severity::kWarning, place, kind, message);
}

void Findings::more_warnings(const std::string& kind, int n) {
  more_[kind] += n;
  warnings_ += n;
}

std::vector<Finding> Findings::sorted() const {
  std::vector<Finding> s = all_;
  std::stable_sort(s.begin(), s.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.place.file, a.place.section, a.place.number) <
           std::tie(b.place.file, b.place.section, b.place.number);
  });
  return s;
}

Finding Findings::first_error() const {
  for (const Finding& f : sorted()) {
    if (f.severity == Severity::kError) return f;
  }
  return {};
}

std::vector<std::string> Findings::lines() const {
  std::vector<std::string> out;
  std::map<std::string, int> printed;
  std::vector<std::pair<std::string, const char*>> cut;  // kind, "errors"/"warnings"
  std::map<std::string, int> hidden;
  for (const Finding& f : sorted()) {
    if (++printed[f.kind] <= kShownPerKind) {
      out.push_back(f.line());
    } else if (hidden[f.kind]++ == 0) {
      cut.emplace_back(f.kind, f.severity == Severity::kError ? "errors" : "warnings");
    }
  }
  for (const auto& [kind, n] : more_) {
    if (hidden[kind] == 0) cut.emplace_back(kind, "warnings");
    hidden[kind] += n;
  }
  for (const auto& [kind, what] : cut) {
    out.push_back("... " + std::to_string(hidden[kind]) + " more \"" + kind + "\" " + what +
                  " not shown");
  }
  return out;
}

std::string Findings::summary() const {
  if (all_.empty() && more_.empty()) return "no errors, no warnings";
  auto part = [&](Severity severity, int n, const char* one, const char* many) {
    std::map<std::string, int> by_kind;
    for (const Finding& f : all_) {
      if (f.severity == severity) ++by_kind[f.kind];
    }
    if (severity == Severity::kWarning) {
      for (const auto& [kind, more] : more_) by_kind[kind] += more;
    }
    std::string s = counted(n, one, many);
    if (n == 0) return s;
    s += " (";
    bool first = true;
    for (const auto& [kind, count] : by_kind) {
      s += (std::exchange(first, false) ? "" : ", ") + std::to_string(count) + " " + kind;
    }
    return s + ")";
  };
  return part(Severity::kError, errors_, "error", "errors") + ", " +
         part(Severity::kWarning, warnings_, "warning", "warnings");
}

void Findings::print(std::ostream& out) const {
  for (const std::string& l : lines()) out << l << '\n';
}

}  // namespace vrd::tool
