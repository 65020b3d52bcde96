// Making text from outside safe for a terminal: one function for each way it is shown.
#pragma once

#include <string>
#include <string_view>

namespace vrd::text {

// A character's code for a message: U+0009, U+4E2D, U+1F600.
std::string code_point(char32_t cp);

// A character for a message: "中" (U+4E2D), or only U+0009 for a control character.
std::string describe(char32_t cp);

// vrdtool's messages, which name folders, arguments and file contents as given: UTF-8 with control
// characters (line feeds too, unless `keep_line_feeds`) as U+XXXX and bytes that are no UTF-8 as
// \xHH, so that none reaches the terminal as it is.
std::string sanitized(std::string_view utf8, bool keep_line_feeds = false);

// As sanitized, in double quotes, cut after `limit` characters ("...").
std::string quoted(std::string_view utf8, std::size_t limit = 80);

// Database text (code page 437) in double quotes for a message, every byte as its glyph.
std::string quoted_cp437(std::string_view cp437);

// The viewer's form: the screen bytes that show a UTF-8 text from outside (a folder name). Each
// character that is the glyph of a byte 1..255 becomes that byte, any other the text "U+XXXX":
// control characters, characters the code page lacks, and U+FFFD for each byte that is no UTF-8.
std::string screen_text(std::string_view utf8);

}  // namespace vrd::text
