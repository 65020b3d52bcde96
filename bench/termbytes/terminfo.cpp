/*
 * Looks a terminal up in the terminfo database and copies the wanted capabilities and key strings
 * into a TermInfo, leaving curses' current terminal as it was.
 */
#include "terminfo.h"

#include <curses.h>
#include <term.h>  // kept to this file: it defines a macro for every capability name

namespace termbytes {

namespace {

bool has_string(const char* cap) {
  char* s = tigetstr(cap);
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
  return s != nullptr && s != reinterpret_cast<char*>(-1);
}

std::string string_cap(const char* cap) {
  return has_string(cap) ? tigetstr(cap) : "";
}

}  // namespace

bool load_terminfo(const std::string& name, TermInfo& out) {
  int status = 0;
  TERMINAL* previous = cur_term;
  // With a status pointer, setupterm returns an error instead of printing a message and exiting.
  if (setupterm(name.c_str(), -1, &status) != OK) {
    set_curterm(previous);
    return false;
  }
  out.name = name;
  out.caps.bce = tigetflag("bce") > 0;
  out.caps.ech = has_string("ech");
  out.caps.rep = has_string("rep");
  out.caps.scroll_counts = has_string("indn") && has_string("rin");
  out.caps.scroll_region = has_string("csr");
  out.caps.insert_delete_lines = has_string("il") && has_string("dl");
  out.down = string_cap("kcud1");
  out.up = string_cap("kcuu1");
  out.page_down = string_cap("knp");
  out.page_up = string_cap("kpp");
  out.home = string_cap("khome");
  out.end = string_cap("kend");
  // Only after the strings are copied out, since this frees the entry they point into.
  del_curterm(cur_term);
  set_curterm(previous);
  return true;
}

}  // namespace termbytes
