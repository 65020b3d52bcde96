// Names of every script through the whole import: the character set of the file, NFC,
// romanization, name case and code page 437, compared with what the table says each becomes.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"
#include "tool/import/csv.h"
#include "tool/import/gedcom.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

struct Name {
  const char* what;
  std::string surname, given;                      // as written, UTF-8
  std::string stored_surname, stored_given;        // as stored, UTF-8 of the code page 437 glyphs
  std::string kept_surname = "", kept_given = "";  // with --keep-case, when it differs
};

const std::string kNfdMuller = "Mu\xCC\x88ller";  // u and a combining diaeresis

const Name kNames[] = {
    {"Russian by BGN", "Дмитриев", "Дмитрий", "Dmitriyev", "Dmitriy"},
    {"Russian shch", "Щукин", "Анна", "Shchukin", "Anna"},
    {"Russian zh", "Жуков", "Жанна", "Zhukov", "Zhanna"},
    {"Russian kh", "Черных", "Иван", "Chernykh", "Ivan"},
    {"Russian in capitals", "ДМИТРИЕВ", "ИВАН", "Dmitriyev", "Ivan", "DMITRIYEV", "IVAN"},
    {"Greek by UNGEGN", "Παπαδόπουλος", "Γιώργος", "Papadopoulos", "Giorgos"},
    {"Greek ch", "Χατζηδάκης", "Νίκος", "Chatzidakis", "Nikos"},
    {"Han as pinyin", "王", "小明", "Wang", "Xiao Ming"},
    {"Han, one syllable", "李", "娜", "Li", "Na"},
    {"Arabic", "حداد", "محمد", "Hdad", "Mhmd"},
    {"Hebrew", "כהן", "דוד", "Khn", "Dwd"},
    {"Armenian", "Սարգսյան", "Արամ", "Sargsyan", "Aram"},
    {"Georgian", "ბერიძე", "ნინო", "Beridze", "Nino"},
    {"Thai", "สมชาย", "ใจดี", "Smchay", "Cidi"},
    {"Devanagari", "शर्मा", "देव", "Sarma", "Deva"},
    {"Hangul", "김", "민준", "Gim", "Minjun"},
    {"kana", "やまだ", "たろう", "Yamada", "Tarou"},
    {"NFC", "M\xC3\xBCller", "Jos\xC3\xA9", "Müller", "José"},
    {"NFD", kNfdMuller, "Jose\xCC\x81", "Müller", "José"},
    {"NFD e diaeresis", "Bronte\xCC\x88", "Anne", "Brontë", "Anne"},
    {"capitals", "SMITH", "JOHN", "Smith", "John", "SMITH", "JOHN"},
    {"capitals with an umlaut", "MÜLLER", "Anna", "Müller", "Anna", "MÜLLER"},
    {"capitals after an apostrophe", "O'BRIEN", "Sean", "O'Brien", "Sean", "O'BRIEN"},
    // Capitals pack worse: as written they are cut to what fits the surname record.
    {"capitals joined by a hyphen", "SMITH-JONES", "Ann", "Smith-Jones", "Ann", "SMITH-JONE"},
    {"capitals of a Mac", "MACDONALD", "Ian", "Macdonald", "Ian", "MACDONALD"},
    {"capitals of three words", "DE LA CRUZ", "Juan", "De La Cruz", "Juan", "DE LA CRUZ"},
    {"mixed case kept", "McDonald", "Ian", "McDonald", "Ian"},
    {"initials in capitals", "TOLKIEN", "J.R.R.", "Tolkien", "J.R.R.", "TOLKIEN", "J.R.R."},
    {"particle de", "de Neville", "Anne", "De Neville", "Anne", "de Neville"},
    {"particle d'", "d'Aubigny", "Agnes", "D'Aubigny", "Agnes", "d'Aubigny"},
    {"particle van", "van Dyke", "Dick", "Van Dyke", "Dick", "van Dyke"},
    {"accented capital kept", "Ñúñez", "Inés", "Ñúñez", "Inés"},
    {"accented capital O", "Öberg", "Åsa", "Öberg", "Åsa"},
    {"thorn in name case", "Þorfinnsson", "Þóra", "Thorfinnsson", "Thóra"},
    {"thorn in capitals", "ÞORFINNSSON", "Karl", "Thorfinnsson", "Karl", "THORFINNSS"},
    {"ligature in name case", "Œuvrard", "Luc", "Oeuvrard", "Luc"},
    {"Latin letters code page 437 lacks", "Dvořák", "Antonín", "Dvorák", "Antonín"},
    {"Polish", "Łódź", "Łucja", "Lódz", "Lucja"},
    {"modifier prime", "Kozʹmin", "Ilʹya", "Koz'min", "Il'ya"},
    {"modifier double prime and turned comma", "Obʺedkov", "Saʻid", "Ob\"edkov", "Sa'id"},
    {"soft hyphen", "Mül\u00ADler", "Jo\u200Bhn", "Müller", "John"},
    {"bidirectional marks", "\u200FSmith\u200E", "Ann\u2066", "Smith", "Ann"},
};

