// Where build, dump and demo may write: a new or empty folder, or with --force one holding only
// files of their own kind; always all at once through a temporary folder beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "text/error.h"
#include "tool/common/output_folder.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    write_source(tmp.path("src"));
    ASSERT_EQ(run_tool({"build", src(), db()}).status, 0);
    before = read_file(db() + "/TAL1A.VRD");
    // A second source with other records, to tell the two databases apart.
    write_file(src() + "/events.tsv", "Bell\tAnn\t\t\t1800\tb\t\t\t1\n");
  }
  std::string src() const { return tmp.path("src"); }
  std::string db() const { return tmp.path("db"); }
  ToolRun build(const std::string& out, bool force) {
    std::vector<std::string> args = {"build", src(), out};
    if (force) args.push_back("--force");
    return run_tool(args);
  }

  TempDir tmp;
  std::string before;
};

// An output that exists and may not be replaced is a usage error.
const std::string kBuildUsage =
    "usage: vrdtool build SRC OUT [--force] [--strict] [--transliterate] [--volume-records N]\n";

TEST_F(Output, AnExistingDatabaseIsReplacedOnlyWithForce) {
  ToolRun r = build(db(), false);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vrdtool: error: " + db() + " already exists; use --force to replace it\n" +
                       kBuildUsage);
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD"), before);

  r = build(db() + "/", true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD").size(), 10u);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"db", "src"}));  // nothing left beside
}

TEST_F(Output, ForceNeverReplacesAFolderHoldingOtherFiles) {
  write_file(db() + "/notes.txt", "mine");
  ToolRun r = build(db(), true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vrdtool: error: " + db() +
                       " holds notes.txt, which this command did not write; not replacing it\n" +
                       kBuildUsage);
  EXPECT_EQ(read_file(db() + "/notes.txt"), "mine");
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD"), before);

  // dump's folder may hold only source files, so a database folder is not one to replace.
  r = run_tool({"dump", db(), db(), "--force"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("which this command did not write"), std::string::npos) << r.err;
}

TEST_F(Output, RefusesAFileInTheWayAndAMissingParent) {
  write_file(tmp.path("file"), "x");
  ToolRun r = build(tmp.path("file"), true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vrdtool: error: " + tmp.path("file") +
                       " exists and is not a folder; not replacing it\n" + kBuildUsage);

  r = build(tmp.path("no/db"), false);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: folder " + tmp.path("no") + " does not exist\n");
}

TEST_F(Output, AnEmptyFolderIsFilledWithoutForce) {
  fs::create_directory(tmp.path("empty"));
  EXPECT_EQ(build(tmp.path("empty"), false).status, 0);
  EXPECT_EQ(entries(tmp.path("empty")).size(), 5u);
}

TEST_F(Output, AFaultySourceLeavesTheOldDatabaseEvenWithForce) {
  write_file(src() + "/events.tsv", "Bell\tAnn\t\t\t1800\tx\t\t\t1\n");
  EXPECT_EQ(build(db(), true).status, 1);
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD"), before);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"db", "src"}));
}

TEST_F(Output, AFailureWhileWritingRemovesTheTemporaryFolderAndKeepsTheOld) {
  tool::OutputFolder folder(db(), true,
                            {"TAL1A.VRD", "TAL1B.VRD", "TAL1C.VRD", "TAL1D.VRD", "TAL1E.VRD"});
  EXPECT_THROW(folder.publish([](const std::string& dir) {
    write_file(dir + "/TAL1A.VRD", "half");
    throw text::Error(text::ErrorKind::kFile, "disk full");
  }),
               text::Error);
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD"), before);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"db", "src"}));
}

const std::vector<std::string_view> kDatabaseFiles = {"TAL1A.VRD", "TAL1B.VRD", "TAL1C.VRD",
                                                      "TAL1D.VRD", "TAL1E.VRD"};

// A file that appears in OUT after the first look is found by the second, just before the swap,
// and nothing of OUT is removed.
TEST_F(Output, AFileThatAppearsWhileWritingStopsTheReplacing) {
  tool::OutputFolder folder(db(), true, kDatabaseFiles);
  try {
    folder.publish([&](const std::string& dir) {
      write_file(dir + "/TAL1A.VRD", "new");
      write_file(db() + "/notes.txt", "mine");
    });
    ADD_FAILURE() << "replaced a folder holding notes.txt";
  } catch (const text::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              db() + " holds notes.txt, which this command did not write; not replacing it");
  }
  EXPECT_EQ(read_file(db() + "/notes.txt"), "mine");
  EXPECT_EQ(read_file(db() + "/TAL1A.VRD"), before);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"db", "src"}));
}

TEST_F(Output, ReplacingLeavesNoTemporaryFolderAndTheNewFilesInPlace) {
  ASSERT_EQ(build(db(), true).status, 0);
  EXPECT_NE(read_file(db() + "/TAL1A.VRD"), before);
  EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"db", "src"}));
  EXPECT_EQ(entries(db()), (std::vector<std::string>{"TAL1A.VRD", "TAL1B.VRD", "TAL1C.VRD",
                                                     "TAL1D.VRD", "TAL1E.VRD"}));
}

// A killed run leaves ".db.tmp-PID-N"; the next run removes it when its process has ended and it
// holds only files of ours, and says so. Anything else is left alone.
TEST_F(Output, StaleTemporaryFoldersOfEndedRunsAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // an ended process: its number names the stale folder
  const std::string stale = tmp.path(".db.tmp-" + std::to_string(child) + "-0");
  const std::string foreign = tmp.path(".db.tmp-" + std::to_string(child) + "-1");
  const std::string live = tmp.path(".db.tmp-" + std::to_string(::getpid()) + "-7");
  // What the two-rename replace keeps the old folder in, left by a run killed between the two.
  const std::string old = tmp.path(".db.old-" + std::to_string(child) + "-0");
  for (const std::string& d : {stale, foreign, live, old}) {
    fs::create_directory(d);
    write_file(d + "/TAL1A.VRD", "half");
  }
  write_file(foreign + "/notes.txt", "mine");
  ToolRun r = build(db(), true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("vrdtool: removed the temporary folder " + stale +
                       " that an interrupted run left\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("vrdtool: removed the temporary folder " + old), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(foreign + "/notes.txt"));
  EXPECT_TRUE(fs::exists(live));
}

// An OUT of 250 bytes is built, its temporary folder's name cut to the 255-byte limit with a hash
// of OUT; a stale folder of that form is removed like the long one. "--" ends the options, so
// an OUT starting with "-" needs no "./".
TEST_F(Output, LongNamesAndNamesStartingWithADash) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string name(250, 'o');
  const std::string stale =
      tmp.path(tool::temporary_prefix(name, "tmp") + std::to_string(child) + "-0");
  ASSERT_LE(fs::path(stale).filename().string().size(), 255u);
  fs::create_directory(stale);
  ToolRun r = build(tmp.path(name), false);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(tmp.path(name) + "/TAL1A.VRD").empty(), false);
  EXPECT_FALSE(fs::exists(stale));

  const int back = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
  r = run_tool({"build", "--", src(), "-dash"});
  const int checked = run_tool({"check", "--", "-dash"}).status;
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(tmp.path("-dash") + "/TAL1A.VRD"));
  EXPECT_EQ(checked, 0);
}

// A symbolic link as OUT is said to be one, whatever it points to.
TEST_F(Output, ALinkAsOutIsRefusedAsALink) {
  fs::create_directory_symlink(db(), tmp.path("link"));
  const ToolRun r = build(tmp.path("link"), true);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(tmp.path("link") + " is a symbolic link; not replacing it"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace vrd::test
