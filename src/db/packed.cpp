#include "db/packed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "db/format.h"
#include "text/quote.h"

namespace vrd::db {
namespace {

constexpr std::string_view kFirst =
    "~.  ~.\r\n"
    "~and~the~for~not~ing~ies";

constexpr std::string_view kSecond =
    "~\r\n"
    "~ab~ac~ad~ae~af~ag~ah~ai~al~am~an~ap~ar~as~at~av~aw~ax~ay~az~th~sh"
    "~ph~dr~fl~fr~gh~gl~gr~mm~mn~ms~mt~nd~nk~nm~nn~ns~nt~pr~ps"
    "~pt~qu~rd~rs~rt~ds~fs~gs~ls~ss~st~sw~tr~ts~tt~xt~ea~eb~ed"
    "~ef~eg~eh~ei~el~em~en~ep~er~es~et~ew~ex~ey~ib~id~ie~if~ig"
    "~il~im~in~ir~is~it~oa~ob~oc~od~oe~of~og~oh~oi~ol~om~on~oo"
    "~op~or~ot~ow~oy~ua~ub~uc~ud~uf~ug~uh~ul~um~un~up~ur~us~ut"
    "~by~dy~ky~ly~my~ny~py~ry~sy~s ~t ~b ~d ~e ~f ~g ~h ~k ~l "
    "~m ~n ~o ~p ~r ~v ~w ~y ~  ~) ~! ~; ~: ~, ~. ";

static_assert(kFirst.size() == 32);
static_assert(kSecond.size() == 456);

constexpr std::uint8_t kEscape = 1;
constexpr std::uint8_t kPlus = 93;         // stands in for byte 13, which would end a line
constexpr std::uint8_t kEight = 254;       // stands in for byte 26, which would end a file
constexpr std::uint8_t kOffset = 30;       // bytes 0 and 2..92 are the character 30 higher
constexpr std::uint8_t kFirstCode = 94;    // 94..101: the first dictionary's entries
constexpr std::uint8_t kSecondCode = 102;  // 102..253: the second dictionary's entries
constexpr int kFirstEntries = 8;
constexpr int kSecondEntries = 152;

// Entry e of the first dictionary starts at index 4e + 1, of the second at 3e + 1.
constexpr std::string_view first_entry(int e) {
  return kFirst.substr(4 * e + 1, 3);
}
constexpr std::string_view second_entry(int e) {
  return kSecond.substr(3 * e + 1, 2);
}

struct Single {
  std::uint8_t bytes[2];
  int size;  // 0 when the character cannot be stored on its own
};

// The bytes of one character stored without the dictionaries.
Single single_code(std::uint8_t ch, PackTarget target, bool last) {
  if (ch == '+') return {{kPlus, 0}, 1};
  if (ch == '8') return {{kEight, 0}, 1};
  bool direct = ch == kOffset || (ch >= 32 && ch <= 122);
  if (direct && target == PackTarget::kLine && ch == kOffset) direct = false;  // byte 0 is dropped
  if (direct && last && target == PackTarget::kSurname && ch == kSurnamePad + kOffset) {
    direct = false;  // a byte 32 at the end would be stripped as padding
  }
  if (direct && last && target == PackTarget::kLine && ch == '\n' + kOffset) {
    direct = false;  // a line ending in byte 10 would take the following CR into the line
  }
  if (direct) return {{static_cast<std::uint8_t>(ch - kOffset), 0}, 1};
  if (ch == kLineEnd || ch == kFileEnd) return {{0, 0}, 0};
  if (ch == 0 && target == PackTarget::kLine) return {{0, 0}, 0};
  return {{kEscape, ch}, 2};
}

// What the packer looks up instead of trying every entry at every position: for each byte the
// first dictionary's entries starting with it (in entry order, code 0 after the last), for each
// pair of bytes the code of the first second-dictionary entry spelling it (0 for none; a later
// entry with the same text could never be chosen), and for each byte and target its code on its
// own, in the middle of a text and at its end.
struct Triple {
  std::uint8_t next[2];  // the entry's second and third characters
  std::uint8_t code;     // 0 past the last entry of the row
};
struct Index {
  std::array<std::array<Triple, kFirstEntries + 1>, 256> triples;
  // pairs[pair_row[first]][second]; row 0, of the bytes no entry starts with, is all 0. Small
  // enough to stay in the first-level cache, as a table of every pair of bytes would not.
  std::array<std::uint8_t, 256> pair_row;
  std::array<std::array<std::uint8_t, 256>, 40> pairs;
  std::array<std::array<Single, 256>, 4> singles;  // [target * 2 + last][byte]
};

const Index& entry_index() {
  static const Index index = [] {
    Index x{};
    for (int e = 0; e < kFirstEntries; ++e) {
      const std::string_view entry = first_entry(e);
      auto& row = x.triples[static_cast<std::uint8_t>(entry[0])];
      auto free = std::find_if(row.begin(), row.end(), [](const Triple& t) { return t.code == 0; });
      *free = {{static_cast<std::uint8_t>(entry[1]), static_cast<std::uint8_t>(entry[2])},
               static_cast<std::uint8_t>(kFirstCode + e)};
    }
    std::uint8_t rows = 1;
    for (int e = kSecondEntries; e-- > 0;) {
      const std::string_view pair = second_entry(e);
      std::uint8_t& row = x.pair_row[static_cast<std::uint8_t>(pair[0])];
      if (row == 0) row = rows++;
      x.pairs.at(row)[static_cast<std::uint8_t>(pair[1])] =
          static_cast<std::uint8_t>(kSecondCode + e);
    }
    for (PackTarget target : {PackTarget::kSurname, PackTarget::kLine}) {
      for (int last = 0; last < 2; ++last) {
        for (int ch = 0; ch < 256; ++ch) {
          x.singles[static_cast<int>(target) * 2 + last][ch] =
              single_code(static_cast<std::uint8_t>(ch), target, last == 1);
        }
      }
    }
    return x;
  }();
  return index;
}

std::string describe(std::uint8_t ch) {
  return "character " + std::to_string(ch);
}

// Why `text` cannot be packed at all, or "" when it can: only these characters have no code.
std::string refusal(std::string_view text, PackTarget target) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch == kFileEnd) return describe(ch) + " (end of file mark) cannot be stored";
    if (ch == 0 && target == PackTarget::kLine) {
      return describe(ch) + " cannot be stored in a text line";
    }
    if (ch == kLineEnd && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      return describe(ch) + " (carriage return) can only be stored followed by a line feed";
    }
    if (ch == '\n' && i + 1 == text.size() && target == PackTarget::kLine &&
        (i == 0 || text[i - 1] != '\r')) {
      return describe(ch) + " (line feed) cannot end a text line";
    }
  }
  return "";
}

}  // namespace

