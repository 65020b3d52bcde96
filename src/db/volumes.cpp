#include "db/volumes.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "db/format.h"
#include "text/cp437.h"

namespace vrd::db {
namespace {

constexpr int kFields = 9;

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

bool read_count(std::string_view field, long& out) {
  if (field.empty()) return false;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size() && out >= 0;
}

std::string utf8(const std::string& cp437) {
  return text::cp437_to_utf8(cp437);
}

std::string quoted(const std::string& cp437) {
  return "\"" + utf8(cp437) + "\"";
}

// The surname and given name of one end of a range, for messages.
std::string end_text(const std::string& surname, const std::string& given) {
  return given.empty() ? quoted(surname) : quoted(surname) + " " + quoted(given);
}

}  // namespace

bool is_volume_set(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(dir) / kVolumesFile, ec);
}

VolumeTable parse_volume_table(std::string_view text) {
  VolumeTable t;
  int line_no = 0;
  bool header = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::exchange(header, false)) {
      if (line != kVolumesHeader) {
        t.faults.push_back({line_no, "the first line is not the header of a volume table"});
      }
      continue;
    }
    const std::vector<std::string_view> f = split_tabs(line);
    if (f.size() != kFields) {
      t.faults.push_back(
          {line_no, std::to_string(f.size()) + " fields; a volume has " + std::to_string(kFields)});
      continue;
    }
    VolumeRow row;
    row.folder = std::string(f[0]);
    std::string why;
    std::string* texts[] = {&row.first_surname, &row.first_given, &row.last_surname,
                            &row.last_given};
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
      const std::optional<std::string> cp437 = text::utf8_to_cp437(f[1 + i], why);
      if (!cp437) {
        t.faults.push_back({line_no, "field " + std::to_string(2 + i) + ": " + why});
        ok = false;
      } else {
        *texts[i] = *cp437;
      }
    }
    long* counts[] = {&row.records, &row.surnames, &row.names, &row.sources};
    for (int i = 0; i < 4 && ok; ++i) {
      if (!read_count(f[5 + i], *counts[i])) {
        t.faults.push_back({line_no, "field " + std::to_string(6 + i) + " \"" +
                                         std::string(f[5 + i]) + "\" is not a count"});
        ok = false;
      }
    }
    if (ok) t.rows.push_back(std::move(row));
  }
  if (!t.faults.empty()) return t;
  t.faults = volume_table_faults(t.rows);
  return t;
}

VolumeTable read_volume_table(const std::string& dir) {
  const std::filesystem::path path = std::filesystem::path(dir) / kVolumesFile;
  std::error_code ec;
  VolumeTable t;
  if (!std::filesystem::is_regular_file(path, ec)) {
    t.faults.push_back({0, std::filesystem::exists(path, ec) ? "not a regular file" : "missing"});
    return t;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxVolumesFileBytes) {
    t.faults.push_back(
        {0, ec ? ec.message() : std::to_string(size) + " bytes, more than a volume table holds"});
    return t;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    t.faults.push_back({0, std::string("cannot be read: ") + std::strerror(errno)});
    return t;
  }
  return parse_volume_table(bytes);
}

std::string format_volume_table(const std::vector<VolumeRow>& rows) {
  std::string out(kVolumesHeader);
  out += '\n';
  for (const VolumeRow& r : rows) {
    for (const std::string* s :
         {&r.folder, &r.first_surname, &r.first_given, &r.last_surname, &r.last_given}) {
      out += s == &r.folder ? *s : utf8(*s);
      out += '\t';
    }
    out += std::to_string(r.records) + '\t' + std::to_string(r.surnames) + '\t' +
           std::to_string(r.names) + '\t' + std::to_string(r.sources) + '\n';
  }
  return out;
}

bool continues_surname(const std::vector<VolumeRow>& rows, std::size_t i) {
  return i > 0 && i < rows.size() && rows[i].first_surname == rows[i - 1].last_surname;
}

std::vector<VolumeFault> volume_table_faults(const std::vector<VolumeRow>& rows) {
  std::vector<VolumeFault> faults;
  if (rows.empty()) faults.push_back({0, "no volumes"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const VolumeRow& r = rows[i];
    const int line = static_cast<int>(i) + 2;
    if (r.folder != std::to_string(i + 1)) {
      faults.push_back({line, "folder \"" + r.folder + "\"; volume " + std::to_string(i + 1) +
                                  " is in folder \"" + std::to_string(i + 1) + "\""});
    }
    if (r.last_surname < r.first_surname) {
      faults.push_back({line, "the range ends at " + quoted(r.last_surname) +
                                  ", before its first surname " + quoted(r.first_surname)});
    }
    const bool split_before = continues_surname(rows, i);
    const bool split_after = continues_surname(rows, i + 1);
    if (!split_before && !r.first_given.empty()) {
      faults.push_back({line,
                        "a first given name, but the first surname does not continue "
                        "the volume before"});
    }
    if (!split_after && !r.last_given.empty()) {
      faults.push_back({line,
                        "a last given name, but the last surname does not continue in "
                        "the next volume"});
    }
    if (i == 0) continue;
    const VolumeRow& p = rows[i - 1];
    if (r.first_surname < p.last_surname || (split_before && r.first_given < p.last_given)) {
      faults.push_back({line, "the range starts at " + end_text(r.first_surname, r.first_given) +
                                  ", before the end of volume " + std::to_string(i) + "'s " +
                                  end_text(p.last_surname, p.last_given)});
    }
  }
  return faults;
}

std::vector<VolumeFault> volume_faults(const VolumeRow& row, const VolumeFacts& facts, int line) {
  std::vector<VolumeFault> faults;
  const struct {
    const char* what;
    long table, files;
  } counts[] = {{"records", row.records, facts.records},
                {"surnames", row.surnames, facts.surnames},
                {"names", row.names, facts.names},
                {"sources", row.sources, facts.sources}};
  for (const auto& c : counts) {
    if (c.table != c.files) {
      faults.push_back({line, "volume " + row.folder + " holds " + std::to_string(c.files) + " " +
                                  c.what + ", the table says " + std::to_string(c.table)});
    }
  }
  if (facts.first_surname < row.first_surname) {
    faults.push_back({line, "volume " + row.folder + "'s first surname " +
                                quoted(facts.first_surname) + " is before its range's " +
                                quoted(row.first_surname)});
  }
  if (row.last_surname < facts.last_surname) {
    faults.push_back({line, "volume " + row.folder + "'s last surname " +
                                quoted(facts.last_surname) + " is after its range's " +
                                quoted(row.last_surname)});
  }
  return faults;
}

}  // namespace vrd::db
