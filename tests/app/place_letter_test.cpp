/*
 * Checks how a key press or a record number becomes a browser position, comparing the whole
 * position each time. The letter tests go through a table of first records held in db::Tables,
 * while the record tests need just the dimensions. In both, the top of the page stops 13 records
 * before the last one, so a full page of 14 still fits.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "console/keys.h"

namespace vrd::app {
namespace {

namespace key = console::key;

struct LetterCase {
  const char* what;
  std::string key;
  std::int16_t first_record;  // letter record table entry of the letter the key stands for
  int letter;                 // 1 = 'A'
  records::BrowserPosition want;
};

TEST(PlaceLetter, KeysAndPlacements) {
  const LetterCase cases[] = {
      {"lower b", "b", 500, 2, {499, 499, 2}},
      {"upper B", "B", 500, 2, {499, 499, 2}},
      {"digit starts at A", "1", 40, 1, {39, 39, 2}},
      {"bracket after Z starts at A", "[", 40, 1, {39, 39, 2}},
      {"Escape starts at A", key::chr(key::kEscape), 40, 1, {39, 39, 2}},
      {"Enter starts at A", key::chr(key::kEnter), 40, 1, {39, 39, 2}},
      {"arrow starts at A", key::ext(key::kDown), 40, 1, {39, 39, 2}},
      {"first record 1 keeps line 1", "a", 1, 1, {1, 1, 1}},
      {"letter without records", "q", 21284, 17, {21271, 21271, 2}},
      {"21280 clamps to 21271", "Z", 21280, 26, {21271, 21271, 2}},
      {"21272 gives 21271 unclamped", "z", 21272, 26, {21271, 21271, 2}},
  };
  for (const auto& c : cases) {
    db::Tables t;
    t.letter_record.fill(1000);
    // The other entries stay at 1000, so reading the wrong letter would show up as 999.
    t.letter_record[c.letter] = c.first_record;
    EXPECT_EQ(place_letter(c.key, t), c.want) << c.what;
  }
}

TEST(PlaceLetter, SmallDatabaseClampsToItsOwnLastPage) {
  db::Tables t(db::Dimensions{3, 5, 20});
  // Entry 20 would put 19 on top, but 20 records allow at most 20 - 13 = 7.
  t.letter_record.fill(20);
  EXPECT_EQ(place_letter("C", t), (records::BrowserPosition{7, 7, 2}));
}

TEST(PlaceLetter, DamagedTableNeverGivesRecordZero) {
  db::Tables t;
  t.letter_record.fill(0);
  EXPECT_EQ(place_letter("M", t), (records::BrowserPosition{1, 1, 1}));
}

// --record N: N is always the highlighted line, whatever the database's size.
TEST(PlaceRecord, NIsHighlighted) {
  struct Case {
    int count, n;
    records::BrowserPosition want;
  };
  const Case cases[] = {
      {21284, 1, {1, 1, 1}},
      {21284, 7, {1, 1, 7}},
      {21284, 8, {1, 1, 8}},
      {21284, 9, {2, 2, 8}},
      {21284, 21270, {21263, 21263, 8}},
      {21284, 21279, {21271, 21271, 9}},
      {21284, 21284, {21271, 21271, 14}},
      {14, 14, {1, 1, 14}},
      {5, 5, {1, 1, 5}},
      {1, 1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    db::Dimensions dims;
    dims.records = static_cast<std::int16_t>(c.count);
    EXPECT_EQ(place_record(c.n, dims), c.want) << c.count << " records, N " << c.n;
  }
}

}  // namespace
}  // namespace vrd::app
