// The terminfo capabilities the terminal layer uses, loaded once into a plain struct that a test
// can also fill by hand.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vrd::console {

struct Caps {
  // Strings with parameters, in terminfo's format (expanded by `expand`); empty where the entry
  // lacks one.
  std::string cup, hpa, vpa, cuf, cub, cud, cuu, ech, rep, csr, setaf, setab, indn, rin;
  // Plain strings, their padding delays ("$<5>") removed, since nothing here waits.
  std::string cr, cuf1, cub1, cud1, cuu1, home, el, ed, clear, sgr0, bold, rev, op, civis, cnorm,
      smcup, rmcup, smkx, rmkx, bel, ind, ri, il1, dl1, smam, rmam;
  bool bce = false;   // erasing fills with the current background
  bool am = false;    // writing the last column wraps
  bool xenl = false;  // ... only with the next character
  bool msgr = false;  // moving in standout mode is safe
  int colors = 0;
  int lines = 0, cols = 0;  // the entry's size, used when the terminal tells none
  // The key capabilities the entry has (console/keymap.h names them), with their bytes.
  std::vector<std::pair<std::string, std::string>> keys;
};

// Loads the entry for `term` (the terminfo library's setupterm). Returns false and sets `error`
// (one line, naming the type with control bytes and bytes above 127 shown harmlessly) when there
// is no such entry or it cannot place the cursor (hard-copy, generic).
bool load_caps(const char* term, Caps& caps, std::string& error);

// A string with parameters expanded, without its padding; empty for an empty `format`.
std::string expand(const std::string& format, int a);
std::string expand(const std::string& format, int a, int b);

}  // namespace vrd::console
