#include "tool/import/gramps_csv.h"

#include <map>
#include <optional>

#include "db/format.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/check/rules.h"
#include "tool/import/names.h"

namespace vrd::tool {
namespace {

// A table: its header's cells by column_key, and its rows.
struct Table {
  const SheetRow* header = nullptr;
  std::vector<const SheetRow*> rows;
  std::map<std::string, std::size_t> column;
  std::vector<bool> read;  // per header cell: whether the mapping reads it

  std::string cell(const SheetRow& r, const std::string& key) {
    auto it = column.find(key);
    if (it == column.end()) return "";
    read[it->second] = true;
    return it->second < r.cells.size() ? trimmed(r.cells[it->second]) : "";
  }
};

std::vector<Table> tables_of(const std::vector<SheetRow>& rows) {
  std::vector<Table> tables;
  int current = -1;
  for (const SheetRow& r : rows) {
    if (r.table != current || tables.empty()) {
      current = r.table;
      Table t;
      t.header = &r;
      for (std::size_t k = 0; k < r.cells.size(); ++k)
        t.column.try_emplace(column_key(r.cells[k]), k);
      t.read.assign(r.cells.size(), false);
      tables.push_back(std::move(t));
      continue;
    }
    tables.back().rows.push_back(&r);
  }
  return tables;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// "1700-10-26" as "26 OCT 1700", "1670-08-00" as "AUG 1670", "1826/7-04-24" as "24 APR 1826/7";
// any other word as it is.
std::string gedcom_word(const std::string& w) {
  const std::size_t dash = w.find('-', 1);
  if (dash == std::string::npos || w.find_first_not_of("0123456789/-") != std::string::npos) {
    return w;
  }
  const std::string year = w.substr(0, dash);
  const std::string rest = w.substr(dash + 1);
  const std::size_t dash2 = rest.find('-');
  const std::string month = rest.substr(0, dash2);
  const std::string day = dash2 == std::string::npos ? "" : rest.substr(dash2 + 1);
  if (month.empty() || month.size() > 2 || day.size() > 2 || month.find('/') != std::string::npos ||
      day.find_first_of("/-") != std::string::npos) {
    return w;
  }
  const int m = std::stoi(month), d = day.empty() ? 0 : std::stoi(day);
  if (m > 12) return w;
  std::string out;
  if (d > 0 && m > 0) out += std::to_string(d) + " ";
  if (m > 0) out += std::string(db::kMonthNames[static_cast<std::size_t>(m)]) + " ";
  return out + year;
}

}  // namespace

std::string gedcom_date_of_gramps(std::string_view date) {
  std::string text = trimmed(date);
  std::string calendar;
  // A calendar or the start of the year after the date: "(Julian)", "(Islamic)", "(Mar25)".
  if (text.ends_with(')')) {
    const std::size_t open = text.rfind(" (");
    if (open != std::string::npos) {
      const std::string name = text.substr(open + 2, text.size() - open - 3);
      text.erase(open);
      if (name == "Julian") {
        calendar = "@#DJULIAN@ ";
      } else if (name == "Gregorian" || name.starts_with("Mar") || name.starts_with("Sep") ||
                 name.starts_with("Jan")) {
        // The start of the year: the date is as Gregorian dates are written.
      } else {
        std::string c = "_";
        for (char ch : name) c += ch == ' ' ? '_' : ch;
        calendar = upper(c) + " ";
      }
    }
  }
  static const std::map<std::string, std::string> kQualifiers = {
      {"about", "ABT"},     {"before", "BEF"},     {"after", "AFT"},
      {"estimated", "EST"}, {"calculated", "CAL"}, {"between", "BET"},
      {"and", "AND"},       {"from", "FROM"},      {"to", "TO"}};
  std::string out = calendar;
  std::size_t i = 0;
  bool first = true;
  while (i < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', i);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string w = text.substr(start, end - start);
    auto q = kQualifiers.find(w);
    // "estimated about 1700": one qualifier is enough for the reader.
    if (q != kQualifiers.end() && q->second == "EST" && end < text.size()) {
      const std::size_t next = text.find_first_not_of(' ', end);
      const std::string after = text.substr(next, text.find(' ', next) - next);
      if (kQualifiers.contains(after)) {
        i = end;
        continue;
      }
    }
    out += (first ? "" : " ") + (q != kQualifiers.end() ? q->second : gedcom_word(w));
    first = false;
    i = end;
  }
  return out;
}

bool is_gramps_csv(const std::vector<SheetRow>& rows) {
  int table = -1;
  for (const SheetRow& r : rows) {
    if (r.table == table) continue;
    table = r.table;
    if (r.cells.size() >= 3 && column_key(r.cells[0]) == "person" &&
        column_key(r.cells[1]) == "surname" && column_key(r.cells[2]) == "given") {
      return true;
    }
  }
  return false;
}

namespace {

struct Event {
  int line = 0;
  DateRead date;
  int title = -1;  // the source title's index in SheetTitles
};

struct Person {
  std::string surname, given;  // code page 437, as read
  std::string written;         // the surname as the sheet has it
  std::optional<Event> birth;  // the first dated birth or baptism
};

struct Couple {
  std::string husband, wife;  // person ids
  std::string source, place;  // the marriage's
  int line = 0;
};

class GrampsImport {
 public:
  GrampsImport(const std::vector<SheetRow>& rows, const std::string& label, Imported& out,
               ImportReport& report, ImportNames& names, const DateOptions& dates)
      : tables_(tables_of(rows)),
        label_(label),
        out_(out),
        report_(report),
        findings_(report.findings()),
        names_(names),
        dates_(dates) {}

