/*
 * Edits one line of text in memory and then takes the single value out of it. Each key text enters
 * through apply, which moves or deletes directly but hands added characters to type, the one place
 * where the text grows and its length limit is checked. The edit position stays within 0..size
 * throughout, and the subtractions and erasures rely on that. entry_value works on a finished line
 * and shares no state with the editor.
 */
#include "console/entry.h"

#include <algorithm>
#include <cstdint>

#include "console/keys.h"

namespace vrd::console {

namespace {

constexpr std::size_t kTabWidth = 8;

bool printable(const std::string& key) {
  // The cast below keeps bytes from 128 up from comparing as negative where char is signed.
  if (key.size() != 1) return false;
  auto c = static_cast<std::uint8_t>(key[0]);
  return (c >= 32 && c <= 126) || c >= 128;
}

bool is_gap(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

LineEditor::Outcome LineEditor::type(std::string_view chars, bool insert) {
  // Overwrite mode replaces what lies under the cursor and lengthens the text only past its end.
  std::size_t grows = chars.size();
  // Overwriting 4 characters at position 3 of a 5-character text replaces 2 and grows it by 2.
  if (!insert) grows -= std::min(chars.size(), text_.size() - pos_);
  if (text_.size() + grows > kMaxLength) return Outcome::kRefused;
  if (insert) {
    text_.insert(pos_, chars);
  } else {
    text_.replace(pos_, std::min(chars.size(), text_.size() - pos_), chars);
  }
  pos_ += chars.size();
  return Outcome::kEdited;
}

// Blanks go first, then the word: in "ab cd", position 5 moves to 3, then to 0.
void LineEditor::word_left() {
  while (pos_ > 0 && text_[pos_ - 1] == ' ') --pos_;
  while (pos_ > 0 && text_[pos_ - 1] != ' ') --pos_;
}

void LineEditor::word_right() {
  while (pos_ < text_.size() && text_[pos_] != ' ') ++pos_;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
}

LineEditor::Outcome LineEditor::apply(const std::string& key) {
  if (printable(key)) return type(key, insert_);
  if (key.size() == 1) {
    switch (key[0]) {
      case key::kEnter:
        return Outcome::kDone;
      case key::kBackspace:
        if (pos_ > 0) text_.erase(--pos_, 1);
        return Outcome::kEdited;
      // Fills up to the next multiple of 8: 3 blanks at position 5, 8 at position 8.
      case key::kTab:
        // Tab inserts its blanks in either mode.
        return type(std::string(kTabWidth - pos_ % kTabWidth, ' '), true);
      case key::kEscape:
        text_.clear();
        pos_ = 0;
        return Outcome::kEdited;
      default:
        return Outcome::kRefused;
    }
  }
  // Also turns away the empty text, so key[1] exists below.
  if (!key::is_ext(key)) return Outcome::kRefused;
  switch (static_cast<std::uint8_t>(key[1])) {
    case key::kLeft:
      if (pos_ > 0) --pos_;
      return Outcome::kEdited;
    case key::kRight:
      if (pos_ < text_.size()) {
        ++pos_;
        return Outcome::kEdited;
      }
      // At the end, Right types a blank, which a full line refuses.
      return type(" ", insert_);
    case key::kHome:
      pos_ = 0;
      return Outcome::kEdited;
    case key::kEnd:
      pos_ = text_.size();
      return Outcome::kEdited;
    case key::kCtrlLeft:
      word_left();
      return Outcome::kEdited;
    case key::kCtrlRight:
      word_right();
      return Outcome::kEdited;
    case key::kDelete:
      if (pos_ < text_.size()) text_.erase(pos_, 1);
      return Outcome::kEdited;
    case key::kCtrlEnd:
      text_.erase(pos_);
      return Outcome::kEdited;
    case key::kInsert:
      insert_ = !insert_;
      return Outcome::kEdited;
    default:
      return Outcome::kRefused;
  }
}

std::optional<std::string> entry_value(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_gap(line[i])) ++i;
  std::string value;
  if (i < line.size() && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    value = line.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    // An empty line yields an empty value, not nullopt.
    std::size_t comma = std::min(line.find(',', i), line.size());
    std::size_t end = comma;
    while (end > i && line[end - 1] == ' ') --end;
    value = line.substr(i, end - i);
    i = comma;
  }
  while (i < line.size() && is_gap(line[i])) ++i;
  // A comma stops the value but is not consumed, so "a,b" ends here with ",b" left over.
  if (i < line.size()) return std::nullopt;
  return value;
}

}  // namespace vrd::console
