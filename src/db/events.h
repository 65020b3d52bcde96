// The event codes of the event word: each code's letter, its meaning in words where it has one,
// and its GEDCOM form. Every part that names, counts, reads or writes events uses this table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "db/format.h"

namespace vrd::db {

inline constexpr int kEventNone = 0;  // a record without an event letter
inline constexpr int kEventMarried = 1;
inline constexpr int kEventBorn = 2;
inline constexpr int kEventC = 3;
inline constexpr int kEventDied = 4;
inline constexpr int kEventLived = 5;
inline constexpr int kEventParented = 6;
inline constexpr int kEventR = 7;
inline constexpr int kEventA = 8;
inline constexpr int kEventK = 9;

struct EventKind {
  std::string_view letter;  // shown on the record line; "" for code 0
  std::string_view words;   // its meaning, "" where the letter has none stated
  std::string_view tag;     // the GEDCOM tag export writes, and import reads back
  std::string_view type;    // that tag's TYPE, "" for none
  // Further INDI tags import reads as this event.
  std::array<std::string_view, 2> also;
};

// By event code 0..9. The letters without a stated meaning keep their letter as the type.
inline constexpr std::array<EventKind, kEventCodes> kEvents = {{
    {"", "no event letter", "EVEN", "Record", {}},
    {"m", "married", "EVEN", "Marriage", {}},
    {"b", "born or baptized", "BIRT", "Born or baptized", {"CHR", "BAPM"}},
    {"c", "", "EVEN", "c", {}},
    {"d", "died", "DEAT", "", {"BURI", "CREM"}},
    {"l", "lived", "RESI", "", {"CENS", ""}},
    {"p", "parented", "EVEN", "Parented", {}},
    {"r", "", "EVEN", "r", {}},
    {"a", "", "EVEN", "a", {}},
    {"k", "", "EVEN", "k", {}},
}};

// The event letters shown for event codes 0..9; code 0 has none.
inline constexpr std::array<std::string_view, kEventCodes> kEventLetters = [] {
  std::array<std::string_view, kEventCodes> letters{};
  for (std::size_t code = 0; code < kEventCodes; ++code) letters[code] = kEvents[code].letter;
  return letters;
}();

// The code of an event letter ("b"), or -1 for a text that is none; "" is code 0.
inline constexpr int event_code(std::string_view letter) {
  for (std::size_t code = 0; code < kEventCodes; ++code) {
    if (kEvents[code].letter == letter) return static_cast<int>(code);
  }
  return -1;
}

// English words sheets, GEDCOM's EVEN TYPE and find's --event take for an event beside its
// letter, in lower case.
struct EventWord {
  std::string_view word;
  int code;
};
inline constexpr EventWord kEventWords[] = {
    {"birth", kEventBorn},      {"born", kEventBorn},         {"baptism", kEventBorn},
    {"baptised", kEventBorn},   {"baptized", kEventBorn},     {"christening", kEventBorn},
    {"christened", kEventBorn}, {"marriage", kEventMarried},  {"married", kEventMarried},
    {"death", kEventDied},      {"died", kEventDied},         {"burial", kEventDied},
    {"buried", kEventDied},     {"cremation", kEventDied},    {"cremated", kEventDied},
    {"residence", kEventLived}, {"resided", kEventLived},     {"lived", kEventLived},
    {"census", kEventLived},    {"parented", kEventParented},
};

// The code an event letter or word names (any case, one trailing full stop allowed), or -1; the
// empty text names none.
int event_code_named(std::string_view name);

// For messages: the letters "m b c d l p r a k" and the words "birth, born, ..., parented".
std::string event_letters_text();
std::string event_words_text();

// The browser's legend of the letters with a meaning: "b = born or baptized; m = married; ...".
std::string event_legend();

}  // namespace vrd::db
