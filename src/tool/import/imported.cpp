#include "tool/import/imported.h"

#include <algorithm>

#include "db/packed.h"
#include "text/cp437.h"
#include "text/quote.h"

namespace vrd::tool {

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t") + 1 - first));
}

std::string fit_surname(const std::string& cp437, const std::string& written, const Place& at,
                        Findings& findings) {
  if (db::pack(cp437, db::PackTarget::kSurname).ok) return cp437;
  // A packed byte stands for at most three characters, so no longer start can fit.
  std::string cut = cp437.substr(0, 3 * db::kSurnameSize + 1);
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (db::pack(cut, db::PackTarget::kSurname).ok) break;
  }
  if (cut.empty()) {  // nothing but blanks (control characters become blanks): no surname at all
    findings.warning(at, "surname cut",
                     "surname " + text::quoted(written) + " holds nothing a surname record can " +
                         "keep; filed under " + std::string(kNoSurname));
    return std::string(kNoSurname);
  }
  findings.warning(at, "surname cut",
                   "surname " + text::quoted(written) + " is cut to " + text::quoted_cp437(cut) +
                       ", the longest start of it that fits the 10-byte surname record");
  return cut;
}

std::string fit_text(const std::string& cp437, std::size_t limit, const char* what, const Place& at,
                     Findings& findings) {
  if (cp437.size() <= limit) return cp437;
  std::string cut = cp437.substr(0, limit);
  findings.warning(at, "text cut",
                   std::string(what) + " of " + std::to_string(cp437.size()) +
                       " characters cut to " + std::to_string(limit) + ": " +
                       text::quoted_cp437(cp437.substr(0, 60)) + "...");
  return cut;
}

Place input_place(const std::string& label, int line) {
  return source_place(kEventsRank, label, line);
}

std::vector<std::size_t> source_order(const std::vector<long>& cites,
                                      const std::vector<int>& lines) {
  std::vector<std::size_t> order(cites.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cites[a] != cites[b] ? cites[a] > cites[b] : lines[a] < lines[b];
  });
  return order;
}

}  // namespace vrd::tool
