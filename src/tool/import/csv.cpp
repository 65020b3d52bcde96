#include "tool/import/csv.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "db/events.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/common/command.h"
#include "tool/export/csv.h"
#include "tool/import/charset.h"
#include "tool/import/gramps_csv.h"
#include "tool/import/names.h"
#include "tool/import/sheet.h"

namespace vrd::tool {
namespace {

enum class Field {
  kSurname,
  kGiven,
  kEvent,
  kDate,
  kDay,
  kMonth,
  kYear,
  kSecond,
  kExtra,
  kSource,
  kSourceTitle,
  kTitle,      // a register, parish or place: the source title when no source column is given
  kEventDate,  // a date that implies its event
};

struct ColumnName {
  std::string_view name;
  Field field;
  int code = 0;  // the event of a kEventDate column
};

// The header names of each column, compared by column_key; the first of a field is its name in
// messages. A title column earlier in the table wins over a later one.
constexpr ColumnName kColumnNames[] = {
    {"surname", Field::kSurname},
    {"last name", Field::kSurname},
    {"family name", Field::kSurname},
    {"nachname", Field::kSurname},
    {"nom", Field::kSurname},
    {"given", Field::kGiven},
    {"given name", Field::kGiven},
    {"given names", Field::kGiven},
    {"first name", Field::kGiven},
    {"first names", Field::kGiven},
    {"forename", Field::kGiven},
    {"forenames", Field::kGiven},
    {"christian name", Field::kGiven},
    {"vorname", Field::kGiven},
    {"prénom", Field::kGiven},
    {"prenom", Field::kGiven},
    {"event", Field::kEvent},
    {"type", Field::kEvent},
    {"event type", Field::kEvent},
    {"date", Field::kDate},
    {"day", Field::kDay},
    {"month", Field::kMonth},
    {"year", Field::kYear},
    {"second name", Field::kSecond},
    {"second", Field::kSecond},
    {"spouse", Field::kSecond},
    {"father", Field::kSecond},
    {"mother", Field::kSecond},
    {"other name", Field::kSecond},
    {"extra", Field::kExtra},
    {"number", Field::kExtra},
    {"age", Field::kExtra},
    {"source", Field::kSource},
    {"source title", Field::kSourceTitle},
    {"register", Field::kTitle},
    {"parish", Field::kTitle},
    {"place", Field::kTitle},
    {"born", Field::kEventDate, 2},
    {"birth date", Field::kEventDate, 2},
    {"baptised", Field::kEventDate, 2},
    {"baptized", Field::kEventDate, 2},
    {"baptism date", Field::kEventDate, 2},
    {"christened", Field::kEventDate, 2},
    {"married", Field::kEventDate, 1},
    {"marriage date", Field::kEventDate, 1},
    {"died", Field::kEventDate, 4},
    {"death date", Field::kEventDate, 4},
    {"buried", Field::kEventDate, 4},
    {"burial date", Field::kEventDate, 4},
};

const ColumnName* column_named(std::string_view header) {
  const std::string key = column_key(header);
  for (const ColumnName& c : kColumnNames) {
    if (column_key(c.name) == key) return &c;
  }
  return nullptr;
}

// "surname, last name, family name, nachname or nom": the names of the fields given.
std::string names_of(std::initializer_list<Field> fields) {
  std::vector<std::string_view> names;
  for (const ColumnName& c : kColumnNames) {
    for (Field f : fields) {
      if (c.field == f) names.push_back(c.name);
    }
  }
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    s += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    s += names[i];
  }
  return s;
}

struct LineError {
  std::string kind, message;
};

constexpr int kAny = std::numeric_limits<int>::max();
// The highest volume our export of a volume set can name: five digits, as in its GEDCOM
// cross-references.
constexpr int kMaxVolume = 99999;

bool is_number(std::string_view t) {
  return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
}

int number(const std::string& cell, const char* what, int lo, int hi) {
  const std::string t = trimmed(cell);
  if (t.empty()) return 0;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) {
    throw LineError{"bad number", std::string(what) + " " + text::quoted(t) + " is not a number"};
  }
  if (v < lo || v > hi) {
    throw LineError{"out of range", std::string(what) + " " + t + " is outside " +
                                        std::to_string(lo) + ".." + std::to_string(hi)};
  }
  return v;
}

int month_cell(const std::string& cell) {
  const std::string t = trimmed(cell);
  if (t.empty() || is_number(t)) return number(t, "month", -kAny, kAny);
  const int m = month_named(t);
  if (m == 0) {
    throw LineError{"bad number",
                    "month " + text::quoted(t) + " is neither a number nor a month name"};
  }
  return m;
}