// The UTF-8 text in a single-byte set by the C library, or nullopt when the set cannot hold it.
std::optional<std::string> iconv_to(const char* set, const std::string& utf8) {
  iconv_t cd = ::iconv_open(set, "UTF-8");
  std::string out(utf8.size() * 2 + 8, '\0');
  char* ip = const_cast<char*>(utf8.data());
  std::size_t il = utf8.size();
  char* op = out.data();
  std::size_t ol = out.size();
  const bool ok = ::iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - ol);
  return out;
}

// ANSEL: each letter decomposed, its combining marks written before it; the spacing letters by
// their own bytes. nullopt when ANSEL cannot write the text.
std::optional<std::string> ansel_of(const std::string& utf8) {
  static const std::map<char32_t, unsigned char> kSpacing = {
      {U'Ł', 0xA1}, {U'Ø', 0xA2}, {U'Đ', 0xA3}, {U'Þ', 0xA4}, {U'Æ', 0xA5}, {U'Œ', 0xA6},
      {U'ʹ', 0xA7}, {U'ʼ', 0xAE}, {U'ʻ', 0xB0}, {U'ł', 0xB1}, {U'ø', 0xB2}, {U'đ', 0xB3},
      {U'þ', 0xB4}, {U'æ', 0xB5}, {U'œ', 0xB6}, {U'ʺ', 0xB7}, {U'ß', 0xCF}};
  static const std::map<char32_t, unsigned char> kMarks = {
      {0x0300, 0xE1}, {0x0301, 0xE2}, {0x0302, 0xE3}, {0x0303, 0xE4}, {0x0304, 0xE5},
      {0x0306, 0xE6}, {0x0307, 0xE7}, {0x0308, 0xE8}, {0x030C, 0xE9}, {0x030A, 0xEA},
      {0x030B, 0xEE}, {0x0327, 0xF0}, {0x0328, 0xF1}};
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString nfd = icu::Normalizer2::getNFDInstance(status)->normalize(
      icu::UnicodeString::fromUTF8(utf8), status);
  std::string out, marks;
  std::optional<unsigned char> letter;
  auto flush = [&] {
    if (letter) out += marks + static_cast<char>(*letter);
    marks.clear();
    letter.reset();
  };
  for (int32_t i = 0; i < nfd.length(); i = nfd.moveIndex32(i, 1)) {
    const auto c = static_cast<char32_t>(nfd.char32At(i));
    if (auto m = kMarks.find(c); m != kMarks.end()) {
      if (!letter) return std::nullopt;
      marks += static_cast<char>(m->second);
      continue;
    }
    flush();
    if (c < 0x80) {
      letter = static_cast<unsigned char>(c);
    } else if (auto s = kSpacing.find(c); s != kSpacing.end()) {
      letter = s->second;
    } else {
      return std::nullopt;
    }
  }
  flush();
  return out;
}

std::string utf16le(const std::string& utf8) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
  std::string out = "\xFF\xFE";
  for (int32_t i = 0; i < u.length(); ++i) {
    out += static_cast<char>(u.charAt(i) & 0xFF);
    out += static_cast<char>(u.charAt(i) >> 8);
  }
  return out;
}

struct Form {
  const char* set;  // the CHAR line
  // The file's bytes of a UTF-8 text, nullopt when the set cannot write it.
  std::optional<std::string> (*encode)(const std::string&);
};

