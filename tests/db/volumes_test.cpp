// volumes.tsv: its text back and forth, the lines that do not read, and the rules of a table.
#include "db/volumes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrd::db {
namespace {

VolumeRow row(std::string folder, std::string first, std::string first_given, std::string last,
              std::string last_given, long records = 10) {
  return {std::move(folder),
          std::move(first),
          std::move(first_given),
          std::move(last),
          std::move(last_given),
          records,
          3,
          4,
          5};
}

std::string header() {
  return std::string(kVolumesHeader) + "\n";
}

TEST(VolumeTable, ReadsWhatItWritesSurnamesBeyondAsciiIncluded) {
  const std::vector<VolumeRow> rows = {row("1", "Abel", "", "M\x81ller", "Ann"),
                                       row("2", "M\x81ller", "Bob", "Zuniga", "", 32767)};
  const std::string text = format_volume_table(rows);
  EXPECT_EQ(text, header() + "1\tAbel\t\tMüller\tAnn\t10\t3\t4\t5\n" +
                      "2\tMüller\tBob\tZuniga\t\t32767\t3\t4\t5\n");
  const VolumeTable t = parse_volume_table(text);
  EXPECT_TRUE(t.faults.empty());
  EXPECT_EQ(t.rows, rows);
  // Lines may end in CR LF, and the last line needs no end.
  std::string crlf = text;
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
    crlf.insert(at, "\r");
  crlf.pop_back();
  EXPECT_EQ(parse_volume_table(crlf).rows, rows);
}

TEST(VolumeTable, NamesEachLineThatDoesNotRead) {
  const struct {
    std::string text;
    int line;
    std::string fault;
  } cases[] = {
      {"folder\tfirst\n", 1, "the first line is not the header of a volume table"},
      {header() + "1\tAbel\t\tBell\t\t10\t3\t4\n", 2, "8 fields; a volume has 9"},
      {header() + "1\tAbel\t\tBell\t\t10\t3\t4\t5\t6\n", 2, "10 fields; a volume has 9"},
      {header() + "1\tAbel\t\tBell\t\tten\t3\t4\t5\n", 2, "field 6 \"ten\" is not a count"},
      {header() + "1\tAbel\t\tBell\t\t10\t-3\t4\t5\n", 2, "field 7 \"-3\" is not a count"},
      {header() + "1\tAbel\t\tBell\t\t10\t3\t\t5\n", 2, "field 8 \"\" is not a count"},
      {header() + "1\tAb\xff\t\tBell\t\t10\t3\t4\t5\n", 2, "field 2: "},
      {header() + "1\t中\t\tBell\t\t10\t3\t4\t5\n", 2, "field 2: "},
      {header(), 0, "no volumes"},
      {"", 0, "no volumes"},
  };
  for (const auto& c : cases) {
    const VolumeTable t = parse_volume_table(c.text);
    ASSERT_FALSE(t.faults.empty()) << c.text;
    EXPECT_EQ(t.faults.front().line, c.line) << c.text;
    EXPECT_TRUE(t.faults.front().message.starts_with(c.fault)) << t.faults.front().message;
  }
}

TEST(VolumeTable, RangesInOrderWithoutOverlapGivenNamesOnlyWhereASurnameIsSplit) {
  const struct {
    const char* what;
    std::vector<VolumeRow> rows;
    std::vector<std::string> faults;  // "LINE: MESSAGE"
  } cases[] = {
      {"ordered, one surname split",
       {row("1", "Abel", "", "Bell", "Joe"), row("2", "Bell", "Tom", "Cole", ""),
        row("3", "Dunn", "", "Dunn", "")},
       {}},
      {"split within one given name",
       {row("1", "Abel", "", "Abel", "Ann"), row("2", "Abel", "Ann", "Abel", "Ann"),
        row("3", "Abel", "Ann", "Bell", "")},
       {}},
      {"a folder out of its place",
       {row("1", "Abel", "", "Bell", ""), row("3", "Cole", "", "Dunn", "")},
       {"3: folder \"3\"; volume 2 is in folder \"2\""}},
      {"a range that ends before it starts",
       {row("1", "Cole", "", "Abel", "")},
       {"2: the range ends at \"Abel\", before its first surname \"Cole\""}},
      {"ranges out of order",
       {row("1", "Cole", "", "Dunn", ""), row("2", "Abel", "", "Bell", "")},
       {"3: the range starts at \"Abel\", before the end of volume 1's \"Dunn\""}},
      {"ranges that overlap",
       {row("1", "Abel", "", "Cole", ""), row("2", "Bell", "", "Dunn", "")},
       {"3: the range starts at \"Bell\", before the end of volume 1's \"Cole\""}},
      {"a split surname's given names out of order",
       {row("1", "Abel", "", "Bell", "Tom"), row("2", "Bell", "Joe", "Cole", "")},
       {"3: the range starts at \"Bell\" \"Joe\", before the end of volume 1's \"Bell\" \"Tom\""}},
      {"given names where no surname is split",
       {row("1", "Abel", "Ann", "Bell", "Joe"), row("2", "Cole", "Tom", "Dunn", "")},
       {"2: a first given name, but the first surname does not continue the volume before",
        "2: a last given name, but the last surname does not continue in the next volume",
        "3: a first given name, but the first surname does not continue the volume before"}},
      {"no volumes", {}, {"0: no volumes"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> faults;
    for (const VolumeFault& f : volume_table_faults(c.rows))
      faults.push_back(std::to_string(f.line) + ": " + f.message);
    EXPECT_EQ(faults, c.faults) << c.what;
  }
}

TEST(VolumeTable, AVolumesFilesAgreeWithItsRow) {
  const VolumeRow r = row("2", "Bell", "Tom", "Cole", "");
  const struct {
    VolumeFacts facts;
    std::vector<std::string> faults;
  } cases[] = {
      {{10, 3, 4, 5, "Bell", "Cole"}, {}},
      {{10, 3, 4, 5, "Bond", "Cald"}, {}},  // within the range
      {{11, 3, 4, 5, "Bell", "Cole"}, {"volume 2 holds 11 records, the table says 10"}},
      {{10, 2, 5, 6, "Bell", "Cole"},
       {"volume 2 holds 2 surnames, the table says 3", "volume 2 holds 5 names, the table says 4",
        "volume 2 holds 6 sources, the table says 5"}},
      {{10, 3, 4, 5, "Abel", "Dunn"},
       {"volume 2's first surname \"Abel\" is before its range's \"Bell\"",
        "volume 2's last surname \"Dunn\" is after its range's \"Cole\""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> faults;
    for (const VolumeFault& f : volume_faults(r, c.facts, 3)) {
      EXPECT_EQ(f.line, 3);
      faults.push_back(f.message);
    }
    EXPECT_EQ(faults, c.faults);
  }
}

}  // namespace
}  // namespace vrd::db
