#include "support/packed_oracle.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "db/format.h"

namespace vrd::test {
namespace {

using db::kFileEnd;
using db::kLineEnd;
using db::kSurnamePad;
using db::kSurnameSize;
using db::PackResult;
using db::PackTarget;

// The dictionaries as written here, so that the oracle does not share db's copy.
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
  return {kFirst.data() + 4 * e + 1, 3};
}
constexpr std::string_view second_entry(int e) {
  return {kSecond.data() + 3 * e + 1, 2};
}

// Whether `rest` starts with `entry`, compared character by character: the fuzz build compiles
// this file without coverage hooks, and the library's compare would bring them back.
bool starts(std::string_view rest, std::string_view entry) {
  if (rest.size() < entry.size()) return false;
  for (std::size_t k = 0; k < entry.size(); ++k) {
    if (rest[k] != entry[k]) return false;
  }
  return true;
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

PackResult pack_by_scan(std::string_view text, PackTarget target) {
  PackResult result;
  if (std::string why = refusal(text, target); !why.empty()) {
    result.error = why;
    return result;
  }
  // Fewest bytes by dynamic programming from the end; at equal cost the longer entry wins. Each
  // position keeps the bytes it is stored with, so the walk below only replays what was chosen.
  const std::size_t n = text.size();
  constexpr int kNone = std::numeric_limits<int>::max() / 2;
  struct Step {
    int cost = kNone;  // bytes for text[i..]; kNone while no way to store it is known
    int span = 0;      // characters stored by `bytes`; 0 exactly while cost is kNone
    std::uint8_t bytes[2] = {0, 0};
    int size = 0;
  };
  std::vector<Step> steps(n + 1);
  steps[n].cost = 0;
  auto offer = [&](std::size_t i, int span, Single code) {
    const int cost = code.size + steps[i + span].cost;
    if (cost < steps[i].cost) steps[i] = {cost, span, {code.bytes[0], code.bytes[1]}, code.size};
  };
  for (std::size_t i = n; i-- > 0;) {
    const std::string_view rest(text.data() + i, n - i);
    for (int e = 0; e < kFirstEntries && rest.size() >= 3; ++e) {
      if (starts(rest, first_entry(e))) {
        offer(i, 3, {{static_cast<std::uint8_t>(kFirstCode + e), 0}, 1});
      }
    }
    for (int e = 0; e < kSecondEntries && rest.size() >= 2; ++e) {
      if (starts(rest, second_entry(e))) {
        offer(i, 2, {{static_cast<std::uint8_t>(kSecondCode + e), 0}, 1});
      }
    }
    Single single = single_code(static_cast<std::uint8_t>(text[i]), target, i + 1 == n);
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
  for (std::size_t i = 0; i < n; i += steps[i].span) {
    out.append(reinterpret_cast<const char*>(steps[i].bytes), steps[i].size);
  }
  if (target == PackTarget::kSurname && out.size() > kSurnameSize) {
    result.error = "packs to " + std::to_string(out.size()) + " bytes; a surname record holds " +
                   std::to_string(kSurnameSize);
    out.clear();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace vrd::test
