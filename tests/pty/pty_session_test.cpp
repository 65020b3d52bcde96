#include "support/pty_session.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace termbytes {
namespace {

// Output is read until the program ends, and wait4 reports its status.
TEST(PtySession, ReadsOutputAndReapsTheProgram) {
  PtySession s({"/bin/sh", "-c", "printf abc; exit 3"}, {"PATH=/usr/bin:/bin"}, "/");
  Burst b = s.settle(5000, 50);
  EXPECT_EQ(b.bytes, "abc");
  Usage u = s.wait(5000);
  ASSERT_TRUE(WIFEXITED(u.status));
  EXPECT_EQ(WEXITSTATUS(u.status), 3);
}

// A key goes to the program's terminal: the line discipline echoes it and cat repeats the line.
TEST(PtySession, SendsKeys) {
  PtySession s({"/bin/cat"}, {}, "/");
  EXPECT_EQ(s.key("hi\r", 5000, 50).bytes, "hi\r\nhi\r\n");
  s.key("\x04", 5000, 50);  // end of file
  Usage u = s.wait(5000);
  ASSERT_TRUE(WIFEXITED(u.status));
  EXPECT_EQ(WEXITSTATUS(u.status), 0);
}

}  // namespace
}  // namespace termbytes
