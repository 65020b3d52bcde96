#include "records/browser.h"
#include "support/inspect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "viewer.h"

namespace vrd::records {
namespace {

namespace key = console::key;
using test::at;
using test::shown_record;
using test::TestDb;
using test::Viewer;

const std::string kEsc = key::chr(key::kEscape);

class Browser : public ::testing::Test {
 protected:
  void SetUp() override { test::build_forty(db); }
  TestDb db;  // 40 records: the last full page starts at record 27
};

TEST_F(Browser, KeysMoveHighlightOrPage) {
  const struct {
    int top, cursor;
    std::string key;
    int want_top, want_cursor;
    int formats;  // lines formatted after the first 14: 14 for the list drawn again, 1 for a
                  // one-line scroll (only the line coming in)
  } cases[] = {
      {10, 7, key::ext(key::kDown), 10, 8, 0},
      {10, 14, key::ext(key::kDown), 11, 14, 1},
      {27, 14, key::ext(key::kDown), 27, 14, 0},  // last page: nothing moves
      {10, 7, key::ext(key::kUp), 10, 6, 0},
      {10, 1, key::ext(key::kUp), 9, 1, 1},
      {1, 1, key::ext(key::kUp), 1, 1, 0},
      {10, 7, key::ext(key::kHome), 10, 1, 0},
      {10, 7, key::ext(key::kEnd), 10, 14, 0},
      {10, 7, key::ext(key::kPgDn), 23, 7, 14},
      {20, 7, key::ext(key::kPgDn), 27, 7, 14},  // 33 is lowered to the last full page
      {27, 7, key::ext(key::kPgDn), 27, 7, 14},
      {20, 7, key::ext(key::kPgUp), 7, 7, 14},
      {5, 7, key::ext(key::kPgUp), 1, 7, 14},
      {1, 7, key::ext(key::kPgUp), 1, 7, 14},
      // The last character of the key text decides: capitals G..Q are the cursor keys.
      {10, 7, "G", 10, 1, 0},
      {10, 1, "H", 9, 1, 1},
      {20, 7, "I", 7, 7, 14},
      {10, 7, "O", 10, 14, 0},
      {10, 14, "P", 11, 14, 1},
      {10, 7, "Q", 23, 7, 14},
      {10, 7, "g", 10, 7, 0},
      {10, 7, key::ext(key::kF1), 10, 7, 0},
      {10, 7, key::ext(key::kLeft), 10, 7, 0},
      {10, 7, key::ext(key::kF11), 10, 7, 0},
  };
  for (const auto& c : cases) {
    Viewer v(db);
    ASSERT_TRUE(v.browse(at(c.top, c.cursor), {c.key, kEsc}));
    std::string what = "top " + std::to_string(c.top) + " line " + std::to_string(c.cursor) +
                       " key " + std::to_string(static_cast<unsigned char>(c.key.back()));
    EXPECT_EQ(v.s.pos.top, c.want_top) << what;
    EXPECT_EQ(v.s.pos.cursor, c.want_cursor) << what;
    EXPECT_EQ(test::formatted(v.s.formatter), 14 + c.formats) << what;
    EXPECT_EQ(v.s.pos.next, c.want_top + kListLines) << what;
  }
}

// A one-line scroll moves the lines and writes only the one coming in: the screen is the one
// drawing the whole list at the new place shows.
TEST_F(Browser, OneLineScrollShowsWhatDrawingTheListShows) {
  const struct {
    int top, cursor;
    std::vector<std::string> keys;
    int want_top;
  } cases[] = {
      {10, 14, {key::ext(key::kDown)}, 11},
      {10, 1, {key::ext(key::kUp)}, 9},
      {10, 14, {key::ext(key::kDown), key::ext(key::kDown), key::ext(key::kDown)}, 13},
      {10, 1, {key::ext(key::kUp), key::ext(key::kUp)}, 8},
  };
  for (const auto& c : cases) {
    Viewer scrolled(db);
    ASSERT_FALSE(scrolled.browse(at(c.top, c.cursor), c.keys));
    Viewer drawn(db);
    ASSERT_FALSE(drawn.browse(at(c.want_top, c.cursor), {}));
    for (int r = 1; r <= console::kRows; ++r) {
      for (int col = 1; col <= console::kCols; ++col) {
        ASSERT_EQ(scrolled.screen().cell(r, col), drawn.screen().cell(r, col))
            << "top " << c.top << " line " << c.cursor << ", row " << r << " column " << col;
      }
    }
  }
}

TEST_F(Browser, DrawsPanelListAndBrightHighlight) {
  Viewer v(db);
  ASSERT_FALSE(v.browse(at(1, 1), {key::ext(key::kDown), key::ext(key::kDown)}));
  const console::Screen& scr = v.screen();
  const std::string help1 = "b = born or baptized; m = married; d = died; l = lived; p = parented";
  EXPECT_EQ(scr.row_text(1), std::string(6, ' ') + help1 + std::string(6, ' '));
  EXPECT_EQ(scr.row_text(2).substr(20, 40), "Enter ESC to quit, cursor keys to scroll");
  EXPECT_EQ(scr.row_text(3).substr(14, 53),
            "Or press ENTER to view source for highlighted record.");
  EXPECT_EQ(scr.row_text(4), std::string(80, static_cast<char>(193)));
  EXPECT_EQ(scr.row_text(5),
            "Adams, John; b; 15 MAR 1850; Mary;  1 - Parish register" + std::string(25, ' '));
  for (int line = 1; line <= kListLines; ++line) {
    EXPECT_EQ(shown_record(scr, line + 4), line) << "list line " << line;
    for (int col : {1, 40, 80}) {
      EXPECT_EQ(scr.cell(line + 4, col).colours, line == 3 ? console::kBright : console::kNormal)
          << "list line " << line << " column " << col;
    }
  }
  EXPECT_EQ(scr.row_text(15).substr(0, 7), "Baker, ");
  for (int row = 19; row <= 25; ++row) EXPECT_EQ(scr.row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(test::formatted(v.s.formatter), kListLines);  // moving the highlight formats nothing
  EXPECT_EQ(scr.window_top(), 5);
  EXPECT_EQ(scr.window_bottom(), 19);
}

TEST_F(Browser, ScrollingAndPagingShowTheNewPage) {
  Viewer v(db);
  ASSERT_FALSE(v.browse(at(10, 14), {key::ext(key::kDown), key::ext(key::kPgDn)}));
  for (int line = 1; line <= kListLines; ++line)
    EXPECT_EQ(shown_record(v.screen(), line + 4), 23 + line);
  EXPECT_EQ(v.screen().cell(18, 1).colours, console::kBright);
  EXPECT_EQ(v.screen().cell(17, 1).colours, console::kNormal);
  // The snapshot after Down: records 11..24.
  const std::string& after_down = v.keys.snapshots().at(1);
  EXPECT_NE(after_down.find("Baker, John; b; 15 MAR 1850; Mary;  11 - "), std::string::npos);
  EXPECT_NE(after_down.find(";  24 - "), std::string::npos);
  EXPECT_EQ(after_down.find(";  10 - "), std::string::npos);
}

TEST_F(Browser, EscapeClearsScreenAndClosesFiles) {
  Viewer v(db);
  ASSERT_TRUE(v.browse(at(5, 3), {key::chr(key::kEnter), kEsc}));
  EXPECT_EQ(test::open_count(v.files), 0);
  EXPECT_EQ(v.screen().window_top(), 1);
  EXPECT_EQ(v.screen().window_bottom(), 25);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(v.screen().row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(v.keys.keys_left(), 0u);
}

TEST_F(Browser, PositionOutsideItsRangeIsClampedOnEntry) {
  const struct {
    int top, cursor, want_top, want_cursor;
  } cases[] = {{39, 14, 27, 14}, {0, 1, 1, 1}, {-5, 3, 1, 3}, {10, 0, 10, 1}, {10, 20, 10, 14}};
  for (const auto& c : cases) {
    Viewer v(db);
    ASSERT_FALSE(v.browse(at(c.top, c.cursor), {}));
    EXPECT_EQ(v.s.pos.top, c.want_top) << c.top;
    EXPECT_EQ(v.s.pos.cursor, c.want_cursor) << c.cursor;
    EXPECT_EQ(shown_record(v.screen(), 5), c.want_top) << c.top;
    EXPECT_EQ(shown_record(v.screen(), 18), c.want_top + 13) << c.top;
  }
}

TEST(BrowserShortDatabase, KeepsHighlightOnTheRecordsThereAre) {
  TestDb db;
  db.source({"Parish register", "", "", ""});
  db.surname("Adams");
  for (std::int16_t n = 1; n <= 5; ++n) db.record({0, 750, 0, 2, n});
  db.write();
  Viewer v(db);
  ASSERT_FALSE(v.browse(at(1, 1), {key::ext(key::kEnd), key::ext(key::kPgDn), key::ext(key::kDown),
                                   key::chr(key::kEnter)}));
  EXPECT_EQ(v.s.pos.top, 1);
  EXPECT_EQ(v.s.pos.cursor, 5);
  EXPECT_EQ(shown_record(v.screen(), 9), 5);
  EXPECT_EQ(v.screen().row_text(10), std::string(80, ' '));
}

}  // namespace
}  // namespace vrd::records
