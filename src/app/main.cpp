// vrdview: shows the database in the current directory on the terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/app.h"
#include "console/terminal.h"
#include "db/files.h"

namespace {

constexpr const char* kUsage =
    "usage: vrdview\n"
    "Shows the genealogical database (TAL1A.VRD .. TAL1E.VRD) in the current directory.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fputs(kUsage, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  std::string error;
  auto terminal = vrd::console::TerminalBackend::open(error);
  if (!terminal) {
    std::fprintf(stderr, "vrdview: %s\n", error.c_str());
    return 1;
  }
  try {
    vrd::console::Console con(*terminal);
    vrd::db::Files files(".");
    return vrd::app::run(con, files);
  } catch (const vrd::console::TerminalInterrupted& e) {
    terminal.reset();
    return e.exit_status();
  } catch (const std::exception& e) {
    terminal.reset();
    std::fprintf(stderr, "vrdview: internal error: %s\n", e.what());
    return 70;
  }
}
