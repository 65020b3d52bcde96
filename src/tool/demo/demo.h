// The bundled demo database: a realistic, invented database of the standard dimensions, made
// from the census name lists. The same lists give the same bytes on every run and machine.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "tool/common/command.h"
#include "tool/source/source.h"

namespace vrd::tool {

// Census lists in the data folder.
inline constexpr std::string_view kSurnameList = "surnames.txt";
inline constexpr std::string_view kMaleList = "male-given.txt";
inline constexpr std::string_view kFemaleList = "female-given.txt";

// One invented source: its four lines, the years it covers and the event letters it records.
struct DemoSource {
  std::array<std::string_view, 4> lines;
  int from, to;
  std::string_view events;
};
std::span<const DemoSource> demo_sources();

// The readable source of the demo database (build it with build_database).
SourceTexts demo_source(const std::string& data_dir);

// Where an installed vrdtool finds the lists: relative to the folder above its own (PREFIX/bin).
inline constexpr std::string_view kInstalledData = "share/vrdview";

// The installed lists when PREFIX/share/vrdview holds them, else (run from the build folder) the
// data folder of the source tree vrdtool was built from.
std::string default_data_dir();

// vrdtool demo.
extern const Command kDemoCommand;

}  // namespace vrd::tool
