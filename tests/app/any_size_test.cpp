// The viewer takes its dimensions from the files: databases of every size show all their records,
// from the first to the last, by every way in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/tables.h"
#include "support/inspect.h"
#include "support/test_db.h"

namespace vrd::app {
namespace {

namespace key = console::key;
const std::string kEnter = key::chr(key::kEnter);

// `records` records over the surnames Abel, Moss and Zuniga (Zuniga alone for fewer than three),
// each owning at least one; record n shows n as its extra number.
void fill(test::TestDb& t, int records) {
  t.name("Ann");
  t.name("John");
  t.source({"Parish register", "", "", ""});
  const std::vector<std::string> surnames =
      records < 3 ? std::vector<std::string>{"Zuniga"}
                  : std::vector<std::string>{"Abel", "Moss", "Zuniga"};
  const int per = records / static_cast<int>(surnames.size());
  int n = 0;
  for (std::size_t k = 0; k < surnames.size(); ++k) {
    t.surname(surnames[k]);
    const int own = k + 1 < surnames.size() ? per : records - n;
    for (int i = 0; i < own; ++i) {
      ++n;
      t.record({static_cast<std::int16_t>(i < own / 2 ? 1 : 2), 750, 0, 12,
                static_cast<std::int16_t>(n)});
    }
  }
  t.write();
}

struct Shown {
  std::vector<int> rows;  // the record on each list line drawn, from its extra number
  int highlighted = 0;    // the record on the bright line
};

// Runs the whole program on `keys` and reads the list off the screen where the keys ran out.
Shown run_until_keys_run_out(const test::TestDb& t, std::vector<std::string> keys) {
  console::ScriptedBackend backend(std::move(keys));
  console::Console con(backend);
  db::Files files(t.dir());
  EXPECT_THROW(run(con, files), console::ScriptExhausted);
  Shown s;
  for (int row = 5; row <= 18; ++row) {
    const std::string text = con.screen().row_text(row);
    const std::size_t dash = text.find(" - ");
    if (dash == std::string::npos) break;
    const std::size_t semi = text.rfind("; ", dash);
    const int record = std::stoi(text.substr(semi + 2, dash - semi - 2));
    s.rows.push_back(record);
    if (con.screen().cell(row, 1).colours == console::kBright) s.highlighted = record;
  }
  return s;
}

std::vector<std::string> typed(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  keys.push_back(kEnter);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every list line shows a record of the database, in order, with no gap.
void expect_inside(const Shown& s, int records) {
  ASSERT_FALSE(s.rows.empty());
  EXPECT_EQ(s.rows.size(), static_cast<std::size_t>(std::min(records, 14)));
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    EXPECT_GE(s.rows[i], 1);
    EXPECT_LE(s.rows[i], records);
    if (i > 0) {
      EXPECT_EQ(s.rows[i], s.rows[i - 1] + 1);
    }
  }
}

class AnySize : public ::testing::TestWithParam<int> {};

TEST_P(AnySize, PgDnAndDownToTheEndShowTheLastRecordOnTheLastLine) {
  const int records = GetParam();
  test::TestDb t;
  fill(t, records);
  std::vector<std::string> keys = {"x", "1", kEnter, "a"};
  keys.insert(keys.end(), static_cast<std::size_t>(records / 13 + 2), key::ext(key::kPgDn));
  keys.insert(keys.end(), 14, key::ext(key::kDown));
  const Shown s = run_until_keys_run_out(t, keys);
  expect_inside(s, records);
  EXPECT_EQ(s.rows.back(), records);
  EXPECT_EQ(s.highlighted, records);
}

TEST_P(AnySize, EveryWayInStaysInsideTheRecords) {
  const int records = GetParam();
  test::TestDb t;
  fill(t, records);
  for (const std::string letter : {"a", "m", "z", "b"}) {
    SCOPED_TRACE("letter " + letter);
    expect_inside(run_until_keys_run_out(t, {"x", "1", kEnter, letter}), records);
  }
  // The last surname's last given name: the highlight lands on a record of Zuniga.
  const Shown found = run_until_keys_run_out(
      t, std::vector<std::string>{"x", "2", kEnter} + typed("Zuniga") + typed("John"));
  expect_inside(found, records);
  EXPECT_GE(found.highlighted, 1);
  // The sound-alike list of Zuniga holds Zuniga alone; Enter opens its records.
  const Shown alike = run_until_keys_run_out(
      t, std::vector<std::string>{"x", "3", kEnter} + typed("Zuniga") + std::vector{kEnter});
  expect_inside(alike, records);
  EXPECT_GE(alike.highlighted, 1);
}

INSTANTIATE_TEST_SUITE_P(Records, AnySize, ::testing::Values(1, 13, 14, 15, 21285),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(AnySizeLoad, TheDimensionsComeFromTheFiles) {
  test::TestDb t;
  fill(t, 15);
  db::Files files(t.dir());
  EXPECT_EQ(db::measure_database(files), (db::Dimensions{3, 2, 15}));
  EXPECT_EQ(test::open_count(files), 0);
}

}  // namespace
}  // namespace vrd::app
