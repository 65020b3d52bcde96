/*
 * Loads the files of a database folder into one Checker and compares them with each other, adding
 * a line of text to the report for each violation. Loading comes first and notes which files could
 * be read; those flags then decide which comparisons run. The surname file must be loaded before
 * the index, because its count tells where the index's tables begin. Record, surname and name
 * numbers are 1-based throughout, while the vectors holding them start at 0, hence the many "- 1"
 * subscripts.
 */
#include "tool/check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "db/error.h"
#include "db/files.h"
#include "db/format.h"
#include "db/packed.h"
#include "search/soundalike.h"
#include "tool/cp437.h"
#include "tool/record_fields.h"
#include "tool/source.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;
using db::kIndexFile;
using db::kNameFile;
using db::kRecordFile;
using db::kSourceFile;
using db::kSurnameFile;

// The file number load_lines opens. Each call makes its own db::Files, so the name and source
// files can both use it.
constexpr int kSlot = 1;

std::string in_quotes(const std::string& cp437) {
  return quoted_cp437(cp437);
}

constexpr std::string_view kUnwritable = "no source can hold it: ";

// Gives nullopt both for a path that is not a regular file and for one that cannot be opened, so
// callers report either as missing. An empty file gives an empty string instead. Binary mode keeps
// the byte count exact, which the size checks depend on.
std::optional<std::string> read_bytes(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Good for one run: the loaders append to the members and run moves the report out.
class Checker {
 public:
  explicit Checker(const std::string& dir) : dir_(dir) {}

  CheckReport run() {
    load_records();
    load_surnames();
    load_names();
    load_sources();
    load_index();
    check_surnames();
    check_names();
    check_records();
    if (index_) {
      // Needs no other file for the order of the table, so it runs whenever the index was loaded.
      check_first_records();
      if (have_records_) check_given_order();
      if (have_surnames_) {
        check_letters();
        check_soundalike();
      }
    }
    return std::move(report_);
  }

 private:
  void flag(const std::string& where, const std::string& what) {
    report_.violations.push_back(where + ": " + what);
  }
  // Surname k in quotes, or its number when the surname file is missing.
  std::string surname_name(std::size_t k) const {
    // k must be in 1..count_; with the surname file loaded, count_ equals the size of surnames_.
    return have_surnames_ ? in_quotes(surnames_[k - 1]) : std::to_string(k);
  }
  // The file is a parameter because a surname's number is also its place in the index tables.
  std::string surname_at(std::string_view file, std::size_t k) const {
    const std::string at = std::string(file) + ": surname " + std::to_string(k);
    return have_surnames_ ? at + " " + surname_name(k) : at;
  }
  std::string record_at(std::size_t r) const {
    return std::string(kRecordFile) + ": record " + std::to_string(r);
  }
  std::int16_t first(std::size_t k) const { return first_[k - 1]; }
  // One past the last record surname k owns.
  long end_of(std::size_t k) const {
    // A surname's records end where the next one's begin. The last surname has no successor, so
    // its end comes from the record count and means nothing when the record file is missing.
    return k < count_ ? first(k + 1) : static_cast<long>(records_.size()) + 1;
  }

  // The whole 10-byte records of a random-access file.
  std::optional<std::vector<db::RecordBytes>> load_random(std::string_view name) {
    std::optional<std::string> bytes = read_bytes(fs::path(dir_) / name);
    if (!bytes) {
      flag(std::string(name), "missing");
      return std::nullopt;
    }
    // A partial record at the end is reported but does not stop the load: the division below drops
    // it, so 25 bytes give two records and the last 5 bytes are ignored.
    if (bytes->size() % db::kRecordSize != 0) {
      flag(std::string(name), std::to_string(bytes->size()) + " bytes, not a whole number of " +
                                  std::to_string(db::kRecordSize) + "-byte records");
    }
    std::vector<db::RecordBytes> recs(bytes->size() / db::kRecordSize);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      std::memcpy(recs[i].data(), bytes->data() + i * db::kRecordSize, db::kRecordSize);
    }
    return recs;
  }

  // Every line of a text file, decoded, read by the same rules as the viewer's.
  std::optional<std::vector<std::string>> load_lines(std::string_view name) {
    db::Files files(dir_);
    std::vector<std::string> lines;
    // A failure part way through discards the lines already read, so the later checks see either
    // the whole file or none of it.
    try {
      files.open_text(kSlot, name);
      while (!files.at_end(kSlot)) lines.push_back(db::unpack(files.read_line(kSlot)));
    } catch (const db::FatalFileError& e) {
      flag(std::string(name), e.kind() == db::FileErrorKind::kNotFound ? "missing" : "unreadable");
      return std::nullopt;
    }
    return lines;
  }

  void load_records() {
    auto recs = load_random(kRecordFile);
    if (!recs) return;
    have_records_ = true;
    for (const db::RecordBytes& b : *recs) records_.push_back(db::EventRecord::decode(b));
    // An empty file counts as present, so it is reported here and the checks that need a record
    // count still run, with a count of 0.
    if (records_.empty()) flag(std::string(kRecordFile), "no records");
    report_.records = static_cast<long>(records_.size());
  }

  void load_surnames() {
    auto recs = load_random(kSurnameFile);
    if (!recs) return;
    have_surnames_ = true;
    for (const db::RecordBytes& b : *recs) {
      // The padding is stripped from the stored bytes before they are decoded, because it fills
      // the record and is not part of the packed text. The cast matters where char is signed: a
      // byte above 127 would otherwise compare as a negative number.
      std::string s(b.begin(), b.end());
      while (!s.empty() && static_cast<std::uint8_t>(s.back()) == db::kSurnamePad) s.pop_back();
      surnames_.push_back(db::unpack(s));
    }
    if (surnames_.empty()) flag(std::string(kSurnameFile), "no surnames");
    // Sets the count that load_index relies on to find its tables.
    count_ = surnames_.size();
    report_.surnames = static_cast<long>(count_);
  }

  void load_names() {
    auto lines = load_lines(kNameFile);
    if (!lines) return;
    // An empty name file is accepted, and then 0 is the one name number that passes
    // check_name_number.
    have_names_ = true;
    names_ = std::move(*lines);
    report_.names = static_cast<long>(names_.size());
  }

  // The lines are judged here because they are not kept; later checks need just the number of
  // sources.
  void load_sources() {
    auto lines = load_lines(kSourceFile);
    if (!lines) return;
    const std::size_t n = lines->size();
    for (std::size_t i = 1; i <= n; ++i) {
      const std::string why = why_unwritable((*lines)[i - 1], db::PackTarget::kLine);
      if (!why.empty())
        flag(std::string(kSourceFile) + ":" + std::to_string(i), std::string(kUnwritable) + why);
    }
    if (n % db::kLinesPerSource != 0) {
      flag(std::string(kSourceFile), std::to_string(n) + " lines, not whole sources of " +
                                         std::to_string(db::kLinesPerSource) + " lines");
    }
    have_sources_ = true;
    // Rounds down to whole sources: with four lines to a source, 10 lines are reported above and
    // count as 2.
    sources_ = static_cast<long>(n / db::kLinesPerSource);
    if (sources_ == 0) flag(std::string(kSourceFile), "no sources");
    if (sources_ > db::kMaxSources) {
      flag(std::string(kSourceFile), std::to_string(sources_) + " sources; at most " +
                                         std::to_string(db::kMaxSources) + " fit");
    }
    report_.sources = sources_;
  }

  void load_index() {
    std::optional<std::string> bytes = read_bytes(fs::path(dir_) / kIndexFile);
    if (!bytes) {
      flag(std::string(kIndexFile), "missing");
      return;
    }
    // Without the surname file the index's size gives the surname count.
    const auto base = static_cast<std::size_t>(db::index_file_size(0));
    // The growth from no surnames to one is the cost of a surname, so the format's sizes stay in
    // one function.
    const auto per_surname = static_cast<std::size_t>(db::index_file_size(1)) - base;
    // With no surname file the count can come from the size alone. If the size fits no count, the
    // tables cannot be located, and returning here leaves index_ false so that run skips the index
    // checks.
    if (!have_surnames_) {
      if (bytes->size() < base || (bytes->size() - base) % per_surname != 0) {
        flag(std::string(kIndexFile), std::to_string(bytes->size()) + " bytes, not " +
                                          std::to_string(base) + " plus " +
                                          std::to_string(per_surname) + " for each surname");
        return;
      }
      count_ = (bytes->size() - base) / per_surname;
    }
    const std::size_t s = count_;
    const auto expected = static_cast<std::size_t>(db::index_file_size(static_cast<int>(s)));
    // Here the count is known from elsewhere, so a wrong size is reported and the tables are still
    // read at the places that count gives.
    if (bytes->size() != expected) {
      flag(std::string(kIndexFile), std::to_string(bytes->size()) + " bytes; " + std::to_string(s) +
                                        " surnames need " + std::to_string(expected));
    }
    // Also keeps word within the buffer, as the highest value read below lies inside the expected
    // size. A longer file is not cut; its extra bytes are simply not read.
    bytes->resize(std::max(bytes->size(), expected), '\0');  // missing values read as 0
    auto word = [&](std::size_t i) {
      return db::read_le16(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 2 * i);
    };
    // The tables follow one another: first records, sound-alike codes, letter records, letter
    // surnames. With 3 surnames they start at values 0, 3, 6 and 6 + kLetters + 1. The letter
    // tables have an entry 0 ahead of "A", which is loaded but not checked.
    for (std::size_t k = 0; k < s; ++k) first_.push_back(word(k));
    for (std::size_t k = 0; k < s; ++k) sound_.push_back(word(s + k));
    for (int l = 0; l <= db::kLetters; ++l) {
      letter_record_[l] = word(2 * s + l);
      letter_surname_[l] = word(2 * s + db::kLetters + 1 + l);
    }
    index_ = true;
  }

  void check_surnames() {
    std::array<bool, db::kLetters + 1> seen{};
    int previous_letter = 0;
    for (std::size_t k = 1; k <= surnames_.size(); ++k) {
      const std::string& s = surnames_[k - 1];
      if (s.empty()) flag(surname_at(kSurnameFile, k), "empty");
      if (std::string why = why_unwritable(s, db::PackTarget::kSurname); !why.empty()) {
        flag(surname_at(kSurnameFile, k), std::string(kUnwritable) + why);
      }
      // Strictly less, so a repeated surname is reported too. std::string compares its characters
      // as unsigned, which gives code page 437 order for bytes above 127 as well.
      if (k > 1 && !(surnames_[k - 2] < s)) {
        flag(surname_at(kSurnameFile, k), "does not sort after surname " + std::to_string(k - 1) +
                                              " " + in_quotes(surnames_[k - 2]));
      }
      int letter = !s.empty() && s[0] >= 'A' && s[0] <= 'Z' ? s[0] - 'A' + 1 : 0;
      // The letter tables hold one start per letter, so a letter's surnames must stand together.
      // In the order A, B, A the third is reported; another A right after it is not, since the
      // previous letter then matches. A surname that starts with no letter counts as 0 and also
      // ends a run.
      if (letter != 0 && letter != previous_letter && seen[letter]) {
        flag(surname_at(kSurnameFile, k),
             std::string("letter ") + s[0] + " comes again after other letters");
      }
      seen[letter] = true;
      previous_letter = letter;
    }
  }

  void check_names() {
    for (std::size_t i = 1; i <= names_.size(); ++i) {
      const std::string why = why_unwritable(names_[i - 1], db::PackTarget::kLine);
      if (!why.empty()) {
        flag(std::string(kNameFile) + ":" + std::to_string(i),
             in_quotes(names_[i - 1]) + ": " + std::string(kUnwritable) + why);
      }
    }
    // A separate loop, so the order violations follow those about unwritable text.
    for (std::size_t i = 2; i <= names_.size(); ++i) {
      if (!(names_[i - 2] < names_[i - 1])) {
        flag(std::string(kNameFile) + ":" + std::to_string(i),
             in_quotes(names_[i - 1]) + " does not sort after line " + std::to_string(i - 1) + " " +
                 in_quotes(names_[i - 2]));
      }
    }
  }

  // 0 passes, as it means no name. The upper limit is known only from the name file, so nothing is
  // tested without it.
  void check_name_number(std::size_t r, std::int16_t n, const char* what) {
    if (have_names_ && (n < 0 || static_cast<std::size_t>(n) > names_.size())) {
      flag(record_at(r), std::string(what) + " " + std::to_string(n) + " outside 0.." +
                             std::to_string(names_.size()));
    }
  }

  void check_records() {
    for (std::size_t r = 1; r <= records_.size(); ++r) {
      const db::EventRecord& rec = records_[r - 1];
      check_name_number(r, rec.given, "given name");
      check_name_number(r, rec.second, "second name");
      if (rec.extra < 0)
        flag(record_at(r), "extra number " + std::to_string(rec.extra) + " is negative");
      const DateFields d = split_date(rec.date);
      const EventFields e = split_event(rec.event);
      if (rec.date < 0) flag(record_at(r), "date " + std::to_string(rec.date) + " is negative");
      // The month and source are split from this word and would be meaningless, so the rest of the
      // record is skipped. A negative date is less of an obstacle: the month and source can still
      // be checked.
      if (rec.event < 0) {
        flag(record_at(r), "event word " + std::to_string(rec.event) + " is negative");
        continue;
      }
      if (d.day > kMaxDay) flag(record_at(r), "day " + std::to_string(d.day) + " outside 0..31");
      if (e.month > kMaxMonth) {
        // Reached only with a month in range, so days_in_month gets a real month. Day or month 0
        // passes. The year matters for February: day 29 is accepted or reported depending on it.
        flag(record_at(r), "month " + std::to_string(e.month) + " outside 0..12");
      } else if (rec.date >= 0 && e.month > 0 && d.day <= kMaxDay &&
                 d.day > days_in_month(e.month, d.year)) {
        flag(record_at(r), "day " + std::to_string(d.day) + " does not exist in month " +
                               std::to_string(e.month) + " of " + std::to_string(d.year));
      }
      // The viewer keeps the titles of the first 25 sources only.
      const long cited = std::min<long>(sources_, db::kMaxSources);
      // Source 0 passes. With 30 sources in the file, a record citing source 27 is reported
      // although its lines exist.
      if (have_sources_ && e.source > cited) {
        flag(record_at(r), "source " + std::to_string(e.source) + " beyond the " +
                               std::to_string(cited) + " sources");
      }
    }
  }

  // The order of the table needs the index alone; its range needs the record count too.
  void check_first_records() {
    const long records = static_cast<long>(records_.size());
    for (std::size_t k = 1; k <= count_; ++k) {
      const std::int16_t f = first(k);
      // Records are numbered from 1 and the first surname's run opens the table, even when that
      // run is empty.
      if (k == 1 && f != 1) {
        // Equal neighbours are allowed: they mean the earlier surname owns no records.
        flag(surname_at(kIndexFile, k), "first record " + std::to_string(f) + ", should be 1");
      } else if (k > 1 && f < first(k - 1)) {
        flag(surname_at(kIndexFile, k), "first record " + std::to_string(f) + " below surname " +
                                            std::to_string(k - 1) + "'s " +
                                            std::to_string(first(k - 1)));
      }
      // The limit is the record count itself, not one more, so a last surname without records is
      // caught: with 10 records its entry would be 11. One entry can be reported both here and
      // above.
      if (have_records_ && (f < 1 || f > records)) {
        flag(surname_at(kIndexFile, k),
             "first record " + std::to_string(f) + " outside 1.." + std::to_string(records));
      }
    }
  }

  void check_given_order() {
    const long records = static_cast<long>(records_.size());
    for (std::size_t k = 1; k <= count_; ++k) {
      // The entries may be wrong, and check_first_records reports that without correcting them.
      // Clamping keeps the subscripts below inside records_, and a run whose end is not past its
      // beginning gives no passes.
      const long begin = std::clamp<long>(first(k), 1, records + 1);
      const long end = std::clamp<long>(end_of(k), 1, records + 1);
      // Starts at the second record, since each is compared with the one before it: a run of 5..7
      // compares 6 with 5 and 7 with 6. Equal given names are fine.
      for (long r = begin + 1; r < end; ++r) {
        const std::int16_t g = records_[r - 1].given, before = records_[r - 2].given;
        if (g < before) {
          flag(record_at(r), "given name " + std::to_string(g) + " comes after " +
                                 std::to_string(before) + " within surname " + surname_name(k));
        }
      }
    }
  }

  void check_letters() {
    for (int l = 1; l <= db::kLetters; ++l) {
      const char c = static_cast<char>('A' + l - 1);
      // 0 means the letter has no surnames, which is also the value the index should then hold.
      std::size_t first_k = 0, last_k = 0;
      for (std::size_t k = 1; k <= surnames_.size(); ++k) {
        if (surnames_[k - 1].starts_with(c)) {
          if (first_k == 0) first_k = k;
          last_k = k;
        }
      }
      const std::string where = std::string(kIndexFile) + ": letter " + c;
      if (letter_surname_[l] != static_cast<long>(first_k)) {
        flag(where, "first surname " + std::to_string(letter_surname_[l]) + ", should be " +
                        std::to_string(first_k));
      }
      // The letter's first record, 0 when its surnames own none. Whether the letter of the last
      // surname owns any depends on the record count.
      if (first_k != 0 && last_k == count_ && !have_records_) continue;
      // Measures from the start of the letter's first surname to the end of its last, so empty
      // runs between them do not matter: a start of 7 and an end of 7 mean no records, and 0 is
      // expected. The test of first_k comes first because first(0) would read before the table.
      const bool owns = first_k != 0 && end_of(last_k) > first(first_k);
      const long expected = owns ? first(first_k) : 0;
      if (letter_record_[l] != expected) {
        flag(where, "first record " + std::to_string(letter_record_[l]) + ", should be " +
                        std::to_string(expected));
      }
    }
  }

  // Runs only with the surname file loaded, when sound_ has one entry for each surname. Codes are
  // recomputed with the function that build_database uses.
  void check_soundalike() {
    for (std::size_t k = 1; k <= surnames_.size(); ++k) {
      const std::int16_t computed = search::soundalike_code(surnames_[k - 1]);
      if (sound_[k - 1] != computed) {
        flag(surname_at(kIndexFile, k), "sound-alike code " + std::to_string(sound_[k - 1]) +
                                            ", computed " + std::to_string(computed));
      }
    }
  }

  std::string dir_;
  CheckReport report_;
  std::vector<db::EventRecord> records_;
  std::vector<std::string> surnames_;  // decoded
  std::vector<std::string> names_;     // decoded
  long sources_ = 0;
  std::size_t count_ = 0;  // surnames: the surname file's, else as the index file's size gives
  // These tell a missing file from an empty one, which the vector sizes alone cannot do.
  bool have_records_ = false, have_surnames_ = false, have_names_ = false, have_sources_ = false;
  // Set once load_index has filled the tables; until then first_ and sound_ must not be indexed.
  bool index_ = false;
  // One entry per surname, surname k at k - 1, each count_ long.
  std::vector<std::int16_t> first_, sound_;
  // Indexed by letter number directly, with "A" at 1.
  std::array<std::int16_t, db::kLetters + 1> letter_record_{}, letter_surname_{};
};

}  // namespace

CheckReport check_database(const std::string& dir) {
  return Checker(dir).run();
}

}  // namespace vrd::tool
