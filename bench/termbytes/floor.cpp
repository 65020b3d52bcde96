/*
 * Searches for a short byte sequence that turns one terminal screen into another. Planner tries
 * several openings (none, an erase, a scroll), applies each to a copy of the starting terminal,
 * and lets a dynamic program over rows, columns and attributes finish the screen from there. The
 * shortest total is kept in best_, and run replays it on a fresh copy to see whether it gives the
 * wanted screen. Prices and bytes come from the same functions, best_move and sgr_bytes, so a
 * path's cost equals the length of what is written for it.
 */
#include "floor.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace termbytes {

namespace {

// Marks an unreachable state. Adding a few ordinary costs, or even another kInf, still fits in an
// int.
constexpr int kInf = 1 << 28;
// One past the last cell, so writing the last column at c = kCols - 1 lands here through the usual
// c + 1. Tables indexed by column therefore need kCols + 1 entries.
constexpr int kPending = kCols;  // column value for "last column, wrap pending"

// Decimal digits of a non-negative number; 0 has one.
int digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// CSI n X with a count whose default is 1 (left out when 1).
int count_len(int n) {
  return n == 1 ? 3 : 3 + digits(n);
}
void append_count(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) out += std::to_string(n);
  out += final;
}

// CSI v X with a 0-based position sent 1-based (left out when 1).
int abs_len(int v) {
  return count_len(v + 1);
}
void append_abs(std::string& out, int v, char final) {
  append_count(out, v + 1, final);
}

// Must match append_cup byte for byte. Zero coordinates are left out: home is ESC [ H, 3 bytes;
// row 0, column 4 is ESC [ ; 5 H, 5 bytes; row 11, column 4 is ESC [ 12 ; 5 H, 7 bytes.
int cup_len(int row, int col) {
  return 3 + (row > 0 ? digits(row + 1) : 0) + (col > 0 ? 1 + digits(col + 1) : 0);
}
void append_cup(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row > 0) out += std::to_string(row + 1);
  if (col > 0) out += ';' + std::to_string(col + 1);
  out += 'H';
}

enum class Vert : uint8_t { kNone, kLf, kCud, kCuu, kRi, kVpa };
enum class Horiz : uint8_t { kNone, kCr, kCrCuf, kCuf, kCub, kBs, kCha };

// The chosen way to move and its length in bytes. When cup is set, vert and horiz are ignored.
struct Move {
  int cost = 0;
  bool cup = false;
  Vert vert = Vert::kNone;
  Horiz horiz = Horiz::kNone;
};

// The cheapest of: CUP, or a vertical move (LF, CUD, CUU, RI, VPA) followed by a horizontal one
// (CR, CR+CUF, CUF, CUB, BS, CHA).
Move best_move(int r1, int p1, int r2, int c2, Region g) {
  if (r1 == r2 && p1 == c2) return {};
  // CUP works from any position and inside any margins, so it is the baseline. A relative move
  // replaces it only when strictly shorter.
  Move best{cup_len(r2, c2), true};
  int vcost = kInf;
  Vert vert = Vert::kNone;
  int d = r2 - r1;
  if (d == 0) {
    vcost = 0;
  } else if (d > 0) {
    if (!(r1 <= g.bottom && r2 > g.bottom)) {  // LF and CUD stop at (LF scrolls) the bottom margin
      vcost = d;
      vert = Vert::kLf;
      // LF costs one byte a row. For 3 rows it wins, 3 against 4; for 4 rows they tie and LF
      // stays; from 5 rows CUD is shorter.
      if (count_len(d) < vcost) {
        vcost = count_len(d);
        vert = Vert::kCud;
      }
    }
    // VPA ignores the margins in this model, so vcost is finite even when the relative moves are
    // ruled out.
    if (abs_len(r2) < vcost) {
      vcost = abs_len(r2);
      vert = Vert::kVpa;
    }
  } else {
    int u = -d;
    if (!(r1 >= g.top && r2 < g.top)) {  // CUU and RI stop at (RI scrolls) the top margin
      // RI takes two bytes a row: one row costs 2 against 3 for CUU, two rows tie at 4 and keep
      // RI, three rows cost 6 against 4 and go to CUU.
      vcost = 2 * u;
      vert = Vert::kRi;
      if (count_len(u) < vcost) {
        vcost = count_len(u);
        vert = Vert::kCuu;
      }
    }
    if (abs_len(r2) < vcost) {
      vcost = abs_len(r2);
      vert = Vert::kVpa;
    }
  }
  // With a wrap pending the cursor is shown in the last column, yet the next character would go to
  // the next row. On the same row a real horizontal move is therefore needed, even when the target
  // is that very column.
  bool pending = p1 == kPending && d == 0;  // any vertical move drops a pending wrap
  int from = std::min(p1, kCols - 1);
  int hcost = kInf;
  Horiz horiz = Horiz::kNone;
  auto consider = [&](int cost, Horiz h) {
    if (cost < hcost) {
      hcost = cost;
      horiz = h;
    }
  };
  if (from == c2 && !pending) {
    consider(0, Horiz::kNone);
  } else {
    if (c2 == 0) consider(1, Horiz::kCr);
    if (c2 > 0) consider(1 + count_len(c2), Horiz::kCrCuf);
    if (c2 > from) consider(count_len(c2 - from), Horiz::kCuf);
    if (c2 < from) {
      consider(count_len(from - c2), Horiz::kCub);
      // Backspaces win up to three columns, 3 bytes against 4 for CUB; at four columns they tie
      // and CUB, considered first, stays.
      consider(from - c2, Horiz::kBs);
    }
    consider(abs_len(c2), Horiz::kCha);
  }
  if (vcost + hcost < best.cost) best = {vcost + hcost, false, vert, horiz};
  return best;
}