  void run() {
    for (Table& t : tables_) {
      if (kind(t) == "place") read_places(t);
    }
    for (Table& t : tables_) {
      if (kind(t) == "person") read_people(t);
    }
    for (Table& t : tables_) {
      if (kind(t) == "marriage") read_marriages(t);
    }
    for (Table& t : tables_) {
      if (kind(t) == "family") read_children(t);
    }
    for (Table& t : tables_) name_unread(t);
    titles_.finish(out_, cited_, label_, report_);
    for (const EventRow& r : out_.source.rows) {
      judge_date(r.day, r.month, r.year, input_place(label_, r.line), findings_);
    }
  }

 private:
  static std::string kind(const Table& t) { return column_key(t.header->cells[0]); }

  Place at(int line) const { return input_place(label_, line); }

  void read_places(Table& t) {
    t.read[0] = true;
    for (const SheetRow* r : t.rows) {
      places_.try_emplace(trimmed(r->cells[0]), t.cell(*r, "title"));
    }
  }

  // The source of an event: its source's title, else its place's.
  int title_of(const std::string& source, const std::string& place, int line) {
    std::string title = source;
    if (title.empty() && !place.empty()) {
      auto it = places_.find(place);
      if (it != places_.end()) {
        title = it->second;
      } else {
        report_.add(ReportKind::kPointer, at(line),
                    "place " + text::quoted(place) + " is in no row of the Place table");
      }
    }
    return titles_.cite(names_.text(title), line);
  }

  std::optional<Event> event(Table& t, const SheetRow& r, const std::string& what) {
    const std::string date = t.cell(r, what + "date");
    const std::string place = t.cell(r, what + "place");
    const std::string source = t.cell(r, what + "source");
    if (date.empty()) {
      if (!place.empty() || !source.empty()) {
        report_.add(ReportKind::kEventSkipped, at(r.line), what + " without a date", "no date");
      }
      return std::nullopt;
    }
    ++out_.events;
    Event e;
    e.line = r.line;
    e.date = read_sheet_date(gedcom_date_of_gramps(date), dates_);
    if (!e.date.usable) {
      const bool unreadable =
          e.date.skipped == "unreadable date" || e.date.skipped == "day 0 or past 31";
      report_.add(unreadable ? ReportKind::kUnreadableDate : ReportKind::kEventSkipped, at(r.line),
                  what + " date " + text::quoted(date) + " skipped: " + e.date.skipped,
                  e.date.skipped);
      return std::nullopt;
    }
    for (const std::string& q : e.date.dropped) {
      report_.add(ReportKind::kQualifierDropped, at(r.line), "date " + text::quoted(date), q);
    }
    for (const std::string& how : e.date.read_as) {
      report_.add(ReportKind::kDateReadAs, at(r.line), "date " + text::quoted(date), how);
    }
    e.title = title_of(source, place, r.line);
    return e;
  }

  void add(const Person& p, const Event& e, int code, const std::string& second) {
    EventRow r;
    r.line = e.line;
    r.has_event = true;
    r.surname = p.surname;
    r.given = {!p.given.empty(), p.given, 0};
    r.second = {!second.empty(), second, 0};
    r.day = e.date.day;
    r.month = e.date.month;
    r.year = e.date.year;
    r.event = code;
    fitter_.fit(r, report_, p.written);
    out_.source.rows.push_back(std::move(r));
    cited_.push_back(e.title);
  }

