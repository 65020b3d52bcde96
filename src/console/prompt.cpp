// Console::prompted_entry: the prompt, the echoed line editor and the "Redo from start" loop.
#include <string>

#include "console/console.h"
#include "console/entry.h"

namespace vrd::console {

namespace {

struct CellAt {
  int row;
  int col;  // 81 = pending wrap after column 80
};

// Keeps the echo of the entry on the screen model. Character i of the entry sits i cells after the
// start, wrapping at column 80 onto the next rows. When the entry grows past the window's bottom
// row the window scrolls and the start moves up with it; cells that scroll above the window are
// gone and are not drawn again. An entry started on row 25 below the window cannot scroll, so the
// part that would lie below row 25 is not shown.
class Echo {
 public:
  explicit Echo(Screen& screen) : s_(screen), start_{screen.cursor_row(), screen.cursor_col()} {}

  // Draws `text`, blanks the cells a longer earlier text used, and puts the cursor at `pos`.
  void draw(const std::string& text, std::size_t pos) {
    scroll_to_fit(text.size());
    for (std::size_t i = 0; i < std::max(text.size(), cells_drawn_); ++i) {
      CellAt p = cell(i);
      if (!visible(p.row)) continue;
      s_.place_cursor(p.row, p.col);
      s_.put(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
    }
    cells_drawn_ = text.size();
    show(caret(pos, text.size()));
  }

  // Leaves the cursor just after the last character of an entry of `length` characters.
  void park_after(std::size_t length) { show(caret(length, length)); }

 private:
  CellAt cell(std::size_t i) const {
    int offset = start_.col - 1 + static_cast<int>(i);
    return {start_.row + offset / kCols, offset % kCols + 1};
  }

  // Where the cursor stands for edit position `pos` of an entry of `length` characters: on the
  // character at `pos`, or after the last one, where column 80 leaves a pending wrap.
  CellAt caret(std::size_t pos, std::size_t length) const {
    if (pos == length && length > 0) {
      CellAt last = cell(length - 1);
      return {last.row, last.col + 1};
    }
    if (length == 0) return start_;
    return cell(pos);
  }

  bool visible(int row) const { return row >= s_.window_top() && row <= kRows; }

  void scroll_to_fit(std::size_t length) {
    if (length == 0) return;
    int bottom = s_.window_bottom();
    while (start_.row <= bottom && cell(length - 1).row > bottom) {
      s_.place_cursor(bottom, 1);
      s_.line_end();
      --start_.row;
    }
  }

  void show(CellAt p) {
    int top = s_.window_top();
    if (p.row < top) p = {top, 1};
    if (p.row > kRows) p = {kRows, kCols + 1};
    s_.restore_cursor(p.row, p.col);
  }

  Screen& s_;
  CellAt start_;
  std::size_t cells_drawn_ = 0;
};

// Reads one edited line, echoed from the cursor, and ends it with a line end after its last
// character. Keys the editor refuses are answered with a beep.
std::string read_line(Screen& screen, Backend& backend) {
  LineEditor editor;
  Echo echo(screen);
  screen.show_cursor(true);
  echo.draw(editor.text(), editor.cursor());
  for (;;) {
    backend.present(screen);
    switch (editor.apply(backend.read_key(true))) {
      case LineEditor::Outcome::kEdited:
        echo.draw(editor.text(), editor.cursor());
        break;
      case LineEditor::Outcome::kRefused:
        backend.beep();
        break;
      case LineEditor::Outcome::kDone:
        screen.show_cursor(false);
        echo.park_after(editor.text().size());
        screen.line_end();
        return editor.text();
    }
  }
}

}  // namespace

std::string Console::prompted_entry(std::string_view prompt) {
  for (;;) {
    screen_.write(prompt);
    screen_.write("? ");
    if (auto value = entry_value(read_line(screen_, backend_))) return *value;
    screen_.line_end();
    screen_.write("Redo from start", true);
  }
}

}  // namespace vrd::console
