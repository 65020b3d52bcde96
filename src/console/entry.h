// The pieces of the prompted entry that need no screen: the line editor and the value rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrd::console {

// One edited line: the text, the edit position (0..size) and the overwrite/insert mode.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  enum class Outcome {
    kEdited,   // the text or the position may have changed
    kRefused,  // answer with a beep: too long, or a key the editor does not know
    kDone,     // Enter
  };

  // Applies one key text. Keys that move past either end of the text, or delete where there is
  // nothing to delete, do nothing and are not refused. Keys the editor does not know (Up, Down,
  // PgUp, PgDn, function keys, control characters) are refused.
  Outcome apply(const std::string& key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return pos_; }
  bool insert_mode() const { return insert_; }

 private:
  // Puts `chars` at the cursor, inserted or over what lies there; refused whole when the text would
  // grow past kMaxLength.
  Outcome type(std::string_view chars, bool insert);
  void word_left();
  void word_right();

  std::string text_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

// The one value an entered line holds: leading blanks, tabs and line feeds skipped; a double-quoted
// value kept exactly up to the closing quote (or the end); otherwise everything up to the first
// comma with trailing blanks removed. Empty when anything but blanks, tabs and line feeds follows
// the value, which asks for the line again.
std::optional<std::string> entry_value(std::string_view line);

}  // namespace vrd::console