const Form kForms[] = {
    {"UTF-8", [](const std::string& s) -> std::optional<std::string> { return s; }},
    {"UNICODE", [](const std::string& s) -> std::optional<std::string> { return s; }},  // UTF-16
    {"ANSEL", ansel_of},
    {"ANSI", [](const std::string& s) { return iconv_to("CP1252", s); }},
};

// One file per character set holding every name it can write; each comes back as the table says,
// and with --keep-case as written (but romanized).
TEST(ImportNames, EveryScriptComesInRomanizedAndInNameCase) {
  for (const Form& form : kForms) {
    for (const bool keep_case : {false, true}) {
      std::string file = std::string("0 HEAD\n1 CHAR ") + form.set + "\n";
      std::vector<const Name*> written;
      for (const Name& n : kNames) {
        const std::optional<std::string> s = form.encode(n.surname), g = form.encode(n.given);
        if (!s || !g) continue;
        file += "0 @I" + std::to_string(written.size()) + "@ INDI\n1 NAME " + *g + " /" + *s +
                "/\n1 BIRT\n2 DATE 1850\n";
        written.push_back(&n);
      }
      file += "0 TRLR\n";
      if (std::string(form.set) == "UNICODE") file = utf16le(file);
      tool::Findings findings;
      tool::ImportReport report(findings);
      const tool::Imported im = tool::import_gedcom(file, "t.ged", report, keep_case);
      ASSERT_EQ(im.source.rows.size(), written.size()) << form.set;
      // As written, the two surnames in capitals that do not fit are cut, with a warning each.
      EXPECT_EQ(findings.warnings(), keep_case ? 2 : 0) << form.set;
      for (std::size_t i = 0; i < written.size(); ++i) {
        const Name& n = *written[i];
        const std::string surname =
            keep_case && !n.kept_surname.empty() ? n.kept_surname : n.stored_surname;
        const std::string given =
            keep_case && !n.kept_given.empty() ? n.kept_given : n.stored_given;
        EXPECT_EQ(text::cp437_to_utf8(im.source.rows[i].surname), surname)
            << form.set << ", " << n.what << (keep_case ? ", --keep-case" : "");
        EXPECT_EQ(text::cp437_to_utf8(im.source.rows[i].given.text), given)
            << form.set << ", " << n.what << (keep_case ? ", --keep-case" : "");
      }
      // UTF-8 and UTF-16 write every name; ANSEL and CP1252 the Latin ones they have letters for.
      EXPECT_GT(written.size(), std::size(kNames) / 3) << form.set;
    }
  }
}

// A sheet goes through the same chain.
TEST(ImportNames, ASheetsNamesGoThroughTheSameChain) {
  std::string sheet = "surname,given,year\n";
  for (const Name& n : kNames) sheet += "\"" + n.surname + "\",\"" + n.given + "\",1850\n";
  tool::Findings findings;
  tool::ImportReport report(findings);
  const std::optional<tool::Imported> im =
      tool::import_csv(sheet, "t.csv", std::nullopt, "", report);
  ASSERT_TRUE(im.has_value());
  ASSERT_EQ(im->source.rows.size(), std::size(kNames));
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    EXPECT_EQ(text::cp437_to_utf8(im->source.rows[i].surname), kNames[i].stored_surname)
        << kNames[i].what;
    EXPECT_EQ(text::cp437_to_utf8(im->source.rows[i].given.text), kNames[i].stored_given)
        << kNames[i].what;
  }
}

// find's names go through the same chain, so that a name is found as it is written in the file.
TEST(ImportNames, FindTakesANameAsTheFileWritesIt) {
  TempDir dir;
  const std::string ged = dir.path("t.ged"), db = dir.path("db");
  write_file(ged,
             "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Иван /Дмитриев/\n1 BIRT\n2 DATE 1850\n"
             "0 @I2@ INDI\n1 NAME Ann /Dmitrieva/\n1 BIRT\n2 DATE 1851\n0 TRLR\n");
  ASSERT_EQ(run_tool({"import", ged, db}).status, 0);
  for (const char* written : {"Дмитриев", "ДМИТРИЕВ", "dmitriyev"}) {
    const ToolRun r = run_tool({"find", db, "--surname", written, "--exact", "--count"});
    EXPECT_EQ(r.out, "1\n") << written << r.err;
  }
}

}  // namespace
}  // namespace vrd::test
