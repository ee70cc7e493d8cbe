#pragma once
// Floating-point std::to_chars and std::from_chars for the web build, whose
// libc++ (13) has only the integer ones. Included before every C++ file of
// that build (web/web.cmake); the results are the standard's: the shortest
// text that reads back as the same float.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace fh_compat {
// Shortest "%.Nf" (fixed) or "%.Ne" (scientific) text of v that reads back as v.
inline string Shortest(float v, bool fixed) {
  char buf[128];
  for (int p = 0; p < 60; ++p) {
    snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*e", p, static_cast<double>(v));
    if (strtof(buf, nullptr) == v) break;
  }
  return buf;
}
inline to_chars_result Put(char* first, char* last, const string& s) {
  if (static_cast<size_t>(last - first) < s.size()) return {last, errc::value_too_large};
  memcpy(first, s.data(), s.size());
  return {first + s.size(), errc()};
}
}  // namespace fh_compat

inline to_chars_result to_chars(char* first, char* last, float v, chars_format fmt) {
  if (fmt == chars_format::fixed) return fh_compat::Put(first, last, fh_compat::Shortest(v, true));
  return fh_compat::Put(first, last, fh_compat::Shortest(v, false));
}

inline to_chars_result to_chars(char* first, char* last, float v) {
  // The shorter of the two forms; fixed on a tie.
  string f = fh_compat::Shortest(v, true), e = fh_compat::Shortest(v, false);
  return fh_compat::Put(first, last, e.size() < f.size() ? e : f);
}

inline from_chars_result from_chars(const char* first, const char* last, float& out) {
  // strtof reads more than from_chars does: leading blanks, '+', hex.
  if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
    return {first, errc::invalid_argument};
  string s(first, last);
  if (s.find_first_of("xX") != string::npos) s.erase(s.find_first_of("xX"));
  char* end = nullptr;
  errno = 0;
  float v = strtof(s.c_str(), &end);
  if (end == s.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - s.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  out = v;
  return {ptr, errc()};
}

}  // namespace std
#endif
