#pragma once
// The randomised tests' seeds and case counts. Each has a fixed default, so that every run
// checks the same cases, and an environment variable that replays another run or widens one.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tarvex::testing {

// The value of the environment variable `name` (decimal, or hexadecimal after 0x), or
// `fallback` when it is unset or empty. A value that is not a whole number of T's range fails
// the test that asked, and the fallback is used.
template <typename T>
T FromEnvironment(const char* name, T fallback) {
  static_assert(std::numeric_limits<T>::is_integer);
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
  // strtoull itself would take blanks and a sign before the digits.
  const auto first = static_cast<unsigned char>(*digits);
  const bool whole = hex ? std::isxdigit(first) != 0 : std::isdigit(first) != 0;
  if (!whole || *end != '\0' || errno == ERANGE ||
      value > static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
    ADD_FAILURE() << name << "=" << text << " is not a whole number from 0 to "
                  << +std::numeric_limits<T>::max() << "; the run uses " << +fallback;
    return fallback;
  }
  return static_cast<T>(value);
}

}  // namespace tarvex::testing
