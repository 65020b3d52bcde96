#include "tool/check/check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "db/format.h"
#include "db/packed.h"
#include "db/record_text.h"
#include "db/volumes.h"
#include "search/soundalike/soundalike.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/common/parallel.h"

namespace vrd::tool {
namespace {

using db::kIndexFile;
using db::kNameFile;
using db::kRecordFile;
using db::kSourceFile;
using db::kSurnameFile;

// Findings sort in this order of files; within the index file, per-surname entries come before
// the letter tables.
enum FileRank { kRecords, kSurnames, kNames, kSources, kIndex };
enum Section { kWhole, kEntries, kLetterEntries };

std::string negative_text(const char* what, std::int16_t v) {
  return std::string(what) + " " + std::to_string(v) + " is negative";
}

Place whole(FileRank rank, std::string_view file) {
  return {rank, kWhole, 0, std::string(file)};
}
Place at(FileRank rank, std::string_view file, const char* unit, long n) {
  return {rank, kEntries, n, std::string(file) + ": " + unit + " " + std::to_string(n)};
}
Place record_place(long r) {
  return at(kRecords, kRecordFile, "record", r);
}
Place surname_at(long k) {
  return at(kSurnames, kSurnameFile, "record", k);
}
Place name_at(long i) {
  return at(kNames, kNameFile, "entry", i);
}
Place source_at(long s) {
  return at(kSources, kSourceFile, "entry", s);
}
Place index_at(long k) {
  return at(kIndex, kIndexFile, "entry", k);
}
Place letter_at(int l) {
  const std::string name = l == 0 ? "0" : std::string(1, static_cast<char>('A' + l - 1));
  return {kIndex, kLetterEntries, l, std::string(kIndexFile) + ": letter " + name};
}

class Checker {
 public:
  explicit Checker(const db::DatabaseRead& read) : read_(read), db_(read.db) {}

  // The files alone, as the viewer's loading takes them: present, of whole records and lines,
  // no line longer than the viewer reads.
  CheckReport run_files() {
    check_files();
    check_long_lines();
    return counted();
  }

  CheckReport run() {
    check_files();
    check_surnames();
    check_long_lines();
    check_names();
    check_sources();
    check_records();
    if (read_.index.present && index_usable_) {
      check_first_records();
      if (usable(read_.records)) check_given_order();
      if (usable(read_.surnames)) {
        check_letters();
        check_soundalike();
      }
    }
    return counted();
  }

 private:
  CheckReport counted() {
    report_.surnames = static_cast<long>(db_.surnames.size());
    report_.names = static_cast<long>(db_.names.size());
    report_.records = static_cast<long>(db_.records.size());
    report_.sources = static_cast<long>(db_.sources.size());
    return std::move(report_);
  }
  Findings& out() { return report_.findings; }
  // A record or surname file that was read: present, and not too large for the format.
  static bool usable(const db::FileFound& f) {
    return f.present && f.size / db::kRecordSize <= static_cast<std::uintmax_t>(db::kMaxCount);
  }
  long records() const { return static_cast<long>(db_.records.size()); }
  std::size_t surnames() const { return db_.first_record.size(); }
  std::int16_t first(std::size_t k) const { return db_.first_record[k - 1]; }
  // One past the last record surname k owns.
  long end_of(std::size_t k) const { return k < surnames() ? first(k + 1) : records() + 1; }
  // ` (surname "Abel")` where the surname file gives it.
  std::string of_surname(std::size_t k) const {
    return k <= db_.surnames.size() ? " of surname " + text::quoted_cp437(db_.surnames[k - 1]) : "";
  }
  // "TAL1A.VRD: record 12 (Abbott, Ann)": the viewer shows no record numbers, so the record's
  // surname (the one the viewer's scan gives it) and given name follow, as far as the files
  // give them.
  Place record_at(long r) {
    if (owners_.empty()) {
      db::SurnameScan scan;
      const int n = static_cast<int>(surnames());
      for (long k = 1; k <= records(); ++k) {
        owners_.push_back(
            scan.owner(k, n, [&](int j) { return first(static_cast<std::size_t>(j)); }));
      }
    }
    const int owner = owners_[static_cast<std::size_t>(r - 1)];
    std::string who = owner >= 1 && static_cast<std::size_t>(owner) <= db_.surnames.size()
                          ? db_.surnames[static_cast<std::size_t>(owner - 1)]
                          : "?";
    const std::int16_t given = db_.records[static_cast<std::size_t>(r - 1)].given;
    if (given >= 1 && static_cast<std::size_t>(given) <= db_.names.size()) {
      who += ", " + db_.names[static_cast<std::size_t>(given - 1)];
    }
    Place p = record_place(r);
    p.text += " (" + text::sanitized(text::cp437_to_utf8(who)) + ")";
    return p;
  }

