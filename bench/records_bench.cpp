// Record viewing at full size: formatting a page of list lines, and the browser's Page Down path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/format.h"
#include "db/tables.h"
#include "records/browser.h"
#include "records/record_line.h"
#include "records/session.h"
#include "screens/menu.h"
#include "support/inspect.h"
#include "support/names.h"
#include "support/test_db.h"

namespace {

using namespace vrd;
using test::coded;

// The fixed dimensions: 3545 surnames owning 6 records each (the last one the rest), 1795 names,
// 25 sources.
const test::TestDb& full_database() {
  static const std::unique_ptr<test::TestDb> db = [] {
    auto d = std::make_unique<test::TestDb>();
    const db::Dimensions dims;
    for (int i = 1; i <= dims.names; ++i) d->name(coded("N", i, 5));
    for (int s = 1; s <= db::kMaxSources; ++s) {
      d->source(
          {coded("Register of the parish of St ", s, 4), "Line two", "Line three", "Line four"});
    }
    int n = 0;
    for (int k = 1; k <= dims.surnames; ++k) {
      d->surname(coded("S", k, 5));
      const int owned = k < dims.surnames ? 6 : dims.records - n;
      for (int i = 0; i < owned; ++i, ++n) {
        d->record({static_cast<std::int16_t>(1 + n % dims.names), 15750,
                   static_cast<std::int16_t>(1 + (n * 7) % dims.names),
                   static_cast<std::int16_t>(3000 + (1 + n % db::kMaxSources) * 10 + 2),
                   static_cast<std::int16_t>(n % 100)});
      }
    }
    d->write();
    return d;
  }();
  return *db;
}

struct Loaded {
  Loaded() : files(full_database().dir()) {
    db::load_database(files, tables);
    files.open_random(1, db::kSurnameFile);
    files.open_random(2, db::kRecordFile);
  }
  db::Files files;
  db::Tables tables;
};

// Reads and formats one page of 14 lines per iteration. `step` is +13 (paging forward, the
// remembered surname shortens the scan) or -13 (paging back, every page restarts the scan).
void format_pages(benchmark::State& state, int step) {
  Loaded l;
  records::RecordFormatter f;
  const int max_top = l.tables.dims.records - (records::kListLines - 1);
  int top = step > 0 ? 1 : max_top;
  for (auto _ : state) {
    for (int i = 0; i < records::kListLines; ++i) {
      const int n = top + i;
      const auto record = db::EventRecord::decode(l.files.read_record(2, n));
      const std::string line =
          db::record_line(f.format(static_cast<std::int16_t>(n), record, l.files, l.tables));
      benchmark::DoNotOptimize(line.data());
    }
    top += step;
    if (top > max_top) top = 1;
    if (top < 1) top = max_top;
  }
  state.SetItemsProcessed(state.iterations() * records::kListLines);
}

void BM_FormatPageForward(benchmark::State& state) {
  format_pages(state, 13);
}
void BM_FormatPageBackward(benchmark::State& state) {
  format_pages(state, -13);
}
BENCHMARK(BM_FormatPageForward);
BENCHMARK(BM_FormatPageBackward);

// One browser run per iteration: entry, then state.range(0) Page Downs (each drawing the list
// again) and Escape. Items are Page Downs.
void BM_BrowserPageDown(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  Loaded l;
  console::ScriptedBackend keys;
  console::Console con(keys);
  screens::MenuTables menu;
  records::Session s(con, l.files, l.tables, menu);
  int top = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (!vrd::test::is_open(l.files, 1)) {
      l.files.open_random(1, db::kSurnameFile);
      l.files.open_random(2, db::kRecordFile);
    }
    for (int i = 0; i < pages; ++i) keys.push(console::key::ext(console::key::kPgDn));
    keys.push(console::key::chr(console::key::kEscape));
    s.pos = {static_cast<std::int16_t>(top), static_cast<std::int16_t>(top), 7};
    top = 1 + (top + 997) % (s.max_top() - 13 * pages);
    state.ResumeTiming();
    records::run_browser(s);
  }
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_BrowserPageDown)->Arg(50);

}  // namespace
