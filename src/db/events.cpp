#include "db/events.h"

#include "text/ascii.h"

namespace vrd::db {

std::string event_legend() {
  // Births first, as a life reads; then the rest in code order.
  static constexpr int kOrder[] = {kEventBorn, kEventMarried, kEventDied, kEventLived,
                                   kEventParented};
  std::string out;
  for (int code : kOrder) {
    const EventKind& e = kEvents[static_cast<std::size_t>(code)];
    if (!out.empty()) out += "; ";
    out += std::string(e.letter) + " = " + std::string(e.words);
  }
  return out;
}

int event_code_named(std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);
  const std::string lower = text::ascii_lower(name);
  if (lower.empty()) return -1;
  for (int code = 1; code < kEventCodes; ++code) {
    if (lower == kEvents[static_cast<std::size_t>(code)].letter) return code;
  }
  for (const EventWord& w : kEventWords) {
    if (lower == w.word) return w.code;
  }
  return -1;
}

std::string event_letters_text() {
  std::string letters;
  for (int code = 1; code < kEventCodes; ++code) {
    letters += std::string(letters.empty() ? "" : " ") +
               std::string(kEvents[static_cast<std::size_t>(code)].letter);
  }
  return letters;
}

std::string event_words_text() {
  std::string words;
  for (const EventWord& w : kEventWords) {
    words += std::string(words.empty() ? "" : ", ") + std::string(w.word);
  }
  return words;
}

}  // namespace vrd::db
