#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The page's bindings hand their larger results over as one JSON text,
// which the page reads at once.

// A text as a JSON string, added to `out`: quotes, backslashes and control
// characters escaped.
inline void PutJson(std::string &out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  out += '"';
}