// Writes the bytes that best_move priced. It takes the distances from the coordinates again, so it
// must be given the same ones, or the counts no longer fit the chosen move.
void emit_move(std::string& out, const Move& m, int r1, int p1, int r2, int c2) {
  if (m.cup) {
    append_cup(out, r2, c2);
    return;
  }
  int d = r2 - r1;
  switch (m.vert) {
    case Vert::kNone:
      break;
    // LF is priced as moving down with the column unchanged, so these bytes count on no carriage
    // return being added on the way to the terminal.
    case Vert::kLf:
      out.append(d, '\n');
      break;
    case Vert::kCud:
      append_count(out, d, 'B');
      break;
    case Vert::kCuu:
      append_count(out, -d, 'A');
      break;
    case Vert::kRi:
      for (int i = 0; i < -d; ++i) out += "\x1bM";
      break;
    case Vert::kVpa:
      append_abs(out, r2, 'd');
      break;
  }
  // The same clamp as in best_move: relative moves start from the last column when a wrap is
  // pending.
  int from = std::min(p1, kCols - 1);
  switch (m.horiz) {
    case Horiz::kNone:
      break;
    case Horiz::kCr:
      out += '\r';
      break;
    case Horiz::kCrCuf:
      out += '\r';
      append_count(out, c2, 'C');
      break;
    case Horiz::kCuf:
      append_count(out, c2 - from, 'C');
      break;
    case Horiz::kCub:
      append_count(out, from - c2, 'D');
      break;
    case Horiz::kBs:
      out.append(from - c2, '\b');
      break;
    case Horiz::kCha:
      append_abs(out, c2, 'G');
      break;
  }
}

// Appends one SGR colour parameter, with a semicolon if others come before it. Foreground 1 gives
// 31, 9 gives 91 and 200 gives 38;5;200; the background forms are 41, 101 and 48;5;200.
void colour_param(std::string& out, int value, bool background) {
  if (!out.empty()) out += ';';
  if (value == kDefaultColour) {
    out += background ? "49" : "39";
  } else if (value < 8) {
    out += std::to_string((background ? 40 : 30) + value);
  } else if (value < 16) {
    out += std::to_string((background ? 100 : 90) + value - 8);
  } else if (value < 256) {
    out += (background ? "48;5;" : "38;5;") + std::to_string(value);
  } else {
    out += background ? "48;2;0;0;0" : "38;2;0;0;0";  // a direct colour: its value is not kept
  }
}

void flag_params(std::string& out, uint8_t flags) {
  static constexpr std::pair<uint8_t, const char*> kOn[] = {
      {kBold, "1"},  {kDim, "2"},     {kItalic, "3"},    {kUnderline, "4"},
      {kBlink, "5"}, {kReverse, "7"}, {kInvisible, "8"}, {kStrike, "9"}};
  for (auto [flag, code] : kOn) {
    if (flags & flag) {
      if (!out.empty()) out += ';';
      out += code;
    }
  }
}

// A row-diff operation, as stored in the dynamic program's back-pointers.
enum class Op : uint8_t {
  kNone,
  kEntry,
  // Costs no bytes itself: the next character written makes the terminal wrap.
  kWrap,
  kWrite,
  kRep,
  kJump,
  // EL leaves the cursor where it is and switches to the layer in which the rest of the row is
  // erased.
  kEl,
  kEchJump,
  kDone,
  // ECH does not move the cursor either. With changes left it is followed by a move (kEchJump);
  // otherwise the row ends at the column where the erase began.
  kEchEnd
};

// Names the predecessor (layer, col, state) and the operation that led from it. The bytes are not
// stored; rows builds them again while walking back.
struct Back {
  Op op = Op::kNone;
  int8_t layer = 0;
  int16_t col = 0;
  int16_t state = 0;
  int16_t n = 0;  // REP/ECH count, or the previous row's end column for kEntry
};

// One processed row of the row diff: costs and back-pointers of every DP state and end state.
struct RowDp {
  int row = 0;
  std::vector<int> cost;  // [layer][col][state], the last layer being the wrap entry
  std::vector<Back> back;
  std::vector<int> end_cost;  // [col][state]
  std::vector<Back> end_back;
};

class Planner {
 public:
  Planner(const Terminal& before, const Terminal& after, const Caps& caps);
  Plan run();

 private:
  int state_of(const Attr& a) const;
  // Bytes needed to switch between two states, from the table filled by the constructor; 0 when
  // they are equal.
  int sgr(int from, int to) const { return sgr_len_[from * k_ + to]; }
  void consider(const Terminal& start, const std::string& prefix, const std::string& method);
  // Appends the row diff from `from` to the screen after.
  void rows(const Terminal& from, std::string& out) const;
  void try_erase_below();
  void try_scrolls();
  void try_scroll(int shift, int top, int bottom);
  // The cheapest state with this background, starting from `from`.
  int cheapest_with_bg(int from, int bg) const;