// "b", "Baptism", "married." as the event code; an empty cell is the record without a letter.
int event_cell(const std::string& cell) {
  const std::string t = trimmed(cell);
  if (t.empty()) return 0;
  const int code = db::event_code_named(t);
  if (code >= 0) return code;
  throw LineError{"unknown event", "unknown event " + text::quoted(t) + ": use a letter (" +
                                       db::event_letters_text() + ") or a word (" +
                                       db::event_words_text() + ")"};
}

// The columns of a header: which cell each field is read from, the event date columns, and the
// cells no field reads.
struct Columns {
  std::map<Field, std::size_t> at;
  std::vector<std::pair<std::size_t, int>> event_dates;  // cell, event code
  std::vector<std::size_t> unread;
  std::vector<std::string> found;  // every header cell, as written

  std::optional<std::size_t> of(Field f) const {
    auto it = at.find(f);
    return it == at.end() ? std::nullopt : std::optional(it->second);
  }
};

Columns columns_of(const std::vector<std::string>& header) {
  Columns c;
  for (std::size_t k = 0; k < header.size(); ++k) {
    c.found.push_back(trimmed(header[k]));
    const ColumnName* n = column_named(header[k]);
    if (n == nullptr) {
      c.unread.push_back(k);
    } else if (n->field == Field::kEventDate) {
      c.event_dates.emplace_back(k, n->code);
    } else if (n->field == Field::kTitle && c.at.contains(Field::kTitle)) {
      // The earlier name of the table wins: register over parish over place.
      const ColumnName* held = column_named(header[c.at[Field::kTitle]]);
      if (n < held) {
        c.unread.push_back(c.at[Field::kTitle]);
        c.at[Field::kTitle] = k;
      } else {
        c.unread.push_back(k);
      }
    } else if (!c.at.try_emplace(n->field, k).second) {
      c.unread.push_back(k);  // a second column of the same field
    }
  }
  return c;
}

std::string listed(const std::vector<std::string>& found) {
  std::string s;
  for (const std::string& f : found) s += (s.empty() ? "" : ", ") + text::quoted(f, 40);
  return s.empty() ? "nothing" : s;
}

class SheetReader {
 public:
  SheetReader(Imported& out, std::vector<SheetRow>& rows, const std::string& label,
              const std::optional<std::string>& sources, const std::string& sources_label,
              ImportReport& report, ImportNames& names, const DateOptions& dates)
      : out_(out),
        rows_(rows),
        label_(label),
        sources_(sources),
        report_(report),
        findings_(report.findings()),
        names_(names),
        dates_(dates) {
    if (sources_) {
      Source parsed =
          parse_source({"", *sources_, ""}, SourceLabels{"", sources_label, ""}, findings_);
      given_sources_ = std::move(parsed.sources);
    }
  }

  // False when the header names no column of a sheet at all.
  // `set`: the header is our export of a volume set's, whose first column is the volume.
  bool read(bool ours, bool set, bool told) {
    cols_ = columns_of(rows_[0].cells);
    ours_ = ours;
    set_ = set;
    const bool surname = cols_.of(Field::kSurname).has_value();
    const bool date =
        cols_.of(Field::kYear) || cols_.of(Field::kDate) || !cols_.event_dates.empty();
    if (cols_.at.empty() && cols_.event_dates.empty() && !told) return false;
    if (!surname || !date) {
      std::string missing = !surname && !date ? "no surname column and no year or date column"
                            : !surname        ? "no surname column"
                                              : "no year or date column";
      std::string expected;
      if (!surname) expected += "; a surname column is headed " + names_of({Field::kSurname});
      if (!date) {
        expected += "; a date column is headed " +
                    names_of({Field::kYear, Field::kDate, Field::kEventDate});
      }
      throw Error(ErrorKind::kData, label_,
                  "a sheet with " + missing + ": the header has " + listed(cols_.found) + expected);
    }
    choose_sources();
    for (std::size_t i = 1; i < rows_.size(); ++i) read_row(rows_[i]);
    finish();
    return true;
  }

 private:
  std::string cell(const SheetRow& r, std::optional<std::size_t> k) const {
    if (!k || *k >= r.cells.size()) return "";
    std::string c = r.cells[*k];
    // Our export guards cells that a spreadsheet would take for a formula with one "'".
    if (ours_ && c.size() >= 2 && c[0] == '\'' &&
        std::string_view("=+-@'").find(c[1]) != std::string_view::npos) {
      c.erase(0, 1);
    }
    return c;
  }
  std::string cell(const SheetRow& r, Field f) const { return cell(r, cols_.of(f)); }

