#include "tool/demo/demo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "db/dimensions.h"
#include "db/events.h"
#include "db/packed.h"
#include "text/ascii.h"
#include "text/error.h"
#include "tool/check/rules.h"
#include "tool/demo/census.h"
#include "tool/demo/prng.h"

namespace vrd::tool {
namespace {

constexpr db::Dimensions kDims{};
constexpr std::uint64_t kSeed = 0x7A11A1990ULL;
constexpr int kEmptySurnames = 6;  // surnames that own no records
constexpr int kRareFrequency = 3;  // for wanted spellings the census lacks
constexpr int kFirstYear = 1600, kLastYear = 1935;
constexpr int kLatestFamilyStart = 1860;  // a family's records span 60 to 180 years from its start

// Surnames the demo always holds: sound-alike groups, inner capitals, an apostrophe.
constexpr std::string_view kWanted[] = {"Parker",   "Leyton", "Smith",    "Smyth",   "MacDonald",
                                        "Mcdonald", "D'Arcy", "Phillips", "Vaughan", "Hagen",
                                        "Hann",     "DeLong", "Delong",   "Wagner",  "Bell",
                                        "Hughes",   "Biggs",  "Banning"};
constexpr std::string_view kParker = "Parker";
constexpr std::string_view kForcedGiven[] = {"John", "Mary"};  // Parker's first two records

// Relative weight of each event code 0..9 ("", m, b, c, d, l, p, r, a, k).
constexpr int kEventWeights[10] = {1, 15, 30, 8, 18, 8, 6, 6, 4, 4};

struct Named {
  std::string text;
  int weight = 1;
  bool female = false;
};

std::uint64_t isqrt(std::uint64_t v) {
  std::uint64_t lo = 0, hi = 1ULL << 32;
  while (hi - lo > 1) {  // lo * lo <= v < hi * hi
    std::uint64_t mid = lo + (hi - lo) / 2;
    (mid * mid <= v ? lo : hi) = mid;
  }
  return lo;
}

// 100 * f^(3/4), exactly for the frequencies of real lists (f^3 * 10^8 fits 64 bits up to f =
// 5646, 5.646 percent), in long double above that.
std::uint64_t weight_of(int frequency) {
  const auto f = static_cast<std::uint64_t>(frequency);
  constexpr std::uint64_t kExactUpTo = 5646;
  if (f <= kExactUpTo) return isqrt(isqrt(f * f * f * 100000000ULL));
  return static_cast<std::uint64_t>(100.0L * std::pow(static_cast<long double>(f), 0.75L));
}

// Picks indices with probability proportional to integer weights.
class WeightedPick {
 public:
  explicit WeightedPick(const std::vector<int>& weights) {
    long total = 0;
    for (int w : weights) cumulative_.push_back(total += std::max(w, 1));
  }
  std::size_t pick(Prng& rng) const {
    const auto r = static_cast<long>(rng.below(static_cast<std::uint32_t>(cumulative_.back())));
    return static_cast<std::size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), r) -
                                    cumulative_.begin());
  }

 private:
  std::vector<long> cumulative_;
};

std::string letters_only_upper(std::string_view s) {
  std::string k;
  for (char c : s) {
    const char u = text::ascii_upper(c);
    if (u >= 'A' && u <= 'Z') k.push_back(u);
  }
  return k;
}

// The wanted surnames, then the commonest census surname of every initial, then the rest in rank
// order, skipping names too long for a surname record.
std::vector<Named> pick_surnames(const std::vector<CensusName>& census, const std::string& path) {
  std::vector<Named> picked;
  std::set<std::string> taken;  // census spellings already used
  for (std::string_view w : kWanted) {
    const std::string key = letters_only_upper(w);
    auto it = std::find_if(census.begin(), census.end(),
                           [&](const CensusName& c) { return c.name == key; });
    picked.push_back({std::string(w), it == census.end() ? kRareFrequency : it->frequency});
    taken.insert(key);
  }
  auto take = [&](const CensusName& c) {
    std::string text = title_case(c.name);
    if (taken.contains(c.name) || !db::pack(text, db::PackTarget::kSurname).ok) return false;
    taken.insert(c.name);
    picked.push_back({std::move(text), c.frequency});
    return true;
  };
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (const CensusName& c : census) {
      if (c.name[0] == letter && take(c)) break;
    }
  }
  for (const CensusName& c : census) {
    if (picked.size() == static_cast<std::size_t>(kDims.surnames)) break;
    take(c);
  }
  if (picked.size() != static_cast<std::size_t>(kDims.surnames)) {
    throw text::Error(
        text::ErrorKind::kData,
        path + ": too few surnames for the demo, which needs " + std::to_string(kDims.surnames));
  }
  return picked;
}

