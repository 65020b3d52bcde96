#include "console/console.h"

namespace vrd::console {

// Presents first so that what was drawn is on view while the key is awaited; a backend skips a
// present that changes nothing.
std::string Console::wait_key() {
  backend_.present(screen_);
  return backend_.read_key(true);
}

}  // namespace vrd::console
