// The indexed packer against the one that tries every dictionary entry at every position: for a
// text, and for what the input unpacks to, both targets give the same bytes or the same refusal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/packed.h"
#include "support/fuzz_support.h"
#include "support/packed_oracle.h"

namespace {

using vrd::db::PackTarget;
using vrd::fuzz::printable;

void same(std::string_view text, PackTarget target) {
  const vrd::db::PackResult fast = vrd::db::pack(text, target);
  const vrd::db::PackResult slow = vrd::test::pack_by_scan(text, target);
  const std::string shown = std::string(target == PackTarget::kLine ? "line" : "surname") + " \"" +
                            printable(text) + "\"";
  // The refusal's message, to which a surname too long now adds how much of it fits.
  FUZZ_CHECK(fast.ok == slow.ok && fast.bytes == slow.bytes && fast.error.starts_with(slow.error) &&
                 fast.error.empty() == slow.error.empty(),
             shown + ": \"" + printable(fast.bytes) + "\" (" + fast.error + ") against \"" +
                 printable(slow.bytes) + "\" (" + slow.error + ")");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text = vrd::db::unpack(input);
  for (PackTarget target : {PackTarget::kSurname, PackTarget::kLine}) {
    same(input, target);
    same(text, target);
  }
  return 0;
}