  // True when the index file holds the value at `offset` whole.
  bool in_index(long offset) const {
    return static_cast<std::size_t>(offset / 2) < read_.index_values;
  }

  void missing(FileRank rank, std::string_view file, const db::FileFound& f) {
    if (f.unreadable.empty()) {
      out().error(whole(rank, file), "missing file", "no such file");
    } else {
      out().error(whole(rank, file), "unreadable file", "cannot be read (" + f.unreadable + ")");
    }
  }

  // A record or surname file must be 1..32767 whole records.
  void check_random(FileRank rank, std::string_view file, const db::FileFound& f,
                    const char* what) {
    if (!f.present) return missing(rank, file, f);
    if (const std::string fault = db::record_file_fault(f.size, what); !fault.empty()) {
      out().error(whole(rank, file), "file size", fault);
    }
  }

  void check_files() {
    check_random(kRecords, kRecordFile, read_.records, "records");
    check_random(kSurnames, kSurnameFile, read_.surnames, "surnames");
    if (!read_.names.present) missing(kNames, kNameFile, read_.names);
    if (read_.name_lines > static_cast<std::size_t>(db::kMaxCount)) {
      out().error(whole(kNames, kNameFile), "file size",
                  std::to_string(read_.name_lines) + " lines: more than " +
                      std::to_string(db::kMaxCount) + " names");
    }
    if (!read_.sources.present) {
      missing(kSources, kSourceFile, read_.sources);
    } else {
      if (read_.source_lines % db::kLinesPerSource != 0) {
        out().error(whole(kSources, kSourceFile), "file size",
                    std::to_string(read_.source_lines) + " lines, not whole sources of " +
                        std::to_string(db::kLinesPerSource) + " lines");
      }
      judge_source_count(static_cast<long>(read_.source_lines / db::kLinesPerSource),
                         whole(kSources, kSourceFile), out());
    }
    if (!read_.index.present) return missing(kIndex, kIndexFile, read_.index);
    const auto base = static_cast<std::uintmax_t>(db::index_file_size(0));
    if (!read_.surnames.present && (read_.index.size < base || (read_.index.size - base) % 4)) {
      out().error(whole(kIndex, kIndexFile), "file size",
                  std::to_string(read_.index.size) + " bytes, not " + std::to_string(base) +
                      " plus 4 for each surname");
      index_usable_ = false;
      return;
    }
    const auto expected =
        static_cast<std::uintmax_t>(db::index_file_size(static_cast<long>(surnames())));
    if (read_.index.size != expected) {
      out().error(
          whole(kIndex, kIndexFile), "file size",
          std::to_string(read_.index.size) + " bytes; " + std::to_string(surnames()) +
              " surnames need " + std::to_string(expected) +
              (read_.index.size < expected ? " (the values past its end are not checked)" : ""));
    }
  }

  void check_surnames() {
    std::array<bool, db::kLetters + 1> seen{};
    int previous_letter = 0;
    for (std::size_t k = 1; k <= db_.surnames.size(); ++k) {
      const std::string& s = db_.surnames[k - 1];
      if (s.empty()) out().error(surname_at(k), "empty surname", "empty surname");
      judge_name(s, "surname", surname_at(k), out());
      if (const std::string fault = db::unstorable("surname", s, db::PackTarget::kSurname);
          !fault.empty()) {
        out().error(surname_at(k), "unwritable text", fault);
      }
      if (k > 1 && !(db_.surnames[k - 2] < s)) {
        out().error(surname_at(k), "surname order",
                    text::quoted_cp437(s) + " does not sort after record " + std::to_string(k - 1) +
                        " " + text::quoted_cp437(db_.surnames[k - 2]));
      }
      const int letter = db::letter_number(s);
      if (letter != 0 && letter != previous_letter && seen[letter]) {
        out().error(
            surname_at(k), "surname order",
            text::quoted_cp437(s) + ": letter " + s[0] + " comes again after other letters");
      }
      seen[letter] = true;
      previous_letter = letter;
    }
  }