  // References, not copies: both terminals must outlive the planner.
  const Terminal& before_;
  const Terminal& after_;
  Caps caps_;
  // Distinct attributes, numbered by position. Every "state" in this class is an index into this
  // list.
  std::vector<Attr> states_;
  int k_ = 0;
  std::vector<int> sgr_len_;
  std::vector<std::pair<int, std::vector<int>>> blank_states_;  // shown bg -> states writing it
  std::vector<int> erase_bgs_;                                  // layer l >= 1 erases to [l-1]
  std::vector<int> eraser_;  // [state][erase bg]: the cheapest state to erase with from there
  std::string visibility_;   // cursor shown or hidden, when it changes
  Plan best_;
  bool have_best_ = false;
};

Planner::Planner(const Terminal& before, const Terminal& after, const Caps& caps)
    : before_(before), after_(after), caps_(caps) {
  auto add = [&](const Attr& a) {
    if (std::find(states_.begin(), states_.end(), a) == states_.end()) states_.push_back(a);
  };
  // The starting attributes must be a state, since each plan begins in them. The plain Attr{}
  // offers a default state to erase with even if the wanted screen does not show it.
  add(before.attr());
  add(Attr{});
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) add(after.at(r, c).attr);
  }
  k_ = static_cast<int>(states_.size());
  // Filled once, because the inner loops of rows ask for these lengths very often. Row a, column b
  // is the change from a to b.
  sgr_len_.resize(k_ * k_);
  for (int a = 0; a < k_; ++a) {
    for (int b = 0; b < k_; ++b) {
      sgr_len_[a * k_ + b] = static_cast<int>(sgr_bytes(states_[a], states_[b]).size());
    }
  }
  for (int s = 0; s < k_; ++s) {
    // Only states in which a space counts as blank can stand in for one another when a blank is
    // written; the others are left out of the groups.
    Cell written{U' ', states_[s]};
    if (!is_blank(written)) continue;
    int bg = shown_background(states_[s]);
    auto it = std::find_if(blank_states_.begin(), blank_states_.end(),
                           [&](const auto& e) { return e.first == bg; });
    if (it == blank_states_.end()) {
      blank_states_.push_back({bg, {s}});
    } else {
      it->second.push_back(s);
    }
    // With bce an erase takes the current background, giving one layer per background. Without it
    // each erase gives the default colour, so one layer remains.
    int erase_bg = caps_.bce ? states_[s].bg : kDefaultColour;
    if (std::find(erase_bgs_.begin(), erase_bgs_.end(), erase_bg) == erase_bgs_.end()) {
      erase_bgs_.push_back(erase_bg);
    }
  }
  if (erase_bgs_.empty()) erase_bgs_.push_back(kDefaultColour);
  // Laid out as s * erase_bgs_.size() + e, the index rows uses. An entry is -1 when no state has
  // that background.
  for (int s = 0; s < k_; ++s) {
    for (int bg : erase_bgs_) eraser_.push_back(cheapest_with_bg(s, bg));
  }
  if (after.cursor_visible() != before.cursor_visible()) {
    visibility_ = after.cursor_visible() ? "\x1b[?25h" : "\x1b[?25l";
  }
}

// Gives k_, an invalid index, for an attribute that is not in the list, so callers may pass only
// those the constructor added.
int Planner::state_of(const Attr& a) const {
  return static_cast<int>(std::find(states_.begin(), states_.end(), a) - states_.begin());
}

// Compares the stored background, not the shown one, since that is what an erase uses. Returns -1
// if no state has it; ties keep the lower index.
int Planner::cheapest_with_bg(int from, int bg) const {
  int best = -1;
  for (int s = 0; s < k_; ++s) {
    if (states_[s].bg != bg) continue;
    if (best < 0 || sgr(from, s) < sgr(from, best)) best = s;
  }
  return best;
}

// Completes one opening and keeps it if it beats the best so far. start must be the terminal as it
// is after prefix, because rows works out the remaining difference from its cells, cursor,
// attributes and margins.
void Planner::consider(const Terminal& start, const std::string& prefix,
                       const std::string& method) {
  std::string out = visibility_ + prefix;
  // rows can only add bytes, so an opening already as long as the best plan cannot win and the
  // costly search is skipped.
  if (have_best_ && out.size() >= best_.bytes.size()) return;
  rows(start, out);
  // Strictly shorter, so on a tie the plan tried first stays: plain rows before erases, erases
  // before scrolls.
  if (!have_best_ || out.size() < best_.bytes.size()) {
    best_.bytes = std::move(out);
    best_.method = method;
    have_best_ = true;
  }
}

