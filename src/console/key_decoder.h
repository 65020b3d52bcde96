// Key texts from the bytes a terminal sends. No system calls: the bytes come with the time they
// arrived, and a key that may still go on (a lone Escape, the start of a sequence or of a
// character) is taken as it stands once the escape delay has passed since the last bytes came.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/caps.h"

namespace vrd::console {

class KeyDecoder {
 public:
  // The keys of `caps` first, then the sequences terminals send whatever their entry says where
  // the entry leaves them free. Times are in milliseconds of any one clock.
  KeyDecoder(const Caps& caps, int escape_delay_ms);

  // Bytes read at `now`.
  void push(std::string_view bytes, std::int64_t now);
  // The next key text, taken off the bytes waiting; empty when none is whole at `now`.
  std::string next(std::int64_t now);
  // Whether bytes wait that are only the start of a key; next() takes them as they stand from
  // deadline() on.
  bool pending() const { return !input_.empty(); }
  std::int64_t deadline() const { return last_ + delay_; }
  // The bytes of no key wait any longer (the size changed, the program went on after Ctrl+Z).
  void clear() { input_.clear(); }

 private:
  std::string decode(bool& need_more, bool final);

  std::vector<std::pair<std::string, std::string>> sequences_;  // bytes, key text; sorted
  std::size_t longest_ = 0;
  int delay_;
  std::string input_;
  std::int64_t last_ = 0;
};

// ESCDELAY as the environment gives it (milliseconds, 0..59999); otherwise 25.
int escape_delay_from(const char* value);

}  // namespace vrd::console
