#include "console/console.h"

namespace vrd::console {

// Presents first so that what was drawn before a polling loop is on view while it polls; a backend
// skips a present that changes nothing.
std::string Console::read_key() {
  backend_.present(screen_);
  return backend_.read_key(false);
}

std::string Console::wait_key() {
  backend_.present(screen_);
  return backend_.read_key(true);
}

}  // namespace vrd::console
