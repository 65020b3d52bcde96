#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/format.h"
#include "support/inspect.h"
#include "support/screen_rows.h"
#include "support/test_db.h"

namespace vrd::app {
namespace {

namespace key = console::key;

// Three surnames, two given names, 30 records, one source.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const int john = fixture.name("John");
    const int mary = fixture.name("Mary");
    fixture.source({"Parish register of Elmford", "Elmford", "1700-1800", "Baptisms"});
    for (const char* surname : {"Adams", "Baker", "Parker"}) {
      fixture.surname(surname);
      for (int i = 0; i < 10; ++i)
        fixture.record({static_cast<std::int16_t>(i < 5 ? john : mary), 750, 0, 12, 0});
    }
    fixture.write();
  }

  int run_with(std::vector<std::string> keys) {
    backend = console::ScriptedBackend(std::move(keys));
    console::Console con(backend);
    db::Files files(fixture.dir());
    const int status = run(con, files);
    open_after = test::open_count(files);
    final_screen = con.screen().dump();
    return status;
  }

  // The screen shown at the n-th key wait (0 = the title screen; each menu key is a wait).
  std::string row_at(std::size_t wait, int row) const {
    const std::string& dump = backend.snapshots().at(wait);
    return test::dump_row(dump, row);
  }

  test::TestDb fixture;
  console::ScriptedBackend backend;
  int open_after = -1;
  std::string final_screen;
};

// `text` as a screen row: padded with blanks to 80 columns.
std::string pad(std::string text) {
  text.resize(80, ' ');
  return text;
}

const std::string kBlankScreen = [] {
  std::string s;
  for (int r = 0; r < 25; ++r) s += std::string(80, ' ') + '\n';
  return s;
}();

// The screens themselves are in the main_menu and browse transcripts.
TEST_F(AppRun, EndProgramClearsTheScreenClosesEveryFileAndExitsWithZero) {
  EXPECT_EQ(run_with({"x", "4", key::chr(key::kEnter)}), 0);
  EXPECT_EQ(final_screen, kBlankScreen);
  EXPECT_EQ(open_after, 0);
  EXPECT_EQ(backend.keys_left(), 0u);
}

TEST_F(AppRun, EveryChoiceWorksAgainAfterComingBack) {
  const std::string enter = key::chr(key::kEnter);
  const std::string esc = key::chr(key::kEscape);
  std::vector<std::string> keys = {"x"};
  for (int round = 0; round < 2; ++round) {
    keys.insert(keys.end(), {"1", enter, "p", esc});              // letter prompt, browser, back
    keys.insert(keys.end(), {"2", enter, enter});                 // blank surname: back at once
    keys.insert(keys.end(), {"3", enter, "Q", "q", enter, "x"});  // no sound-alike, a key
  }
  keys.insert(keys.end(), {"4", enter});
  EXPECT_EQ(run_with(keys), 0);
  EXPECT_EQ(open_after, 0);
  EXPECT_EQ(backend.keys_left(), 0u);
  // Each way in was reached, and each came back to the main menu, where every digit was typed.
  ASSERT_EQ(backend.snapshots().size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool digit = keys[i].size() == 1 && keys[i][0] >= '1' && keys[i][0] <= '4';
    if (!digit) continue;
    EXPECT_EQ(row_at(i, 11).substr(19, 41),
              std::string(16, ' ') + "MAIN MENU" + std::string(16, ' '))
        << "key " << i;
  }
  EXPECT_NE(backend.snapshots()[3].find("Press Letter of the Alphabet"), std::string::npos);
  EXPECT_NE(backend.snapshots()[4].find("Parish register"), std::string::npos);  // the browser
  EXPECT_NE(backend.snapshots()[7].find("Surname?"), std::string::npos);
  EXPECT_NE(backend.snapshots()[13].find("No Sound-Alikes found"), std::string::npos);
}

TEST_F(AppRun, MissingOrUnreadableFileGivesTheFatalReport) {
  struct Case {
    bool fifo;  // TAL1D.VRD replaced by a FIFO nobody writes to, else removed
    std::string message;
    std::string file_line;
  } cases[] = {
      {false, "File not found", "File: TAL1D.VRD"},
      {true, "File cannot be read", "File: TAL1D.VRD (not a regular file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fixture.remove(db::kSourceFile);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(fixture.path(db::kSourceFile).c_str(), 0644), 0);
    }
    EXPECT_EQ(run_with({"x", "y"}), 1);
    EXPECT_EQ(row_at(1, 1), pad(c.message));
    EXPECT_EQ(row_at(1, 2), pad(c.file_line));
    EXPECT_EQ(row_at(1, 3), pad("Looked for in: " + fixture.dir()));
    EXPECT_EQ(row_at(1, 5), pad("Hit any key to return to system"));
    EXPECT_EQ(open_after, 0);
  }
}

// The folder comes from the command line in UTF-8; the screen shows code page 437 bytes.
TEST(FatalReport, NamesTheFolderInCodePage437) {
  struct Case {
    std::string dir;
    std::string shown;  // screen bytes after "Looked for in: "
  } cases[] = {
      {"/data/M\xC3\xBCller", "/data/M\x81ller"},  // ü has a glyph
      {"\xE2\x98\xBA \xE2\x95\x90", "\x01 \xCD"},  // ☺ and ═ are glyphs too
      {"caf\xC3\xA9 \xE2\x82\xAC"
       "5",
       "caf\x82 U+20AC5"},                               // € is not
      {"a\tb\x1B[2Jc\x7F", "aU+0009bU+001B[2JcU+007F"},  // control characters
      {"x\xC2\x85y", "xU+0085y"},                        // a C1 control
      {"M\xFCller \xC3", "MU+FFFDller U+FFFD"},          // no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    console::ScriptedBackend b({"x"});
    console::Console con(b);
    show_fatal_report(con, db::FatalFileError(db::FileErrorKind::kNotFound, "TAL1A.VRD", c.dir));
    EXPECT_EQ(con.screen().row_text(3), pad("Looked for in: " + c.shown));
  }
}

TEST_F(AppRun, LoadingScreenTexts) {
  // The fatal report replaces the loading screen at once, so it is checked on its own.
  console::ScriptedBackend b;
  console::Console con(b);
  con.set_window(1, 25);
  show_loading_screen(con);
  EXPECT_EQ(con.screen().row_text(10).substr(9, 41), "INITIALIZING DATABASE, PLEASE BE PATIENT.");
  EXPECT_EQ(con.screen().row_text(11).substr(0, 49),
            "This may take 3 to 5 minutes on older model PC's.");
  EXPECT_EQ(con.screen().row_text(12).substr(0, 38), "Or less than a minute on newer models.");
}

}  // namespace
}  // namespace vrd::app
