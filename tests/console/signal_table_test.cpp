// The signals the terminal layer handles are the ones vrdview(1) lists, both ways.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "console/tty.h"

namespace vrd::console {
namespace {

TEST(HandledSignals, TheManualListsEachAndNoOther) {
  std::ifstream in(VRDVIEW_MAN_PAGE);
  ASSERT_TRUE(in) << VRDVIEW_MAN_PAGE;
  std::stringstream all;
  all << in.rdbuf();
  const std::string page = all.str();
  const std::size_t from = page.find(".SH SIGNALS");
  ASSERT_NE(from, std::string::npos) << "no SIGNALS section";
  const std::string section = page.substr(from, page.find("\n.SH", from + 1) - from);

  std::set<std::string> table;
  for (const HandledSignal& h : handled_signals())
    table.insert("SIG" + std::string(sigabbrev_np(h.number)));
  std::set<std::string> named;
  const std::regex word("SIG[A-Z0-9]+");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), word);
       it != std::sregex_iterator(); ++it) {
    named.insert(it->str());
  }
  named.erase("SIGNALS");  // the section's title
  for (const std::string& s : table) EXPECT_TRUE(named.count(s)) << s << " is not in vrdview(1)";
  for (const std::string& s : named) EXPECT_TRUE(table.count(s)) << s << " is handled by no row";
  EXPECT_NE(section.find("real-time signals"), std::string::npos);
}

}  // namespace
}  // namespace vrd::console