  void not_read(std::optional<std::size_t> k) {
    if (k) cols_.unread.push_back(*k);
  }

  // Source numbers (the source column holds only numbers 1..99, or --sources numbers them), or
  // titles: of the source column, else of the source title column, else of a register, parish
  // or place column.
  void choose_sources() {
    const std::optional<std::size_t> source = cols_.of(Field::kSource);
    numbered_ = source.has_value() && sources_.has_value();
    if (source && !numbered_) {
      numbered_ = true;
      for (std::size_t i = 1; i < rows_.size() && numbered_; ++i) {
        const std::string t = trimmed(cell(rows_[i], source));
        int v = 0;
        numbered_ = t.empty() ||
                    (is_number(t) &&
                     std::from_chars(t.data(), t.data() + t.size(), v).ptr == t.data() + t.size() &&
                     v >= 1 && v <= db::kMaxCitedSource);
      }
    }
    // Our export of a set numbers each volume's sources; titles instead make it a plain sheet.
    set_ = set_ && numbered_;
    if (numbered_) {
      title_column_ = sources_ ? std::nullopt : cols_.of(Field::kSourceTitle);
      if (sources_) not_read(cols_.of(Field::kSourceTitle));
      not_read(cols_.of(Field::kTitle));
    } else if (source) {
      title_column_ = source;
      not_read(cols_.of(Field::kSourceTitle));
      not_read(cols_.of(Field::kTitle));
    } else if (cols_.of(Field::kSourceTitle)) {
      title_column_ = cols_.of(Field::kSourceTitle);
      not_read(cols_.of(Field::kTitle));
    } else {
      title_column_ = cols_.of(Field::kTitle);
    }
  }

  struct Dated {
    int day = 0, month = 0, year = 0, code = 0;
  };

  // The date of the row's own record: day, month and year when the year is given, else the date
  // column; nullopt when the row has neither.
  std::optional<Dated> own_date(const SheetRow& r, const Place& at, bool& failed) {
    Dated d;
    d.code = event_cell(cell(r, Field::kEvent));
    if (!trimmed(cell(r, Field::kYear)).empty()) {
      d.day = number(cell(r, Field::kDay), "day", -kAny, kAny);
      d.month = month_cell(cell(r, Field::kMonth));
      d.year = number(cell(r, Field::kYear), "year", db::kMinYear, db::kMaxYear);
      return d;
    }
    const std::string text = trimmed(cell(r, Field::kDate));
    if (text.empty()) return std::nullopt;
    if (!date_of(text, at, d)) {
      failed = true;
      return std::nullopt;
    }
    return d;
  }

  bool date_of(const std::string& text, const Place& at, Dated& d) {
    const DateRead read = read_sheet_date(text, dates_);
    if (!read.usable) {
      const bool unreadable =
          read.skipped == "unreadable date" || read.skipped == "day 0 or past 31";
      report_.add(unreadable ? ReportKind::kUnreadableDate : ReportKind::kEventSkipped, at,
                  "date " + text::quoted(text) + " skipped: " + read.skipped, read.skipped);
      return false;
    }
    for (const std::string& q : read.dropped) {
      report_.add(ReportKind::kQualifierDropped, at, "date " + text::quoted(text), q);
    }
    for (const std::string& how : read.read_as) {
      report_.add(ReportKind::kDateReadAs, at, "date " + text::quoted(text), how);
    }
    d.day = read.day;
    d.month = read.month;
    d.year = read.year;
    return true;
  }

