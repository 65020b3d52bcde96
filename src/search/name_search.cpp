#include "search/name_search.h"

#include <algorithm>
#include <array>
#include <optional>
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

// The first surname, from the letter's first one on, that is not below `typed`; the set's last
// surname when every one is below it. `found` receives its text. On a set the scan goes on from
// one volume's last surname to the next volume's first.
db::SurnamePlace scan_surnames(records::Session& s, const std::string& typed, std::string& found) {
  const db::VolumeSet& set = s.set;
  db::SurnamePlace k = set.letter_surname(db::letter_number(typed));
  for (;;) {
    found = records::read_surname(set.files(k.volume), k.surname);
    const bool last_of_volume = k.surname >= set.tables(k.volume).dims.surnames;
    if (!(found < typed) || (last_of_volume && k.volume == set.volumes())) return k;
    k = last_of_volume ? db::SurnamePlace{k.volume + 1, 1}
                       : db::SurnamePlace{k.volume, k.surname + 1};
  }
}

// Name list number of the first entry not below `given`, or the last entry when all before it
// are below.
int scan_given_names(const db::Tables& t, const std::string& given) {
  int p = 1;
  while (p < t.dims.names && t.names[p] < given) ++p;
  return p;
}

// The record that bounds the stepping through surname k's records: the next surname's first
// record, never beyond the last record. A surname split over volumes runs on into the next
// volume's first surname; after a volume's last surname comes the next volume's first record.
long end_of_surname(const db::VolumeSet& set, db::SurnamePlace k) {
  while (k.surname >= set.tables(k.volume).dims.surnames && k.volume < set.volumes() &&
         set.continues(k.volume + 1)) {
    k = {k.volume + 1, 1};
  }
  const db::Tables& t = set.tables(k.volume);
  if (k.surname < t.dims.surnames) {
    return set.before(k.volume) + std::min<long>(t.first_record[k.surname + 1], t.dims.records);
  }
  return k.volume < set.volumes() ? set.before(k.volume + 1) + 1 : set.records();
}

// On a set, the name the stepping stops at as the name list of one database made of the volumes
// would give it: the first entry of any volume not below `given`, else the last entry of them all.
std::string given_bound(const db::VolumeSet& set, const std::string& given) {
  std::optional<std::string> least;
  std::string last;
  for (int v = 1; v <= set.volumes(); ++v) {
    const db::Tables& t = set.tables(v);
    for (int i = 1; i <= t.dims.names; ++i) {
      if (t.names[i] < given) continue;
      if (!least || t.names[i] < *least) least = t.names[i];
      break;
    }
    if (t.dims.names > 0 && last < t.names[t.dims.names]) last = t.names[t.dims.names];
  }
  return least ? *least : last;
}

// The number in volume `t`'s name list of the first entry not below `bound`; one past the list
// when every entry is below it.
int given_number(const db::Tables& t, const std::string& bound) {
  int p = 1;
  while (p <= t.dims.names && t.names[p] < bound) ++p;
  return p;
}

// The first record in first..end whose given name number is that of the first name list entry
// not below `given` or more, else `end`. On a set each volume's own list gives the number.
long step_records(records::Session& s, long first, long end, const std::string& given) {
  long r = first;
  int volume = 0, p = 0;
  const std::string bound = s.set.is_set() ? given_bound(s.set, given) : std::string();
  for (;;) {
    const db::RecordPlace at = s.set.place(r);
    if (at.volume != volume) {
      volume = at.volume;
      const db::Tables& t = s.set.tables(volume);
      p = s.set.is_set() ? given_number(t, bound) : scan_given_names(t, given);
    }
    const db::EventRecord rec = db::EventRecord::decode(
        s.set.files(at.volume).read_record(records::kRecordSlot, at.record));
    ++r;
    if (end < r || !(rec.given < p)) break;
  }
  return r - 1;
}

}  // namespace

records::BrowserPosition place_found_record(long found, long records) {
  const long last_top = records::last_top(records);
  long top = found;
  int cursor = 1;
  if (found - (kFoundLine - 1) > 0) {
    top = found - (kFoundLine - 1);
    cursor = kFoundLine;
  }
  if (top > last_top) {
    top = last_top;
    cursor = records::kListLines;
  }
  const auto t = static_cast<std::int32_t>(top);
  return {t, t, cursor};
}

records::BrowserPosition place_found_record(std::int16_t found, const db::Dimensions& dims) {
  return place_found_record(long{found}, long{dims.records});
}

void run_name_search(records::Session& s) {
  console::Console& con = s.con;
  db::VolumeSet& set = s.set;

  for (int v = 1; v <= set.volumes(); ++v)
    set.files(v).open_random(records::kSurnameSlot, db::kSurnameFile);
  con.clear_window();
  s.menu.set_help(kFrame, kHelp);
  screens::draw_help_panel(con, s.menu);

  con.place_cursor(kSurnameRow, kPromptColumn);
  std::string surname = con.prompted_entry("Surname");
  if (surname.empty()) {
    set.close_all();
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
    set.close_all();
    return;
  }
  for (int v = 1; v <= set.volumes(); ++v)
    set.files(v).open_random(records::kRecordSlot, db::kRecordFile);

  std::string found_name;
  const db::SurnamePlace k = scan_surnames(s, surname, found_name);
  long found = set.first_record(k);
  if (found_name == surname && !given.empty()) {
    found = step_records(s, found, end_of_surname(set, k), given);
  }

  s.pos = place_found_record(found, set.records());
  records::run_browser(s);
}

}  // namespace vrd::search
