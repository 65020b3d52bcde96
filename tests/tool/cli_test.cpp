// vrdtool's command line: usage, help, and the exit status of each kind of error.
#include <gtest/gtest.h>

#include <algorithm>

#include "tool_fixture.h"

namespace vrd::test {
namespace {

const std::string kUsage =
    "usage: vrdtool COMMAND ARGS...\n"
    "       vrdtool --help | --version\n"
    "\n"
    "commands:\n"
    "  build SRC OUT [--force] [--strict] [--transliterate] [--volume-records N]\n"
    "                                        build a database from a readable source folder\n"
    "  dump DIR [OUT [--force]]              write a database back as its readable source\n"
    "  check DIR [--strict]                  check a database against every ordering and table "
    "rule\n"
    "  demo OUT [--force] [--data DIR]       generate the bundled demo database\n"
    "  export [--format gedcom|csv] DIR [FILE] [--bom] [--force]\n"
    "                                        export a database as GEDCOM 5.5.1 or CSV\n"
    "  import [--format gedcom|csv] FILE OUT [--force] [--strict] [--sources FILE] [--keep-case] "
    "[--verbose] [--volume-records N] [--month-first]\n"
    "                                        build a database from a GEDCOM tree or a CSV sheet\n"
    "  stats DIR [SURNAME] [FILTER...] [--by TABLE] [--format text|csv|json]\n"
    "                                        count records by event, initial, decade and source\n"
    "  find DIR [SURNAME] [FILTER...] [--format lines|csv|tsv|json] [--count] [--case-sensitive]\n"
    "                                        list the records that match filters\n"
    "\n"
    "Run \"vrdtool COMMAND --help\" for more about one command.\n";

TEST(Cli, TheBinaryPrintsTheUsageAndExitsWithTheRightStatus) {
  ToolRun r = run_binary({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, kUsage);
  r = run_binary({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kUsage);
  r = run_binary({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "vrdtool " VRD_VERSION "\n");
  r = run_binary({"check", "/nonexistent"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: /nonexistent: no such file or folder\n");
}

TEST(Cli, EachCommandHasHelp) {
  for (std::string c : {"build", "dump", "check", "demo", "export"}) {
    ToolRun r = run_tool({c, "--help"});
    EXPECT_EQ(r.status, 0) << c;
    EXPECT_EQ(r.out.rfind("usage: vrdtool " + c + " ", 0), 0u) << r.out;
  }
}

TEST(Cli, BadUsageNamesTheFaultAndShowsTheSynopsis) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"frob"}, "vrdtool: error: unknown command \"frob\"\n" + kUsage},
      {{"fr\x1b]0;X\x07ob"}, "vrdtool: error: unknown command \"frU+001B]0;XU+0007ob\"\n" + kUsage},
      {{"build", "src"},
       "vrdtool: error: build: expected 2 arguments, got 1\nusage: vrdtool build SRC OUT "
       "[--force] [--strict] [--transliterate] [--volume-records N]\n"},
      {{"check"},
       "vrdtool: error: check: expected 1 argument, got 0\nusage: vrdtool check DIR [--strict]\n"},
      {{"check", "db", "--force"},
       "vrdtool: error: check: unknown option --force\nusage: vrdtool check DIR [--strict]\n"},
      {{"dump", "a", "b", "c"},
       "vrdtool: error: dump: expected 1 or 2 arguments, got 3\n"
       "usage: vrdtool dump DIR [OUT [--force]]\n"},
      {{"dump", "db", "--force"},
       "vrdtool: error: dump: --force needs an output folder\n"
       "usage: vrdtool dump DIR [OUT [--force]]\n"},
      {{"demo", "out", "--data"},
       "vrdtool: error: demo: --data needs a folder\nusage: vrdtool demo OUT [--force] [--data "
       "DIR]\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = run_tool(c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

// Every command with formats names an unknown one, and lists its own, in the same words.
TEST(Cli, AnUnknownFormatIsOneMessageForEveryCommand) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"export", "db"}, "export: unknown format \"xml\"; use gedcom or csv"},
      {{"import", "in", "out"}, "import: unknown format \"xml\"; use gedcom or csv"},
      {{"stats", "db"}, "stats: unknown format \"xml\"; use text, csv or json"},
      {{"find", "db"}, "find: unknown format \"xml\"; use lines, csv, tsv or json"},
  };
  for (auto [args, says] : cases) {
    args.push_back("--format=xml");
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.status, 2) << says;
    EXPECT_TRUE(r.err.starts_with("vrdtool: error: " + says + "\nusage: vrdtool ")) << r.err;
  }
}

// The exit status table of vrdtool(1), command by command: 0 success, 1 bad data or files, 2 bad
// usage (an output that may not be replaced included); find's as grep's.
TEST(Cli, EveryCommandFollowsTheExitStatusTable) {
  TempDir tmp;
  const std::string src = tmp.path("src"), db = tmp.path("db"), taken = tmp.path("taken");
  write_source(src);
  ASSERT_EQ(run_tool({"build", src, db}).status, 0);
  write_file(taken, "not ours\n");
  const std::string damaged = tmp.path("damaged");
  ASSERT_EQ(run_tool({"build", src, damaged}).status, 0);
  write_file(damaged + "/TAL1A.VRD", "123");
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"build", src, tmp.path("b0")}, 0},
      {{"build", tmp.path("none"), tmp.path("b1")}, 1},
      {{"build", src, db}, 2},
      {{"build", src, tmp.path("b2"), "--bogus"}, 2},
      {{"dump", db, tmp.path("d0")}, 0},
      {{"dump", damaged, tmp.path("d1")}, 1},
      {{"dump", db, src}, 2},
      {{"dump", db, tmp.path("d2"), "--strict"}, 2},
      {{"check", db, "--strict"}, 0},
      {{"check", damaged}, 1},
      {{"check", db, db}, 2},
      {{"demo", tmp.path("m0")}, 0},
      {{"demo", tmp.path("m1"), "--data", tmp.path("none")}, 1},
      {{"demo", db}, 2},
      {{"demo"}, 2},
      {{"export", db, tmp.path("e0.ged")}, 0},
      {{"export", damaged, tmp.path("e1.ged")}, 1},
      {{"export", db, taken}, 2},
      {{"export", "--format", "xml", db}, 2},
      {{"import", tmp.path("e0.ged"), tmp.path("i0")}, 0},
      {{"import", taken, tmp.path("i1")}, 1},  // neither GEDCOM nor CSV
      {{"import", tmp.path("e0.ged"), db}, 2},
      {{"import", tmp.path("e0.ged"), tmp.path("i2"), "--sources", taken}, 2},
      {{"stats", db}, 0},
      {{"stats", damaged}, 1},
      {{"stats", db, "--format", "xml"}, 2},
      {{"find", db, "--surname", "delong"}, 0},
      {{"find", db, "--surname", "zz"}, 1},
      {{"find", damaged}, 2},
      {{"find", tmp.path("none")}, 2},
      {{"find", db, "--year", "1"}, 2},
  };
  for (const Case& c : cases) {
    ToolRun r = run_tool(c.args);
    std::string args;
    for (const std::string& a : c.args) args += " " + a;
    EXPECT_EQ(r.status, c.status) << "vrdtool" << args << "\n" << r.err;
  }
}

