#include "records/source_view.h"
#include "support/inspect.h"
#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "db/error.h"
#include "viewer.h"

namespace vrd::records {
namespace {

namespace key = console::key;
using test::at;
using test::TestDb;
using test::Viewer;

const std::string kRule(80, static_cast<char>(205));
const std::string kBlank(80, ' ');
const std::string kEnter = key::chr(key::kEnter);

std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

class SourceView : public ::testing::Test {
 protected:
  void SetUp() override { test::build_forty(db); }

  // Shows the source of record `n` (on list line n of the first page).
  void show(Viewer& v, int n) {
    v.s.pos = at(1, n);
    show_source(v.s);
  }

  TestDb db;  // records 1..5 cite sources 1, 3, none, 5 (beyond the file's 3) and 2
};

TEST_F(SourceView, ShowsTheFourLinesOfTheCitedSource) {
  const struct {
    int record;
    std::array<const char*, 4> rows;
  } cases[] = {
      {1, {"Parish register", "St Mary, Ayton", "Baptisms 1800-1850", "Kept at the county office"}},
      {2, {"Family bible", "Owned by J. Adams", "Pages 1-12", "Copied 1990"}},
      // No source: blank rows, not the lines of the source shown before.
      {3, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    Viewer v(db);
    show(v, 1);
    show(v, 2);
    show(v, c.record);
    const console::Screen& scr = v.screen();
    EXPECT_EQ(scr.row_text(20), kRule) << c.record;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scr.row_text(21 + i), padded(c.rows[i])) << c.record;
    EXPECT_EQ(scr.row_text(25), kBlank) << c.record;
    EXPECT_EQ(scr.window_top(), 5);
    EXPECT_EQ(scr.window_bottom(), 19);
    EXPECT_EQ(scr.cursor_row(), c.record + 4);
    EXPECT_EQ(scr.cursor_col(), 1);
    EXPECT_FALSE(test::is_open(v.files, 3));
    EXPECT_TRUE(test::is_open(v.files, 1));
    EXPECT_TRUE(test::is_open(v.files, 2));
  }
}

TEST_F(SourceView, SourceBeyondTheFileIsPastEnd) {
  Viewer v(db);
  try {
    show(v, 4);
    FAIL() << "no error";
  } catch (const db::FatalFileError& e) {
    EXPECT_EQ(e.kind(), db::FileErrorKind::kPastEnd);
  }
}

TEST_F(SourceView, LineLongerThanTheRowIsWrittenWholeAndScrollsTheArea) {
  Viewer v(db);
  ASSERT_FALSE(v.browse(at(1, 5), {}));
  const std::string list = test::dump_rows(v.screen().dump(), 19);
  show_source(v.s);
  const console::Screen& scr = v.screen();
  // Separator, title, an empty line and a short one take rows 20..23; the 89-character line takes
  // rows 24 and 25 and its line end scrolls the separator out.
  EXPECT_EQ(scr.row_text(20), padded("Census 1851"));
  EXPECT_EQ(scr.row_text(21), kBlank);
  EXPECT_EQ(scr.row_text(22), padded("Enumeration district 4"));
  EXPECT_EQ(scr.row_text(23), test::kLongSourceLine.substr(0, 80));
  EXPECT_EQ(scr.row_text(24), padded(test::kLongSourceLine.substr(80)));
  EXPECT_EQ(scr.row_text(25), kBlank);
  EXPECT_EQ(test::dump_rows(scr.dump(), 19), list);
}

TEST_F(SourceView, EnterRereadsTheFileAndTheAreaStaysWhileBrowsing) {
  Viewer v(db);
  const int opens = test::opens(v.files);
  ASSERT_FALSE(
      v.browse(at(1, 2), {kEnter, kEnter, key::ext(key::kDown), key::ext(key::kPgDn),
                          key::ext(key::kEnd), key::ext(key::kDown), key::ext(key::kPgUp)}));
  EXPECT_EQ(test::opens(v.files), opens + 2);
  const console::Screen& scr = v.screen();
  EXPECT_EQ(scr.row_text(21), padded("Family bible"));
  EXPECT_EQ(scr.row_text(24), padded("Copied 1990"));
  // After the source view the same line is highlighted and the page is unchanged.
  const auto& snaps = v.keys.snapshots();
  EXPECT_EQ(snaps.at(1), snaps.at(2));
  EXPECT_EQ(scr.cell(18, 1).colours, console::kBright);
  EXPECT_EQ(test::shown_record(scr, 5), 2);  // top 1, 14 (PgDn), 15 (Down on line 14), 2 (PgUp)
  EXPECT_EQ(scr.dump().substr(test::dump_rows(scr.dump(), 19).size()),
            snaps.at(1).substr(test::dump_rows(snaps.at(1), 19).size()));
}

}  // namespace
}  // namespace vrd::records
