// vrdview [--record N] [DIR]: shows the database in DIR, or in the current directory, on the
// terminal; with --record the record browser opens on record N.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "console/terminal.h"
#include "db/files.h"
#include "db/format.h"
#include "db/volumes.h"
#include "text/cp437.h"
#include "text/error.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace {

constexpr const char* kUsage =
    "usage: vrdview [--record N] [DIR]\n"
    "       vrdview --help | --version\n"
    "Shows the genealogical database (TAL1A.VRD .. TAL1E.VRD) in the folder DIR, or in the\n"
    "current directory.\n"
    "\n"
    "  --record N  open the record browser with record N highlighted (Escape: main menu);\n"
    "              in a volume set N counts the whole set, and V:N is record N of volume V\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

// Text from the command line as the fatal report shows it: code page 437 glyphs, any other
// character as U+XXXX, so that no control character reaches the terminal.
std::string glyphs_of(const std::string& text) {
  std::string out;
  for (char c : vrd::text::screen_text(text)) {
    vrd::text::append_utf8(out, vrd::text::cp437_glyph(static_cast<std::uint8_t>(c)));
  }
  return out;
}

// Why `dir` cannot hold a database, or empty when it is a folder.
std::string folder_problem(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(dir, ec);
  if (st.type() == std::filesystem::file_type::not_found) return "no such folder";
  if (ec) {
    std::string why = ec.message();
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return why;
  }
  if (!std::filesystem::is_directory(st)) return "not a folder";
  return "";
}

// The current directory, absolute, so that the fatal report says where that was.
std::string current_dir() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  return ec ? "." : dir;
}

// The one writer of vrdview's messages: "vrdview: MESSAGE", the usage after a usage error; returns
// the exit status of the error's kind.
int report(const vrd::text::Error& e) {
  std::fprintf(stderr, "vrdview: %s\n%s", e.what(),
               e.kind() == vrd::text::ErrorKind::kUsage ? kUsage : "");
  return vrd::text::exit_status(e.kind());
}

int usage_error(const std::string& what) {
  return report(vrd::text::Error(vrd::text::ErrorKind::kUsage, what));
}

// A decimal number of at most `digits` digits, or -1.
long number_of(const std::string& text, std::size_t digits) {
  const bool ok = !text.empty() && text.size() <= digits &&
                  text.find_first_not_of("0123456789") == std::string::npos;
  return ok ? std::stol(text) : -1;
}

// The record --record names in the volume set in `dir`: N of the whole set or V:N, record N of
// volume V, as a record number of the whole set, checked against the volume table when it reads
// (otherwise start-up reports the table as it would).
long set_record_argument(const std::string& text, const std::string& dir) {
  const std::size_t colon = text.find(':');
  const long volume = colon == std::string::npos ? 0 : number_of(text.substr(0, colon), 5);
  const long n = number_of(colon == std::string::npos ? text : text.substr(colon + 1),
                           colon == std::string::npos ? 9 : 5);
  if (volume < 0 || n < 0) {
    throw vrd::text::Error(
        vrd::text::ErrorKind::kUsage,
        "--record needs a record number or VOLUME:RECORD, not " + glyphs_of(text));
  }
  const vrd::db::VolumeTable table = vrd::db::read_volume_table(dir);
  if (!table.faults.empty()) return std::max(n, 1L);
  long before = 0, total = 0;
  for (std::size_t v = 0; v < table.rows.size(); ++v) {
    if (static_cast<long>(v) + 1 < volume) before += table.rows[v].records;
    total += table.rows[v].records;
  }
  if (volume > static_cast<long>(table.rows.size()) || (colon != std::string::npos && volume < 1)) {
    throw vrd::text::Error(vrd::text::ErrorKind::kUsage,
                           "--record " + text + ": there is no volume " + std::to_string(volume) +
                               "; the set has volumes 1.." + std::to_string(table.rows.size()));
  }
  const long last = volume > 0 ? table.rows[static_cast<std::size_t>(volume) - 1].records : total;
  if (n < 1 || n > last) {
    throw vrd::text::Error(vrd::text::ErrorKind::kUsage,
                           "--record " + text + " is outside the records 1.." +
                               std::to_string(last) +
                               (volume > 0 ? " of volume " + std::to_string(volume) : ""));
  }
  return before + n;
}

// The record --record names: a decimal number, checked against the records of the record file
// when that file is there and whole records (otherwise start-up reports the file as it would).
long record_argument(const std::string& text, const std::string& dir) {
  if (vrd::db::is_volume_set(dir)) return set_record_argument(text, dir);
  const long n = number_of(text, 5);
  if (n < 0)
    throw vrd::text::Error(vrd::text::ErrorKind::kUsage,
                           "--record needs a record number, not " + glyphs_of(text));
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::path(dir) / vrd::db::kRecordFile;
  if (!std::filesystem::is_regular_file(file, ec)) return n;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size % vrd::db::kRecordSize != 0) return n;
  const auto records = static_cast<long>(size / vrd::db::kRecordSize);
  if (n < 1 || n > records) {
    throw vrd::text::Error(
        vrd::text::ErrorKind::kUsage,
        "--record " + text + " is outside the records 1.." + std::to_string(records));
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = ".", named;  // named: how the fatal report names the folder
  if (argc == 2) {
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("vrdview " VRD_VERSION);
      return 0;
    }
  }
  std::string record_text;
  bool record_given = false, dir_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--record" || arg.starts_with("--record=")) {
      if (record_given) return usage_error("--record given twice");
      if (arg == "--record" && i + 1 == argc) return usage_error("--record needs a record number");
      record_text = arg == "--record" ? argv[++i] : arg.substr(9);
      record_given = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + glyphs_of(arg));
    } else if (dir_given) {
      return usage_error("too many arguments");
    } else {
      dir = arg;
      dir_given = true;
    }
  }
  if (dir_given) {
    if (const std::string problem = folder_problem(dir); !problem.empty()) {
      return report(vrd::text::Error(vrd::text::ErrorKind::kFile, glyphs_of(dir), problem));
    }
  } else {
    named = current_dir();
  }
  long record = 0;
  if (record_given) {
    try {
      record = record_argument(record_text, dir);
    } catch (const vrd::text::Error& e) {
      return report(e);
    }
  }

  // A terminal that fails at any point, from its opening on, ends the program as a hang-up does.
  std::unique_ptr<vrd::console::TerminalBackend> terminal;
  try {
    std::string error;
    terminal = vrd::console::TerminalBackend::open(error);
    if (!terminal) return report(vrd::text::Error(vrd::text::ErrorKind::kFile, error));
    vrd::console::Console con(*terminal);
    vrd::db::Files files(dir, named);
    return vrd::app::run(con, files, record);
  } catch (const vrd::console::TerminalInterrupted& e) {
    terminal.reset();
    return e.exit_status();
  } catch (const std::exception& e) {
    terminal.reset();
    return report(vrd::text::as_error(e));
  }
}
