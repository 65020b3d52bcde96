#include "console/terminal.h"

#include <langinfo.h>
#include <signal.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/caps.h"
#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/tty.h"

namespace vrd::console {

TerminalInterrupted::TerminalInterrupted(int signal)
    : std::runtime_error("terminal interrupted by signal " + std::to_string(signal)),
      signal_(signal) {}

struct TerminalBackend::State {
  State(const Caps& c, const Appearance& a, int escape_delay)
      : caps(c), appearance(a), renderer(caps, appearance), keys(caps, escape_delay) {}

  const Caps caps;
  const Appearance appearance;
  Renderer renderer;
  KeyDecoder keys;
  const Screen* last = nullptr;  // the screen last presented
  std::string out;               // bytes for the next write
  std::string input;

  void flush() {
    if (out.empty()) return;
    Tty::write(out);
    out.clear();
  }

  // Takes the terminal (again): the size and the restore bytes for it first, so that a signal
  // from then on gives back what is taken; its modes, the alternate screen, the keypad's
  // transmit mode; the screen drawn whole.
  void take() {
    measure();
    Tty::take();
    out += caps.smcup + caps.smkx;
    redraw();
  }

  // The size, and the restore bytes for it: plain rendition, the whole screen as scroll region,
  // the cursor shown, the keypad back in normal mode, the alternate screen left (where there is
  // none, the cursor to the bottom left, where the shell's prompt goes). The screen is drawn
  // again whole for the size.
  void measure() {
    int lines = 0, cols = 0;
    if (!Tty::size(lines, cols)) {
      lines = std::max(caps.lines, 1);
      cols = std::max(caps.cols, 1);
    }
    std::string restore = caps.sgr0 + expand(caps.csr, 0, lines - 1);
    if (caps.rmcup.empty()) restore += expand(caps.cup, lines - 1, 0);
    restore += caps.cnorm + caps.rmkx + caps.rmcup;
    Tty::set_restore(restore);
    renderer.reset(lines, cols);
  }

  void redraw() {
    if (last != nullptr || renderer.too_small()) {
      static const Screen blank;
      renderer.render(last ? *last : blank, out);
    }
  }

  void take_recorded() {
    const Tty::Recorded r = Tty::recorded();
    if (r.suspend) {
      Tty::suspend();  // the size may have changed meanwhile: it is read again anyway
      keys.clear();
      take();
    } else if (r.resize) {
      measure();
      redraw();
    }
    flush();
  }

  std::string next_key(bool wait) {
    for (;;) {
      take_recorded();
      std::string key = keys.next(Tty::now_ms());
      if (!key.empty()) {
        if (renderer.too_small()) continue;  // only a resize matters while the notice shows
        return key;
      }
      flush();
      if (keys.pending()) {
        // The rest of a key arrives with its start; a moment is given for it, ESCDELAY for an
        // Escape that may begin a sequence.
        const int left =
            static_cast<int>(std::max<std::int64_t>(0, keys.deadline() - Tty::now_ms()));
        const std::size_t had = input.size();
        Tty::read(input, left);
        keys.push(std::string_view(input).substr(had), Tty::now_ms());
        input.clear();
        continue;
      }
      if (!wait) {
        if (!Tty::read(input, 0)) {
          take_recorded();
          return "";
        }
      } else {
        Tty::read(input, -1);
      }
      keys.push(input, Tty::now_ms());
      input.clear();
    }
  }
};

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
  // Only the character set matters here (UTF-8 or not, for the glyphs and the key bytes);
  // loading every other category of the locale cost a dozen file opens at start-up.
  std::setlocale(LC_CTYPE, "");
  if (!Tty::usable(error)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set; a full-screen terminal such as xterm-256color is needed";
    return nullptr;
  }
  if (std::strcmp(term, "dumb") == 0) {
    error = "the terminal type \"dumb\" cannot show full-screen text";
    return nullptr;
  }
  Caps caps;
  if (!load_caps(term, caps, error)) return nullptr;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* scheme = std::getenv("VRDVIEW_COLORS");
  const Appearance appearance =
      make_appearance(caps, no_colour != nullptr && *no_colour != '\0',
                      scheme != nullptr && std::strcmp(scheme, "terminal") == 0,
                      std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
  if (!Tty::claim()) {
    error = "the terminal is already in use";
    return nullptr;
  }
  auto state =
      std::make_unique<State>(caps, appearance, escape_delay_from(std::getenv("ESCDELAY")));
  // Nothing is written yet: what taking the terminal sends goes out with the first present, so
  // that a terminal failing already fails where the caller handles it.
  state->take();
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(state)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalBackend::~TerminalBackend() {
  Tty::release();
}

void TerminalBackend::present(const Screen& screen) {
  state_->last = &screen;
  state_->renderer.render(screen, state_->out);
  state_->flush();
}

void TerminalBackend::scrolled(int top, int bottom, int lines) {
  state_->renderer.scrolled(top, bottom, lines);
}

std::string TerminalBackend::read_key(bool wait) {
  return state_->next_key(wait);
}

void TerminalBackend::beep() {
  state_->out += state_->caps.bel;
  state_->flush();
}

int TerminalBackend::clock_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::min(local.tm_sec, 59);  // a leap second counts as 59
}

}  // namespace vrd::console
