#include "console/console.h"

namespace vrd::console {

std::string Console::read_key() { return backend_.read_key(false); }

std::string Console::wait_key() {
  backend_.present(screen_);
  return backend_.read_key(true);
}

}  // namespace vrd::console
