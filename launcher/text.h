// printf-style formatting of the launcher's texts into a std::string.
#pragma once

#include <cstdio>
#include <string>

// fmt takes up to two "%s" for a and b.
inline std::string FormatText(const char* fmt, const std::string& a, const std::string& b = {}) {
  int n = std::snprintf(nullptr, 0, fmt, a.c_str(), b.c_str());
  std::string s(size_t(n > 0 ? n : 0), '\0');
  std::snprintf(s.data(), s.size() + 1, fmt, a.c_str(), b.c_str());
  return s;
}
