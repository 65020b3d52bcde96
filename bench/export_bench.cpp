// vrdtool export of the bundled demo database: reading and checking it, and each format's text.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "db/format.h"
#include "db/raw.h"
#include "tool/check/check.h"
#include "tool/export/csv.h"
#include "tool/export/gedcom.h"

namespace {

using namespace vrd;

bool have_demo(benchmark::State& state) {
  if (std::filesystem::exists(std::filesystem::path(VRD_DEMO_DIR) / db::kIndexFile)) return true;
  state.SkipWithError("the demo database has not been generated");
  return false;
}

// What export does before it writes: read the five files and check them.
void BM_ExportReadAndCheckDemo(benchmark::State& state) {
  if (!have_demo(state)) return;
  for (auto _ : state) {
    const db::DatabaseRead read = db::read_files(VRD_DEMO_DIR);
    benchmark::DoNotOptimize(tool::check_read(read).findings.errors());
  }
}
BENCHMARK(BM_ExportReadAndCheckDemo)->Unit(benchmark::kMillisecond);

void BM_ExportGedcomDemo(benchmark::State& state) {
  if (!have_demo(state)) return;
  const db::RawDatabase db = db::read_files(VRD_DEMO_DIR).db;
  for (auto _ : state) benchmark::DoNotOptimize(tool::gedcom_text(db).size());
}
BENCHMARK(BM_ExportGedcomDemo)->Unit(benchmark::kMillisecond);

void BM_ExportCsvDemo(benchmark::State& state) {
  if (!have_demo(state)) return;
  const db::RawDatabase db = db::read_files(VRD_DEMO_DIR).db;
  for (auto _ : state) benchmark::DoNotOptimize(tool::csv_text(db, false).size());
}
BENCHMARK(BM_ExportCsvDemo)->Unit(benchmark::kMillisecond);

}  // namespace