// A shortest-path search. Within a row a node is (layer, column, state): what the rest of the row
// now holds, where the cursor is, which attributes are set. Rows are joined through their end
// states, so the column and colours left by one row count in the price of the next. The cheapest
// end is then walked back to recover the bytes.
void Planner::rows(const Terminal& from, std::string& out) const {
  const int k = k_;
  const int layers = static_cast<int>(erase_bgs_.size()) + 1;  // not erased, erased to each bg
  const int wrap_layer = layers;                               // the auto-margin wrap entry
  const int all_layers = layers + 1;
  // The margins in force after the opening, which may have set new ones; they decide which
  // vertical moves are allowed.
  const Region region{from.region_top(), from.region_bottom()};
  auto at = [&](int layer, int col, int s) { return (layer * (kCols + 1) + col) * k + s; };

  const std::vector<int> no_states;
  std::vector<int> one_state(1);
  std::vector<RowDp> done;
  // The starting point acts as the end of a row already drawn.
  RowDp start;
  start.row = from.cursor_row();
  start.end_cost.assign((kCols + 1) * k, kInf);
  start.end_back.assign((kCols + 1) * k, {});
  int start_col = from.wrap_pending() ? kPending : from.cursor_col();
  // The one finite entry: the search starts at the real cursor and attributes at no cost.
  start.end_cost[start_col * k + state_of(from.attr())] = 0;
  done.push_back(std::move(start));

  for (int r = 0; r < kRows; ++r) {
    const Cell* cur = &from.at(r, 0);
    const Cell* want = &after_.at(r, 0);
    // changed[layer][col]: the cell must still be written when its content is the layer's.
    std::vector<std::vector<char>> changed(layers, std::vector<char>(kCols + 1, 0));
    std::vector<std::vector<int>> next(layers, std::vector<int>(kCols + 1, kCols));
    for (int l = 0; l < layers; ++l) {
      Cell erased;
      if (l > 0) erased.attr.bg = static_cast<int16_t>(erase_bgs_[l - 1]);
      for (int c = 0; c < kCols; ++c) changed[l][c] = !same_look(l == 0 ? cur[c] : erased, want[c]);
      // First column at or after c that must still be written, or kCols if there is none. If
      // columns 3 and 7 differ, next is 3 for 0 to 3, 7 for 4 to 7 and kCols after that.
      for (int c = kCols - 1; c >= 0; --c) next[l][c] = changed[l][c] ? c : next[l][c + 1];
    }
    int first = next[0][0];
    // Rows that already look right get no entry in done, so the previous entry may lie several
    // rows up. Code that needs the row above must check prev.row.
    if (first == kCols) continue;
    // Runs from each column: of cells equal to it (for REP) and of cells each erased blank gives
    // (for ECH), with the last cell in the run that still has to change.
    std::vector<int> same_run(kCols + 1, 0);
    for (int x = kCols - 1; x >= 0; --x) {
      // Blanks join a run when their shown background agrees, whatever their other attributes;
      // other cells must be identical.
      bool continues =
          x + 1 < kCols &&
          (is_blank(want[x]) ? is_blank(want[x + 1]) && shown_background(want[x].attr) ==
                                                            shown_background(want[x + 1].attr)
                             : want[x + 1] == want[x]);
      same_run[x] = 1 + (continues ? same_run[x + 1] : 0);
    }
    std::vector<std::vector<int>> same_last(layers, std::vector<int>(kCols + 1, -1));
    std::vector<std::vector<int>> erase_run(layers, std::vector<int>(kCols + 1, 0));
    std::vector<std::vector<int>> erase_last(layers, std::vector<int>(kCols + 1, -1));
    for (int l = 0; l < layers; ++l) {
      for (int x = kCols - 1; x >= 0; --x) {
        int later = same_run[x] > 1 ? same_last[l][x + 1] : -1;
        // Last changed column in the run starting at x, or -1. If columns 0 to 4 hold the same
        // letter and only 1 and 2 changed, the value at 1 is 2.
        same_last[l][x] = later >= 0 ? later : (changed[l][x] ? x : -1);
        // Counts the cells from x that an erase would make right, and notes the last one that is
        // wrong now. An erased run with no wrong cell gains nothing and keeps -1.
        if (l > 0 && !changed[l][x]) {
          erase_run[l][x] = 1 + erase_run[l][x + 1];
          erase_last[l][x] =
              erase_last[l][x + 1] >= 0 ? erase_last[l][x + 1] : (changed[0][x] ? x : -1);
        }
      }
    }

    const RowDp& prev = done.back();
    RowDp dp;
    dp.row = r;
    dp.cost.assign(all_layers * (kCols + 1) * k, kInf);
    dp.back.assign(dp.cost.size(), {});
    dp.end_cost.assign((kCols + 1) * k, kInf);
    dp.end_back.assign((kCols + 1) * k, {});

    auto relax = [&](int layer, int col, int s, int cost, Back b) {
      int i = at(layer, col, s);
      // On equal cost the first path found stays, so the cost and its back-pointer always belong
      // together.
      if (cost < dp.cost[i]) {
        dp.cost[i] = cost;
        dp.back[i] = b;
      }
    };
    auto relax_end = [&](int col, int s, int cost, Back b) {
      int i = col * k + s;
      if (cost < dp.end_cost[i]) {
        dp.end_cost[i] = cost;
        dp.end_back[i] = b;
      }
    };

    // Entering the row at a column up to the first change, from the previous row's end.
    for (int s = 0; s < k; ++s) {
      int best_end = kInf;
      int best_col = 0;
      // The cheapest column to have ended in for this state. It stands in for columns too far away
      // to be tried one by one below.
      for (int p = 0; p <= kCols; ++p) {
        if (prev.end_cost[p * k + s] < best_end) {
          best_end = prev.end_cost[p * k + s];
          best_col = p;
        }
      }
      if (best_end == kInf) continue;
      // Starting a little left of the change and rewriting good cells can be cheaper than an exact
      // move. With the first change in column 1, CR plus one plain character takes 2 bytes, while
      // CHA takes 4.
      for (int j = std::max(0, first - 4); j <= first; ++j) {
        // From far away only absolute moves, CR or CHA pay; nearby columns are tried one by one.
        int entry = best_end + move_cost(prev.row, best_col, r, j, region);
        int entry_col = best_col;
        for (int p = std::max(0, j - 10); p <= kCols; ++p) {
          if (p > j + 10 && p != kPending) continue;
          int e = prev.end_cost[p * k + s];
          if (e == kInf) continue;
          int cost = e + move_cost(prev.row, p, r, j, region);
          if (cost < entry) {
            entry = cost;
            entry_col = p;
          }
        }
        relax(0, j, s, entry,
              {Op::kEntry, 0, 0, static_cast<int16_t>(s), static_cast<int16_t>(entry_col)});
      }
      // A row ending in the last column wraps to the start of the next by writing on.
      int wrap = prev.end_cost[kPending * k + s];
      // Needs the row directly above, and not the bottom margin, where wrapping would scroll the
      // region.
      if (wrap < kInf && prev.row + 1 == r && prev.row != region.bottom) {
        relax(wrap_layer, 0, s, wrap, {Op::kWrap, 0, 0, static_cast<int16_t>(s), 0});
      }
    }

    // Each step goes to a higher column, or from layer 0 to an erased layer in the same column.
    // Going by column and then by layer therefore means a node's cost is final when it is read; a
    // new operation must keep to that order.
    for (int c = 0; c <= kCols; ++c) {
      for (int l = 0; l < all_layers; ++l) {
        if (l == wrap_layer && c != 0) continue;
        const int content = l == wrap_layer ? 0 : l;
        for (int s = 0; s < k; ++s) {
          int cost = dp.cost[at(l, c, s)];
          if (cost == kInf) continue;
          Back from_here{Op::kNone, static_cast<int8_t>(l), static_cast<int16_t>(c),
                         static_cast<int16_t>(s), 0};
          auto with = [&](Op op, int n = 0) {
            Back b = from_here;
            b.op = op;
            b.n = static_cast<int16_t>(n);
            return b;
          };
          // Nothing is left to write in this layer, so the row may end here; the cursor column and
          // state pass to the next row.
          if (l != wrap_layer && next[content][c] == kCols) relax_end(c, s, cost, with(Op::kDone));
          if (c == kCols) continue;

          // Write this cell (and, with REP, a run of equal cells after it).
          const Cell& w = want[c];
          const std::vector<int>* writers = &no_states;
          // A blank may be written in any state with the right shown background, which can save an
          // SGR change. Any other character needs exactly its own attributes.
          if (is_blank(w)) {
            int bg = shown_background(w.attr);
            for (const auto& [key, list] : blank_states_) {
              if (key == bg) writers = &list;
            }
          } else {
            one_state[0] = state_of(w.attr);
            writers = &one_state;
          }
          const int run = same_run[c];
          const int ch_len = utf8_length(w.ch);
          for (int s2 : *writers) {
            relax(content, c + 1, s2, cost + sgr(s, s2) + ch_len, with(Op::kWrite));
            // terminfo's rep sends its character with %c: one byte, so only ASCII repeats.
            if (!caps_.rep || run < 2 || ch_len != 1) continue;
            // Repeats either the whole run or just up to its last changed cell, which may need a
            // shorter count or leave the cursor in a better place. A run without changes gives a
            // negative count and is skipped.
            for (int n : {run - 1, same_last[content][c] - c}) {
              if (n < 1) continue;
              // One character written plus n repeated moves the cursor n + 1 columns.
              relax(content, c + n + 1, s2, cost + sgr(s, s2) + ch_len + count_len(n),
                    with(Op::kRep, n));
            }
          }
          if (l == wrap_layer) continue;  // the cursor is still on the row above

          // Skip unchanged cells to the next change.
          if (!changed[content][c] && next[content][c] < kCols) {
            // The cell at c is right, so j is greater than c and the jump goes forward.
            int j = next[content][c];
            relax(content, j, s, cost + move_cost(r, c, r, j, region), with(Op::kJump));
          }
          // Erasing starts from the untouched row only, so a path holds at most one EL, and no ECH
          // after it.
          if (l != 0) continue;

          // Erase to the end of the line, or erase a run and move past it.
          for (int e = 0; e + 1 < layers; ++e) {
            // With bce the erase must be sent in a state carrying the wanted background, so the
            // SGR change is paid first. Without bce the current state will do.
            int s2 = caps_.bce ? eraser_[s * erase_bgs_.size() + e] : s;
            if (s2 < 0) continue;
            relax(e + 1, c, s2, cost + sgr(s, s2) + 3, with(Op::kEl));
            if (!caps_.ech) continue;
            const int fits = erase_run[e + 1][c];
            const int last_changed = erase_last[e + 1][c];
            if (last_changed < 0) continue;
            // The shorter count can save a digit: with 12 erasable cells, the last wrong one at
            // offset 8, ESC [ 9 X takes 4 bytes and ESC [ 12 X takes 5.
            for (int n : {fits, last_changed - c + 1}) {
              int base = cost + sgr(s, s2) + count_len(n);
              int j = next[0][c + n];
              if (j == kCols) {
                relax_end(c, s2, base, with(Op::kEchEnd, n));
              } else {
                relax(0, j, s2, base + move_cost(r, c, r, j, region), with(Op::kEchJump, n));
              }
            }
          }
        }
      }
    }
    // This may move the elements of done, so prev must not be used after it.
    done.push_back(std::move(dp));
  }

  // Last: the cursor goes where the screen after shows it.
  const RowDp& last = done.back();
  int best = kInf;
  int best_col = 0;
  int best_state = 0;
  for (int p = 0; p <= kCols; ++p) {
    for (int s = 0; s < k; ++s) {
      int cost = last.end_cost[p * k + s];
      if (cost == kInf) continue;
      // A hidden cursor may stay wherever the last row left it, so no closing move is charged.
      if (after_.cursor_visible()) {
        int tr = after_.cursor_row();
        int tc = after_.cursor_col();
        // A pending wrap shows the cursor in the last column, so it counts as being there.
        bool there = last.row == tr && (p == tc || (p == kPending && tc == kCols - 1));
        if (!there) cost += move_cost(last.row, p, tr, tc, region);
      }
      if (cost < best) {
        best = cost;
        best_col = p;
        best_state = s;
      }
    }
  }

  // Walk the back-pointers to the start and write the bytes out in order.
  std::vector<std::string> pieces;
  {
    std::string tail;
    if (after_.cursor_visible()) {
      int tr = after_.cursor_row();
      int tc = after_.cursor_col();
      bool there = last.row == tr && (best_col == tc || (best_col == kPending && tc == kCols - 1));
      if (!there) append_move(tail, last.row, best_col, tr, tc, region);
    }
    pieces.push_back(tail);
  }
  int end_col = best_col;
  int end_state = best_state;
  // Entry 0 is the starting point and has no bytes of its own, so the walk stops before it.
  for (size_t ri = done.size() - 1; ri > 0; --ri) {
    const RowDp& dp = done[ri];
    const int r = dp.row;
    const Cell* want = &after_.at(r, 0);
    Back eb = dp.end_back[end_col * k + end_state];
    int l = eb.layer;
    int c = eb.col;
    int s = eb.state;
    // end_state is the state the erase was sent in, s the one before it. kDone adds no bytes.
    if (eb.op == Op::kEchEnd) {
      std::string piece = sgr_bytes(states_[s], states_[end_state]);
      append_count(piece, eb.n, 'X');
      pieces.push_back(piece);
    }
    while (true) {
      Back b = dp.back[at(l, c, s)];
      std::string piece;
      if (b.op == Op::kEntry) {
        // For an entry, b.n is the column where the previous row ended. A move leaves the
        // attributes alone, so the state carries over unchanged.
        append_move(piece, done[ri - 1].row, b.n, r, c, region);
        pieces.push_back(piece);
        end_col = b.n;
        end_state = s;
        break;
      }
      if (b.op == Op::kWrap) {
        end_col = kPending;
        end_state = s;
        break;
      }
      // The back-pointer holds the state before the operation, s the one after it; the SGR change
      // between them goes before the operation's own bytes.
      const Attr& was = states_[b.state];
      switch (b.op) {
        case Op::kWrite:
          piece = sgr_bytes(was, states_[s]);
          append_utf8(piece, want[b.col].ch);
          break;
        case Op::kRep:
          piece = sgr_bytes(was, states_[s]);
          append_utf8(piece, want[b.col].ch);
          append_count(piece, b.n, 'b');
          break;
        case Op::kJump:
          append_move(piece, r, b.col, r, c, region);
          break;
        case Op::kEl:
          piece = sgr_bytes(was, states_[s]) + "\x1b[K";
          break;
        case Op::kEchJump:
          piece = sgr_bytes(was, states_[s]);
          append_count(piece, b.n, 'X');
          // ECH left the cursor at b.col, so the move starts there and not after the erased cells.
          append_move(piece, r, b.col, r, c, region);
          break;
        default:
          break;
      }
      pieces.push_back(piece);
      l = b.layer;
      c = b.col;
      s = b.state;
    }
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += *it;
}

void Planner::try_erase_below() {
  // Erasing below pays when many changed cells become the erased blank and few cells that are
  // already right must then be drawn again; try the rows where that balance is best.
  const int s0 = state_of(before_.attr());
  for (int bg : erase_bgs_) {
    std::vector<std::pair<int, int>> gains;  // (gain, row)
    int gain = 0;
    // Going upwards makes gain cover everything from row r to the bottom. If 30 wrong cells would
    // become right and 5 right ones would be lost, the gain is 25.
    for (int r = kRows - 1; r >= 0; --r) {
      Cell erased;
      erased.attr.bg = static_cast<int16_t>(bg);
      for (int c = 0; c < kCols; ++c) {
        const Cell& want = after_.at(r, c);
        bool right = same_look(before_.at(r, c), want);
        bool erasable = same_look(erased, want);
        if (!right && erasable) ++gain;
        if (right && !erasable) --gain;
      }
      gains.push_back({gain, r});
    }
    // Descending by gain; with equal gains the lower row on the screen comes first.
    std::sort(gains.rbegin(), gains.rend());
    for (size_t i = 0; i < std::min<size_t>(3, gains.size()); ++i) {
      if (gains[i].first <= 0) break;
      int r0 = gains[i].second;
      int s = caps_.bce ? cheapest_with_bg(s0, bg) : s0;
      if (s < 0) continue;
      Terminal t = before_;
      std::string prefix;
      Region region{t.region_top(), t.region_bottom()};
      int col = t.wrap_pending() ? kPending : t.cursor_col();
      // ED erases from the cursor onwards, so starting at column 0 takes in the whole of row r0.
      append_move(prefix, t.cursor_row(), col, r0, 0, region);
      prefix += sgr_bytes(states_[s0], states_[s]) + "\x1b[J";
      t.feed(prefix);
      consider(t, prefix, "erase below row " + std::to_string(r0 + 1) + ", rows");
      // ED 2 clears the screen wherever the cursor is, which saves the move to the top left
      // corner.
      if (r0 == 0) {
        std::string whole = sgr_bytes(states_[s0], states_[s]) + "\x1b[2J";
        Terminal t2 = before_;
        t2.feed(whole);
        consider(t2, whole, "erase screen, rows");
      }
    }
  }
}

void Planner::try_scrolls() {
  // Rows of `after` that show a row of `before` moved by `shift` (after row r = before row
  // r+shift).
  std::vector<std::vector<char>> same(kRows, std::vector<char>(kRows, 0));
  for (int r = 0; r < kRows; ++r) {
    for (int q = 0; q < kRows; ++q) {
      bool eq = true;
      for (int c = 0; c < kCols && eq; ++c) eq = same_look(after_.at(r, c), before_.at(q, c));
      same[r][q] = eq;
    }
  }
  std::vector<std::pair<int, int>> shifts;  // (rows lined up, shift)
  for (int shift = -(kRows - 1); shift < kRows; ++shift) {
    if (shift == 0) continue;
    int count = 0;
    for (int r = 0; r < kRows; ++r) {
      int q = r + shift;
      // Rows that are already right where they stand say nothing for a scroll and are not counted.
      if (q < 0 || q >= kRows || !same[r][q] || same[r][r]) continue;
      // A blank row matches any similar blank row, so it would make many shifts look good. It is
      // left out of the count, though it may still widen the range found below.
      bool blank = true;
      for (int c = 0; c < kCols && blank; ++c) blank = is_blank(after_.at(r, c));
      if (!blank) ++count;
    }
    if (count > 0) shifts.push_back({count, shift});
  }
  std::sort(shifts.rbegin(), shifts.rend());
  if (shifts.size() > 3) shifts.resize(3);
  for (const auto& lined_up : shifts) {
    const int shift = lined_up.second;
    int lo = kRows, hi = -1;
    for (int r = 0; r < kRows; ++r) {
      int q = r + shift;
      if (q < 0 || q >= kRows || !same[r][q] || same[r][r]) continue;
      // The range must hold both where a row comes from and where it goes. With shift 2 and after
      // rows 3 to 10, the sources are 5 to 12, so lo is 3 and hi is 12.
      lo = std::min({lo, r, q});
      hi = std::max({hi, r, q});
    }
    // The range is also tried stretched to the screen edges, which can shorten or save the margin
    // sequence but may disturb rows that then need drawing again.
    std::vector<int> tops{lo};
    if (lo != 0) tops.push_back(0);
    std::vector<int> bottoms{hi};
    if (hi != kRows - 1) bottoms.push_back(kRows - 1);
    for (int top : tops) {
      for (int bottom : bottoms) {
        // The region has to be taller than the shift, or no line in it would survive the scroll.
        if (bottom - top >= std::abs(shift)) try_scroll(shift, top, bottom);
      }
    }
  }
}

void Planner::try_scroll(int shift, int top, int bottom) {
  // shift > 0: the content moves up by shift lines; shift < 0: down.
  const int n = std::abs(shift);
  const int s0 = state_of(before_.attr());
  // The state to scroll in. With bce the lines that open up take its background, so one try is
  // made for each erase background that has a state.
  std::vector<int> fills{s0};
  if (caps_.bce) {
    for (int bg : erase_bgs_) {
      int s = cheapest_with_bg(s0, bg);
      if (s >= 0 && std::find(fills.begin(), fills.end(), s) == fills.end()) fills.push_back(s);
    }
  }
  const std::string range = std::to_string(top + 1) + "-" + std::to_string(bottom + 1);
  const std::string what = (shift > 0 ? " up " : " down ") + std::to_string(n);
  for (int fill : fills) {
    const std::string colour = sgr_bytes(states_[s0], states_[fill]);
    const bool full = top == 0 && bottom == kRows - 1;
    // When the margins are already the full screen, a full-screen scroll needs no margin sequence
    // and works even without scroll_region.
    const bool region_is_full = before_.region_top() == 0 && before_.region_bottom() == kRows - 1;
    // A scroll region and SU/SD (or line feeds at its bottom, reverse index at its top).
    if (caps_.scroll_region || (full && region_is_full)) {
      Terminal t = before_;
      std::string prefix = colour;
      // Rows 3 to 12 give ESC [ 4 ; 13 r; the full screen gives ESC [ r. Nothing is sent when the
      // margins are already right.
      if (before_.region_top() != top || before_.region_bottom() != bottom) {
        prefix += "\x1b[";
        if (top > 0) prefix += std::to_string(top + 1);
        if (!full) prefix += ';' + std::to_string(bottom + 1);
        prefix += 'r';
      }
      // Fed before the scroll is built, because setting margins also moves the cursor and
      // append_move needs the new position.
      t.feed(prefix);
      std::string scroll;
      if (caps_.scroll_counts) {
        append_count(scroll, n, shift > 0 ? 'S' : 'T');
      } else {
        Region region{top, bottom};
        int col = t.wrap_pending() ? kPending : t.cursor_col();
        // LF scrolls only at the bottom margin and RI only at the top one, so the cursor must go
        // there first. SU and SD work from any position.
        append_move(scroll, t.cursor_row(), col, shift > 0 ? bottom : top, 0, region);
        for (int i = 0; i < n; ++i) scroll += shift > 0 ? "\n" : "\x1bM";
      }
      t.feed(scroll);
      consider(t, prefix + scroll, "scroll rows " + range + what + ", rows");
    }
    // Delete and insert lines, in a full-screen region.
    if (caps_.insert_delete_lines && region_is_full) {
      Terminal t = before_;
      std::string prefix = colour;
      Region region;
      int col = t.wrap_pending() ? kPending : t.cursor_col();
      append_move(prefix, t.cursor_row(), col, top, 0, region);
      append_count(prefix, n, shift > 0 ? 'M' : 'L');
      // The first operation also moves the rows below the range, so a second one puts them back.
      // For rows 3 to 12 up by 2, deleting at row 3 brings row 13 to 11, and inserting 2 at row 11
      // returns it. Downwards, the last n screen rows fall off, and rows draws them again where
      // needed.
      if (bottom < kRows - 1) {
        int row = shift > 0 ? bottom - n + 1 : bottom + 1;
        append_move(prefix, top, 0, row, 0, region);
        append_count(prefix, n, shift > 0 ? 'L' : 'M');
      }
      t.feed(prefix);
      consider(t, prefix, "delete/insert lines " + range + what + ", rows");
    }
  }
}

Plan Planner::run() {
  if (before_.looks_like(after_)) return {"", "nothing to do", true};
  {
    // This candidate has nothing to beat, so best_ holds a complete plan before the others are
    // tried.
    Terminal t = before_;
    t.feed(visibility_);
    consider(t, "", "rows");
  }
  try_erase_below();
  try_scrolls();
  // Replays the bytes from the original screen. The plan is returned even if the result differs,
  // so the caller must look at verified.
  Terminal check = before_;
  check.feed(best_.bytes);
  best_.verified = check.looks_like(after_);
  return best_;
}

}  // namespace

