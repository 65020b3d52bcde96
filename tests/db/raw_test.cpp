/*
 * Checks that a database written with write_database comes back unchanged from
 * test::read_database, and that bad input is refused on both sides. A RawDatabase is filled by
 * hand or with random text, or the TestDb builder makes the files. Either way the files live in
 * the directory of a TestDb, so tests share nothing on disk. The layout test compares stored bytes
 * with literals, since a round trip alone would not notice an error made alike in writing and
 * reading.
 */
#include "db/raw.h"
#include "support/read_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "db/error.h"
#include "db/packed.h"
#include "support/test_db.h"

namespace vrd::db {
namespace {

using vrd::test::TestDb;

void expect_same(const RawDatabase& a, const RawDatabase& b) {
  EXPECT_EQ(a.surnames, b.surnames);
  EXPECT_EQ(a.names, b.names);
  EXPECT_EQ(a.sources, b.sources);
  EXPECT_EQ(a.records, b.records);
  EXPECT_EQ(a.first_record, b.first_record);
  EXPECT_EQ(a.soundalike, b.soundalike);
  EXPECT_EQ(a.letter_record, b.letter_record);
  EXPECT_EQ(a.letter_surname, b.letter_surname);
}

// Text that every target can store, with the awkward characters of both file kinds.
std::string storable_text(std::mt19937& rng, std::size_t max_len) {
  static const std::string chars =
      "abcehilnorst ()>+8'.,-ABCDEHJMPSW\x1e\x01\x1f\x7f\x80\xc8\xff\n~";
  // Both bounds are inclusive, so empty text can occur and the last index is size() - 1.
  std::uniform_int_distribution<std::size_t> len(0, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
  std::string s(len(rng), ' ');
  for (char& c : s) c = chars[pick(rng)];
  if (s.ends_with('\n')) s.back() = '(';
  return s;
}

TEST(RawDatabase, WriteThenReadGivesTheSameDatabase) {
  std::mt19937 rng(7);
  RawDatabase db;
  // Surnames and names are stored differently, so each list has its own edge cases: empty text, a
  // trailing blank, line ends inside the text.
  db.surnames = {"", "Abc>", "(x(", "X\x1e>", "Ab ", "O'Neil", "Zz"};
  db.names = {"John", "", "Mary (", "a\r\nb", "ends in CR LF\r\n", "\nx", "+8"};
  db.sources = {{"Parish register (copy)", "", "line ( three", "four."}};
  for (int i = 0; i < 500; ++i) {
    std::string s = storable_text(rng, 7);
    // Seven characters may need more than the ten bytes of a surname entry, because '>' takes two.
    // Text that pack() rejects is left out, so the number of surnames is known only after this
    // loop.
    if (pack(s, PackTarget::kSurname).ok) db.surnames.push_back(s);
    db.names.push_back(storable_text(rng, 30));
  }
  for (int i = 0; i < 30; ++i) {
    db.sources.push_back({storable_text(rng, 60), storable_text(rng, 60), storable_text(rng, 60),
                          storable_text(rng, 60)});
  }
  db.names.push_back("");  // an empty last line is still a line
  // These two tables run parallel to surnames; write_database refuses a sound-alike table of
  // another size.
  for (std::size_t k = 0; k < db.surnames.size(); ++k) {
    db.first_record.push_back(static_cast<std::int16_t>(k + 1));
    // The cast to int comes before the minus, as negating the unsigned k would wrap. Negative
    // values check that the sign survives.
    db.soundalike.push_back(static_cast<std::int16_t>(-static_cast<int>(k)));
  }
  // Includes the 16-bit extremes, 32767 and -32768, and 255 in the last field.
  db.records = {{1, 750, 0, 12, 0}, {-1, 32767, -32768, 3231, 255}};
  // The letter tables have an entry 0 besides the letters, hence <=. Different formulas make
  // swapped tables show up.
  for (int l = 0; l <= kLetters; ++l) {
    db.letter_record[l] = static_cast<std::int16_t>(l * 3);
    db.letter_surname[l] = static_cast<std::int16_t>(-l);
  }
  TestDb t;
  write_database(db, t.dir());
  expect_same(test::read_database(t.dir()), db);
}

TEST(RawDatabase, WritesTheStoredLayout) {
  TestDb t;
  RawDatabase db;
  db.surnames = {"Ab>"};
  db.first_record = {1};
  db.soundalike = {1100};
  db.names = {"Jo"};
  db.sources = {{"S", "", "", "+"}};
  db.records = {{1, 2, 3, 4, 5}};
  write_database(db, t.dir());
  auto contents = [&](std::string_view file) {
    std::ifstream in(t.path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Letters are stored less 30: 'A' 0x41 becomes 0x23. '>' would become 0x20, the padding blank,
  // and is stored as the pair 01 3e instead. Blanks fill the entry to ten bytes.
  EXPECT_EQ(contents(kSurnameFile), std::string("\x23\x44\x01\x3e      ", 10));
  EXPECT_EQ(contents(kNameFile), "\x2c\x51\r\n");
  // A source is four lines, empty ones included. '+' less 30 would be 0x0d, the first byte of a
  // line end; it is stored as 0x5d.
  EXPECT_EQ(contents(kSourceFile), "\x35\r\n\r\n\r\n\x5d\r\n");
  // Five 16-bit fields, low byte first. The explicit length is needed because the literal contains
  // zero bytes.
  EXPECT_EQ(contents(kRecordFile), std::string("\1\0\2\0\3\0\4\0\5\0", 10));
  std::string index = contents(kIndexFile);
  ASSERT_EQ(index.size(), static_cast<std::size_t>(index_file_size(1)));
  // The index starts with the surname's first record, 1, then its sound-alike value, 1100 =
  // 0x044c, low byte first.
  EXPECT_EQ(index.substr(0, 4), std::string("\x01\x00\x4c\x04", 4));
}

TEST(RawDatabase, WriteRefusesWhatCannotBeStored) {
  TestDb t;
  RawDatabase ok;
  ok.surnames = {"A"};
  ok.first_record = {1};
  ok.soundalike = {1100};
  // Each case spoils a copy of a valid database in one way. The message must give the entry's
  // number counted from 1, so the second name is "name 2".
  struct Case {
    const char* what;
    void (*damage)(RawDatabase&);
    const char* message_part;
  } cases[] = {
      {"long surname", [](RawDatabase& d) { d.surnames[0] = "Qwxzqwxzqwx"; }, "surname 1"},
      {"name with CR",
       [](RawDatabase& d) {
         d.names = {"ok", "a\rb"};
       },
       "name 2"},
      {"source with 26",
       [](RawDatabase& d) {
         d.sources = {{"", "", "\x1a", ""}};
       },
       "source 1"},
      {"table sizes", [](RawDatabase& d) { d.soundalike.clear(); }, "sound-alike"},
  };
  for (const auto& c : cases) {
    RawDatabase db = ok;
    c.damage(db);
    try {
      write_database(db, t.dir());
      ADD_FAILURE() << c.what << " written";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(RawDatabase, ReadRefusesFilesThatAreNotWholeRecords) {
  struct Case {
    std::string_view file;
    // Size given to the file after writing. Records and surname entries take ten bytes, so 15 and
    // 25 both end in half an entry.
    long size;
  } cases[] = {{kRecordFile, 15}, {kSurnameFile, 25}, {kIndexFile, 100}, {kIndexFile, 0}};
  for (const auto& c : cases) {
    TestDb t;
    t.surname("Abel");
    t.record({});
    t.record({});
    t.surname("Bede");
    t.write();
    t.truncate(c.file, c.size);
    try {
      test::read_database(t.dir());
      ADD_FAILURE() << c.file << " of " << c.size << " bytes read";
    } catch (const FatalFileError& e) {
      // FatalFileError is what a missing file gives, as the next test shows. A wrong size must
      // give another runtime_error that names the file.
      ADD_FAILURE() << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST(RawDatabase, ReadRefusesAPartSourceAndAMissingFile) {
  TestDb t;
  t.surname("Abel");
  t.source({"a", "b", "c", "d"});
  t.write();
  // Five lines: one whole source and the first line of a second.
  t.write_bytes(kSourceFile, "\x35\r\n\r\n\r\n\r\n\x35\r\n");
  EXPECT_THROW(test::read_database(t.dir()), std::runtime_error);
  // The source file is still broken here, so the missing name list has to be reported ahead of it.
  t.remove(kNameFile);
  try {
    test::read_database(t.dir());
    FAIL() << "read without a name list";
  } catch (const FatalFileError& e) {
    EXPECT_EQ(e.file(), kNameFile);
  }
}

TEST(TestDbBuilder, RewritesAfterMoreAdditions) {
  TestDb t;
  // A record belongs to the surname added last, so adding one before any surname is an error.
  EXPECT_THROW(t.record({}), std::logic_error);
  t.surname("Abel");
  t.record({1, 0, 0, 0, 0});
  t.write();
  // The order is surnames, names, records.
  EXPECT_EQ(t.dims(), (Dimensions{1, 0, 1}));
  t.surname("Adams");
  t.surname("Cole");
  t.record({2, 0, 0, 0, 0});
  t.name("Ann");
  t.write();
  EXPECT_EQ(t.dims(), (Dimensions{3, 1, 2}));
  RawDatabase back = test::read_database(t.dir());
  // Adams has no records and gets the number at which its records would start, 2, the same as
  // Cole's.
  EXPECT_EQ(back.first_record, (std::vector<std::int16_t>{1, 2, 2}));
  EXPECT_EQ(back.records[1].given, 2);
  // Letters count from 1 for A, so Cole is found under 3. Letter 2 has no surname and its record
  // entry stays 0.
  EXPECT_EQ(back.letter_surname[1], 1);
  EXPECT_EQ(back.letter_surname[3], 3);
  EXPECT_EQ(back.letter_record[3], 2);
  EXPECT_EQ(back.letter_record[2], 0);
}

}  // namespace
}  // namespace vrd::db