  void read_people(Table& t) {
    t.read[0] = true;
    for (const SheetRow* r : t.rows) {
      const std::string id = trimmed(r->cells[0]);
      ++out_.individuals;
      Person p;
      const std::string surname = t.cell(*r, "surname");
      p.surname = names_.surname(surname, at(r->line));
      if (p.surname.empty()) {
        p.surname = std::string(kNoSurname);
        report_.add(ReportKind::kNoSurname, at(r->line), "person " + text::quoted(id));
      }
      p.written = surname;
      p.given = names_.given(t.cell(*r, "given"), at(r->line));
      for (const auto& [what, code] :
           {std::pair<std::string, int>{"birth", 2}, {"baptism", 2}, {"death", 4}, {"burial", 4}}) {
        const std::optional<Event> e = event(t, *r, what);
        if (!e) continue;
        if (code == 2 && !p.birth) p.birth = e;
        add(p, *e, code, "");
      }
      if (!people_.try_emplace(id, std::move(p)).second) {
        report_.add(ReportKind::kPointer, at(r->line),
                    "person " + text::quoted(id) +
                        " is in the Person table twice; families point to the first");
      }
    }
  }

  const Person* person(const std::string& id, int line) {
    if (id.empty()) return nullptr;
    auto it = people_.find(id);
    if (it != people_.end()) return &it->second;
    report_.add(ReportKind::kPointer, at(line),
                "person " + text::quoted(id) + " is in no row of the Person table");
    return nullptr;
  }

  void read_marriages(Table& t) {
    t.read[0] = true;
    for (const SheetRow* r : t.rows) {
      ++out_.families;
      Couple c{t.cell(*r, "husband"), t.cell(*r, "wife"), "", "", r->line};
      const Person* husband = person(c.husband, r->line);
      const Person* wife = person(c.wife, r->line);
      if (!husband) c.husband.clear();
      if (!wife) c.wife.clear();
      const std::optional<Event> e = event(t, *r, "");
      c.source = t.cell(*r, "source");
      c.place = t.cell(*r, "place");
      if (e) {
        if (husband) add(*husband, *e, 1, wife ? wife->given : "");
        if (wife) add(*wife, *e, 1, husband ? husband->given : "");
        if (!husband && !wife) {
          report_.add(ReportKind::kMarriageNoSpouses, at(r->line),
                      "marriage " + text::quoted(trimmed(r->cells[0])));
        }
      }
      couples_.try_emplace(trimmed(r->cells[0]), c);
    }
  }

  void read_children(Table& t) {
    t.read[0] = true;
    for (const SheetRow* r : t.rows) {
      const std::string family = trimmed(r->cells[0]);
      const Person* child = person(t.cell(*r, "child"), r->line);
      if (!child) continue;
      auto c = couples_.find(family);
      const Person* father = c == couples_.end() ? nullptr : person(c->second.husband, r->line);
      const Person* mother = c == couples_.end() ? nullptr : person(c->second.wife, r->line);
      if (!father && !mother) {
        report_.add(ReportKind::kParentageSkipped, at(r->line),
                    "child " + text::quoted(t.cell(*r, "child")), "family without parents");
        continue;
      }
      if (!child->birth) {
        report_.add(ReportKind::kParentageSkipped, at(r->line),
                    "child " + text::quoted(t.cell(*r, "child")),
                    "child without a dated birth, christening or baptism");
        continue;
      }
      Event e = *child->birth;
      e.line = r->line;
      if (e.title < 0) e.title = title_of(c->second.source, c->second.place, c->second.line);
      for (const Person* parent : {father, mother}) {
        if (parent) add(*parent, e, 6, child->given);
      }
    }
  }

  void name_unread(const Table& t) {
    const std::string table = t.header->cells[0];
    for (std::size_t k = 0; k < t.read.size(); ++k) {
      if (t.read[k]) continue;
      long values = 0;
      int first_line = t.header->line;
      std::string first;
      for (const SheetRow* r : t.rows) {
        const std::string value = k < r->cells.size() ? trimmed(r->cells[k]) : "";
        if (value.empty()) continue;
        if (values++ == 0) first_line = r->line, first = value;
      }
      report_column_not_read(report_, label_, table + ": " + trimmed(t.header->cells[k]), values,
                             first_line, first);
    }
  }

  std::vector<Table> tables_;
  const std::string& label_;
  Imported& out_;
  ImportReport& report_;
  Findings& findings_;
  ImportNames& names_;
  const DateOptions& dates_;
  std::map<std::string, std::string> places_;  // id -> title, UTF-8
  std::map<std::string, Person> people_;
  std::map<std::string, Couple> couples_;
  RowFitter fitter_{label_};
  SheetTitles titles_;
  std::vector<int> cited_;
};

}  // namespace

void import_gramps_csv(const std::vector<SheetRow>& rows, const std::string& label, Imported& out,
                       ImportReport& report, ImportNames& names, const DateOptions& dates) {
  GrampsImport(rows, label, out, report, names, dates).run();
}

}  // namespace vrd::tool
