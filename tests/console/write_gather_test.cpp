/*
 * Checks that writes to a gathered descriptor are held back until finish_gathering, while other
 * descriptors pass straight through. Real pipes stand in for the terminal, and each test compares
 * what has reached the read end before or after the finish.
 */
#include "console/write_gather.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace vrd::test {
namespace {

using console::finish_gathering;
using console::gather_or_write;
using console::start_gathering;

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    EXPECT_EQ(pipe(fds), 0);
    // The write end stays open in the same process, so a blocking read on a drained pipe would
    // hang; here it returns -1 and ends the loop in waiting().
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);  // room for the large case without a reader
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int in() const { return fds[1]; }
  // Everything waiting, read in one go when it is there at all.
  std::string waiting() const {
    std::string out;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    return out;
  }
};

// As vrdview's write(2) does.
void put(int fd, const std::string& text) {
  ASSERT_EQ(gather_or_write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(WriteGather, KeepsWhatGoesToTheGatheredDescriptorUntilTheEnd) {
  Pipe gathered, other;
  start_gathering(gathered.in());
  put(gathered.in(), "\x1b[5;3H");
  put(other.in(), "now");
  put(gathered.in(), "row");
  EXPECT_EQ(other.waiting(), "now");
  EXPECT_EQ(gathered.waiting(), "");
  ASSERT_TRUE(finish_gathering());
  EXPECT_EQ(gathered.waiting(), "\x1b[5;3Hrow");
  // Gathering has ended, so this write must arrive without another finish.
  put(gathered.in(), "after");
  EXPECT_EQ(gathered.waiting(), "after");
}

TEST(WriteGather, MoreThanItKeepsArrivesWholeAndInOrder) {
  Pipe gathered;
  std::string expected;
  start_gathering(gathered.in());
  // The pieces total 37490 bytes; with the 40000 below, 77490 must fit in the pipe, since nothing
  // reads until the end.
  for (int i = 0; i < 400; ++i) {
    const std::string piece = std::to_string(i) + std::string(90, 'a' + i % 26) + "\n";
    put(gathered.in(), piece);
    expected += piece;
  }
  const std::string large(40000, 'z');  // one write larger than all it keeps
  put(gathered.in(), large);
  expected += large;
  ASSERT_TRUE(finish_gathering());
  EXPECT_EQ(gathered.waiting(), expected);
}

}  // namespace
}  // namespace vrd::test
