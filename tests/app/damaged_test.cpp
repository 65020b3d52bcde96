// The viewer on damaged databases: each file missing, empty, cut short, a FIFO, a folder or
// unreadable, and numbers out of range in the records and the index. Each case runs four sessions
// through the scripted console that together visit every screen: each letter with PgDn to the
// end, the source of every record, name searches and sound-alike searches. A session either works
// to End Program or ends with a well-formed fatal report and one key; none throws, leaves a file
// open or stops short of its keys.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/format.h"
#include "support/inspect.h"
#include "support/screen_rows.h"
#include "support/test_db.h"

namespace vrd::app {
namespace {

namespace fs = std::filesystem;
namespace key = console::key;
using test::TestDb;

const std::string kEnter = key::chr(key::kEnter);
const std::string kEsc = key::chr(key::kEscape);

constexpr const char* kSurnames[] = {"Adams", "Baker", "Parker", "Zuniga"};
constexpr int kPerSurname = 5;
constexpr int kRecords = 4 * kPerSurname;

// Names Ann, John, Mary; sources 1..3; surnames Adams, Baker, Parker, Zuniga with five records
// each. Record n cites source n % 4 (0: none) and shows month n % 13, event code n % 10 and extra
// number n; within a surname the given names ascend.
void fill(TestDb& t) {
  t.name("Ann");
  t.name("John");
  t.name("Mary");
  t.source({"Parish register", "St Mary, Ayton", "Baptisms 1800-1850", "County office"});
  t.source({"Census 1851", "", "Enumeration district 4", "Folios 1 to 40"});
  t.source({"Family bible", "Owned by J. Adams", "Pages 1-12", "Copied 1990"});
  int n = 0;
  for (const char* surname : kSurnames) {
    t.surname(surname);
    for (int i = 0; i < kPerSurname; ++i) {
      ++n;
      const auto given = static_cast<std::int16_t>(1 + i * 3 / kPerSurname);
      const auto event = static_cast<std::int16_t>(db::event_word(n % 13, n % 4, n % 10));
      t.record({given, static_cast<std::int16_t>(db::packed_date(n % 29, 1800 + n)), 3, event,
                static_cast<std::int16_t>(n)});
    }
  }
  t.write();
}

// The five fields of an event record, for set_record.
enum Field { kGiven, kDate, kSecond, kEvent, kExtra };

void set_record(TestDb& t, int n, Field f, std::int16_t v) {
  t.set_word(db::kRecordFile, (n - 1) * db::kRecordSize + 2 * f, v);
}

std::vector<std::string> typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.push_back(key::chr(c));
  keys.push_back(kEnter);
  return keys;
}

void add(std::vector<std::string>& keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
}

void add(std::vector<std::string>& keys, std::size_t times, const std::string& k) {
  keys.insert(keys.end(), times, k);
}

struct Session {
  const char* name;
  std::vector<std::string> keys;  // from the title screen to End Program
};

// The four sessions for a database of `records` records.
std::vector<Session> sessions(int records) {
  const std::size_t pages = static_cast<std::size_t>(records / 13 + 2);
  Session letters{"letters", {"x"}};
  for (char l = 'a'; l <= 'z'; ++l) {
    add(letters.keys, {"1", kEnter, std::string(1, l)});
    add(letters.keys, pages, key::ext(key::kPgDn));
    add(letters.keys, {kEsc});
  }
  Session sources{"sources", {"x", "1", kEnter, "a"}};
  add(sources.keys, pages, key::ext(key::kPgUp));
  for (int i = 0; i < records; ++i) add(sources.keys, {kEnter, key::ext(key::kDown)});
  add(sources.keys, {kEsc});
  // A name search ends in the browser, or at once in the menu for a name not starting with a
  // letter; Escape leaves the one and is refused by the other.
  Session names{"names", {"x"}};
  const std::pair<const char*, const char*> wanted[] = {
      {"Adams", "Ann"}, {"baker", "John"}, {"Parker", "Zz"}, {"Zuniga", ""},
      {"Mmm", "Mary"},  {"Zzzz", "Ann"},   {"9", ""}};
  for (const auto& [surname, given] : wanted) {
    add(names.keys, {"2", kEnter});
    add(names.keys, typed(surname));
    add(names.keys, typed(given));
    add(names.keys, {kEsc});
  }
  // A sound-alike search ends in its list, where Enter opens the first surname's records, or in
  // "No Sound-Alikes found", where Enter is the key that returns; Escape then leaves the browser or
  // is refused by the menu.
  Session alike{"alike", {"x"}};
  for (const char* name : {"Adams", "Baker", "Parker", "Zuniga", "Qqq"}) {
    add(alike.keys, {"3", kEnter});
    add(alike.keys, typed(name));
    add(alike.keys, {kEnter, kEsc});
  }
  for (Session* s : {&letters, &sources, &names, &alike}) add(s->keys, {"4", kEnter});
  return {letters, sources, names, alike};
}

std::string trim_right(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool blank_rows(const std::string& dump, int from, int to) {
  for (int r = from; r <= to; ++r) {
    if (test::dump_row(dump, r) != test::blanks(80)) return false;
  }
  return true;
}

// What one session came to: "ok" (End Program after the last key), the fatal report's first two
// lines joined by " | ", or what went wrong. `screens` receives the screen at each key wait. The
// files are opened through `opened` when given (".", the folder entered), and named as `dir`.
std::string run_session(const std::string& dir, const std::vector<std::string>& keys,
                        std::vector<std::string>* screens = nullptr,
                        const std::string& opened = "") {
  console::ScriptedBackend backend(keys);
  console::Console con(backend);
  db::Files files(opened.empty() ? dir : opened, dir);
  int status = -1;
  try {
    status = run(con, files);
  } catch (const console::ScriptExhausted&) {
    return "ran out of keys";
  } catch (const std::exception& e) {
    return std::string("threw ") + e.what();
  }
  if (screens != nullptr) *screens = backend.snapshots();
  if (test::open_count(files) != 0) return "left a file open";
  const std::string screen = con.screen().dump();
  if (status == 0) {
    if (backend.keys_left() != 0) return "ended with keys left";
    return blank_rows(screen, 1, 25) ? "ok" : "End Program left a screen";
  }
  if (status != 1) return "exit status " + std::to_string(status);
  // The report, then one key ends the run.
  const std::string report = backend.snapshots().back();
  const std::string message = trim_right(test::dump_row(report, 1));
  const std::string file = trim_right(test::dump_row(report, 2));
  const bool formed =
      file.starts_with("File: TAL1") &&
      test::dump_row(report, 3) ==
          test::row80("Looked for in: " + fs::absolute(dir).lexically_normal().string()) &&
      blank_rows(report, 4, 4) &&
      test::dump_row(report, 5) == test::row80("Hit any key to return to system") &&
      blank_rows(report, 6, 25);
  if (!formed) return "malformed report:\n" + report;
  return message + " | " + file;
}

// The outcomes of the four sessions: one when they agree, else each after its name.
std::string run_all(const std::string& dir, int records, const std::string& opened = "") {
  std::vector<std::pair<std::string, std::string>> outcomes;
  for (const Session& s : sessions(records))
    outcomes.emplace_back(s.name, run_session(dir, s.keys, nullptr, opened));
  bool same = true;
  for (const auto& o : outcomes) same = same && o.second == outcomes[0].second;
  if (same) return outcomes[0].second;
  std::string all;
  for (const auto& [name, outcome] : outcomes)
    all += (all.empty() ? "" : "; ") + name + ": " + outcome;
  return all;
}

// run_all as nobody: root reads any file, so a file without read permission needs another user.
// The sessions run in a child process that gives up root; its outcome comes back through a pipe.
std::string run_all_unprivileged(const std::string& dir, int records) {
  if (::geteuid() != 0) return run_all(dir, records);
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return "no user nobody";
  fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string outcome = "cannot become nobody";
    // Entered while still root, since nobody may not pass through the folders above it.
    if (::chdir(dir.c_str()) == 0 && ::setgroups(0, nullptr) == 0 &&
        ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) {
      ::alarm(60);
      outcome = run_all(dir, records, ".");
    }
    const ssize_t written = ::write(pipe_fds[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string outcome;
  char buf[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) outcome.append(buf, got);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the unprivileged run failed (status " + std::to_string(status) + ")";
  }
  return outcome;
}

struct Case {
  std::string what;
  std::function<void(TestDb&)> damage;  // applied to the written fixture
  std::string expected;                 // run_all's outcome
  int records = kRecords;               // the records the sessions are sized for
};

void run_cases(const std::vector<Case>& cases, bool unprivileged = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb t;
    fill(t);
    c.damage(t);
    ::alarm(120);  // a hang ends the test binary instead of waiting for CTest's time-out
    const std::string outcome =
        unprivileged ? run_all_unprivileged(t.dir(), c.records) : run_all(t.dir(), c.records);
    ::alarm(0);
    EXPECT_EQ(outcome, c.expected);
  }
}

const std::string kOk = "ok";
const std::string kNotFound = "File not found | File: ";
const std::string kCannotRead = "File cannot be read | File: ";
const std::string kBadLength = "Bad file length | File: ";
const std::string kPastEnd = "Input past end of file | File: ";

// The outcome of the four sessions when only `session` ends with `outcome`.
std::string only(const std::string& session, const std::string& outcome) {
  std::string all;
  for (const char* s : {"letters", "sources", "names", "alike"}) {
    all += (all.empty() ? "" : "; ") + std::string(s) + ": " + (s == session ? outcome : kOk);
  }
  return all;
}

std::string file_of(int i) {
  const std::string_view files[] = {db::kRecordFile, db::kSurnameFile, db::kNameFile,
                                    db::kSourceFile, db::kIndexFile};
  return std::string(files[i]);
}

// How many of `screens` show `text` in row `row`.
int showing(const std::vector<std::string>& screens, int row, const std::string& text) {
  int n = 0;
  for (const std::string& s : screens) n += test::dump_row(s, row).find(text) != std::string::npos;
  return n;
}

// Undamaged, the four sessions reach every screen they are meant to.
TEST(Damaged, SessionsVisitEveryScreen) {
  TestDb t;
  fill(t);
  const std::vector<Session> all = sessions(kRecords);
  std::vector<std::string> screens[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(run_session(t.dir(), all[i].keys, &screens[i]), kOk) << all[i].name;
  }
  const std::string legend = "b = born or baptized";
  // Each letter opens the browser, and PgDn reaches the last record, Zuniga's fifth (extra 20),
  // before Escape. The screen at wait i is the one the i-th key was read on.
  ASSERT_EQ(screens[0].size(), all[0].keys.size());
  EXPECT_EQ(showing(screens[0], 1, legend), 26 * (1 + kRecords / 13 + 2));
  for (std::size_t i = 0; i < all[0].keys.size(); ++i) {
    if (all[0].keys[i] != kEsc) continue;
    EXPECT_EQ(test::dump_row(screens[0][i], 18),
              test::row80("Zuniga, Mary; ; 20 JUL 1820; Mary;  20 - "))
        << "wait " << i;
  }
  // Every record's source: record n cites source n % 4 (0: blank rows). A source stays on view
  // from its Enter to the next, so it is on the screen at two key waits.
  for (const char* title : {"Parish register", "Census 1851", "Family bible"}) {
    EXPECT_EQ(showing(screens[1], 21, title), 2 * kRecords / 4) << title;
  }
  EXPECT_EQ(showing(screens[1], 20, std::string(80, '\xCD')), 2 * kRecords);
  // Six names open the browser; the seventh does not start with a letter.
  EXPECT_EQ(showing(screens[2], 1, legend), 6);
  EXPECT_EQ(showing(screens[3], 1, legend), 4);
  EXPECT_EQ(showing(screens[3], 10, "No Sound-Alikes found"), 1);
}

TEST(Damaged, FileMissingEmptyAFifoOrAFolder) {
  // What an empty file gives, TAL1A.VRD to TAL1E.VRD.
  const std::string empty[] = {kBadLength + "TAL1A.VRD", kBadLength + "TAL1B.VRD", kOk,
                               kPastEnd + "TAL1D.VRD", kOk};
  std::vector<Case> cases;
  for (int i = 0; i < 5; ++i) {
    const std::string f = file_of(i);
    cases.push_back({f + " missing", [f](TestDb& t) { t.remove(f); }, kNotFound + f});
    cases.push_back({f + " empty", [f](TestDb& t) { t.truncate(f, 0); }, empty[i]});
    cases.push_back({f + " a FIFO",
                     [f](TestDb& t) {
                       t.remove(f);
                       ASSERT_EQ(::mkfifo(t.path(f).c_str(), 0644), 0);
                     },
                     kCannotRead + f + " (not a regular file)"});
    cases.push_back({f + " a folder",
                     [f](TestDb& t) {
                       t.remove(f);
                       fs::create_directory(t.path(f));
                     },
                     kCannotRead + f + " (not a regular file)"});
  }
  run_cases(cases);
}

TEST(Damaged, FileWithoutReadPermissionRunAsNobody) {
  std::vector<Case> cases;
  for (int i = 0; i < 5; ++i) {
    const std::string f = file_of(i);
    cases.push_back({f + " unreadable",
                     [f](TestDb& t) { fs::permissions(t.path(f), fs::perms::none); },
                     kCannotRead + f + " (permission denied)"});
  }
  run_cases(cases, true);
}

// Cuts `file` to `size` bytes; a size of 0 or below counts back from its end.
std::function<void(TestDb&)> cut(std::string file, long size) {
  return [file, size](TestDb& t) {
    const auto whole = static_cast<long>(fs::file_size(t.path(file)));
    t.truncate(file, size > 0 ? size : whole + size);
  };
}

// Cuts the text `file` just after its line `lines`.
std::function<void(TestDb&)> cut_after_line(std::string file, int lines) {
  return [file, lines](TestDb& t) {
    std::ifstream in(t.path(file), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = bytes.find("\r\n", at) + 2;
    t.truncate(file, static_cast<long>(at));
  };
}

TEST(Damaged, FilesCutShort) {
  const std::vector<Case> cases = {
      {"records: 1 byte", cut("TAL1A.VRD", 1), kBadLength + "TAL1A.VRD"},
      {"records: 15 bytes", cut("TAL1A.VRD", 15), kBadLength + "TAL1A.VRD"},
      {"records: 1 record", cut("TAL1A.VRD", 10), only("names", kPastEnd + "TAL1A.VRD"), 1},
      {"records: 7 records", cut("TAL1A.VRD", 70), only("names", kPastEnd + "TAL1A.VRD"), 7},
      {"records: 1 byte short", cut("TAL1A.VRD", -1), kBadLength + "TAL1A.VRD"},
      {"surnames: 5 bytes", cut("TAL1B.VRD", 5), kBadLength + "TAL1B.VRD"},
      {"surnames: 1 surname", cut("TAL1B.VRD", 10), kOk},
      {"surnames: 3 surnames", cut("TAL1B.VRD", 30), kOk},
      {"surnames: 1 byte short", cut("TAL1B.VRD", -1), kBadLength + "TAL1B.VRD"},
      {"names: inside the first line", cut("TAL1C.VRD", 2), kOk},
      {"names: inside a line end", cut_after_line("TAL1C.VRD", 1), kOk},
      {"names: 1 byte short", cut("TAL1C.VRD", -1), kOk},
      {"sources: 1 byte", cut("TAL1D.VRD", 1), kPastEnd + "TAL1D.VRD"},
      {"sources: inside the first group", cut_after_line("TAL1D.VRD", 2), kPastEnd + "TAL1D.VRD"},
      {"sources: after the first group", cut_after_line("TAL1D.VRD", 4),
       only("sources", kPastEnd + "TAL1D.VRD")},
      {"sources: 1 byte short", cut("TAL1D.VRD", -1), kOk},
      {"index: 1 byte", cut("TAL1E.VRD", 1), kOk},
      {"index: inside the first records", cut("TAL1E.VRD", 5), kOk},
      {"index: inside the sound-alike codes", cut("TAL1E.VRD", 12), kOk},
      {"index: inside the letter records", cut("TAL1E.VRD", 16 + 20), kOk},
      {"index: inside the letter surnames", cut("TAL1E.VRD", 16 + 54 + 30), kOk},
      {"index: 1 byte short", cut("TAL1E.VRD", -1), kOk},
  };
  run_cases(cases);
}

// Sets `field` of every record in `records` to `v`.
std::function<void(TestDb&)> records_with(Field field, std::int16_t v,
                                          std::vector<int> records = {1, 6, 11, 20}) {
  return [=](TestDb& t) {
    for (int n : records) set_record(t, n, field, v);
  };
}

std::function<void(TestDb&)> index_words(std::function<long(const TestDb&, int)> offset, int from,
                                         int to, std::int16_t v) {
  return [=](TestDb& t) {
    for (int i = from; i <= to; ++i) t.set_word(db::kIndexFile, offset(t, i), v);
  };
}

long letter_record(const TestDb& t, int l) {
  return t.letter_record_offset(l);
}
long letter_surname(const TestDb& t, int l) {
  return t.letter_surname_offset(l);
}
long first_record(const TestDb& t, int k) {
  return t.first_record_offset(k);
}
long soundalike(const TestDb& t, int k) {
  return t.soundalike_offset(k);
}

std::int16_t event(int month, int source, int code) {
  return static_cast<std::int16_t>(db::event_word(month, source, code));
}

TEST(Damaged, NumbersOutOfRange) {
  const std::vector<Case> cases = {
      {"given name -1", records_with(kGiven, -1), kOk},
      {"given name past the list", records_with(kGiven, 4), kOk},
      {"given name 32767", records_with(kGiven, 32767), kOk},
      {"given name -32768", records_with(kGiven, -32768), kOk},
      {"second name -1", records_with(kSecond, -1), kOk},
      {"second name past the list", records_with(kSecond, 4), kOk},
      {"second name -32768", records_with(kSecond, -32768), kOk},
      {"source 4, past the file", records_with(kEvent, event(1, 4, 2)),
       only("sources", kPastEnd + "TAL1D.VRD")},
      {"source 26", records_with(kEvent, event(1, 26, 2)), only("sources", kPastEnd + "TAL1D.VRD")},
      {"source 99", records_with(kEvent, event(1, 99, 2)), only("sources", kPastEnd + "TAL1D.VRD")},
      {"month 13", records_with(kEvent, event(13, 1, 2)), kOk},
      {"month 32", records_with(kEvent, event(32, 1, 2)), kOk},
      {"event word 32767: month 32, source 76, code 7", records_with(kEvent, 32767),
       only("sources", kPastEnd + "TAL1D.VRD")},
      {"event word -1: code -1", records_with(kEvent, -1), kOk},
      {"event word -5012: month -5", records_with(kEvent, -5012), kOk},
      {"event word -32768", records_with(kEvent, -32768), kOk},
      {"date -1", records_with(kDate, -1), kOk},
      {"date 32767", records_with(kDate, 32767), kOk},
      {"date -32768", records_with(kDate, -32768), kOk},
      {"extra -32768", records_with(kExtra, -32768), kOk},
      {"letter records 0", index_words(letter_record, 0, 26, 0), kOk},
      {"letter records -1", index_words(letter_record, 0, 26, -1), kOk},
      {"letter records -32768", index_words(letter_record, 0, 26, -32768), kOk},
      {"letter records past the records", index_words(letter_record, 0, 26, kRecords + 1), kOk},
      {"letter records 32767", index_words(letter_record, 0, 26, 32767), kOk},
      {"letter surnames 0", index_words(letter_surname, 0, 26, 0), kOk},
      {"letter surnames -1", index_words(letter_surname, 0, 26, -1), kOk},
      {"letter surnames -32768", index_words(letter_surname, 0, 26, -32768), kOk},
      {"letter surnames past the surnames", index_words(letter_surname, 0, 26, 5), kOk},
      {"letter surnames 32767", index_words(letter_surname, 0, 26, 32767), kOk},
      {"first records 0", index_words(first_record, 1, 4, 0),
       only("names", "Bad record number | File: TAL1A.VRD")},
      {"first records -1", index_words(first_record, 1, 4, -1),
       only("names", "Bad record number | File: TAL1A.VRD")},
      {"first records past the records", index_words(first_record, 2, 4, kRecords + 1),
       only("names", kPastEnd + "TAL1A.VRD")},
      {"first records 32767", index_words(first_record, 1, 4, 32767),
       only("names", kPastEnd + "TAL1A.VRD")},
      {"first records descending",
       [](TestDb& t) {
         for (int k = 1; k <= 4; ++k) {
           t.set_word(db::kIndexFile, t.first_record_offset(k),
                      static_cast<std::int16_t>(kRecords - 5 * k));
         }
       },
       kOk},
      {"first records out of order",  // the record line's scan, not a search, decides
       [](TestDb& t) {
         const std::int16_t first[] = {1, 11, 6, 16};
         for (int k = 1; k <= 4; ++k)
           t.set_word(db::kIndexFile, t.first_record_offset(k), first[k - 1]);
       },
       kOk},
      {"sound-alike codes all 0", index_words(soundalike, 1, 4, 0), kOk},
      {"sound-alike codes -1", index_words(soundalike, 1, 4, -1), kOk},
  };
  run_cases(cases);
}

TEST(Damaged, ManySourcesLongLinesAndControlBytes) {
  const std::vector<Case> cases = {
      {"30 sources, cited up to 30",
       [](TestDb& t) {
         for (int s = 4; s <= 30; ++s) t.source({"Source " + std::to_string(s), "two", "", "four"});
         t.write();
         for (int n = 1; n <= kRecords; ++n) {
           set_record(t, n, kEvent, event(n % 13, 10 + n, n % 10));
         }
       },
       kOk},
      {"source lines of 81, 200 and 1000 characters, a name of 255",
       [](TestDb& t) {
         t.raw().sources[0][1] = std::string(81, 'a');
         t.raw().sources[1][0] = std::string(200, 'b');
         t.raw().sources[2][3] = std::string(1000, 'c');
         t.raw().names.back() = "z" + std::string(254, '~');
         t.write();
       },
       kOk},
      {"a source line of 1001 characters",
       [](TestDb& t) {
         t.raw().sources[2][3] = std::string(1001, 'c');
         t.write();
       },
       "Line too long | File: TAL1D.VRD"},
      {"a name of 256 characters",
       [](TestDb& t) {
         t.raw().names.back() = "z" + std::string(255, '~');
         t.write();
       },
       "Line too long | File: TAL1C.VRD"},
      {"a name line of 600 bytes that decode to nothing",
       [](TestDb& t) {
         t.write();
         std::ifstream in(t.path(db::kNameFile), std::ios::binary);
         const std::string bytes{std::istreambuf_iterator<char>(in), {}};
         t.write_bytes(db::kNameFile, bytes + std::string(600, '\xff') + "\r\n");
       },
       "Line too long | File: TAL1C.VRD"},
      {"control bytes in names, surnames and sources",
       [](TestDb& t) {
         t.raw().names[0] = "\x1b]0;title\x07";
         t.raw().surnames[1] = "B\x1b[2J\x9b";
         t.raw().sources[0] = {"\x1b[31m\x07", "\x01\x7f\xff", "\x1b[?1049l",
                               "\x1b"
                               "c"};
         t.write();
       },
       kOk},
  };
  run_cases(cases);
}

}  // namespace
}  // namespace vrd::app
