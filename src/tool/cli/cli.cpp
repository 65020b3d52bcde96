#include "tool/cli/cli.h"

#include <iomanip>
#include <optional>
#include <sstream>

#include "db/error.h"
#include "tool/cli/commands.h"
#include "tool/common/cp437.h"
#include "tool/common/failure.h"
#include "tool/export/export.h"
#include "tool/import/import.h"

namespace vrd::tool {
namespace {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // the arguments
  std::string_view summary;
  std::string_view details;  // for --help
  std::size_t min_args, max_args;
  bool takes_force, takes_data, takes_strict;
  int (*handler)(const Args&, std::ostream&, std::ostream&);
  bool takes_format = false;   // --format NAME (or --format=NAME) and --bom
  bool takes_sources = false;  // --sources FILE
};

constexpr Command kCommands[] = {
    {"build", "SRC OUT [--force] [--strict]", "build a database from a readable source folder",
     "Reads SRC/events.tsv, SRC/sources.txt and, if present, SRC/names.txt (see\n"
     "docs/source-format.md) and writes the five database files into the folder OUT.\n"
     "Every error and warning is printed as FILE:LINE: on standard error; nothing is\n"
     "written when there is an error (or, with --strict, a warning). OUT must not exist\n"
     "or be empty; --force replaces a folder that holds nothing but database files.\n",
     2, 2, true, false, true, build_command},
    {"dump", "DIR [OUT [--force]]", "write a database back as its readable source",
     "Writes the database in DIR as events.tsv, sources.txt and (for name list entries\n"
     "no record uses) names.txt: into the folder OUT, or to standard output, each file\n"
     "after a line \"==> NAME <==\". --force replaces a folder that holds nothing but\n"
     "those files. A database that check finds an error in is refused with the reason.\n",
     1, 2, true, false, false, dump_command},
    {"check", "DIR [--strict]", "check a database against every ordering and table rule",
     "Prints each finding in the database in DIR, sorted by place (FILE: record N: or\n"
     "FILE: entry N:): errors break the ordering rules or make the viewer read outside\n"
     "a file or table; warnings are shown fine but worth a look (a month above 12, a\n"
     "day its month lacks, a name number past the name list, more than 25 sources).\n"
     "Then the dimensions found and the counts by kind. Exits with 1 on any error, or\n"
     "with --strict on any warning.\n",
     1, 1, false, false, true, check_command},
    {"demo", "OUT [--force] [--data DIR]", "generate the bundled demo database",
     "Writes the demo database (the same bytes on every run) into the folder OUT, made\n"
     "from the census name lists in DIR (default: ../share/vrdview from the program's\n"
     "folder when installed, else the data folder of the source tree).\n"
     "--force replaces a folder that holds nothing but database files.\n",
     1, 1, true, true, false, demo_command},
    {"export", "[--format gedcom|csv] DIR [FILE] [--bom] [--force]",
     "export a database as GEDCOM 5.5.1 or CSV", kExportDetails, 1, 2, true, false, false,
     export_command, true},
    {"import", "[--format gedcom|csv] FILE OUT [--force] [--strict] [--sources FILE]",
     "build a database from a GEDCOM tree or a CSV sheet", kImportDetails, 2, 2, true, false, true,
     import_command, true, true},
};

void usage(std::ostream& o) {
  o << "usage: vrdtool COMMAND ARGS...\n       vrdtool --help | --version\n\ncommands:\n";
  for (const Command& c : kCommands) {
    std::string head = std::string(c.name) + " " + std::string(c.synopsis);
    if (head.size() >= 38) head += "\n" + std::string(40, ' ');  // the summary below it
    o << "  " << std::left << std::setw(38) << head << c.summary << '\n';
  }
  o << "\nRun \"vrdtool COMMAND --help\" for more about one command.\n";
}

std::string synopsis(const Command& c) {
  return "usage: vrdtool " + std::string(c.name) + " " + std::string(c.synopsis) + "\n";
}

struct UsageError {
  std::string message;
};

// Splits the command's arguments; nullopt when --help was asked for.
std::optional<Args> parse(const Command& c, const std::vector<std::string>& args) {
  Args a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--help" || s == "-h") return std::nullopt;
    if (s == "--force" && c.takes_force) {
      a.force = true;
    } else if (s == "--strict" && c.takes_strict) {
      a.strict = true;
    } else if (s == "--data" && c.takes_data) {
      if (++i == args.size()) throw UsageError{"--data needs a folder"};
      a.data = args[i];
    } else if ((s == "--format" || s.starts_with("--format=")) && c.takes_format) {
      if (s == "--format" && ++i == args.size()) throw UsageError{"--format needs gedcom or csv"};
      a.format = s == "--format" ? args[i] : s.substr(9);
    } else if (s == "--sources" && c.takes_sources) {
      if (++i == args.size()) throw UsageError{"--sources needs a file"};
      a.sources = args[i];
    } else if (s == "--bom" && c.takes_format) {
      a.bom = true;
    } else if (s.size() > 1 && s[0] == '-') {
      throw UsageError{"unknown option " + s};
    } else {
      a.positional.push_back(s);
    }
  }
  if (a.positional.size() < c.min_args || a.positional.size() > c.max_args) {
    throw UsageError{"expected " +
                     (c.min_args == c.max_args
                          ? std::to_string(c.min_args)
                          : std::to_string(c.min_args) + " or " + std::to_string(c.max_args)) +
                     (c.max_args == 1 ? " argument" : " arguments") + ", got " +
                     std::to_string(a.positional.size())};
  }
  return a;
}

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    usage(err);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    usage(out);
    return kExitOk;
  }
  if (args[0] == "--version") {
    out << "vrdtool " VRD_VERSION "\n";
    return kExitOk;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[0]) command = &c;
  }
  if (command == nullptr) {
    err << "vrdtool: error: unknown command " << quoted_utf8(args[0]) << "\n";
    usage(err);
    return kExitUsage;
  }
  try {
    std::optional<Args> a = parse(*command, args);
    if (!a) {
      out << synopsis(*command) << '\n' << command->summary << ".\n\n" << command->details;
      return kExitOk;
    }
    return command->handler(*a, out, err);
  } catch (const UsageError& e) {
    err << "vrdtool: error: " << command->name << ": " << e.message << '\n' << synopsis(*command);
    return kExitUsage;
  } catch (const Failure& e) {
    err << "vrdtool: error: " << e.what() << '\n';
    if (e.status() == kExitUsage) err << synopsis(*command);
    return e.status();
  } catch (const db::FatalFileError& e) {
    const std::vector<std::string> lines = db::report_lines(e);
    err << "vrdtool: error: " << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) err << "; " << lines[i];
    err << '\n';
    return kExitBadData;
  } catch (const std::exception& e) {
    err << "vrdtool: error: " << e.what() << '\n';
    return kExitBadData;
  }
}

}  // namespace

// Messages name arguments, folders and file contents as given: everything for standard error
// passes through printable() here, so none of their control characters reaches the terminal.
// What goes to standard output quotes them where it is written (shown_utf8).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::ostringstream messages;
  const int status = run_command(args, out, messages);
  err << printable(messages.str());
  return status;
}

}  // namespace vrd::tool