std::string_view first_dictionary() {
  return kFirst;
}
std::string_view second_dictionary() {
  return kSecond;
}

std::string unpack(std::string_view packed) {
  std::string out;
  out.reserve(packed.size() * 2);
  const std::size_t n = packed.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<std::uint8_t>(packed[i]);
    if (c == kEscape) {
      if (++i < n) out.push_back(packed[i]);
    } else if (c == kPlus) {
      out.push_back('+');
    } else if (c == kEight) {
      out.push_back('8');
    } else if (c < kPlus) {
      out.push_back(static_cast<char>(c + kOffset));
    } else if (c < kSecondCode) {
      out.append(first_entry(c - kFirstCode));
    } else {
      // 1-based start 3c - 304; for 255 it lies past the end and adds nothing.
      std::size_t start = 3 * static_cast<std::size_t>(c) - 305;
      for (std::size_t k = start; k < start + 2 && k < kSecond.size(); ++k)
        out.push_back(kSecond[k]);
    }
  }
  return out;
}

std::size_t unpacked_size(std::string_view packed) {
  std::size_t size = 0;
  const std::size_t n = packed.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(packed[i]);
    if (c == kEscape) {
      size += ++i < n ? 1 : 0;
    } else if (c <= kPlus || c == kEight) {
      size += 1;
    } else if (c < kSecondCode) {
      size += 3;
    } else if (c != 255) {
      size += 2;  // 255 lies past the second dictionary and adds nothing
    }
  }
  return size;
}

std::string unpack_surname(const RecordBytes& record) {
  std::size_t n = record.size();
  while (n > 0 && record[n - 1] == kSurnamePad) --n;
  return unpack(std::string_view(reinterpret_cast<const char*>(record.data()), n));
}