  // A name or source line longer than the viewer takes: its stored bytes when too many to
  // decode, else its characters.
  static std::string too_long(const std::string& which, const db::LongLine& l, const char* what,
                              std::size_t max_chars) {
    const std::string length = l.chars == 0
                                   ? std::to_string(l.bytes) + " bytes (more than " +
                                         std::to_string(db::max_stored_bytes(max_chars)) + ")"
                                   : std::to_string(l.chars) + " characters";
    return which + length + "; " + what + " is at most " + std::to_string(max_chars) +
           " characters";
  }

  void check_long_lines() {
    for (const db::LongLine& l : read_.long_names) {
      out().error(name_at(static_cast<long>(l.line)), "line too long",
                  too_long("the name is ", l, "a name", db::kMaxNameChars));
    }
    for (const db::LongLine& l : read_.long_source_lines) {
      const auto source = static_cast<long>((l.line - 1) / db::kLinesPerSource + 1);
      out().error(
          source_at(source), "line too long",
          too_long("line " + std::to_string((l.line - 1) % db::kLinesPerSource + 1) + " is ", l,
                   "a source line", db::kMaxSourceLineChars));
    }
  }

  void check_names() {
    for (std::size_t i = 1; i <= db_.names.size(); ++i) {
      const std::string& n = db_.names[i - 1];
      judge_name(n, "name", name_at(i), out());
      if (const std::string fault = db::unstorable("name", n, db::PackTarget::kLine);
          !fault.empty()) {
        out().error(name_at(i), "unwritable text", fault);
      }
      if (i > 1 && !(db_.names[i - 2] < n)) {
        out().error(name_at(i), "name order",
                    text::quoted_cp437(n) + " does not sort after entry " + std::to_string(i - 1) +
                        " " + text::quoted_cp437(db_.names[i - 2]));
      }
    }
  }

  void check_sources() {
    for (std::size_t s = 1; s <= db_.sources.size(); ++s) {
      for (std::size_t l = 0; l < db::kLinesPerSource; ++l) {
        const std::string& text = db_.sources[s - 1][l];
        const std::string fault =
            db::unstorable("source line " + std::to_string(l + 1), text, db::PackTarget::kLine);
        if (!fault.empty()) out().error(source_at(static_cast<long>(s)), "unwritable text", fault);
      }
    }
  }

  void negative(const Place& at, std::int16_t v, const char* what, Findings& findings) {
    if (v < 0) {
      findings.error(at, "negative field", negative_text(what, v));
    }
  }

  void check_records() {
    for (long r = 1; r <= records(); ++r) {
      // A record's place names its surname and given name, which takes a while to make: the
      // rules judge with a bare place first, and again with the whole one only for a record they
      // find something in.
      Findings probe;
      judge_record(r, {kRecords, kEntries, r, ""}, probe);
      if (!probe.empty()) judge_record(r, record_at(r), out());
    }
  }

  void judge_record(long r, const Place& at, Findings& findings) {
    const long names = static_cast<long>(db_.names.size());
    const long sources = static_cast<long>(db_.sources.size());
    const db::EventRecord& rec = db_.records[static_cast<std::size_t>(r - 1)];
    for (const auto& [what, v] : record_fields(rec)) negative(at, v, what, findings);
    if (read_.names.present) {
      judge_name_number(rec.given, names, "given name", at, findings);
      judge_name_number(rec.second, names, "second name", at, findings);
    }
    if (rec.date < 0 || rec.event < 0) return;
    const db::DateFields d = db::split_date(rec.date);
    const db::EventFields e = db::split_event(rec.event);
    judge_date(d.day, e.month, d.year, at, findings);
    if (read_.sources.present) judge_source(e.source, sources, at, findings);
  }

