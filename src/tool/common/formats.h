// The names of the outside formats vrdtool writes and reads, spelled here once: export's and
// import's format tables name their rows by them.
#pragma once

#include <string>
#include <string_view>

namespace vrd::tool {

inline constexpr std::string_view kGedcomFormat = "gedcom";
inline constexpr std::string_view kCsvFormat = "csv";

// "gedcom|csv" or "gedcom or csv" of a format table's rows, in table order.
template <typename Row, std::size_t N>
std::string format_names(const Row (&rows)[N], std::string_view between) {
  std::string out;
  for (const Row& r : rows) out += (out.empty() ? "" : std::string(between)) + std::string(r.name);
  return out;
}

}  // namespace vrd::tool