// Male and female names alternately in rank order, each spelling once.
std::vector<Named> pick_given(const std::vector<CensusName>& male,
                              const std::vector<CensusName>& female, const std::string& male_path,
                              const std::string& female_path) {
  for (const auto& [list, path] :
       {std::pair{&male, &male_path}, std::pair{&female, &female_path}}) {
    if (list->empty()) throw text::Error(text::ErrorKind::kData, *path, "holds no names");
  }
  std::vector<Named> picked;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < std::max(male.size(), female.size()); ++i) {
    for (const auto* list : {&male, &female}) {
      if (i >= list->size() || picked.size() == static_cast<std::size_t>(kDims.names)) continue;
      const CensusName& c = (*list)[i];
      if (taken.insert(c.name).second) {
        picked.push_back({title_case(c.name), c.frequency, list == &female});
      }
    }
  }
  if (picked.size() != static_cast<std::size_t>(kDims.names)) {
    throw text::Error(text::ErrorKind::kData, male_path + " and " + female_path + ": " +
                                                  std::to_string(picked.size()) +
                                                  " different given names in all; the demo needs " +
                                                  std::to_string(kDims.names));
  }
  return picked;
}

// Records of each surname: one each, the rest shared by frequency to the power 3/4 (largest
// remainders win the odd ones); surnames marked empty get none.
std::vector<int> records_per_surname(const std::vector<Named>& surnames,
                                     const std::vector<bool>& empty) {
  std::vector<std::uint64_t> w(surnames.size(), 0);
  std::uint64_t total_weight = 0;
  int owners = 0;
  for (std::size_t i = 0; i < surnames.size(); ++i) {
    if (empty[i]) continue;
    w[i] = std::max<std::uint64_t>(weight_of(surnames[i].weight), 1);
    total_weight += w[i];
    ++owners;
  }
  const auto spare = static_cast<std::uint64_t>(kDims.records - owners);
  std::vector<int> count(surnames.size(), 0);
  std::vector<std::pair<std::uint64_t, std::size_t>> remainders;
  std::uint64_t given_out = 0;
  for (std::size_t i = 0; i < surnames.size(); ++i) {
    if (empty[i]) continue;
    count[i] = 1 + static_cast<int>(spare * w[i] / total_weight);
    given_out += spare * w[i] / total_weight;
    remainders.push_back({spare * w[i] % total_weight, i});
  }
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t j = 0; given_out < spare; ++j, ++given_out) ++count[remainders[j].second];
  return count;
}

class EventWriter {
 public:
  EventWriter(const std::vector<Named>& given, Prng& rng) : given_(given), rng_(rng) {
    std::vector<int> male, female;
    for (std::size_t i = 0; i < given.size(); ++i) {
      (given[i].female ? female_ : male_).push_back(i);
      (given[i].female ? female : male).push_back(given[i].weight);
    }
    pick_male_ = std::make_unique<WeightedPick>(male);
    pick_female_ = std::make_unique<WeightedPick>(female);
  }

  std::size_t draw(bool female) {
    return female ? female_[pick_female_->pick(rng_)] : male_[pick_male_->pick(rng_)];
  }

  // One events.tsv line for a person of `surname` given name `g`, in a family seen from
  // `from` to `to`.
  std::string line(const std::string& surname, std::size_t g, int from, int to) {
    const int code = static_cast<int>(events_.pick(rng_));
    const int year = rng_.between(from, to);
    int month = rng_.percent(93) ? rng_.between(1, kMaxMonth) : 0;
    int day = month > 0 && rng_.percent(88) ? rng_.between(1, days_in_month(month, year)) : 0;
    std::string second = second_name(code, given_[g].female);
    std::string extra = extra_number(code);
    int source = rng_.percent(97) ? source_for(code, year) : 0;
    auto num = [](int v) { return v == 0 ? std::string() : std::to_string(v); };
    return surname + '\t' + given_[g].text + '\t' + num(day) + '\t' + num(month) + '\t' +
           std::to_string(year) + '\t' + std::string(db::kEventLetters[code]) + '\t' + second +
           '\t' + extra + '\t' + num(source) + '\n';
  }

 private:
  std::string second_name(int code, bool female) {
    const std::string_view letter = db::kEventLetters[code];
    int chance = 12;
    bool spouse = false, father = false;
    if (letter == "m") chance = 85, spouse = true;
    if (letter == "b" || letter == "c") chance = 65, father = true;
    if (letter == "d") chance = 35, spouse = true;
    if (letter == "p") chance = 60;
    if (!rng_.percent(chance)) return "";
    bool second_female = spouse ? !female : father ? false : rng_.percent(50);
    return given_[draw(second_female)].text;
  }

  std::string extra_number(int code) {
    const std::string_view letter = db::kEventLetters[code];
    int v = 0;
    if (letter == "d" && rng_.percent(55)) {  // age at death
      v = rng_.percent(20) ? rng_.between(1, 9) : rng_.between(18, 97);
    } else if (letter == "a" && rng_.percent(50)) {  // acres
      v = rng_.between(1, 640);
    } else if (letter == "k" && rng_.percent(40)) {
      v = rng_.between(1, 120);
    } else if ((letter == "l" || letter == "r") && rng_.percent(20)) {  // folio
      v = rng_.between(1, 400);
    } else if (rng_.percent(5)) {  // page
      v = rng_.between(1, 999);
    }
    return v == 0 ? std::string() : std::to_string(v);
  }

