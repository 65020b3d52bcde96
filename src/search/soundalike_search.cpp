#include "search/soundalike_search.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "db/format.h"
#include "records/browser.h"
#include "records/record_line.h"
#include "screens/choice_menu.h"
#include "screens/help_panel.h"
#include "search/soundalike/soundalike.h"

namespace vrd::search {
namespace {

constexpr const char* kFrame = "\xD7\xD8";  // single-bar crossings above, double below
constexpr std::array<const char*, 4> kHelp = {
    "Just type the name you are seeking, and this program will",
    "list all of the names with similar sounds.  Select any",
    "of the names listed, to see the records for that name.",
    "Or select PREVIOUS MENU to return to the main menu."};

constexpr const char* kPrompt = "Name you are searching for";
constexpr const char* kWait = "ONE MOMENT PLEASE!";
constexpr const char* kNoMatch = "No Sound-Alikes found, Press Any Key to Continue";
constexpr const char* kNextPage = "Next List of Names";

// Where the prompt, the wait message and the no-match message go (row, column).
constexpr int kPromptRow = 8, kPromptColumn = 1;
constexpr int kWaitRow = 9, kWaitColumn = 5;
constexpr int kNoMatchRow = 10, kNoMatchColumn = 10;

constexpr int kPerPage = 23;
constexpr int kNextItem = 24;
constexpr int kBackItem = 25;

void single_choice(screens::MenuTables& menu) {
  menu.clear_flags();
  menu.flags[0] = 1;
}

// Every surname whose stored code is `code`, in surname order. The list grows as needed, so no
// matching surname is left out however many share the code. A surname split over two volumes is
// one entry, its first part.
std::vector<db::SurnamePlace> collect_matches(const db::VolumeSet& set, std::int16_t code) {
  std::vector<db::SurnamePlace> matches;
  for (int v = 1; v <= set.volumes(); ++v) {
    const db::Tables& t = set.tables(v);
    for (int k = 1; k <= t.dims.surnames; ++k) {
      if (t.soundalike[k] != code) continue;
      // The rest of the previous volume's last surname, listed there.
      const bool rest = k == 1 && set.continues(v) &&
                        set.tables(v - 1).soundalike[set.tables(v - 1).dims.surnames] == code;
      if (!rest) matches.push_back({v, k});
    }
  }
  return matches;
}

// Fills the menu items with one page of surnames; returns how many are on it.
int fill_page(records::Session& s, const std::vector<db::SurnamePlace>& matches, int page,
              int pages) {
  const int first = (page - 1) * kPerPage;
  const int count = std::min<int>(kPerPage, static_cast<int>(matches.size()) - first);
  s.menu.clear_items();
  s.menu.items[0] = "Sound-Alike List" + db::decimal_text(page) + " of" + db::decimal_text(pages);
  for (int i = 0; i < count; ++i) {
    const db::SurnamePlace& k = matches[static_cast<std::size_t>(first + i)];
    s.menu.items[i + 1] = records::read_surname(s.set.files(k.volume), k.surname);
  }
  if (page < pages) s.menu.items[kNextItem] = kNextPage;
  return count;
}

}  // namespace

records::BrowserPosition place_chosen_surname(long first, long records) {
  const long last_top = records::last_top(records);
  const long record = std::min(first, records);
  long top = record;
  long cursor = 1;
  if (top > last_top) {
    top = last_top;
    cursor = record - last_top + 1;
  }
  const auto t = static_cast<std::int32_t>(top);
  return {t, t, static_cast<std::int32_t>(cursor)};
}

records::BrowserPosition place_chosen_surname(std::int16_t first, const db::Dimensions& dims) {
  return place_chosen_surname(long{first}, long{dims.records});
}

void run_soundalike_search(records::Session& s) {
  console::Console& con = s.con;

  con.clear_window();
  db::VolumeSet& set = s.set;
  for (int v = 1; v <= set.volumes(); ++v)
    set.files(v).open_random(records::kSurnameSlot, db::kSurnameFile);
  s.menu.set_help(kFrame, kHelp);
  screens::draw_help_panel(con, s.menu);

  con.place_cursor(kPromptRow, kPromptColumn);
  const std::int16_t code = soundalike_code(con.prompted_entry(kPrompt));
  con.place_cursor(kWaitRow, kWaitColumn);
  con.write(kWait, true);
  con.present();

  const std::vector<db::SurnamePlace> matches = collect_matches(set, code);
  if (matches.empty()) {
    con.place_cursor(kNoMatchRow, kNoMatchColumn);
    con.write(kNoMatch, true);
    set.close_all();
    con.wait_key();
    return;
  }

  const int total = static_cast<int>(matches.size());
  const int pages = (total + kPerPage - 1) / kPerPage;
  int page = 1;
  single_choice(s.menu);
  for (;;) {
    con.clear_window();
    const int on_page = fill_page(s, matches, page, pages);
    screens::run_choice_menu(con, s.menu);

    int choice = screens::chosen_item(s.menu, kBackItem);
    // The last page's own "Return to Previous Menu" follows its last surname.
    if (page == pages && choice > on_page) choice = kBackItem;

    if (choice >= 1 && choice <= on_page) {
      const db::SurnamePlace& surname =
          matches[static_cast<std::size_t>((page - 1) * kPerPage + choice - 1)];
      s.pos = place_chosen_surname(set.first_record(surname), set.records());
      set.close_all();
      records::open_for_browser(set);
      records::run_browser(s);
      return;
    }
    if (choice == kNextItem) {
      ++page;
      single_choice(s.menu);
    } else if (choice == kBackItem) {
      if (page == 1) {
        set.close_all();
        return;
      }
      --page;
      single_choice(s.menu);
    }
  }
}

}  // namespace vrd::search
