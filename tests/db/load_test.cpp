#include <gtest/gtest.h>

#include <string>

#include "db/error.h"
#include "db/packed.h"
#include "db/tables.h"
#include "search/soundalike/soundalike.h"
#include "support/inspect.h"
#include "support/test_db.h"

namespace vrd::db {
namespace {

using vrd::test::TestDb;

std::array<std::string, 4> src(std::string title) {
  return {title, "two", "three", "four"};
}

// Surnames Abel (records 1..2), Brown (none), Bunce (3); names John, "", Mary.
void fill_small(TestDb& t) {
  t.name("John");
  t.name("");
  t.name("Mary");
  t.source({"Parish register (copy)", "St. Mary", "1850", "+8"});
  t.surname("Abel");
  t.record({1, 750, 0, 12, 0});
  t.record({3, 15750, 0, 3231, 0});
  t.surname("Brown");
  t.surname("Bunce");
  t.record({1, 1, 0, 1, 0});
}

Tables load(const TestDb& t, Files& files) {
  Tables tables(t.dims());
  load_database(files, tables);
  return tables;
}

Tables load(const TestDb& t) {
  Files files(t.dir());
  return load(t, files);
}

FatalFileError load_error(const TestDb& t) {
  try {
    load(t);
  } catch (const FatalFileError& e) {
    return e;
  }
  ADD_FAILURE() << "loaded without an error";
  return FatalFileError(FileErrorKind::kNotFound, "", "");
}

TEST(Load, FillsEveryTableAndClosesEveryFile) {
  TestDb t;
  fill_small(t);
  t.write();
  Files files(t.dir());
  Tables tables = load(t, files);

  EXPECT_EQ(test::open_count(files), 0);
  EXPECT_EQ(test::opens(files), 3);
  EXPECT_EQ(tables.source_count, 1);
  EXPECT_EQ(tables.source_titles[1], pack("Parish register (copy)", PackTarget::kLine).bytes);
  for (int s : {0, 2, 25}) EXPECT_EQ(tables.source_titles[s], "") << s;
  EXPECT_EQ(tables.names, (std::vector<std::string>{"", "John", "", "Mary"}));
  EXPECT_EQ(tables.first_record, (std::vector<std::int16_t>{0, 1, 3, 3}));
  EXPECT_EQ(tables.soundalike[0], 0);
  EXPECT_EQ(tables.soundalike[3], search::soundalike_code("Bunce"));
  EXPECT_EQ(tables.letter_record[1], 1);
  EXPECT_EQ(tables.letter_surname[2], 2);
  EXPECT_EQ(tables.letter_record[2], 3);
  // Letters without surnames point at the last record and the last surname.
  EXPECT_EQ(tables.letter_record[3], 3);
  EXPECT_EQ(tables.letter_surname[26], 3);
  EXPECT_EQ(tables.letter_record[0], 0);
}

TEST(Load, KeepsTheFirst25SourceTitlesAndReadsTheRest) {
  TestDb t;
  fill_small(t);
  t.raw().sources.clear();
  for (int s = 1; s <= 27; ++s) t.source(src("Source " + std::to_string(s)));
  t.write();
  Tables tables = load(t);
  EXPECT_EQ(tables.source_count, 27);
  EXPECT_EQ(unpack(tables.source_titles[1]), "Source 1");
  EXPECT_EQ(unpack(tables.source_titles[25]), "Source 25");
}

TEST(Load, SourceFileEndMarks) {
  TestDb t;
  fill_small(t);
  t.write();
  const std::string group = "\x35\r\n\r\n\r\n\r\n";  // "S" and three empty lines
  struct Case {
    std::string bytes;
    int count;  // -1: "Input past end of file"
  } cases[] = {
      {group, 1},
      {group + "\x1a", 1},
      {group + "\x1a" + "junk\r\n", 1},
      {group + group, 2},
      {group + "\x35\r\n\r\n\r\n\x35", 2},  // a last line without a line end still counts
      {"", -1},
      {"\x1a", -1},
      {group + "\x35\r\n\r\n", -1},
      {"\x35\r\n\r\n\r\n\x1a", -1},
  };
  for (const auto& c : cases) {
    t.write_bytes(kSourceFile, c.bytes);
    if (c.count < 0) {
      FatalFileError e = load_error(t);
      EXPECT_EQ(e.kind(), FileErrorKind::kPastEnd) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(e.file(), kSourceFile);
    } else {
      Tables tables = load(t);
      EXPECT_EQ(tables.source_count, c.count) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(tables.source_titles[1], "\x35");
    }
  }
}

TEST(Load, MissingFileIsNotFoundNamingIt) {
  for (std::string_view file : {kSourceFile, kIndexFile, kNameFile}) {
    TestDb t;
    fill_small(t);
    t.write();
    t.remove(file);
    FatalFileError e = load_error(t);
    EXPECT_EQ(e.kind(), FileErrorKind::kNotFound);
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(std::string(e.what()),
              "File not found; File: " + std::string(file) + "; Looked for in: " + t.dir());
  }
  TestDb t;  // the record and surname files are not read while loading
  fill_small(t);
  t.write();
  t.remove(kRecordFile);
  t.remove(kSurnameFile);
  EXPECT_NO_THROW(load(t));
}

// The viewer's dimensions: the record and surname files' sizes, the name list's lines.
TEST(Measure, TakesTheDimensionsFromTheFilesAndRefusesBadLengths) {
  const std::string crlf = "\r\n";
  struct Case {
    std::string_view file;
    std::string bytes;
    Dimensions dims;       // when it loads
    std::string_view bad;  // the file named by the fatal error, when it does not
    FileErrorKind kind = FileErrorKind::kBadLength;
  } cases[] = {
      {kNameFile, "\x2c" + crlf + crlf + "\x2e", {3, 3, 3}, ""},  // a last line without its end
      {kNameFile, "", {3, 0, 3}, ""},
      {kNameFile, "\x2c" + crlf + "\x1a\x2e" + crlf, {3, 1, 3}, ""},  // byte 26 ends the file
      {kRecordFile, std::string(25, '\0'), {}, kRecordFile},
      {kRecordFile, "", {}, kRecordFile},
      {kRecordFile, std::string(32768 * 10, '\0'), {}, kRecordFile},
      {kSurnameFile, "", {}, kSurnameFile},
      {kSurnameFile, std::string(31, ' '), {}, kSurnameFile},
      {kNameFile,
       [] {
         std::string lines;
         for (int i = 0; i < 32768; ++i) lines += "\x2c\r\n";
         return lines;
       }(),
       {},
       kNameFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.bytes.size()) + " bytes");
    TestDb t;
    fill_small(t);
    t.write();
    t.write_bytes(c.file, c.bytes);
    Files files(t.dir());
    try {
      EXPECT_EQ(measure_database(files), c.dims);
      EXPECT_TRUE(c.bad.empty());
      EXPECT_EQ(test::open_count(files), 0);
    } catch (const FatalFileError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.file(), c.bad);
      EXPECT_EQ(std::string(e.what()),
                "Bad file length; File: " + std::string(c.bad) + "; Looked for in: " + t.dir());
    }
  }
  // The record file is measured before any other file is read.
  TestDb t;
  fill_small(t);
  t.write();
  t.remove(kRecordFile);
  t.remove(kSourceFile);
  Files files(t.dir());
  try {
    load_database(files);
    ADD_FAILURE() << "loaded without a record file";
  } catch (const FatalFileError& e) {
    EXPECT_EQ(e.file(), kRecordFile);
  }
}

