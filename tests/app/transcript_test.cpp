// Whole screens of the viewer on the forty-record database, kept as transcripts in
// tests/transcripts (VRD_RECORD=1 rewrites them for review).
#include <gtest/gtest.h>

#include "app/app.h"
#include "db/files.h"
#include "support/forty.h"
#include "support/transcript.h"

namespace vrd::app {
namespace {

class Transcript : public ::testing::Test {
 protected:
  void SetUp() override { test::build_forty(db); }
  void expect(std::string_view name) {
    test::expect_transcript(name, [&](console::Console& con) {
      db::Files files(db.dir());
      run(con, files);
    });
  }
  test::TestDb db;
};

TEST_F(Transcript, TitleScreenMainMenuAndEndProgram) {
  expect("main_menu");
}
TEST_F(Transcript, BrowseFromALetterAndShowASource) {
  expect("browse");
}
TEST_F(Transcript, NameSearch) {
  expect("name_search");
}
TEST_F(Transcript, SoundAlikeSearchAndList) {
  expect("soundalike");
}

}  // namespace
}  // namespace vrd::app
