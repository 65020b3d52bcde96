#include "tool/cli/commands.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "db/error.h"
#include "db/format.h"
#include "db/raw.h"
#include "tool/check/check.h"
#include "tool/common/cp437.h"
#include "tool/common/failure.h"
#include "tool/common/output_folder.h"
#include "tool/demo/demo.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> source_files() {
  return {kEventsFile, kSourcesFile, kNamesFile};
}

// The file's bytes; "" for a missing optional file.
std::string read_text(const std::string& path, bool required) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (!required && !exists) return "";
  if (!exists) throw Failure(path + ": no such file or folder");
  // Opening a FIFO would block, so only a regular file is opened.
  if (!fs::is_regular_file(path, ec)) throw Failure(path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw Failure("cannot write " + path.string());
}

void need_folder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw Failure(dir + ": no such file or folder");
}

}  // namespace

int build_command(const Args& a, std::ostream& out, std::ostream& err) {
  const std::string& src = a.positional[0];
  need_folder(src);
  OutputFolder folder(a.positional[1], a.force, database_files());
  const SourceLabels labels = SourceLabels::in(src);
  SourceTexts texts{read_text(labels.events, true), read_text(labels.sources, true),
                    read_text(labels.names, false)};
  Findings findings;
  std::optional<db::RawDatabase> d = build_database(texts, labels, findings);
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!d || findings.fail(a.strict)) {
    report_failure(src, findings, err);
    return kExitBadData;
  }
  publish_database(*d, a.positional[1], folder, out, err);
  return kExitOk;
}

int dump_command(const Args& a, std::ostream& out, std::ostream& err) {
  const bool to_folder = a.positional.size() > 1;
  if (a.force && !to_folder) throw Failure("dump: --force needs an output folder", kExitUsage);
  const std::string& dir = a.positional[0];
  need_folder(dir);
  std::optional<OutputFolder> folder;
  if (to_folder) folder.emplace(a.positional[1], a.force, source_files());
  SourceTexts t;
  try {
    t = dump_database(db::read_files(dir));
  } catch (const Failure& e) {
    throw Failure(dir + "/" + e.what());
  }
  if (!to_folder) {
    out << "==> " << kEventsFile << " <==\n" << t.events;
    out << "==> " << kSourcesFile << " <==\n" << t.sources;
    if (!t.names.empty()) out << "==> " << kNamesFile << " <==\n" << t.names;
    return kExitOk;
  }
  remove_stale(*folder, err);
  folder->publish([&](const std::string& out_dir) {
    write_text(fs::path(out_dir) / kEventsFile, t.events);
    write_text(fs::path(out_dir) / kSourcesFile, t.sources);
    if (!t.names.empty()) write_text(fs::path(out_dir) / kNamesFile, t.names);
  });
  out << "wrote " << shown_utf8(a.positional[1]) << '\n';
  return kExitOk;
}

int check_command(const Args& a, std::ostream& out, std::ostream& err) {
  const std::string& dir = a.positional[0];
  need_folder(dir);
  const CheckReport r = check_database(dir);
  r.findings.print(out);
  out << "found " << dimensions(r.surnames, r.names, r.records, r.sources) << '\n';
  out << r.findings.summary() << '\n';
  if (!r.findings.fail(a.strict)) return kExitOk;
  report_failure(dir, r.findings, err);
  return kExitBadData;
}

int demo_command(const Args& a, std::ostream& out, std::ostream& err) {
  OutputFolder folder(a.positional[0], a.force, database_files());
  const SourceTexts texts = demo_source(a.data.empty() ? default_data_dir() : a.data);
  publish_database(build_database(texts, SourceLabels::in("demo")), a.positional[0], folder, out,
                   err);
  return kExitOk;
}

}  // namespace vrd::tool