TEST(Cli, PathsInMessagesShowTheirControlCharacters) {
  ToolRun r = run_tool({"check", "/no\x1b[2Jwhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: /noU+001B[2Jwhere: no such file or folder\n");
}

// A line feed in a path cannot forge a message line.
TEST(Cli, ALineFeedInAPathIsShownAsItsCode) {
  ToolRun r = run_tool({"check", "/no\nvrdtool: error: forged"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: /noU+000Avrdtool: error: forged: no such file or folder\n");
}

TEST(Cli, AMissingDatabaseFileIsBadData) {
  TempDir tmp;
  ToolRun r = run_tool({"dump", tmp.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vrdtool: error: " + tmp.path() +
                       "/TAL1A.VRD: no such file (vrdtool check lists every fault)\n");
}

// Folders and arguments are named as given, but none of their control characters reaches the
// terminal: they show as U+XXXX, and a byte that is no UTF-8 (here the 8-bit CSI) as \xHH.
TEST(Cli, MessagesShowTheControlCharactersOfFoldersAndArguments) {
  TempDir tmp;
  const std::string bad = "a\x1b]0;t\x07\x9b";
  const std::string shown = "aU+001B]0;tU+0007\\x9B";
  write_source(tmp.path(bad + "src"), "Abel\tAnn\t\t13\t1850\tb\t\t\t\n", "T\n\n\n\n");
  struct Case {
    std::vector<std::string> args;
    std::string out, err;  // a part of each
  } cases[] = {
      {{"check", tmp.path(bad)}, "", tmp.path(shown) + ": no such file or folder\n"},
      {{bad}, "", "unknown command \"" + shown + "\"\n"},
      {{"check", "--" + bad}, "", "unknown option --" + shown + "\n"},
      {{"build", tmp.path(bad + "src"), tmp.path(bad + "db")},
       "wrote " + tmp.path(shown + "db") + ": ",
       tmp.path(shown + "src") + "/events.tsv:1: warning: month 13"},
      {{"dump", tmp.path(bad + "db"), tmp.path(bad + "out")},
       "wrote " + tmp.path(shown + "out"),
       ""},
      {{"check", tmp.path(bad + "src")}, "", tmp.path(shown + "src") + ": 5 errors, 0 warnings"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run_tool(c.args);
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    for (const std::string* text : {&r.out, &r.err}) {
      const bool raw = std::any_of(text->begin(), text->end(), [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return (b < 0x20 && b != '\n') || b == 0x7F || b == 0x9B;
      });
      EXPECT_FALSE(raw) << *text;
    }
  }
}

}  // namespace
}  // namespace vrd::test