std::string sgr_bytes(const Attr& from, const Attr& to) {
  if (from == to) return "";
  // Change only what differs...
  std::string step;
  uint8_t off = from.flags & ~to.flags;
  uint8_t on = to.flags & ~from.flags;
  // SGR 22 switches off both bold and dim, so the one that should stay is set again. From bold and
  // dim to dim alone this gives 22;2.
  if (off & (kBold | kDim)) {
    step = "22";
    on |= to.flags & (kBold | kDim);
  }
  static constexpr std::pair<uint8_t, const char*> kOff[] = {{kItalic, "23"},    {kUnderline, "24"},
                                                             {kBlink, "25"},     {kReverse, "27"},
                                                             {kInvisible, "28"}, {kStrike, "29"}};
  for (auto [flag, code] : kOff) {
    if (off & flag) {
      if (!step.empty()) step += ';';
      step += code;
    }
  }
  flag_params(step, on);
  if (from.fg != to.fg) colour_param(step, to.fg, false);
  if (from.bg != to.bg) colour_param(step, to.bg, true);
  // ...or reset and set what the new state has.
  std::string reset;
  flag_params(reset, to.flags);
  if (to.fg != kDefaultColour) colour_param(reset, to.fg, false);
  if (to.bg != kDefaultColour) colour_param(reset, to.bg, true);
  // An empty reset stays empty, because ESC [ m already means reset. From bold to plain that is 3
  // bytes, against 4 for ESC [ 22 m.
  if (!reset.empty()) reset = "0;" + reset;
  // A reset also has to repeat what should stay. With a red foreground kept, 0;2;31 loses to 22;2;
  // with default colours 0;2 wins. A tie keeps the stepwise form.
  return "\x1b[" + (reset.size() < step.size() ? reset : step) + "m";
}

int move_cost(int row1, int col1, int row2, int col2, Region region) {
  return best_move(row1, col1, row2, col2, region).cost;
}

// Calls best_move with the same arguments as move_cost, so the bytes added are as many as the
// search charged.
void append_move(std::string& out, int row1, int col1, int row2, int col2, Region region) {
  emit_move(out, best_move(row1, col1, row2, col2, region), row1, col1, row2, col2);
}

Plan find_floor(const Terminal& before, const Terminal& after, const Caps& caps) {
  return Planner(before, after, caps).run();
}

}  // namespace termbytes
