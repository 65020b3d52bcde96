#include "search/soundalike_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "search/search_run.h"

namespace vrd::search {
namespace {

using records::BrowserPosition;
using test::at;
using test::kEsc;
using test::keys_of;

TEST(PlaceChosenSurname, HighlightsTheSurnamesFirstRecord) {
  const db::Dimensions dims;  // 21284 records: the last full page starts at 21271
  const struct {
    int first;
    BrowserPosition want;
  } cases[] = {
      {1, at(1, 1)},          {500, at(500, 1)},      {21271, at(21271, 1)}, {21272, at(21271, 2)},
      {21284, at(21271, 14)}, {21285, at(21271, 14)},  // owns no records, after the last one: the
                                                       // last record
  };
  for (const auto& c : cases)
    EXPECT_EQ(place_chosen_surname(static_cast<std::int16_t>(c.first), dims), c.want)
        << "first record " << c.first;
}

// "B" followed only by vowels codes 2000; these are such surnames, in ascending order.
std::vector<std::string> b_surnames() {
  std::vector<std::string> out;
  const std::string vowels = "aeiou";
  for (char a : vowels) {
    out.push_back(std::string("B") + a);
    for (char b : vowels) {
      out.push_back(std::string("B") + a + b);
      for (char c : vowels) out.push_back(std::string("B") + a + b + c);
    }
  }
  std::sort(out.begin(), out.end());
  return out;  // 155 surnames
}

// Adams (40 records), then `matches` surnames of code 2000 (one record each), Leyton (20 records),
// and Smith owning the last three records.
class SoundalikeDb {
 public:
  explicit SoundalikeDb(int matches) : bs_(b_surnames()) {
    bs_.resize(static_cast<std::size_t>(matches));
    const int john = db_.name("John");
    db_.source({"Parish register", "", "", ""});
    auto add = [&](const std::string& surname, int records) {
      db_.surname(surname);
      for (int i = 0; i < records; ++i)
        db_.record({static_cast<std::int16_t>(john), 750, 0, 12, 0});
    };
    add("Adams", 40);
    for (const std::string& b : bs_) add(b, 1);
    add("Leyton", 20);
    add("Smith", 3);
    db_.write();
  }
  const test::TestDb& db() const { return db_; }
  const std::string& b(int i) const { return bs_.at(static_cast<std::size_t>(i - 1)); }
  int first_record_of_b(int i) const { return 40 + i; }
  int records() const { return db_.dims().records; }

