/*
 * Checks the scripted key source that stands in for a terminal: how waits and polls consume the
 * script, what happens when it runs out, and which screens it records.
 */
#include "console/scripted.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace vrd::console {
namespace {

TEST(ScriptedBackend, EmptyKeyIsNoKeyForPollingOnly) {
  ScriptedBackend keys({"", "a", "", "b"});
  EXPECT_EQ(keys.read_key(false), "");
  EXPECT_EQ(keys.read_key(false), "a");
  EXPECT_EQ(keys.read_key(true), "b");  // the empty text is skipped by a wait
}

TEST(ScriptedBackend, RunningOutThrows) {
  ScriptedBackend keys({"x"});
  EXPECT_EQ(keys.read_key(true), "x");
  EXPECT_THROW(keys.read_key(true), ScriptExhausted);
  EXPECT_THROW(keys.read_key(false), ScriptExhausted);

  // With no "\r" the entry never completes, so the prompt asks for a third key and the exception
  // passes out through Console.
  ScriptedBackend unfinished({"a", "b"});  // no Enter
  Console con(unfinished);
  EXPECT_THROW(con.prompted_entry("P"), ScriptExhausted);
}

TEST(ScriptedBackend, SnapshotsTheScreenAtEachWait) {
  ScriptedBackend keys({"k", "j"});
  Console con(keys);
  con.write("one");
  con.wait_key();
  con.write("two");
  con.wait_key();
  ASSERT_EQ(keys.snapshots().size(), 2u);
  // The blanks show that the snapshot keeps the screen as it was at the first wait, before "two"
  // was written.
  EXPECT_EQ(keys.snapshots()[0].substr(0, 6), "one   ");
  EXPECT_EQ(keys.snapshots()[1].substr(0, 6), "onetwo");
}

}  // namespace
}  // namespace vrd::console
