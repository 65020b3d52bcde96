// Database loading at the fixed dimensions, and the text unpacker and packer on typical surnames
// and lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/files.h"
#include "db/packed.h"
#include "db/tables.h"
#include "support/packed_oracle.h"
#include "support/test_db.h"

namespace {

using namespace vrd;

// Name-like text from syllables, so the dictionary pairs occur about as often as in real names.
std::string syllables(std::mt19937& rng, int count) {
  static const char* const kParts[] = {"ab", "ber", "ton", "ing", "son", "ley",  "ham", "ford",
                                       "th", "ell", "ar",  "ick", "man", "wood", "ers", "ow"};
  // Both bounds are inclusive, so 16 parts give indices 0 to 15.
  std::uniform_int_distribution<int> pick(0, std::size(kParts) - 1);
  std::string s;
  for (int i = 0; i < count; ++i) s += kParts[pick(rng)];
  return s;
}

// Surnames that fit a surname record, in alphabetical order, initials spread over "A".."Z".
std::vector<std::string> make_surnames(int count) {
  // The fixed seed makes every call with the same count return the same surnames. The dictionary
  // packer and the scanning packer are therefore timed on identical input, although each benchmark
  // builds its own list.
  std::mt19937 rng(1);
  std::vector<std::string> out;
  while (static_cast<int>(out.size()) < count) {
    // The initial grows with the number accepted so far. With 3545 surnames, sizes 0 to 136 give
    // 'A' (136 * 26 / 3545 is 0) and size 137 gives the first 'B'. The size stays below count, so
    // the quotient stays below 26.
    std::string s(1, static_cast<char>('A' + out.size() * 26 / count));
    s += syllables(rng, 1 + static_cast<int>(rng() % 3));
    // A surname that does not pack is dropped without advancing out.size(), so the next try has
    // the same initial and the loop still ends with exactly count entries.
    if (db::pack(s, db::PackTarget::kSurname).ok) out.push_back(s);
  }
  // The initials already ascend; the sort orders the names within each initial. Duplicates are
  // kept.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> make_source_lines(int count) {
  std::mt19937 rng(2);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.push_back("Parish register of St. " + syllables(rng, 2) + ", baptisms and burials " +
                  std::to_string(1700 + i) + "-" + std::to_string(1760 + i) + " (transcript).");
  }
  return out;
}

// The fixed dimensions: 3545 surnames of 6 records each (the last owning the rest), 1795 names,
// 25 sources. Written once per process.
const test::TestDb& full_database() {
  static const std::unique_ptr<test::TestDb> db = [] {
    auto d = std::make_unique<test::TestDb>();
    const db::Dimensions dims;
    std::mt19937 rng(3);
    for (int i = 0; i < dims.names; ++i) {
      std::string n = syllables(rng, 2);
      // Each syllable starts with a lower-case letter, so shifting by 'A' - 'a' gives a capital:
      // "thell" becomes "Thell".
      n[0] = static_cast<char>(n[0] - 'a' + 'A');
      d->name(n);
    }
    const auto lines = make_source_lines(db::kMaxSources * db::kLinesPerSource);
    for (int s = 0; s < db::kMaxSources; ++s) {
      d->source({lines[4 * s], lines[4 * s + 1], lines[4 * s + 2], lines[4 * s + 3]});
    }
    int n = 0;
    for (const std::string& s : make_surnames(dims.surnames)) {
      d->surname(s);
      // Tested after the surname is added, so the last surname sees the full count and takes
      // whatever is left of dims.records.
      const int owned = d->dims().surnames < dims.surnames ? 6 : dims.records - n;
      for (int i = 0; i < owned; ++i, ++n) {
        // Name and source numbers start at 1 and cycle with n. The source field runs from 3012 (n
        // = 0) to 3252 (n = 24) for 25 sources, then starts over.
        d->record({static_cast<std::int16_t>(1 + n % dims.names), 15750, 0,
                   static_cast<std::int16_t>(3000 + (1 + n % db::kMaxSources) * 10 + 2), 0});
      }
    }
    d->write();
    return d;
  }();
  return *db;
}