  // A source that records this kind of event, preferably one covering the year.
  int source_for(int code, int year) {
    std::vector<int> fitting, any_year;
    const std::string_view letter = db::kEventLetters[code];
    std::span<const DemoSource> all = demo_sources();
    for (std::size_t s = 0; s < all.size(); ++s) {
      if (!letter.empty() && all[s].events.find(letter) == std::string_view::npos) continue;
      any_year.push_back(static_cast<int>(s) + 1);
      if (year >= all[s].from && year <= all[s].to) fitting.push_back(static_cast<int>(s) + 1);
    }
    const std::vector<int>& from = fitting.empty() ? any_year : fitting;
    return from[rng_.below(static_cast<std::uint32_t>(from.size()))];
  }

  const std::vector<Named>& given_;
  Prng& rng_;
  std::vector<std::size_t> male_, female_;
  std::unique_ptr<WeightedPick> pick_male_, pick_female_;
  WeightedPick events_{std::vector<int>(std::begin(kEventWeights), std::end(kEventWeights))};
};

// Given names for all records but Parker's forced two: every name once, the rest drawn by
// frequency, shuffled.
std::vector<std::size_t> given_pool(EventWriter& writer, const std::vector<Named>& given,
                                    std::size_t size, Prng& rng) {
  std::vector<std::size_t> pool;
  for (std::size_t i = 0; i < given.size(); ++i) pool.push_back(i);
  while (pool.size() < size) pool.push_back(writer.draw(rng.percent(50)));
  for (std::size_t i = pool.size(); i > 1; --i) std::swap(pool[i - 1], pool[rng.below(i)]);
  return pool;
}

std::size_t index_of(const std::vector<Named>& list, std::string_view text) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Named& n) { return n.text == text; });
  if (it == list.end())
    throw text::Error(text::ErrorKind::kData, "the demo lists lack \"" + std::string(text) + "\"");
  return static_cast<std::size_t>(it - list.begin());
}

std::string events_text(const std::vector<Named>& surnames, const std::vector<Named>& given,
                        Prng& rng) {
  // Empty surnames come from the rarer ones past the wanted and first-of-letter picks, never
  // the one that sorts last.
  const std::string last = std::max_element(surnames.begin(), surnames.end(), [](auto& a, auto& b) {
                             return a.text < b.text;
                           })->text;
  std::vector<bool> empty(surnames.size(), false);
  const std::size_t reserved = std::size(kWanted) + 26;
  for (int n = 0; n < kEmptySurnames;) {
    std::size_t i = reserved + rng.below(static_cast<std::uint32_t>(surnames.size() - reserved));
    if (!empty[i] && surnames[i].text != last) empty[i] = true, ++n;
  }
  const std::vector<int> counts = records_per_surname(surnames, empty);

  EventWriter writer(given, rng);
  const std::size_t parker = index_of(surnames, kParker);
  std::vector<std::size_t> pool = given_pool(
      writer, given, static_cast<std::size_t>(kDims.records) - std::size(kForcedGiven), rng);
  std::string out = "# The vrdview demo database: invented events, census names.\n";
  out += std::string(kEventsHeader) + '\n';
  std::size_t next = 0;
  for (std::size_t i = 0; i < surnames.size(); ++i) {
    if (empty[i]) {
      out += surnames[i].text + '\n';
      continue;
    }
    const int from = rng.between(kFirstYear, kLatestFamilyStart);
    const int to = std::min(kLastYear, from + rng.between(60, 180));
    for (int j = 0; j < counts[i]; ++j) {
      std::size_t g = i == parker && static_cast<std::size_t>(j) < std::size(kForcedGiven)
                          ? index_of(given, kForcedGiven[j])
                          : pool[next++];
      out += writer.line(surnames[i].text, g, from, to);
    }
  }
  return out;
}

std::string sources_text() {
  std::string out;
  for (const DemoSource& s : demo_sources()) {
    if (!out.empty()) out += '\n';
    for (std::string_view line : s.lines) out += std::string(line) + '\n';
  }
  return out;
}

}  // namespace

SourceTexts demo_source(const std::string& data_dir) {
  auto path = [&](std::string_view f) { return (std::filesystem::path(data_dir) / f).string(); };
  const std::vector<Named> surnames =
      pick_surnames(read_census(path(kSurnameList)), path(kSurnameList));
  const std::vector<Named> given =
      pick_given(read_census(path(kMaleList)), read_census(path(kFemaleList)), path(kMaleList),
                 path(kFemaleList));
  Prng rng(kSeed);
  return {events_text(surnames, given, rng), sources_text(), ""};
}

std::string default_data_dir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = program.parent_path().parent_path() / kInstalledData;
    if (std::filesystem::is_regular_file(installed / kSurnameList, ec)) return installed.string();
  }
  return VRD_SOURCE_DATA_DIR;  // set by the build
}

}  // namespace vrd::tool