  // The order of the table needs the index alone; its range needs the record count too.
  void check_first_records() {
    for (std::size_t k = 1; k <= surnames(); ++k) {
      if (!in_index(db::first_record_offset(static_cast<long>(k)))) break;
      const std::int16_t f = first(k);
      // Made only for a finding: the loop runs over every surname.
      const auto what = [&] { return "first record " + std::to_string(f) + of_surname(k); };
      if (k == 1 && f != 1) {
        out().error(index_at(1), "first-record table", what() + ", should be 1");
      } else if (k > 1 && f < first(k - 1)) {
        out().error(index_at(static_cast<long>(k)), "first-record table",
                    what() + " is below entry " + std::to_string(k - 1) + "'s " +
                        std::to_string(first(k - 1)));
      }
      if (usable(read_.records) && (f < 1 || f > records())) {
        out().error(index_at(static_cast<long>(k)), "first-record table",
                    what() + " is outside 1.." + std::to_string(records()));
      }
    }
  }

  void check_given_order() {
    for (std::size_t k = 1; k <= surnames(); ++k) {
      const long begin = std::clamp<long>(first(k), 1, records() + 1);
      const long end = std::clamp<long>(end_of(k), 1, records() + 1);
      for (long r = begin + 1; r < end; ++r) {
        const std::int16_t g = db_.records[static_cast<std::size_t>(r - 1)].given;
        const std::int16_t before = db_.records[static_cast<std::size_t>(r - 2)].given;
        if (g < before) {
          const std::string owner = k <= db_.surnames.size()
                                        ? text::quoted_cp437(db_.surnames[k - 1])
                                        : std::to_string(k);
          out().error(record_at(r), "record order",
                      "given name " + std::to_string(g) + " comes after " + std::to_string(before) +
                          " within surname " + owner);
        }
      }
    }
  }

  void check_letters() {
    const long n = static_cast<long>(surnames());
    if (!in_index(db::letter_surname_offset(n, db::kLetters))) return;
    const db::LetterTables expected = db::letter_tables(db_.surnames, db_.first_record, records());
    const std::string& last = db_.surnames.empty() ? std::string() : db_.surnames.back();
    const int last_letter =
        last.empty() || db::letter_number(last) == 0 ? -1 : db::letter_number(last);
    for (int l = 0; l <= db::kLetters; ++l) {
      const std::int16_t surname = db_.letter_surname[l], record = db_.letter_record[l];
      if (l == 0) {
        if (surname != 0 || record != 0) {
          out().error(letter_at(0), "letter table",
                      "entry 0 holds first record " + std::to_string(record) +
                          " and first surname " + std::to_string(surname) +
                          "; it is not used and should be 0");
        }
        continue;
      }
      if (surname != expected.surname[l]) {
        out().error(letter_at(l), "letter table",
                    "first surname " + std::to_string(surname) + ", should be " +
                        std::to_string(expected.surname[l]));
      }
      // Whether the letter of the last surname owns records depends on the record count.
      if (!usable(read_.records) && l == last_letter) continue;
      if (record != expected.record[l]) {
        out().error(letter_at(l), "letter table",
                    "first record " + std::to_string(record) + ", should be " +
                        std::to_string(expected.record[l]));
      }
    }
  }

  void check_soundalike() {
    const long n = static_cast<long>(surnames());
    for (std::size_t k = 1; k <= std::min(db_.surnames.size(), surnames()); ++k) {
      if (!in_index(db::soundalike_offset(n, static_cast<long>(k)))) break;
      const std::int16_t stored = db_.soundalike[k - 1];
      const std::int16_t computed = search::soundalike_code(db_.surnames[k - 1]);
      if (stored != computed) {
        out().error(index_at(static_cast<long>(k)), "sound-alike code",
                    "sound-alike code " + std::to_string(stored) + of_surname(k) + ", computed " +
                        std::to_string(computed));
      }
    }
  }

