#include "console/caps.h"

#include <unistd.h>

#include <initializer_list>
#include <string_view>

#include "console/keymap.h"
#include "text/quote.h"

// The terminfo library (libtinfo). Declared here rather than through <term.h>, whose macros
// (lines, columns, bell, ...) would rename ordinary words.
extern "C" {
int setupterm(const char* term, int fd, int* error);
char* tigetstr(const char* name);
int tigetnum(const char* name);
int tigetflag(const char* name);
char* tiparm(const char* format, ...);
struct term;
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace vrd::console {

namespace {

// A terminfo string, or null where the entry lacks it.
const char* cap(const char* name) {
  char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return nullptr;
  return text;
}

std::string unpadded(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  std::string_view s(text);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 2) == "$<") {
      std::size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

bool load_caps(const char* term, Caps& caps, std::string& error) {
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != 0 || status != 1) {
    error = "unknown terminal type " + text::quoted(term != nullptr ? term : "");
    return false;
  }
  if (cap("cup") == nullptr || tigetflag("hc") > 0 || tigetflag("gn") > 0) {
    error = "the terminal type " + text::quoted(term) + " cannot show full-screen text";
    return false;
  }
  caps = Caps{};
  for (auto [field, name] :
       std::initializer_list<std::pair<std::string*, const char*>>{{&caps.cup, "cup"},
                                                                   {&caps.hpa, "hpa"},
                                                                   {&caps.vpa, "vpa"},
                                                                   {&caps.cuf, "cuf"},
                                                                   {&caps.cub, "cub"},
                                                                   {&caps.cud, "cud"},
                                                                   {&caps.cuu, "cuu"},
                                                                   {&caps.ech, "ech"},
                                                                   {&caps.rep, "rep"},
                                                                   {&caps.csr, "csr"},
                                                                   {&caps.setaf, "setaf"},
                                                                   {&caps.setab, "setab"},
                                                                   {&caps.indn, "indn"},
                                                                   {&caps.rin, "rin"}}) {
    if (const char* s = cap(name)) *field = s;
  }
  for (auto [field, name] : std::initializer_list<std::pair<std::string*, const char*>>{
           {&caps.cr, "cr"},       {&caps.cuf1, "cuf1"},   {&caps.cub1, "cub1"},
           {&caps.cud1, "cud1"},   {&caps.cuu1, "cuu1"},   {&caps.home, "home"},
           {&caps.el, "el"},       {&caps.ed, "ed"},       {&caps.clear, "clear"},
           {&caps.sgr0, "sgr0"},   {&caps.bold, "bold"},   {&caps.rev, "rev"},
           {&caps.op, "op"},       {&caps.civis, "civis"}, {&caps.cnorm, "cnorm"},
           {&caps.smcup, "smcup"}, {&caps.rmcup, "rmcup"}, {&caps.smkx, "smkx"},
           {&caps.rmkx, "rmkx"},   {&caps.bel, "bel"},     {&caps.ind, "ind"},
           {&caps.ri, "ri"},       {&caps.il1, "il1"},     {&caps.dl1, "dl1"},
           {&caps.smam, "smam"},   {&caps.rmam, "rmam"}}) {
    *field = unpadded(cap(name));
  }
  if (caps.bel.empty()) caps.bel = "\a";
  caps.bce = tigetflag("bce") > 0;
  caps.am = tigetflag("am") > 0;
  caps.xenl = tigetflag("xenl") > 0;
  caps.msgr = tigetflag("msgr") > 0;
  caps.colors = tigetnum("colors");
  caps.lines = tigetnum("lines");
  caps.cols = tigetnum("cols");
  for (const KeyCapability& k : key_capabilities()) {
    if (const char* s = cap(k.name.c_str()); s != nullptr && *s != '\0') {
      caps.keys.emplace_back(k.name, s);
    }
  }
  // Everything needed is copied out; the library's copy of the entry goes (expanding strings
  // needs none).
  del_curterm(set_curterm(nullptr));
  return true;
}

std::string expand(const std::string& format, int a) {
  return format.empty() ? std::string() : unpadded(tiparm(format.c_str(), a));
}

std::string expand(const std::string& format, int a, int b) {
  return format.empty() ? std::string() : unpadded(tiparm(format.c_str(), a, b));
}

}  // namespace vrd::console
