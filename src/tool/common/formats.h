// The names of the outside formats vrdtool writes and reads, spelled here once: export's and
// import's format tables name their rows by them. A command's formats are the names of its
// format table, which its command row holds; the command line checks --format against them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vrd::tool {

inline constexpr std::string_view kGedcomFormat = "gedcom";
inline constexpr std::string_view kCsvFormat = "csv";

// The names of a format table's rows, in table order, for its command row.
template <typename Row, std::size_t N>
constexpr std::array<std::string_view, N> format_names(const Row (&rows)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = rows[i].name;
  return names;
}

// "text, csv or json": the names for a message.
inline std::string format_list(std::span<const std::string_view> names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

// "text|csv|json": the names for a usage line.
inline std::string format_choices(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : "|") + std::string(n);
  return out;
}

// The row of `rows` named `name`; the command line has checked that there is one.
template <typename Row, std::size_t N>
const Row& format_named(const Row (&rows)[N], std::string_view name) {
  for (const Row& r : rows) {
    if (r.name == name) return r;
  }
  return rows[0];
}

}  // namespace vrd::tool