TEST(Load, NameListShorterOrLongerThanItsCount) {
  TestDb t;
  fill_small(t);
  t.write();
  t.write_bytes(kNameFile, "\x2c\r\n\r\n\x2e");  // "J", empty, "L" without a line end
  Files files(t.dir());
  Dimensions dims = t.dims();
  dims.names = 5;
  Tables tables(dims);
  load_database(files, tables);
  EXPECT_EQ(tables.names, (std::vector<std::string>{"", "J", "", "L", "", ""}));

  dims.names = 1;  // lines after the count are never read
  Tables one(dims);
  load_database(files, one);
  EXPECT_EQ(one.names, (std::vector<std::string>{"", "J"}));
  EXPECT_EQ(test::open_count(files), 0);
}

TEST(Load, LetterTableZerosAreFixedUpButEntryZeroIsAsRead) {
  TestDb t;
  fill_small(t);
  t.write();
  t.set_word(kIndexFile, t.letter_record_offset(1), 0);
  t.set_word(kIndexFile, t.letter_surname_offset(2), 0);
  t.set_word(kIndexFile, t.letter_record_offset(0), 7);
  t.set_word(kIndexFile, t.letter_surname_offset(5), -4);
  t.set_word(kIndexFile, t.soundalike_offset(2), 0);
  Tables tables = load(t);
  EXPECT_EQ(tables.letter_record[1], 3);
  EXPECT_EQ(tables.letter_surname[2], 3);
  EXPECT_EQ(tables.letter_record[0], 7);
  EXPECT_EQ(tables.letter_surname[0], 0);
  EXPECT_EQ(tables.letter_surname[5], -4);
  EXPECT_EQ(tables.soundalike[2], 0);
  EXPECT_EQ(tables.soundalike[1], search::soundalike_code("Abel"));
}

TEST(Load, ShortIndexFileReadsZerosForWhatIsMissing) {
  TestDb t;
  fill_small(t);
  t.write();
  // Cut inside the sound-alike table: the half entry 2 keeps its low byte.
  t.set_word(kIndexFile, t.soundalike_offset(2), 0x0305);
  t.truncate(kIndexFile, t.soundalike_offset(2) + 1);
  Tables tables = load(t);
  EXPECT_EQ(tables.first_record, (std::vector<std::int16_t>{0, 1, 3, 3}));
  EXPECT_EQ(tables.soundalike[1], search::soundalike_code("Abel"));
  EXPECT_EQ(tables.soundalike[2], 5);
  EXPECT_EQ(tables.soundalike[3], 0);
  for (int l = 1; l <= kLetters; ++l) {
    EXPECT_EQ(tables.letter_record[l], 3) << l;
    EXPECT_EQ(tables.letter_surname[l], 3) << l;
  }

  // Cut inside the letter surname table: the entries read are kept.
  t.write();
  t.truncate(kIndexFile, t.letter_surname_offset(3));
  tables = load(t);
  // The letter record table is whole; entries 0..2 of the surname table are read, the rest are
  // missing and fixed up to the surname count.
  std::array<std::int16_t, kLetters + 1> surnames{};
  surnames.fill(3);
  surnames[0] = 0, surnames[1] = 1, surnames[2] = 2;  // Abel, then Brown and Bunce under B
  EXPECT_EQ(tables.letter_surname, surnames);
  std::array<std::int16_t, kLetters + 1> records{};
  records.fill(3);  // letters without records or surnames point at the last record
  records[0] = 0, records[1] = 1, records[2] = 3;
  EXPECT_EQ(tables.letter_record, records);

  t.truncate(kIndexFile, 0);
  tables = load(t);
  EXPECT_EQ(tables.first_record, (std::vector<std::int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(tables.letter_record[1], 3);
}

}  // namespace
}  // namespace vrd::db
