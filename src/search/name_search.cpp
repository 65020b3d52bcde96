#include "search/name_search.h"

#include <algorithm>
#include <array>
#include <string>

#include "db/format.h"
#include "records/browser.h"
#include "screens/help_panel.h"
#include "text/ascii.h"

namespace vrd::search {
namespace {

constexpr const char* kFrame = "\xF7";  // a rule of almost-equal signs below the panel
constexpr std::array<const char*, 5> kHelp = {"You will be asked to type in the Surname and then",
                                              "the Firstname.  Leave the Surname blank to return",
                                              "to the Main Menu.  If the exact name entered does",
                                              "not exist in the database, you will see the area",
                                              "closest (alphabetically) to the name entered."};

constexpr int kPromptColumn = 10;
constexpr int kSurnameRow = 10;
constexpr int kGivenRow = 12;
constexpr int kFoundLine = 8;  // the found record is shown with seven records above it

// Surname number of the first surname, from the letter's first one on, that is not below
// `typed`; the last surname when every one is below it. `found` receives its text.
int scan_surnames(records::Session& s, const std::string& typed, std::string& found) {
  const db::Tables& t = s.tables;
  const int letter = db::letter_number(typed);
  // The table comes from the index file: keep its entry to a surname that exists.
  int k = std::clamp<int>(t.letter_surname[letter], 1, t.dims.surnames);
  for (;;) {
    found = records::read_surname(s.files, static_cast<std::int16_t>(k));
    if (!(found < typed) || k >= t.dims.surnames) return k;
    ++k;
  }
}

// Name list number of the first entry not below `given`, or the last entry when all before it
// are below.
int scan_given_names(const db::Tables& t, const std::string& given) {
  int p = 1;
  while (p < t.dims.names && t.names[p] < given) ++p;
  return p;
}

// The first record in first..end whose given name number is `p` or more, else `end`.
int step_records(records::Session& s, int first, int end, int p) {
  int r = first;
  for (;;) {
    const db::EventRecord rec =
        db::EventRecord::decode(s.files.read_record(records::kRecordSlot, r));
    ++r;
    if (end < r || !(rec.given < p)) break;
  }
  return r - 1;
}

}  // namespace

records::BrowserPosition place_found_record(std::int16_t found, const db::Dimensions& dims) {
  const int last_top = records::last_top(dims);
  int top = found;
  int cursor = 1;
  if (found - (kFoundLine - 1) > 0) {
    top = found - (kFoundLine - 1);
    cursor = kFoundLine;
  }
  if (top > last_top) {
    top = last_top;
    cursor = records::kListLines;
  }
  const auto t = static_cast<std::int16_t>(top);
  return {t, t, static_cast<std::int16_t>(cursor)};
}

void run_name_search(records::Session& s) {
  console::Console& con = s.con;
  const db::Tables& t = s.tables;

  s.files.open_random(records::kSurnameSlot, db::kSurnameFile);
  con.clear_window();
  s.menu.set_help(kFrame, kHelp);
  screens::draw_help_panel(con, s.menu);

  con.place_cursor(kSurnameRow, kPromptColumn);
  std::string surname = con.prompted_entry("Surname");
  if (surname.empty()) {
    s.files.close_all();
    return;
  }
  con.place_cursor(kGivenRow, kPromptColumn);
  const std::string given = con.prompted_entry("Firstname");

  con.clear_window();
  con.write("WORKING...", true);
  con.present();

  char& initial = surname[0];
  initial = text::ascii_upper(initial);
  if (initial < 'A' || initial > 'Z') {
    s.files.close_all();
    return;
  }
  s.files.open_random(records::kRecordSlot, db::kRecordFile);

  std::string found_name;
  const int k = scan_surnames(s, surname, found_name);
  int found = t.first_record[k];
  if (found_name == surname && !given.empty()) {
    // The next surname's first record bounds the stepping; never beyond the last record.
    const int end =
        k < t.dims.surnames ? std::min<int>(t.first_record[k + 1], t.dims.records) : t.dims.records;
    found = step_records(s, found, end, scan_given_names(t, given));
  }

  s.pos = place_found_record(static_cast<std::int16_t>(found), t.dims);
  records::run_browser(s);
}

}  // namespace vrd::search