  void read_row(const SheetRow& r) {
    const Place at = input_place(label_, r.line);
    ++out_.rows;
    try {
      if (r.open_quote > 0) {
        throw LineError{"unterminated quote", "the quote opened on line " +
                                                  std::to_string(r.open_quote) +
                                                  " is not closed before the end of the file"};
      }
      if (r.too_long()) {
        throw LineError{"row too long", "row of " + std::to_string(r.bytes) + " bytes; at most " +
                                            std::to_string(kMaxRowBytes) + " are read"};
      }
      int volume = 0;
      if (set_) {
        volume = number(cell(r, std::optional<std::size_t>(0)), "volume", 1, kMaxVolume);
        if (volume == 0) throw LineError{"missing field", "volume missing"};
      }
      const std::string written = cell(r, Field::kSurname);
      const std::string surname = names_.surname(written, at);
      if (surname.empty()) throw LineError{"empty surname", "empty surname"};
      const std::string given = names_.given(cell(r, Field::kGiven), at);
      const std::string second = names_.given(cell(r, Field::kSecond), at);
      // An extra number, day or month as written: what the fields cannot hold is left out when
      // the row is fitted.
      const int extra = number(cell(r, Field::kExtra), "extra number", -kAny, kAny);
      int source = 0, title = -1;
      if (numbered_) {
        source = number(cell(r, Field::kSource), "source", 0, db::kMaxCitedSource);
        if (!sources_) title_of(volume, source, r, at);
      } else if (title_column_) {
        title = titles_.cite(names_.text(trimmed(cell(r, title_column_))), r.line);
      }

      std::vector<Dated> dates;
      bool failed = false;
      if (std::optional<Dated> d = own_date(r, at, failed)) dates.push_back(*d);
      for (const auto& [k, code] : cols_.event_dates) {
        const std::string text = trimmed(cell(r, k));
        Dated d;
        d.code = code;
        if (text.empty()) continue;
        if (date_of(text, at, d)) {
          dates.push_back(d);
        } else {
          failed = true;
        }
      }
      if (dates.empty() && !failed) {
        const bool year_only =
            cols_.of(Field::kYear) && !cols_.of(Field::kDate) && cols_.event_dates.empty();
        throw LineError{"missing field", year_only ? "year missing" : "no date"};
      }
      for (const Dated& d : dates) {
        EventRow e;
        e.line = r.line;
        e.has_event = true;
        e.surname = surname;
        e.given = {!given.empty(), given, 0};
        e.second = {!second.empty(), second, 0};
        e.day = d.day;
        e.month = d.month;
        e.year = d.year;
        e.event = d.code;
        e.extra = extra;
        e.source = source;
        fitter_.fit(e, report_, trimmed(written));
        judge_date(e.day, e.month, e.year, at, findings_);
        if (sources_) {
          judge_source(e.source, static_cast<long>(given_sources_.size()), at, findings_);
        }
        out_.source.rows.push_back(std::move(e));
        cited_.push_back(title);
        if (set_) row_volume_.push_back(volume);
        highest_.try_emplace(volume, 0);
      }
    } catch (const LineError& e) {
      report_.add(ReportKind::kRowSkipped, at, "row skipped: " + e.message, e.kind);
    }
  }

  // "7", or "2:7" for source 7 of volume 2 of a set.
  std::string source_name(int volume, int source) const {
    return (set_ ? std::to_string(volume) + ":" : "") + std::to_string(source);
  }

  void title_of(int volume, int source, const SheetRow& r, const Place& at) {
    if (source == 0) return;
    const std::string title = names_.text(cell(r, title_column_));
    auto [it, fresh] = numbered_titles_.try_emplace({volume, source}, title, r.line);
    if (!fresh && it->second.first.empty() && !title.empty()) {
      it->second = {title, r.line};
    } else if (!fresh && !title.empty() && title != it->second.first) {
      report_.add(ReportKind::kConflictingTitle, at,
                  "source " + source_name(volume, source) + " is titled " +
                      text::quoted_cp437(title) + " here but " +
                      text::quoted_cp437(it->second.first) + " on line " +
                      std::to_string(it->second.second) + "; the first is kept");
    }
    int& highest = highest_[volume];
    highest = std::max(highest, source);
  }

  void finish() {
    std::sort(cols_.unread.begin(), cols_.unread.end());
    for (std::size_t k : cols_.unread) {
      if (ours_) break;  // our export's record column is the order, which the rows keep
      long values = 0;
      int first_line = rows_[0].line;
      std::string first;
      for (std::size_t i = 1; i < rows_.size(); ++i) {
        const std::string value = trimmed(cell(rows_[i], k));
        if (value.empty()) continue;
        if (values++ == 0) first_line = rows_[i].line, first = value;
      }
      report_column_not_read(report_, label_, cols_.found[k], values, first_line, first);
    }
    if (sources_) {
      out_.source.sources = std::move(given_sources_);
    } else if (!numbered_) {
      titles_.finish(out_, cited_, label_, report_);
    } else {
      // Each volume of a set numbers its own sources (volume 0: the one database of a sheet).
      for (const auto& [volume, highest] : highest_) {
        for (int n = 1; n <= highest; ++n) {
          SourceGroup g;
          auto it = numbered_titles_.find({volume, n});
          if (it != numbered_titles_.end()) {
            g.line = it->second.second;
            g.lines[0] = fit_text(it->second.first, db::kMaxSourceLineChars, "source title",
                                  input_place(label_, g.line), report_);
          } else {
            report_.add(ReportKind::kSourceWithoutTitle, input_place(label_, 0),
                        "source " + source_name(volume, n));
          }
          out_.source.sources.push_back(std::move(g));
          if (set_) out_.source_volume.push_back(volume);
        }
        if (set_ && highest == 0) {
          out_.source.sources.push_back(placeholder_source(label_));
          out_.source_volume.push_back(volume);
        }
      }
      if (out_.source.sources.empty()) out_.source.sources.push_back(placeholder_source(label_));
      // A set's volumes are judged as they are built.
      const std::size_t n = out_.source.sources.size();
      if (!set_) judge_source_count(static_cast<long>(n), input_place(label_, 0), findings_);
      if (set_) out_.row_volume = std::move(row_volume_);
    }
    out_.events = static_cast<long>(out_.source.rows.size());
    out_.written_order = ours_;
  }

