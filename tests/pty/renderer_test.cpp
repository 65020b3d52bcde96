// The renderer in process: every frame of every transcript, on the terminfo entry of each of the
// six terminal types and on entries built by hand, sent into the terminal model, which must then
// show exactly the screen presented; with a size change through too small on the way.
#include "console/renderer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/caps.h"
#include "db/files.h"
#include "pty/viewer.h"
#include "support/forty.h"
#include "support/transcript.h"

namespace vrd::test {
namespace {

struct OutOfKeys {};

// Shows each present through the renderer into the model and checks it; the keys come from a
// transcript.
class Replay : public console::Backend {
 public:
  Replay(const console::Caps& caps, const TermType& type, std::vector<std::string> keys)
      : appearance_(console::make_appearance(caps, false, false, true)),
        renderer_(caps, appearance_),
        type_(type),
        model_(type.bce),
        keys_(keys.begin(), keys.end()) {
    renderer_.reset(termbytes::kRows, termbytes::kCols);
  }

  void present(const console::Screen& screen) override {
    send(screen);
    ++frames_;
    if (failure_.empty() && !matches(screen)) {
      failure_ =
          "frame " + std::to_string(frames_) + "\n" + side_by_side(model_, rows(screen), type_);
    }
    last_ = &screen;
  }
  void scrolled(int top, int bottom, int lines) override { renderer_.scrolled(top, bottom, lines); }
  std::string read_key(bool wait) override {
    if (!wait) return "";
    if (keys_.empty()) throw OutOfKeys{};
    std::string k = keys_.front();
    keys_.pop_front();
    if (++waits_ == 3 && last_ != nullptr) resize_through_too_small();
    return k;
  }
  void beep() override {}
  int clock_seconds() override { return 0; }

  const std::string& failure() const { return failure_; }
  int frames() const { return frames_; }

 private:
  static std::vector<std::string> rows(const console::Screen& s) {
    std::vector<std::string> out;
    for (int r = 1; r <= console::kRows; ++r) out.push_back(transcript_row(s, r));
    return out;
  }
  bool matches(const console::Screen& s) const { return screen_matches(model_, rows(s), type_); }
  void send(const console::Screen& s) {
    std::string out;
    renderer_.render(s, out);
    model_.feed(out);
  }
  // Too small, then whole again: the screen is drawn again from nothing.
  void resize_through_too_small() {
    renderer_.reset(20, 70);
    send(*last_);
    renderer_.reset(termbytes::kRows, termbytes::kCols);
    send(*last_);
    if (failure_.empty() && !matches(*last_)) {
      failure_ = "after a size change\n" + side_by_side(model_, rows(*last_), type_);
    }
  }

  console::Appearance appearance_;
  console::Renderer renderer_;
  TermType type_;
  termbytes::Terminal model_;
  std::deque<std::string> keys_;
  const console::Screen* last_ = nullptr;
  std::string failure_;
  int frames_ = 0;
  int waits_ = 0;
};

void replay_every_transcript(const console::Caps& caps, const TermType& type) {
  TestDb db;
  build_forty(db);
  for (const std::string& name : transcript_names()) {
    std::vector<std::string> keys;
    for (const TranscriptStep& step : transcript_steps(name)) {
      keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    }
    Replay replay(caps, type, keys);
    console::Console con(replay);
    db::Files files(db.dir());
    try {
      app::run(con, files);
    } catch (const OutOfKeys&) {
    }
    EXPECT_GT(replay.frames(), 2) << name;
    EXPECT_EQ(replay.failure(), "") << name;
  }
}

class RenderEveryTerm : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderEveryTerm, TheModelShowsEveryFrameOfEveryTranscript) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  console::Caps caps;
  std::string error;
  ASSERT_TRUE(console::load_caps(GetParam().c_str(), caps, error)) << error;
  replay_every_transcript(caps, load_term_type(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Terminals, RenderEveryTerm, ::testing::ValuesIn(tested_terms()),
                         term_test_name);

// Entries built by hand: one with little (cursor addressing, erasing to the end of the line,
// clearing, three attributes, no wrap at the last column) and one with a scroll region, erasing
// runs and below, and the wrap that waits for the next character (xenl).
TEST(RenderByHand, TheModelShowsEveryFrameOnPlainEntries) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  console::Caps plain;
  plain.cup = "\x1b[%i%p1%d;%p2%dH";
  plain.cr = "\r";
  plain.el = "\x1b[K";
  plain.clear = "\x1b[H\x1b[J";
  plain.sgr0 = "\x1b[m";
  plain.bold = "\x1b[1m";
  plain.rev = "\x1b[7m";
  plain.lines = 25;
  plain.cols = 80;
  TermType type;
  type.name = "by hand";
  console::Caps rich = plain;
  rich.am = rich.xenl = true;
  rich.cuf1 = "\x1b[C";
  rich.cud1 = "\n";
  rich.csr = "\x1b[%i%p1%d;%p2%dr";
  rich.ind = "\n";
  rich.ri = "\x1bM";
  rich.ech = "\x1b[%p1%dX";
  rich.ed = "\x1b[J";
  for (const console::Caps* caps : {&plain, &rich}) {
    SCOPED_TRACE(caps == &plain ? "plain" : "rich");
    replay_every_transcript(*caps, type);
  }
}

}  // namespace
}  // namespace vrd::test
