// Runs one search over a written TestDb with scripted keys and keeps what the tests look at.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/tables.h"
#include "records/session.h"
#include "screens/menu.h"
#include "support/browser_position.h"
#include "support/inspect.h"
#include "support/screen_rows.h"
#include "support/test_db.h"

namespace vrd::test {

// Where a browser run left the page and the highlight (the browser moves `next` as it draws).
struct Shown {
  int top = 0;
  int cursor = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{top " << s.top << ", cursor " << s.cursor << "}";
  }
};
inline Shown shown(const records::BrowserPosition& p) {
  return {p.top, p.cursor};
}

inline constexpr std::string_view kEsc = "\x1b";

// The key texts of `text`, one character each.
inline std::vector<std::string> keys_of(std::initializer_list<std::string_view> parts) {
  std::vector<std::string> keys;
  for (std::string_view part : parts)
    for (char c : part) keys.emplace_back(1, c);
  return keys;
}

// A scripted backend that also notes how many files are open at every key wait.
class WatchingBackend : public console::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;
  std::string read_key(bool wait) override {
    if (wait && files != nullptr) open_at_wait.push_back(test::open_count(*files));
    return ScriptedBackend::read_key(wait);
  }
  const db::Files* files = nullptr;
  std::vector<int> open_at_wait;
};

struct SearchRun {
  records::BrowserPosition pos;
  int open_after = -1;
  std::size_t keys_left = 0;
  std::vector<std::string> snapshots;  // the screen at each key wait
  std::vector<int> open_at_wait;
  std::string final_screen;
  screens::MenuTables menu;

  // Row `row` (1-based) of snapshot `wait`.
  std::string row_at(std::size_t wait, int row) const { return dump_row(snapshots.at(wait), row); }
};

// Loads the fixture's tables and runs `search` with `keys`.
template <class Search>
SearchRun run_search(const TestDb& fixture, std::vector<std::string> keys, Search search) {
  WatchingBackend backend(std::move(keys));
  console::Console con(backend);
  db::Files files(fixture.dir());
  db::Tables tables(fixture.dims());
  db::load_database(files, tables);
  backend.files = &files;
  SearchRun run;
  records::Session s(con, files, tables, run.menu);
  search(s);
  run.pos = s.pos;
  run.open_after = test::open_count(files);
  run.keys_left = backend.keys_left();
  run.snapshots = backend.snapshots();
  run.open_at_wait = backend.open_at_wait;
  run.final_screen = con.screen().dump();
  return run;
}

}  // namespace vrd::test
