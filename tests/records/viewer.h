// A loaded database with the browser's files open and a Session over scripted keys.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/format.h"
#include "db/tables.h"
#include "records/browser.h"
#include "records/session.h"
#include "screens/menu.h"
#include "support/browser_position.h"
#include "support/forty.h"
#include "support/test_db.h"

namespace vrd::test {

struct Viewer {
  explicit Viewer(const TestDb& db)
      : files(db.dir()), tables(db.dims()), s(con, files, tables, menu) {
    db::load_database(files, tables);
    files.open_random(1, db::kSurnameFile);
    files.open_random(2, db::kRecordFile);
  }

  // Runs the browser from `pos` on `script`. True when Escape ended it; false when the keys ran
  // out, which leaves the screen as it was at the last wait.
  bool browse(records::BrowserPosition pos, const std::vector<std::string>& script) {
    for (const std::string& k : script) keys.push(k);
    s.pos = pos;
    try {
      records::run_browser(s);
      return true;
    } catch (const console::ScriptExhausted&) {
      return false;
    }
  }

  const console::Screen& screen() const { return con.screen(); }

  console::ScriptedBackend keys;
  console::Console con{keys};
  db::Files files;
  db::Tables tables;
  screens::MenuTables menu;
  records::Session s;
};

}  // namespace vrd::test