// The database is built before the timed loop, while Files and Tables are made inside it, so their
// construction and destruction count as part of a load.
void BM_LoadDatabase(benchmark::State& state) {
  const test::TestDb& d = full_database();
  for (auto _ : state) {
    db::Files files(d.dir());
    db::Tables tables(d.dims());
    db::load_database(files, tables);
    benchmark::DoNotOptimize(tables.names.data());
  }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

// The bundled demo database, which the build generates beside the benchmarks.
void BM_LoadDemoDatabase(benchmark::State& state) {
  // Returning before the loop matters: after SkipWithError the benchmark must not go on to load
  // files that are not there.
  if (!std::filesystem::exists(std::filesystem::path(VRD_DEMO_DIR) / db::kIndexFile)) {
    state.SkipWithError("the demo database has not been generated");
    return;
  }
  for (auto _ : state) {
    db::Files files(VRD_DEMO_DIR);
    db::Tables tables;
    db::load_database(files, tables);
    benchmark::DoNotOptimize(tables.names.data());
  }
}
BENCHMARK(BM_LoadDemoDatabase)->Unit(benchmark::kMillisecond);

// Packs the texts outside the timed loop, so the loop measures unpacking alone. Bytes processed
// are packed bytes, not the characters that come out.
void unpack_all(benchmark::State& state, const std::vector<std::string>& texts,
                db::PackTarget target) {
  std::vector<std::string> packed;
  std::size_t bytes = 0;
  for (const auto& t : texts) {
    packed.push_back(db::pack(t, target).bytes);
    bytes += packed.back().size();
  }
  for (auto _ : state) {
    for (const auto& p : packed) benchmark::DoNotOptimize(db::unpack(p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(packed.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_UnpackSurnames(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the static list is built on the first call.
  static const auto surnames = make_surnames(db::Dimensions{}.surnames);
  unpack_all(state, surnames, db::PackTarget::kSurname);
}
BENCHMARK(BM_UnpackSurnames);

void BM_UnpackSourceLines(benchmark::State& state) {
  static const auto lines = make_source_lines(db::kMaxSources * db::kLinesPerSource);
  unpack_all(state, lines, db::PackTarget::kLine);
}
BENCHMARK(BM_UnpackSourceLines);

// The packer, as build uses it: every surname, and every source line of 25 full sources; beside
// it the packer that tries every dictionary entry at every position, which it replaced.
using Packer = db::PackResult (*)(std::string_view, db::PackTarget);

// Runs the given packer over every text per iteration. Both packers are called through the same
// kind of pointer. Bytes processed are input characters here, so the byte rate is not comparable
// with that of unpack_all.
void pack_all(benchmark::State& state, const std::vector<std::string>& texts, db::PackTarget target,
              Packer packer = db::pack) {
  std::size_t chars = 0;
  for (const auto& t : texts) chars += t.size();
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(packer(t, target));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chars));
}

void BM_PackSurnames(benchmark::State& state) {
  static const auto surnames = make_surnames(db::Dimensions{}.surnames);
  pack_all(state, surnames, db::PackTarget::kSurname);
}
BENCHMARK(BM_PackSurnames);

void BM_PackSourceLines(benchmark::State& state) {
  static const auto lines = make_source_lines(db::kMaxSources * db::kLinesPerSource);
  pack_all(state, lines, db::PackTarget::kLine);
}
BENCHMARK(BM_PackSourceLines);

void BM_PackSurnamesByScan(benchmark::State& state) {
  static const auto surnames = make_surnames(db::Dimensions{}.surnames);
  pack_all(state, surnames, db::PackTarget::kSurname, test::pack_by_scan);
}
BENCHMARK(BM_PackSurnamesByScan);

void BM_PackSourceLinesByScan(benchmark::State& state) {
  static const auto lines = make_source_lines(db::kMaxSources * db::kLinesPerSource);
  pack_all(state, lines, db::PackTarget::kLine, test::pack_by_scan);
}
BENCHMARK(BM_PackSourceLinesByScan);

}  // namespace
