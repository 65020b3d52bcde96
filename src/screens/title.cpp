#include "screens/title.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrd::screens {

namespace {

using console::kCols;
using console::kRows;

constexpr int kBannerCol = 27;
constexpr int kBannerWidth = 27;
constexpr std::uint8_t kBannerChar = 178;  // dark shade
constexpr int kInfoRow = 7;
constexpr int kMaxInfoLength = 76;  // keeps clear of the frame's right column
constexpr int kFirstFrameChar = 175;
constexpr int kFrameChars = 49;  // codes 175..223

constexpr std::string_view kTitle = "    TALVO DATABASE #1    ";
constexpr std::string_view kCredit = "  by Quillfern Archives  ";
static_assert(kTitle.size() == kBannerWidth - 2 && kCredit.size() == kBannerWidth - 2);

constexpr std::array<std::string_view, 15> kInfo = {
    "   This program reads the database found on this disk.",
    "   Other records prepared with the Quillfern indexing programs can be made",
    "   into a database like this one; contact us at the address below.",
    "   Please pass a copy of this program on to anyone interested in genealogy",
    "   who has a computer to run it.",
    "   Quillfern Family Archives also offers these programs and databases:",
    "     - an indexing program for parish, census and cemetery transcripts",
    "     - a merging program that sorts several indexes into one",
    "     - a printing program that lays indexes out as reports or booklets",
    "     - further Talvo databases, each covering one more district",
    "   Each program comes with a manual and examples, and every database with",
    "   a list of the sources it was taken from.  Registered users hear of new",
    "   databases as they are completed.",
    "   Write to us for information on any of these programs or databases.",
    "           Quillfern Family Archives, 14 Tinder Lane, Marrowby, WS 00000",
};
constexpr std::string_view kPressAnyKey = "              press any key to continue";

constexpr bool info_fits() {
  for (std::string_view line : kInfo) {
    if (line.size() > kMaxInfoLength) return false;
  }
  for (std::size_t i = 0; i + 1 < kInfo.size(); ++i) {
    if (!kInfo[i].starts_with("   ")) return false;
  }
  const std::string_view address = kInfo.back();
  return address.find_first_not_of(' ') == 11;
}
static_assert(info_fits(), "information lines: three leading blanks, address indented by 11");

std::uint8_t frame_char(console::Console& con) {
  return static_cast<std::uint8_t>(kFirstFrameChar +
                                   static_cast<int>(con.next_random() * kFrameChars));
}

void put_at(console::Console& con, int row, int col, std::uint8_t c) {
  con.place_cursor(row, col);
  con.write(std::string(1, static_cast<char>(c)));
}

void draw_left_column(console::Console& con, std::uint8_t side) {
  for (int row = kRows - 1; row >= 2; --row) put_at(con, row, 1, side);
}

}  // namespace

void show_title_screen(console::Console& con) {
  con.seed_random(static_cast<std::uint64_t>(con.clock_seconds()));
  con.clear_window();
  con.set_window(1, kRows);
  con.place_cursor(1, 1);
  const std::uint8_t rule = frame_char(con);
  const std::uint8_t side = frame_char(con);

  // The frame goes round clockwise from the top left; the bottom-right cell is written without a
  // line end so nothing scrolls.
  con.set_colours(console::kNormal);
  con.write(std::string(kCols, static_cast<char>(rule)));
  for (int row = 2; row <= kRows - 1; ++row) put_at(con, row, kCols, side);
  for (int col = kCols; col >= 1; --col) put_at(con, kRows, col, rule);
  draw_left_column(con, side);

  const std::string bar(kBannerWidth, static_cast<char>(kBannerChar));
  const std::string edge(1, static_cast<char>(kBannerChar));
  con.set_colours(console::kReverse);
  con.place_cursor(2, kBannerCol);
  con.write(bar);
  con.place_cursor(3, kBannerCol);
  con.write(edge + std::string(kTitle) + edge);
  con.place_cursor(4, kBannerCol);
  con.write(edge + std::string(kCredit) + edge);
  con.place_cursor(5, kBannerCol);
  con.write(bar);

  // The information lines start in column 1 and blank the left column, so it is drawn again.
  con.place_cursor(kInfoRow, 1);
  con.set_colours(console::kNormal);
  for (std::string_view line : kInfo) con.write(line, true);
  con.write("", true);
  con.write(kPressAnyKey, true);
  draw_left_column(con, side);

  con.wait_key();
}

}  // namespace vrd::screens
