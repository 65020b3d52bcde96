#include "tool/cli.h"

#include <iomanip>
#include <optional>

#include "db/error.h"
#include "tool/commands.h"
#include "tool/failure.h"

namespace vrd::tool {
namespace {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // the arguments
  std::string_view summary;
  std::string_view details;  // for --help
  std::size_t min_args, max_args;
  bool takes_force, takes_data;
  int (*handler)(const Args&, std::ostream&, std::ostream&);
};

constexpr Command kCommands[] = {
    {"build", "SRC OUT [--force]", "build a database from a readable source folder",
     "Reads SRC/events.tsv, SRC/sources.txt and, if present, SRC/names.txt (see\n"
     "docs/source-format.md) and writes the five database files into the folder OUT.\n"
     "Nothing is written when the source has a fault. OUT must not exist or be empty;\n"
     "--force replaces a folder that holds nothing but database files.\n",
     2, 2, true, false, build_command},
    {"dump", "DIR [OUT [--force]]", "write a database back as its readable source",
     "Writes the database in DIR as events.tsv, sources.txt and (for name list entries\n"
     "no record uses) names.txt: into the folder OUT, or to standard output, each file\n"
     "after a line \"==> NAME <==\". --force replaces a folder that holds nothing but\n"
     "those files.\n",
     1, 2, true, false, dump_command},
    {"check", "DIR", "check a database against every ordering and table rule",
     "Prints each violation found in the database in DIR with the file and the record,\n"
     "surname or line concerned, then the dimensions found. Exits with 1 on any\n"
     "violation.\n",
     1, 1, false, false, check_command},
    {"demo", "OUT [--force] [--data DIR]", "generate the bundled demo database",
     "Writes the demo database (the same bytes on every run) into the folder OUT, made\n"
     "from the census name lists in DIR (default: the data folder of the source tree).\n"
     "--force replaces a folder that holds nothing but database files.\n",
     1, 1, true, true, demo_command},
};

void usage(std::ostream& o) {
  o << "usage: vrdtool COMMAND ARGS...\n\ncommands:\n";
  for (const Command& c : kCommands) {
    std::string head = std::string(c.name) + " " + std::string(c.synopsis);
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
    } else if (s == "--data" && c.takes_data) {
      if (++i == args.size()) throw UsageError{"--data needs a folder"};
      a.data = args[i];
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

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    usage(err);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    usage(out);
    return kExitOk;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[0]) command = &c;
  }
  if (command == nullptr) {
    err << "vrdtool: error: unknown command \"" << args[0] << "\"\n";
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
    err << "vrdtool: error: " << e.dir() << "/" << e.file() << ": " << db::message_of(e.kind())
        << '\n';
    return kExitBadData;
  } catch (const std::exception& e) {
    err << "vrdtool: error: " << e.what() << '\n';
    return kExitBadData;
  }
}

}  // namespace vrd::tool