  const db::DatabaseRead& read_;
  const db::RawDatabase& db_;
  CheckReport report_;
  bool index_usable_ = true;
  std::vector<int> owners_;  // by record, its surname number, once a record is named
};

}  // namespace

std::array<std::pair<const char*, std::int16_t>, 5> record_fields(const db::EventRecord& rec) {
  return {{{"given name", rec.given},
           {"date", rec.date},
           {"second name", rec.second},
           {"event word", rec.event},
           {"extra number", rec.extra}}};
}

bool has_negative_field(const db::EventRecord& rec) {
  for (const auto& [what, v] : record_fields(rec)) {
    if (v < 0) return true;
  }
  return false;
}

std::string negative_field(const db::EventRecord& rec) {
  for (const auto& [what, v] : record_fields(rec)) {
    if (v < 0) return negative_text(what, v);
  }
  return "";
}

CheckReport check_read(const db::DatabaseRead& read) {
  return Checker(read).run();
}

namespace {

// The database read from `dir`, checked whole or, with `files_only`, as its files alone.
CheckedDatabase read_and_check(const std::string& dir, bool files_only) {
  CheckedDatabase c{db::read_files(dir), {}};
  c.report = files_only ? Checker(c.read).run_files() : check_read(c.read);
  return c;
}

}  // namespace

CheckedDatabase read_checked(const std::string& dir, ErrorKind kind, bool files_only) {
  need_folder(dir);
  CheckedDatabase c = read_and_check(dir, files_only);
  if (c.report.findings.errors() > 0) {
    const Finding f = c.report.findings.first_error();
    throw Error(kind, dir + "/" + f.place.text, f.message + " (vrdtool check lists every fault)");
  }
  return c;
}

CheckReport check_database(const std::string& dir) {
  return check_read(db::read_files(dir));
}

namespace {

// check_volume_set, keeping each volume's files and findings in `keep` when given; each volume
// checked as read_checked does with `files_only`.
CheckReport check_set(const std::string& dir, std::vector<CheckedDatabase>* keep,
                      bool files_only = false) {
  CheckReport set;
  // Volume v's findings sort after volume v - 1's, volumes.tsv's after them all.
  constexpr int kFilesPerVolume = 8;
  const db::VolumeTable table = db::read_volume_table(dir);
  const auto table_place = [&](int line) {
    return Place{kFilesPerVolume * (static_cast<int>(table.rows.size()) + 1), 0, line,
                 std::string(db::kVolumesFile) + (line > 0 ? ":" + std::to_string(line) : "")};
  };
  for (const db::VolumeFault& f : table.faults) {
    set.findings.error(table_place(f.line), "volume table", f.message);
  }
  // The volumes are read and checked at once, each on its own; their findings then in order.
  std::vector<std::optional<CheckedDatabase>> volumes(table.rows.size());
  for_each_parallel(volumes.size(), [&](std::size_t i) {
    const std::string folder = volume_folder(dir, table.rows[i]);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    volumes[i].emplace(read_and_check(folder, files_only));
  });
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const db::VolumeRow& row = table.rows[i];
    const int line = static_cast<int>(i) + 2;
    if (!volumes[i]) {
      set.findings.error(table_place(line), "missing volume",
                         "volume " + row.folder + ": no folder " + text::sanitized(row.folder));
      continue;
    }
    CheckedDatabase& c = *volumes[i];
    const db::DatabaseRead& read = c.read;
    const CheckReport& r = c.report;
    for (const Finding& f : r.findings.sorted()) {
      Place p = f.place;
      p.file += kFilesPerVolume * static_cast<int>(i);
      p.text = row.folder + "/" + p.text;
      if (f.severity == Severity::kError) {
        set.findings.error(p, f.kind, f.message);
      } else {
        set.findings.warning(p, f.kind, f.message);
      }
    }
    set.surnames += r.surnames;
    set.names += r.names;
    set.records += r.records;
    set.sources += r.sources;
    db::VolumeFacts facts{r.records, r.surnames, r.names, r.sources, "", ""};
    if (!read.db.surnames.empty()) {
      facts.first_surname = read.db.surnames.front();
      facts.last_surname = read.db.surnames.back();
    }
    for (const db::VolumeFault& f : db::volume_faults(row, facts, line)) {
      set.findings.error(table_place(f.line), "volume table", f.message);
    }
    if (keep != nullptr) keep->push_back(std::move(c));
  }
  return set;
}

}  // namespace

CheckReport check_volume_set(const std::string& dir) {
  return check_set(dir, nullptr);
}

CheckedSet read_checked_set(const std::string& dir, ErrorKind kind, bool files_only) {
  need_folder(dir);
  CheckedSet c{db::read_volume_table(dir), {}};
  const CheckReport r = check_set(dir, &c.volumes, files_only);
  if (r.findings.errors() > 0) {
    const Finding f = r.findings.first_error();
    throw Error(kind, dir + "/" + f.place.text, f.message + " (vrdtool check lists every fault)");
  }
  return c;
}

std::string volume_folder(const std::string& dir, const db::VolumeRow& row) {
  return (std::filesystem::path(dir) / row.folder).string();
}

}  // namespace vrd::tool
