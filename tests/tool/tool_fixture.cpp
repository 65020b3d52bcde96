#include "tool_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tool/cli/cli.h"

namespace vrd::test {
namespace fs = std::filesystem;

void write_file(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void write_source(const std::string& dir, std::string_view events, std::string_view sources,
                  std::string_view names) {
  fs::create_directories(dir);
  write_file(dir + "/events.tsv", events);
  write_file(dir + "/sources.txt", sources);
  if (!names.empty()) write_file(dir + "/names.txt", names);
}

ToolRun run_tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolRun r;
  r.status = tool::run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

ToolRun run_binary(const std::vector<std::string>& args) {
  TempDir capture;
  std::string cmd = VRDTOOL_PATH;
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " >" + capture.path("out") + " 2>" + capture.path("err");
  int raw = std::system(cmd.c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(capture.path("out"));
  r.err = read_file(capture.path("err"));
  return r;
}

}  // namespace vrd::test
