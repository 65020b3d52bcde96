#include "records/browser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "db/events.h"
#include "db/format.h"
#include "records/source_view.h"
#include "screens/help_panel.h"

namespace vrd::records {
namespace {

constexpr char kRule = static_cast<char>(193);

class Browser {
 public:
  explicit Browser(Session& s) : s_(s), con_(s.con), pos_(s.pos) {}

  void run() {
    enter();
    for (;;) {
      draw_list();
      bool redraw = false;
      while (!redraw) {
        highlight();
        // Extended keys end in their scan code, so capital G..Q act like the cursor keys.
        std::string key = con_.wait_key();
        auto code = static_cast<std::uint8_t>(key.back());
        if (code == static_cast<std::uint8_t>(console::key::kEscape)) {
          leave();
          return;
        }
        redraw = act(code);
      }
    }
  }

 private:
  void enter() {
    s_.menu.set_help(std::string_view(&kRule, 1),
                     {db::event_legend(), "Enter ESC to quit, cursor keys to scroll",
                      "Or press ENTER to view source for highlighted record."});
    con_.set_window(1, console::kRows);
    con_.clear_window();
    screens::draw_help_panel(con_, s_.menu);
    // Every caller keeps the position in range; clamping here keeps a stray one from reading
    // records that do not exist.
    pos_.top = std::clamp<std::int32_t>(pos_.top, 1, std::max<std::int32_t>(1, s_.max_top()));
    pos_.next = pos_.top;
    pos_.cursor = std::clamp<std::int32_t>(pos_.cursor, 1, kListLines);
  }

  void leave() {
    con_.set_window(1, console::kRows);
    con_.clear_window();
    s_.set.close_all();
  }

  void draw_list() {
    const long records = s_.set.records();
    con_.set_window(kListTop, kListBottom);
    con_.place_cursor(kListTop, 1);
    lines_drawn_ = 0;
    for (int i = 1; i <= kListLines; ++i) {
      lines_[i] = s_.line(pos_.next);
      con_.write(lines_[i], true);
      lines_drawn_ = i;
      const bool last = pos_.next >= records;
      ++pos_.next;
      if (last) break;
    }
    // Only a database of fewer than 14 records draws fewer lines; keep the highlight on them.
    pos_.cursor = std::min<std::int32_t>(pos_.cursor, lines_drawn_);
  }

  void highlight() {
    con_.place_cursor(pos_.cursor + kListTop - 1, 1);
    con_.set_colours(console::kBright);
    con_.write(lines_[pos_.cursor]);
    con_.set_colours(console::kNormal);
  }

  void unhighlight() {
    con_.place_cursor(pos_.cursor + kListTop - 1, 1);
    con_.write(lines_[pos_.cursor], true);
  }

  // The list moved by one line (dir 1: up, after pos_.top has grown by one) on a full list: its
  // lines move on the screen, and only the record coming in is formatted.
  void scroll_list(int dir) {
    unhighlight();
    con_.set_window(kListTop, kListBottom);
    con_.scroll(kListTop, kListTop + kListLines - 1, dir);
    int line = 0;
    if (dir > 0) {
      std::move(lines_.begin() + 2, lines_.end(), lines_.begin() + 1);
      line = kListLines;
    } else {
      std::move_backward(lines_.begin() + 1, lines_.end() - 1, lines_.end());
      line = 1;
    }
    // The line coming in is the highlighted one: highlight() writes it.
    lines_[line] = s_.line(pos_.top + line - 1);
    // Where drawing the whole list would have left it.
    pos_.next = pos_.top + kListLines;
  }

  // Acts on one key code; true when the whole list is to be drawn again.
  bool act(std::uint8_t code) {
    namespace key = console::key;
    const long records = s_.set.records();
    switch (code) {
      case static_cast<std::uint8_t>(key::kEnter):
        show_source(s_);
        return false;
      case key::kHome:
        unhighlight();
        pos_.cursor = 1;
        return false;
      case key::kEnd:
        unhighlight();
        pos_.cursor = lines_drawn_;
        return false;
      case key::kUp:
        if (pos_.cursor > 1) {
          unhighlight();
          --pos_.cursor;
          return false;
        }
        if (pos_.top > 1) {
          --pos_.top;
          scroll_list(-1);
        }
        return false;
      case key::kDown:
        if (pos_.cursor < lines_drawn_) {
          unhighlight();
          ++pos_.cursor;
          return false;
        }
        if (pos_.top + (kListLines - 1) < records) {
          ++pos_.top;
          scroll_list(1);
        }
        return false;
      case key::kPgUp:
        pos_.top = std::max(1, pos_.top - (kListLines - 1));
        break;
      case key::kPgDn:
        pos_.top = std::max(1, std::min(pos_.top + (kListLines - 1), s_.max_top()));
        break;
      default:
        return false;
    }
    pos_.next = pos_.top;
    return true;
  }

  Session& s_;
  console::Console& con_;
  BrowserPosition& pos_;
  std::array<std::string, kListLines + 1> lines_;  // 1..14, as drawn
  int lines_drawn_ = 0;                            // list lines drawn by the last drawing
};

}  // namespace

void run_browser(Session& s) {
  Browser(s).run();
}

}  // namespace vrd::records
