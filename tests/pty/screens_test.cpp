// Every transcript of tests/transcripts replayed against the built vrdview on a pseudo-terminal,
// for each terminal type: the keys as that terminal sends them, the output followed by the
// terminal model, and every cell's text and colour letter compared with the transcript's screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "console/keys.h"
#include "pty/viewer.h"
#include "support/forty.h"
#include "support/transcript.h"
#include "support/volume_set.h"

namespace vrd::test {
namespace {

constexpr int kScreenWaitMs = 5000;
// Escape is a key of its own only after ESCDELAY (25 ms) without a byte after it.
constexpr int kAfterEscapeMs = 60;

class Screens : public ::testing::TestWithParam<std::string> {};

// Replays every transcript on the database or volume set in `dir`.
void expect_every_transcript(const TermType& type, const std::string& dir) {
  for (const std::string& name : transcript_names()) {
    SCOPED_TRACE("transcript " + name + " on " + type.name);
    termbytes::PtySession s({VRDVIEW_PATH, dir}, viewer_env(type.name), dir);
    termbytes::Terminal model(type.bce);
    const std::vector<TranscriptStep> steps = transcript_steps(name);
    bool ended = false;
    for (std::size_t i = 0; i < steps.size() && !ended; ++i) {
      SCOPED_TRACE("after keys line " + std::to_string(i + 1));
      for (const std::string& key : steps[i].keys) {
        const std::string bytes = type.bytes_of(key);
        ASSERT_FALSE(bytes.empty()) << "no bytes for a key on " << type.name;
        model.feed(s.key(bytes, 1, 1).bytes);
        if (key == console::key::chr(console::key::kEscape)) {
          model.feed(s.more(kAfterEscapeMs, kAfterEscapeMs).bytes);
        }
      }
      if (steps[i].rows.empty()) {
        ended = true;
        const termbytes::Usage u = s.wait(kScreenWaitMs);
        EXPECT_TRUE(WIFEXITED(u.status) && WEXITSTATUS(u.status) == 0);
        continue;
      }
      // The title's frame is drawn from the clock's second: only its inside is compared.
      const bool title = steps[i].keys.empty();
      const bool shown = follow(s, model, kScreenWaitMs, [&] {
        return title ? screen_matches(model, steps[i].rows, type, 1, 23, 1, 78)
                     : screen_matches(model, steps[i].rows, type);
      });
      EXPECT_TRUE(shown) << side_by_side(model, steps[i].rows, type);
      if (!shown) break;
      EXPECT_EQ(model.unknown_sequences(), 0) << "the model met sequences it does not know";
    }
  }
}

TEST_P(Screens, EveryTranscriptShowsCellForCell) {
  const TermType type = load_term_type(GetParam());
  ASSERT_FALSE(type.up.empty()) << "no terminfo entry for " << GetParam();
  TestDb db;
  build_forty(db);
  expect_every_transcript(type, db.dir());
}

// The same records as a volume set, every surname split over two volumes, on the first type.
TEST(VolumeSetScreens, EveryTranscriptShowsCellForCellOnASet) {
  const TermType type = load_term_type(tested_terms().front());
  ASSERT_FALSE(type.up.empty()) << "no terminfo entry for " << type.name;
  TestDb db;
  build_forty(db);
  const TestSet set(db.raw(), {8, 15, 23, 35});
  expect_every_transcript(type, set.dir());
}

INSTANTIATE_TEST_SUITE_P(Terminals, Screens, ::testing::ValuesIn(tested_terms()), term_test_name);

}  // namespace
}  // namespace vrd::test
