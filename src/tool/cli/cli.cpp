#include "tool/cli/cli.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <sstream>

#include "text/error.h"
#include "text/quote.h"
#include "tool/check/check.h"
#include "tool/cli/output.h"
#include "tool/common/command.h"
#include "tool/common/formats.h"
#include "tool/demo/demo.h"
#include "tool/export/export.h"
#include "tool/find/find.h"
#include "tool/import/import.h"
#include "tool/source/build.h"
#include "tool/stats/stats.h"

namespace vrd::tool {
namespace {

// The command table: each row and its handler live in the folder of the command's job.
const Command* const kCommands[] = {&kBuildCommand, &kDumpCommand,   &kCheckCommand,
                                    &kDemoCommand,  &kExportCommand, &kImportCommand,
                                    &kStatsCommand, &kFindCommand};

void usage(std::ostream& o) {
  o << "usage: vrdtool COMMAND ARGS...\n       vrdtool --help | --version\n\ncommands:\n";
  for (const Command* c : kCommands) {
    std::string head = std::string(c->name) + " " + std::string(c->usage);
    if (head.size() >= 38) head += "\n" + std::string(40, ' ');  // the summary below it
    o << "  " << std::left << std::setw(38) << head << c->summary << '\n';
  }
  o << "\nRun \"vrdtool COMMAND --help\" for more about one command.\n";
}

std::string synopsis(const Command& c) {
  return "usage: vrdtool " + std::string(c.name) + " " + std::string(c.usage) + "\n";
}

// The one writer of vrdtool's errors: "vrdtool: error: PLACE: MESSAGE", the command's usage after
// a usage error.
void report(std::ostream& err, const Error& e, const Command* command) {
  err << "vrdtool: error: " << text::sanitized(e.what()) << '\n';
  if (e.kind() == ErrorKind::kUsage && command != nullptr) err << synopsis(*command);
}

// The command's own option that `arg` ("--name" or "--name=value") names, if any.
const Option* own_option(const Command& c, std::string_view arg) {
  if (!arg.starts_with("--")) return nullptr;
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const Option& o : c.takes.options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// Splits the command's arguments; nullopt when --help was asked for.
std::optional<Args> parse(const Command& c, const std::vector<std::string>& args) {
  Args a;
  const auto fail = [&](const std::string& message) { usage_error(c.name, message); };
  bool options = true;  // until "--", after which every argument is a path
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (!options) {
      a.positional.push_back(s);
      continue;
    }
    if (s == "--") {
      options = false;
      continue;
    }
    if (s == "--help" || s == "-h") return std::nullopt;
    if (s == "--force" && c.takes.force) {
      a.force = true;
    } else if (s == "--strict" && c.takes.strict) {
      a.strict = true;
    } else if (s == "--data" && c.takes.data) {
      if (++i == args.size()) fail("--data needs a folder");
      a.data = args[i];
    } else if ((s == "--format" || s.starts_with("--format=")) && !c.takes.formats.empty()) {
      if (s == "--format" && ++i == args.size()) {
        fail("--format needs " + format_list(c.takes.formats));
      }
      a.format = s == "--format" ? args[i] : s.substr(9);
      if (std::find(c.takes.formats.begin(), c.takes.formats.end(), a.format) ==
          c.takes.formats.end()) {
        fail("unknown format " + text::quoted(a.format) + "; use " + format_list(c.takes.formats));
      }
    } else if (s == "--sources" && c.takes.sources) {
      if (++i == args.size()) fail("--sources needs a file");
      a.sources = args[i];
    } else if (s == "--bom" && c.takes.bom) {
      a.bom = true;
    } else if (const Option* o = own_option(c, s)) {
      const std::size_t eq = s.find('=');
      std::string value;
      if (eq != std::string::npos) {
        if (!o->value) fail(std::string(o->name) + " takes no value");
        value = s.substr(eq + 1);
      } else if (o->value) {
        if (++i == args.size()) fail(std::string(o->name) + " needs a value");
        value = args[i];
      }
      a.options.emplace_back(std::string(o->name), value);
    } else if (s.size() > 1 && s[0] == '-') {
      fail("unknown option " + s);
    } else {
      a.positional.push_back(s);
    }
  }
  if (a.positional.size() < c.min_args || a.positional.size() > c.max_args) {
    fail("expected " +
         (c.min_args == c.max_args
              ? std::to_string(c.min_args)
              : std::to_string(c.min_args) + " or " + std::to_string(c.max_args)) +
         (c.max_args == 1 ? " argument" : " arguments") + ", got " +
         std::to_string(a.positional.size()));
  }
  return a;
}

// Runs the command `args` name; `chosen` is set to its row once it is known.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const Command*& chosen) {
  if (args.empty()) {
    usage(err);
    return text::exit_status(ErrorKind::kUsage);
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
  for (const Command* c : kCommands) {
    if (c->name == args[0]) command = c;
  }
  if (command == nullptr) {
    report(err, Error(ErrorKind::kUsage, "unknown command " + text::quoted(args[0])), nullptr);
    usage(err);
    return text::exit_status(ErrorKind::kUsage);
  }
  chosen = command;
  try {
    std::optional<Args> a = parse(*command, args);
    if (!a) {
      out << synopsis(*command) << '\n' << command->summary << ".\n\n" << command->help;
      return kExitOk;
    }
    return command->handler(*a, out, err);
  } catch (const std::exception& e) {
    const Error error = text::as_error(e);
    report(err, error, command);
    if (command->failure_status != 0 && error.kind() != ErrorKind::kInternal) {
      return command->failure_status;
    }
    return text::exit_status(error.kind());
  }
}

}  // namespace

// Messages name arguments, folders and file contents as given: everything for standard error
// passes through text::sanitized here, so none of their control characters reaches the terminal.
// What goes to standard output quotes them where it is written (text::sanitized).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::ostringstream messages;
  const Command* command = nullptr;
  int status = run_command(args, out, messages, command);
  out.flush();
  std::string why = out ? "" : "write error";
  if (auto* fd = dynamic_cast<FdOutput*>(out.rdbuf())) {
    if (std::string reason = fd->finish(); !reason.empty()) why = reason;
  }
  if (!why.empty()) {
    report(messages, Error(ErrorKind::kFile, "standard output", "cannot write: " + why), nullptr);
    // Lost output is never taken for success, nor for find's "no match".
    if (command != nullptr && command->failure_status != 0) {
      if (status != text::exit_status(ErrorKind::kInternal)) status = command->failure_status;
    } else if (status == kExitOk) {
      status = text::exit_status(ErrorKind::kFile);
    }
  }
  err << text::sanitized(messages.str(), true);
  err.flush();
  return status;
}

}  // namespace vrd::tool