 private:
  test::TestDb db_;
  std::vector<std::string> bs_;
};

test::SearchRun search(const SoundalikeDb& f, std::vector<std::string> keys) {
  return test::run_search(f.db(), std::move(keys), run_soundalike_search);
}

// The list title of every page shown, one entry per page visit.
std::vector<std::string> titles(const test::SearchRun& run) {
  static const std::regex title("Sound-Alike List \\d+ of \\d+");
  std::vector<std::string> out;
  for (const std::string& screen : run.snapshots) {
    std::smatch m;
    if (!std::regex_search(screen, m, title)) continue;
    if (out.empty() || out.back() != m.str()) out.push_back(m.str());
  }
  return out;
}

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// The screen at the first key wait that shows `title`.
std::string page(const test::SearchRun& run, const std::string& title) {
  for (const std::string& screen : run.snapshots)
    if (shows(screen, title)) return screen;
  return {};
}

TEST(SoundalikeSearch, PagesOfTwentyThreeSurnames) {
  const struct {
    int matches;
    std::vector<std::string> keys;
    std::vector<std::string> titles;
    int browsed;  // the B surname opened, 0 when the search went back to the main menu
  } cases[] = {
      {1, keys_of({"Ba\r", "2\r"}), {"Sound-Alike List 1 of 1"}, 0},
      {23, keys_of({"Ba\r", "24\r"}), {"Sound-Alike List 1 of 1"}, 0},
      {23, keys_of({"Ba\r", "23\r", kEsc}), {"Sound-Alike List 1 of 1"}, 23},
      {24,
       keys_of({"Ba\r", "24\r", "2\r", "25\r"}),
       {"Sound-Alike List 1 of 2", "Sound-Alike List 2 of 2", "Sound-Alike List 1 of 2"},
       0},
      // Choice flags are cleared on a page change: item 1 of page 2 is the 24th surname.
      {46,
       keys_of({"Ba\r", "24\r", "1\r", kEsc}),
       {"Sound-Alike List 1 of 2", "Sound-Alike List 2 of 2"},
       24},
      {46,
       keys_of({"Ba\r", "24\r", "23\r", kEsc}),
       {"Sound-Alike List 1 of 2", "Sound-Alike List 2 of 2"},
       46},
  };
  for (const auto& c : cases) {
    const SoundalikeDb f(c.matches);
    const test::SearchRun run = search(f, c.keys);
    const std::string label = std::to_string(c.matches) + " matches";
    EXPECT_EQ(titles(run), c.titles) << label;
    EXPECT_EQ(run.keys_left, 0u) << label;
    EXPECT_EQ(run.open_after, 0) << label;
    if (c.browsed > 0) {
      EXPECT_EQ(test::shown(run.pos), (test::Shown{f.first_record_of_b(c.browsed), 1})) << label;
    } else {
      EXPECT_EQ(run.pos, BrowserPosition{}) << label;  // never set
    }
  }
}

TEST(SoundalikeSearch, PageItems) {
  {
    const SoundalikeDb f(1);
    const std::string p1 = page(search(f, keys_of({"Ba\r", "2\r"})), "List 1 of 1");
    EXPECT_TRUE(shows(p1, " 1) Ba "));
    EXPECT_TRUE(shows(p1, " 2) Return to Previous Menu"));
    EXPECT_FALSE(shows(p1, "Next List of Names"));
  }
  {
    const SoundalikeDb f(23);
    const std::string p1 = page(search(f, keys_of({"Ba\r", "24\r"})), "List 1 of 1");
    EXPECT_TRUE(shows(p1, "23) " + f.b(23) + " "));
    EXPECT_TRUE(shows(p1, "24) Return to Previous Menu"));
    EXPECT_FALSE(shows(p1, "Next List of Names"));
  }
  {
    const SoundalikeDb f(46);
    const auto run = search(f, keys_of({"Ba\r", "24\r", "24\r", "25\r"}));
    const std::string p1 = page(run, "List 1 of 2");
    EXPECT_TRUE(shows(p1, "23) " + f.b(23) + " "));
    EXPECT_TRUE(shows(p1, "24) Next List of Names"));
    EXPECT_TRUE(shows(p1, "25) Return to Previous Menu"));
    const std::string p2 = page(run, "List 2 of 2");
    EXPECT_TRUE(shows(p2, " 1) " + f.b(24) + " "));
    EXPECT_TRUE(shows(p2, "23) " + f.b(46) + " "));
    EXPECT_TRUE(shows(p2, "24) Return to Previous Menu"));
    EXPECT_FALSE(shows(p2, "Next List of Names"));
  }
}

TEST(SoundalikeSearch, ForwardToPageThreeAndBackTwice) {
  const SoundalikeDb f(50);  // pages of 23, 23 and 4
  const auto run = search(f, keys_of({"Ba\r", "24\r", "24\r", "5\r", "25\r", "25\r"}));
  EXPECT_EQ(titles(run),
            (std::vector<std::string>{"Sound-Alike List 1 of 3", "Sound-Alike List 2 of 3",
                                      "Sound-Alike List 3 of 3", "Sound-Alike List 2 of 3",
                                      "Sound-Alike List 1 of 3"}));
  const std::string p3 = page(run, "List 3 of 3");
  EXPECT_TRUE(shows(p3, " 4) " + f.b(50) + " "));
  EXPECT_TRUE(shows(p3, " 5) Return to Previous Menu"));
  // Page 1, shown again at the end, holds the same surnames as at first.
  const std::string again = run.snapshots.back();
  EXPECT_TRUE(shows(again, "List 1 of 3"));
  for (int i : {1, 12, 23}) {
    const std::string number = (i < 10 ? " " : "") + std::to_string(i) + ") ";
    EXPECT_TRUE(shows(again, number + f.b(i) + " ")) << "item " << i;
  }
  EXPECT_EQ(run.open_after, 0);
  EXPECT_EQ(run.keys_left, 0u);
}

TEST(SoundalikeSearch, MoreThanOneHundredFiftyMatchesAreAllListed) {
  const SoundalikeDb f(155);  // seven pages, 17 surnames on the last
  std::vector<std::string> keys = keys_of({"Ba\r"});
  for (int p = 1; p < 7; ++p)
    for (const std::string& k : keys_of({"24\r"})) keys.push_back(k);
  for (const std::string& k : keys_of({"17\r", kEsc})) keys.push_back(k);
  const auto run = search(f, keys);
  const std::string p7 = page(run, "Sound-Alike List 7 of 7");
  EXPECT_TRUE(shows(p7, "17) " + f.b(155) + " "));
  EXPECT_TRUE(shows(p7, "18) Return to Previous Menu"));
  EXPECT_EQ(test::shown(run.pos), (test::Shown{f.first_record_of_b(155), 1}));
}

TEST(SoundalikeSearch, ScreenAndOneMatchHandOff) {
  const SoundalikeDb f(3);
  const auto run = search(f, keys_of({"Leighton\r", "1\r", kEsc}));  // finds Leyton
  // Wait 0, the first key of the name, asks with the surname file alone open; the screens are
  // in the soundalike transcript.
  EXPECT_EQ(run.open_at_wait.at(0), 1);

  const std::string list = page(run, "Sound-Alike List 1 of 1");
  EXPECT_TRUE(shows(list, " 1) Leyton "));
  EXPECT_TRUE(shows(list, " 2) Return to Previous Menu"));
  // Leyton's first record (40 + 3 + 1) on list line 1, highlighted, in the browser.
  EXPECT_EQ(test::shown(run.pos), (test::Shown{44, 1}));
  EXPECT_EQ(run.open_at_wait.back(), 2);  // surname and record files while browsing
  const std::string line = run.row_at(run.snapshots.size() - 1, 5);
  EXPECT_NE(line.find("Leyton"), std::string::npos) << line;
  EXPECT_EQ(run.open_after, 0);
}

TEST(SoundalikeSearch, HandOffNearTheEndKeepsAFullPage) {
  const SoundalikeDb f(1);
  // Smith owns the last three records: its first is records-2, on line 12 of the last page.
  const auto run = search(f, keys_of({"Smyth\r", "1\r", kEsc}));
  EXPECT_EQ(test::shown(run.pos), (test::Shown{f.records() - 13, 12}));
  const std::string line = run.row_at(run.snapshots.size() - 1, 16);
  EXPECT_NE(line.find("Smith"), std::string::npos) << line;
}

TEST(SoundalikeSearch, NoMatchWaitsForAKeyWithFilesClosed) {
  const SoundalikeDb f(1);
  const auto run = search(f, keys_of({"Xyz\r", "q"}));
  ASSERT_EQ(run.snapshots.size(), 5u);  // four keys of the name, then the wait
  EXPECT_EQ(run.row_at(4, 8).substr(0, 31), "Name you are searching for? Xyz");
  EXPECT_EQ(run.row_at(4, 9).substr(4, 18), "ONE MOMENT PLEASE!");
  EXPECT_EQ(run.row_at(4, 10).substr(9, 48), "No Sound-Alikes found, Press Any Key to Continue");
  EXPECT_EQ(run.open_at_wait.back(), 0);
  EXPECT_EQ(run.open_after, 0);
  EXPECT_EQ(run.keys_left, 0u);
}

}  // namespace
}  // namespace vrd::search
