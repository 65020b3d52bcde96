// Outside text (GEDCOM files, spreadsheets, vrdtool's arguments) into code page 437 through ICU:
// Unicode NFC first; then each word of another script romanized as a whole and made plain ASCII
// (Cyrillic by BGN, Greek by UNGEGN, every other script by ICU's Any-Latin); modifier letters as
// apostrophes and quotes, soft hyphens, zero-width characters and bidirectional marks removed;
// then Latin text keeps every character code page 437 has, and ICU's Latin-ASCII writes the
// rest. Names can also be put in name case on the way.
//
// This is a library of its own, linked by vrdtool alone: the viewer's typed characters keep the
// C library's transliteration of text/translit, so vrdview never loads ICU.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/translit.h"

namespace vrd::text {

// What a text is, for name case.
enum class NameRole {
  kText,     // a source line, a place: kept as written
  kSurname,  // wholly in capitals to name case; a lower-case first letter raised
  kGiven,    // wholly in capitals to name case
};

// What name case did to a name.
enum class NameCase {
  kKept,
  kCapitals,  // wholly in capitals, now in name case: SMITH -> Smith
  kRaised,    // its lower-case first letter raised: de Neville -> De Neville
};

// A name in name case, in Unicode (UTF-8): words split at blanks, "-", "'" (and the "." of
// initials), each with its first letter in capitals and the rest in lower case (SMITH -> Smith,
// O'BRIEN -> O'Brien, SMITH-JONES -> Smith-Jones). A text with a lower-case letter is kept, except
// that a surname's lower-case first letter is raised (de Neville -> De Neville).
struct Cased {
  std::string text;
  NameCase change = NameCase::kKept;
};
Cased name_cased(std::string_view utf8, NameRole role);

class Romanizer {
 public:
  // With `keep_case`, names are kept in the case they are written in.
  explicit Romanizer(bool keep_case = false);
  ~Romanizer();
  Romanizer(const Romanizer&) = delete;
  Romanizer& operator=(const Romanizer&) = delete;

  struct Result {
    std::string cp437;
    NameCase cased = NameCase::kKept;
  };
  // The whole chain for one text; each change is counted in `tally` when given. Each distinct
  // text is worked out once and its changes counted again each time it comes back; a
  // transliterator is made only when a text first needs it.
  Result convert(std::string_view utf8, NameRole role, Tally* tally = nullptr);
  std::string to_cp437(std::string_view utf8, Tally* tally = nullptr) {
    return convert(utf8, NameRole::kText, tally).cp437;
  }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool keep_case_;
};

}  // namespace vrd::text
