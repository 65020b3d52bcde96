// The viewer's whole run through the scripted console, on keys and five files cut from one input:
// the keys first, then TAL1A..TAL1E (pieces not given are missing files). Each key is one byte
// ("\n" is Enter), or byte 0xE0 and a scan code for an extended key. The run either ends (End
// Program, or the fatal report and a key) with every file closed, or runs out of keys; anything
// else it throws is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "db/files.h"
#include "support/fuzz_support.h"
#include "support/inspect.h"

namespace {

namespace key = vrd::console::key;

constexpr std::size_t kMaxKeys = 500;
constexpr unsigned char kExtended = 0xE0;

std::vector<std::string> keys_of(std::string_view bytes) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < bytes.size() && keys.size() < kMaxKeys; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == kExtended && i + 1 < bytes.size()) {
      keys.push_back(key::ext(static_cast<std::uint8_t>(bytes[++i])));
    } else {
      keys.push_back(key::chr(b == '\n' ? key::kEnter : static_cast<char>(b)));
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = vrd::fuzz::scratch("viewer");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces = vrd::fuzz::cut(input, 6);
  const std::vector<std::string> keys = keys_of(pieces[0]);
  pieces.erase(pieces.begin());
  vrd::fuzz::write_database_files(dir, pieces);

  vrd::console::ScriptedBackend backend(keys);
  vrd::console::Console con(backend);
  vrd::db::Files files(dir);
  int status = -1;
  try {
    status = vrd::app::run(con, files);
  } catch (const vrd::console::ScriptExhausted&) {
    return 0;
  }
  FUZZ_CHECK(status == 0 || status == 1, "exit status " + std::to_string(status));
  FUZZ_CHECK(vrd::test::open_count(files) == 0, "a file left open at the end");
  const std::string& last = backend.snapshots().back();
  if (status == 1) {
    FUZZ_CHECK(last.find("Hit any key to return to system") != std::string::npos,
               "status 1 without the fatal report:\n" + last);
  } else {
    std::string blank;
    for (int row = 0; row < vrd::console::kRows; ++row)
      blank += std::string(vrd::console::kCols, ' ') + '\n';
    FUZZ_CHECK(con.screen().dump() == blank,
               "End Program left the screen:\n" + con.screen().dump());
  }
  return 0;
}
