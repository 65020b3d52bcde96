// The searches at full size: the name search's surname scan at its longest and shortest, and the
// sound-alike scan with and without a page of matches. Each iteration runs one whole search through
// a scripted console: the prompts, the scan, and the browser or menu it ends in.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/files.h"
#include "db/format.h"
#include "db/tables.h"
#include "records/session.h"
#include "screens/menu.h"
#include "search/name_search.h"
#include "search/soundalike_search.h"
#include "support/names.h"
#include "support/test_db.h"

namespace {

using namespace vrd;
using test::coded;

// Surnames per initial "A".."Z", in the proportions of common English surnames; 3545 in all.
constexpr std::array<int, db::kLetters> kPerLetter = {126, 351, 295, 176, 80,  138, 178, 259, 17,
                                                      51,  121, 196, 334, 70,  54,  175, 10,  182,
                                                      345, 129, 10,  57,  160, 0,   18,  13};

// The fixed dimensions: surnames by initial as above, six records each (the last one the rest)
// in ascending given name order, 1795 names, one source.
test::TestDb& full_database() {
  static const std::unique_ptr<test::TestDb> db = [] {
    auto d = std::make_unique<test::TestDb>();
    const db::Dimensions dims;
    for (int i = 1; i <= dims.names; ++i) d->name(coded("N", i, 4));
    d->source({"Parish register", "Line two", "Line three", "Line four"});
    int n = 0;
    int k = 0;
    for (int letter = 0; letter < db::kLetters; ++letter) {
      for (int i = 0; i < kPerLetter[letter]; ++i) {
        d->surname(coded(std::string(1, static_cast<char>('A' + letter)), i, 4));
        const int owned = ++k < dims.surnames ? 6 : dims.records - n;
        for (int j = 0; j < owned; ++j, ++n)
          d->record({static_cast<std::int16_t>(1 + j * 299), 15750, 0, 3012, 0});
      }
    }
    d->write();
    return d;
  }();
  return *db;
}

// A session over the loaded full database; keys are queued per iteration.
struct Bench {
  Bench() : files(full_database().dir()), con(keys), s(con, files, tables, menu) {
    db::load_database(files, tables);
  }
  // A search that left keys unread has not run the path the benchmark names.
  void check(benchmark::State& state) const {
    if (keys.keys_left() != 0) state.SkipWithError("keys left over: the search took another path");
  }
  void type(std::string_view text) {
    keys.push_text(text);
    keys.push(console::key::chr(console::key::kEnter));
  }
  db::Files files;
  db::Tables tables;
  screens::MenuTables menu;
  console::ScriptedBackend keys;
  console::Console con;
  records::Session s;
};

// Typed surname, typed given name; the search ends in the browser, left with Escape.
void name_search(benchmark::State& state, std::string_view surname, std::string_view given) {
  Bench b;
  for (auto _ : state) {
    b.type(surname);
    b.type(given);
    b.keys.push(console::key::chr(console::key::kEscape));
    search::run_name_search(b.s);
  }
  b.check(state);
}

// After every surname of B, the letter with the most surnames: the scan reads all 351 of them
// and the first of C.
void BM_NameSearchAfterLastOfLetter(benchmark::State& state) {
  name_search(state, "Bzzzz", "Naaa");
}
// The first surname of B, found at once, then the given-name scan and the record stepping.
void BM_NameSearchFirstOfLetter(benchmark::State& state) {
  name_search(state, "Baaaa", "Nzzz");
}
BENCHMARK(BM_NameSearchAfterLastOfLetter);
BENCHMARK(BM_NameSearchFirstOfLetter);

// A typed name whose code no surname has (the empty name, code 0): the scan, the message and
// its key.
void BM_SoundalikeNoMatch(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.type("");
    b.keys.push("q");
    search::run_soundalike_search(b.s);
  }
  b.check(state);
}
BENCHMARK(BM_SoundalikeNoMatch);

// The code most surnames share: the scan, then its first page drawn (up to 23 surnames read
// and decoded) and left through "Return to Previous Menu".
void BM_SoundalikeLargestList(benchmark::State& state) {
  Bench b;
  std::map<int, int> count;
  std::map<int, int> first;
  for (int k = 1; k <= b.tables.dims.surnames; ++k) {
    const int code = b.tables.soundalike[k];
    if (count[code]++ == 0) first[code] = k;
  }
  int best = 0;
  for (const auto& [code, c] : count)
    if (c > count[best]) best = code;
  const std::string name = full_database().raw().surnames.at(first[best] - 1);
  for (auto _ : state) {
    b.type(name);
    b.keys.push(console::key::ext(console::key::kEnd));
    b.keys.push(console::key::chr(console::key::kEnter));
    search::run_soundalike_search(b.s);
  }
  b.check(state);
  state.counters["matches"] = count[best];
}
BENCHMARK(BM_SoundalikeLargestList);

}  // namespace
