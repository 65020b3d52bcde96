// vrdtool demo: the bundled demo database.
#include "tool/common/command.h"
#include "tool/common/output_folder.h"
#include "tool/demo/demo.h"
#include "tool/source/build.h"

namespace vrd::tool {
namespace {

// The folder is checked before anything is generated, so an OUT that cannot be replaced is refused
// without reading the census lists. Failures leave as exceptions; the only code returned here is
// success.
int demo_command(const Args& a, std::ostream& out, std::ostream& err) {
  OutputFolder folder(a.positional[0], a.force, database_files());
  const SourceTexts texts = demo_source(a.data.empty() ? default_data_dir() : a.data);
  // The same `folder` object is passed on for writing, so the --force choice and the list of
  // replaceable files made above still apply.
  publish_database(build_database(texts, SourceLabels::in("demo")), a.positional[0], folder, out,
                   err);
  return kExitOk;
}

}  // namespace

const Command kDemoCommand{
    .name = "demo",
    .summary = "generate the bundled demo database",
    .usage = "OUT [--force] [--data DIR]",
    .help =
        "Writes the demo database (the same bytes on every run) into the folder OUT, made\n"
        "from the census name lists in DIR (default: ../share/vrdview from the program's\n"
        "folder when installed, else the data folder of the source tree).\n"
        "--force replaces a folder that holds nothing but database files.\n",
    .handler = demo_command,
    .takes = {.force = true, .data = true},
};

}  // namespace vrd::tool