  Imported& out_;
  std::vector<SheetRow>& rows_;
  const std::string& label_;
  const std::optional<std::string>& sources_;
  ImportReport& report_;
  Findings& findings_;
  ImportNames& names_;
  const DateOptions& dates_;
  std::vector<SourceGroup> given_sources_;
  Columns cols_;
  bool ours_ = false;
  bool set_ = false;
  bool numbered_ = false;
  std::optional<std::size_t> title_column_;
  SheetTitles titles_;
  RowFitter fitter_{label_};
  std::vector<int> cited_;       // beside each row made
  std::vector<int> row_volume_;  // beside each row made, for a set
  // (volume, number) -> title, line; the highest number cited in each volume that has rows.
  std::map<std::pair<int, int>, std::pair<std::string, int>> numbered_titles_;
  std::map<int, int> highest_;
};

}  // namespace

std::optional<Imported> import_csv(std::string bytes, const std::string& label,
                                   const std::optional<std::string>& sources,
                                   const std::string& sources_label, ImportReport& report,
                                   bool keep_case, bool told, const DateOptions& dates) {
  Imported out;
  ImportNames names(report, out.text, keep_case);
  std::string_view b = bytes;
  const bool bom = b.starts_with("\xEF\xBB\xBF");
  if (bom) b.remove_prefix(3);
  std::string text;
  if (valid_utf8(b)) {
    text = std::string(b);
    out.format = "CSV, UTF-8";
  } else {
    text = Decoder(Charset::kCp1252).utf8(b, report, input_place(label, 0));
    out.format = "CSV, CP1252";
    report.add(ReportKind::kCharset, input_place(label, 0),
               std::string("the sheet is not UTF-8") +
                   (bom ? " though it starts with a byte order mark" : "") + "; read as CP1252");
  }
  const std::size_t header_end = text.find_first_of("\r\n");
  const std::string_view header = std::string_view(text).substr(0, header_end);
  // A tab in the header, or a .tsv file, is a tab-separated sheet; else the header's first "," or
  // ";" decides.
  const std::size_t sep = header.find_first_of(",;");
  char separator = sep == std::string_view::npos ? ',' : header[sep];
  if (header.find('\t') != std::string_view::npos || label.ends_with(".tsv") ||
      label.ends_with(".TSV")) {
    separator = '\t';
  }
  if (separator == '\t') out.format = "TSV" + out.format.substr(3);
  std::vector<SheetRow> rows = split_rows(text, separator);
  if (rows.empty()) return std::nullopt;
  if (rows.back().past_cells) {
    throw Error(
        ErrorKind::kData, label + ":" + std::to_string(rows.back().line),
        "more than " + std::to_string(kMaxSheetCells) + " cells; at most that many are read");
  }
  if (rows[0].too_long()) {
    throw Error(ErrorKind::kData, label + ":" + std::to_string(rows[0].line),
                "a header row of " + std::to_string(rows[0].bytes) + " bytes; at most " +
                    std::to_string(kMaxRowBytes) + " are read");
  }
  if (is_gramps_csv(rows)) {
    if (sources)
      usage_error("import", "--sources is for sheets; Gramps' CSV export holds its sources");
    out.format = "Gramps CSV" + out.format.substr(3);
    import_gramps_csv(rows, label, out, report, names, dates);
    return out;
  }
  const bool set = header == csv_set_columns();
  if (set && sources) {
    usage_error("import", "--sources is for one database; " + label +
                              " is our export of a volume set, whose rows title each volume's "
                              "sources");
  }
  const bool ours = set || header == kCsvHeader;
  if (ours) names.read_as_written();
  SheetReader reader(out, rows, label, sources, sources_label, report, names, dates);
  if (!reader.read(ours, set, told)) return std::nullopt;
  return out;
}

}  // namespace vrd::tool
