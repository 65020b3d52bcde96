#include "app/app.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "db/format.h"
#include "db/packed.h"
#include "db/volumes.h"
#include "records/browser.h"
#include "screens/choice_menu.h"
#include "screens/help_panel.h"
#include "screens/menu.h"
#include "screens/menu_geometry.h"
#include "screens/title.h"
#include "search/name_search.h"
#include "search/soundalike_search.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/quote.h"

namespace vrd::app {
namespace {

using MenuAction = void (*)(records::Session&);

// The three ways into the records; the choice menu appends "End Program" as the end item.
constexpr screens::MenuTable<MenuAction, 3> kMainMenu = {
    screens::kMainMenuTitle,
    "\xCD\xCD",  // double rules above and below the help lines
    {{{"Scroll Through Records", "You may scroll through the records, beginning at any letter,",
       letter_prompt},
      {"Search for Name", "(by Choosing #1) or search for a name (Choose #2)",
       search::run_name_search},
      {"Examine Surnames for Sound-Alikes",
       "Choose #3 to find alternate surname spellings that may be in database.",
       search::run_soundalike_search}}}};
// The answer is looked for up to one past the end item; a flag there is an unexpected choice.
constexpr int kLastFlagLookedAt = kMainMenu.end_item() + 1;

constexpr std::array<const char*, 3> kLoadingLines = {
    "INITIALIZING DATABASE, PLEASE BE PATIENT.",
    "This may take 3 to 5 minutes on older model PC's.", "Or less than a minute on newer models."};

constexpr const char* kLetterPrompt = "Press Letter of the Alphabet you wish to start with";

void end_program(records::Session& s) {
  s.set.close_all();
  s.con.clear_window();
  s.con.present();
}

}  // namespace

void show_loading_screen(console::Console& con) {
  con.clear_window();
  con.place_cursor(10, 10);
  for (const char* line : kLoadingLines) con.write(line, true);
  con.present();
}

int main_menu_loop(records::Session& s) {
  for (;;) {
    s.con.clear_window();
    // Filled again on each pass, since the actions are handed the same session and its menu
    // tables.
    kMainMenu.fill(s.menu);
    screens::draw_help_panel(s.con, s.menu);
    screens::run_choice_menu(s.con, s.menu);
    const int choice = screens::chosen_item(s.menu, kLastFlagLookedAt);
    if (choice >= 1 && choice <= kMainMenu.count()) {
      kMainMenu.items[static_cast<std::size_t>(choice - 1)].action(s);
      continue;
    }
    // An answer that is no item, such as a flag one past the end item, beeps and then ends the
    // program as the end item does.
    if (choice != kMainMenu.end_item()) s.con.beep();
    end_program(s);
    return 0;
  }
}

namespace {

// The letter number of the key pressed at the letter prompt: a letter of either case, else "A".
int key_letter(std::string key) {
  key = text::ascii_upper(key);
  if (key < "A" || key > "Z") key = "A";
  return db::letter_number(key);
}

records::BrowserPosition place_at_letter(long r, long records) {
  if (r > 1) r -= 1;
  r = std::min(r, records::last_top(records));
  // A damaged letter table can hold 0 or a negative record: start at the first record then.
  if (r < 1) r = 1;
  const auto top = static_cast<std::int32_t>(r);
  return {top, top, r > 1 ? 2 : 1};
}

}  // namespace

records::BrowserPosition place_letter(std::string key, const db::Tables& tables) {
  return place_at_letter(tables.letter_record[key_letter(std::move(key))], tables.dims.records);
}

records::BrowserPosition place_letter(std::string key, const db::VolumeSet& set) {
  return place_at_letter(set.letter_record(key_letter(std::move(key))), set.records());
}

records::BrowserPosition place_record(long n, long records) {
  const long last_top = std::max(1L, records - (records::kListLines - 1));
  const long top = std::clamp(n - 7, 1L, last_top);
  return {static_cast<std::int32_t>(top), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(n - top + 1)};
}

records::BrowserPosition place_record(int n, const db::Dimensions& dims) {
  return place_record(long{n}, long{dims.records});
}

void letter_prompt(records::Session& s) {
  s.con.clear_window();
  records::open_for_browser(s.set);
  s.con.place_cursor(10, 10);
  s.con.write(kLetterPrompt, true);
  s.pos = place_letter(s.con.wait_key(), s.set);
  records::run_browser(s);
}

void show_fatal_report(console::Console& con, const db::FatalFileError& e) {
  // The error can strike while any screen is up, so the window, colours and cursor are reset
  // before writing.
  con.set_window(1, console::kRows);
  con.set_colours(console::kNormal);
  con.screen().show_cursor(false);
  con.clear_window();
  // The folder is text from outside, in UTF-8.
  for (const std::string& line : db::report_lines(e)) {
    con.write(text::screen_text(line), true);
  }
  con.write("", true);
  con.write("Hit any key to return to system", true);
  con.wait_key();
}

namespace {

// From the main menu (or the browser first, on `record`) to "End Program".
int view(records::Session& session, long record) {
  if (record > 0) {
    records::open_for_browser(session.set);
    session.pos = place_record(std::min(record, session.set.records()), session.set.records());
    records::run_browser(session);
  }
  return main_menu_loop(session);
}

}  // namespace

int run(console::Console& con, db::Files& files, long record) {
  screens::MenuTables menu;
  std::unique_ptr<db::VolumeSet> set;
  try {
    screens::show_title_screen(con);
    show_loading_screen(con);
    if (db::is_volume_set(files.dir())) {
      set = db::VolumeSet::load(files.dir(), files.display_name());
      records::Session session(con, *set, menu);
      return view(session, record);
    }
    const db::Tables tables = db::load_database(files);
    records::Session session(con, files, tables, menu);
    return view(session, record);
  } catch (const db::FatalFileError& e) {
    files.close_all();
    if (set) set->close_all();
    show_fatal_report(con, e);
    return 1;
  }
}

}  // namespace vrd::app
