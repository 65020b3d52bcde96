// The application shell: start-up, the main menu loop, the letter prompt and the fatal report.
#pragma once

#include <string>

#include "console/console.h"
#include "db/error.h"
#include "db/files.h"
#include "db/tables.h"
#include "db/volume_set.h"
#include "records/session.h"

namespace vrd::app {

// Runs the whole program: title screen, loading, main menu until "End Program". Returns the
// process exit status: 0 after "End Program", 1 after a fatal file error (reported on screen).
// The database dimensions are measured from the files. A `record` above 0 opens the record
// browser on that record after loading; Escape there leads to the main menu.
// When the folder of `files` holds a volume set, the set is shown as one database and `record`
// numbers the records of the whole set.
int run(console::Console& con, db::Files& files, long record = 0);

// Where the browser opens to highlight record n: top record n - 7 (at least 1, at most the last
// top record), the cursor on n.
records::BrowserPosition place_record(long n, long records);
records::BrowserPosition place_record(int n, const db::Dimensions& dims);

// The loading screen shown while the database is read.
void show_loading_screen(console::Console& con);

// The main menu loop; returns the exit status once the user ends the program.
int main_menu_loop(records::Session& s);

// Where the browser opens for the key pressed at the letter prompt.
records::BrowserPosition place_letter(std::string key, const db::Tables& tables);
records::BrowserPosition place_letter(std::string key, const db::VolumeSet& set);

// Asks for a starting letter and runs the browser from there.
void letter_prompt(records::Session& s);

// The fatal error report: what failed, the file and the folder it was looked for in (shown in
// code page 437, any character it lacks as U+XXXX), then a key.
void show_fatal_report(console::Console& con, const db::FatalFileError& e);

}  // namespace vrd::app
