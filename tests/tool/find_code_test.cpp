// find's --code: its help offers every code of the table, as the shell completion reads it.
#include <gtest/gtest.h>

#include <string>

#include "tool/phonetic/phonetic.h"
#include "tool_fixture.h"

namespace vrd::test {
namespace {

TEST(FindCode, HelpOffersEveryCode) {
  std::string choices = "viewer";
  for (const tool::phonetic::Code& c : tool::phonetic::codes())
    choices += "|" + std::string(c.name);
  const ToolRun r = run_tool({"find", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n  --code " + choices + "\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vrd::test
