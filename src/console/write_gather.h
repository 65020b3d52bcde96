// One write(2) per refresh. ncursesw flushes its output buffer at every cursor move (mvcur), so a
// refresh that moves the cursor from row to row reached the terminal in one write per move: a
// page of the browser took 18. vrdview defines write(2) as gather_or_write (src/app/main.cpp; a
// definition in the program comes before the C library's, for curses' calls too). While
// gathering, what goes to the gathered descriptor is kept and sent in one write at the end.
// Without that definition nothing is gathered and everything is written at once.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vrd::console {

// Keeps what is written to `fd` from now on until finish_gathering.
void start_gathering(int fd);
// Sends what was kept, all of it, and writes directly again. Returns false if the write failed.
bool finish_gathering();
// What the program's write(2) does: keeps the bytes while gathering for `fd`, else writes them.
ssize_t gather_or_write(int fd, const void* data, std::size_t size);
// write(2) itself, whatever is being gathered: for the signal handler.
ssize_t write_directly(int fd, const void* data, std::size_t size);

}  // namespace vrd::console
