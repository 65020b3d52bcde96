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

namespace {

// Findings in the order they are printed: by place, then as found.
template <typename K>
bool before(const K& a, const K& b) {
  return std::tie(a.finding.place.file, a.finding.place.section, a.finding.place.number, a.order) <
         std::tie(b.finding.place.file, b.finding.place.section, b.finding.place.number, b.order);
}

}  // namespace

void Findings::add(Severity severity, const Place& place, const std::string& kind,
                   const std::string& message) {
  ++(severity == Severity::kError ? errors_ : warnings_);
  ++counts_[{severity, kind}];
  Kept k{{severity, kind, place, message}, found_++};
  std::vector<Kept>& heap = kept_[kind];
  const auto later = [](const Kept& a, const Kept& b) { return before(a, b); };
  // One more than is printed, so that the line saying how many more is placed as the first of
  // them would be.
  if (heap.size() <= static_cast<std::size_t>(kShownPerKind)) {
    heap.push_back(std::move(k));
    std::push_heap(heap.begin(), heap.end(), later);
  } else if (before(k, heap.front())) {
    std::pop_heap(heap.begin(), heap.end(), later);
    heap.back() = std::move(k);
    std::push_heap(heap.begin(), heap.end(), later);
  }
}

void Findings::error(const Place& place, const std::string& kind, const std::string& message) {
  add(Severity::kError, place, kind, message);
}

void Findings::warning(const Place& place, const std::string& kind, const std::string& message) {
  add(Severity::kWarning, place, kind, message);
}

void Findings::more_warnings(const std::string& kind, int n) {
  counts_[{Severity::kWarning, kind}] += n;
  warnings_ += n;
}

std::vector<Finding> Findings::sorted() const {
  std::vector<const Kept*> all;
  for (const auto& [kind, heap] : kept_) {
    for (const Kept& k : heap) all.push_back(&k);
  }
  std::sort(all.begin(), all.end(), [](const Kept* a, const Kept* b) { return before(*a, *b); });
  std::vector<Finding> s;
  s.reserve(all.size());
  for (const Kept* k : all) s.push_back(k->finding);
  return s;
}

std::map<std::string, long> Findings::counts(Severity severity) const {
  std::map<std::string, long> by_kind;
  for (const auto& [key, n] : counts_) {
    if (key.first == severity) by_kind[key.second] += n;
  }
  return by_kind;
}

Finding Findings::first_error() const {
  for (const Finding& f : sorted()) {
    if (f.severity == Severity::kError) return f;
  }
  return {};
}

std::vector<std::string> Findings::lines() const {
  std::vector<std::string> out;
  std::map<std::string, long> printed;
  std::vector<std::pair<std::string, const char*>> cut;  // kind, "errors"/"warnings"
  for (const Finding& f : sorted()) {
    if (++printed[f.kind] <= kShownPerKind) {
      out.push_back(f.line());
    } else {
      cut.emplace_back(f.kind, f.severity == Severity::kError ? "errors" : "warnings");
    }
  }
  std::map<std::string, long> all;
  for (const auto& [key, n] : counts_) all[key.second] += n;
  // Kinds cut short without a finding kept past those shown (warnings only counted) come last.
  for (const auto& [kind, n] : all) {
    const long shown = std::min<long>(printed[kind], kShownPerKind);
    if (n > shown && printed[kind] <= kShownPerKind) cut.emplace_back(kind, "warnings");
  }
  for (const auto& [kind, what] : cut) {
    const long shown = std::min<long>(printed[kind], kShownPerKind);
    out.push_back("... " + std::to_string(all[kind] - shown) + " more \"" + kind + "\" " + what +
                  " not shown");
  }
  return out;
}

std::string Findings::summary() const {
  if (empty()) return "no errors, no warnings";
  auto part = [&](Severity severity, int n, const char* one, const char* many) {
    std::string s = counted(n, one, many);
    if (n == 0) return s;
    s += " (";
    bool first = true;
    for (const auto& [kind, count] : counts(severity)) {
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
