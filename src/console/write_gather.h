// One write(2) per refresh. ncursesw flushes its output buffer at every cursor move (mvcur), so a
// refresh that moves the cursor from row to row reached the terminal in one write per move: a
// page of the browser took 18. This file defines write(2) for the program (curses' calls come
// here too, as a definition in the program comes before the C library's); while gathering, what
// goes to the gathered descriptor is kept and sent in one write at the end. Everything else is
// written at once.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vrd::console {

// Keeps what is written to `fd` from now on until finish_gathering.
void start_gathering(int fd);
// Sends what was kept, all of it, and writes directly again. Returns false if the write failed.
bool finish_gathering();
// write(2) itself, whatever is being gathered: for the signal handler.
ssize_t write_directly(int fd, const void* data, std::size_t size);

}  // namespace vrd::console