namespace {

// The fewest bytes of a text, a surname longer than its record included.
PackResult pack_any_length(std::string_view text, PackTarget target) {
  PackResult result;
  if (std::string why = refusal(text, target); !why.empty()) {
    result.error = why;
    return result;
  }
  // Fewest bytes by dynamic programming from the end; at equal cost the entry offered first wins:
  // the first dictionary's in entry order, then the second's, then the character on its own. Each
  // position keeps the bytes it is stored with, so the walk below only replays what was chosen.
  const std::size_t n = text.size();
  constexpr int kNone = std::numeric_limits<int>::max() / 2;
  struct Step {
    int cost;  // bytes for text[i..]; kNone while no way to store it is known
    int span;  // characters stored by `bytes`; 0 exactly while cost is kNone
    std::uint8_t bytes[2];
    int size;
  };
  // Names and source lines fit the steps on the stack; only a longer text allocates.
  constexpr std::size_t kOnStack = 128;
  std::array<Step, kOnStack> near;
  std::vector<Step> far;
  if (n + 1 > kOnStack) far.resize(n + 1);
  Step* const steps = n + 1 > kOnStack ? far.data() : near.data();
  steps[n] = {0, 0, {0, 0}, 0};
  auto offer = [&](std::size_t i, int span, Single code) {
    const int cost = code.size + steps[i + span].cost;
    if (cost < steps[i].cost) steps[i] = {cost, span, {code.bytes[0], code.bytes[1]}, code.size};
  };
  const Index& index = entry_index();
  const auto& middle = index.singles[static_cast<int>(target) * 2];
  const auto& end = index.singles[static_cast<int>(target) * 2 + 1];
  const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t i = n; i-- > 0;) {
    steps[i] = {kNone, 0, {0, 0}, 0};
    if (i + 2 < n) {
      for (const Triple* e = index.triples[t[i]].data(); e->code != 0; ++e) {
        if (e->next[0] == t[i + 1] && e->next[1] == t[i + 2]) offer(i, 3, {{e->code, 0}, 1});
      }
    }
    if (i + 1 < n) {
      if (const std::uint8_t code = index.pairs[index.pair_row[t[i]]][t[i + 1]]; code != 0) {
        offer(i, 2, {{code, 0}, 1});
      }
    }
    const Single& single = (i + 1 == n ? end : middle)[t[i]];
    if (single.size > 0) offer(i, 1, single);
  }
  if (steps[0].span == 0 && n > 0) {
    // A character refusal() let through that no code stores: the last one without a way on.
    std::size_t j = n;
    while (j-- > 0 && steps[j].span != 0) {
    }
    result.error = describe(static_cast<std::uint8_t>(text[j])) + " cannot be stored";
    return result;
  }
  // A position with a finite cost leads to one with a finite cost, so every span here is >= 1.
  std::string& out = result.bytes;
  out.reserve(static_cast<std::size_t>(steps[0].cost));
  for (std::size_t i = 0; i < n; i += steps[i].span) {
    out.append(reinterpret_cast<const char*>(steps[i].bytes), steps[i].size);
  }
  result.ok = true;
  return result;
}

}  // namespace

// A byte holds at most three characters, so no longer start can fit.
std::string surname_fit(std::string_view surname) {
  for (std::size_t n = std::min(surname.size(), 3 * kSurnameSize); n > 0; --n) {
    const PackResult p = pack_any_length(surname.substr(0, n), PackTarget::kSurname);
    if (p.ok && p.bytes.size() <= kSurnameSize) {
      return ": its first " + std::to_string(n) + " characters fit, " +
             text::quoted_cp437(surname.substr(0, n));
    }
  }
  return "";
}

PackResult pack(std::string_view text, PackTarget target) {
  PackResult result = pack_any_length(text, target);
  if (result.ok && target == PackTarget::kSurname && result.bytes.size() > kSurnameSize) {
    result.error = "packs to " + std::to_string(result.bytes.size()) +
                   " bytes; a surname record holds " + std::to_string(kSurnameSize);
    result.bytes.clear();
    result.ok = false;
  }
  return result;
}

std::string unstorable(std::string_view what, std::string_view text, PackTarget target) {
  std::string why = why_unstorable(text, target);
  if (why.empty()) return why;
  if (target == PackTarget::kSurname && why.starts_with("packs to ")) why += surname_fit(text);
  return std::string(what) + " " + text::quoted_cp437(text) + " cannot be stored: " + why;
}

std::string why_unstorable(std::string_view text, PackTarget target) {
  if (text.find('\0') != std::string_view::npos) return "character 0 has no form in a source";
  return pack(text, target).error;
}

}  // namespace vrd::db
