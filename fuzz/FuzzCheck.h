// Property checks of the fuzz targets. A failed check names itself and stops the process, so
// that the fuzzer keeps the input that showed it and the replay of a corpus fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MyTime.h"

namespace kor {

[[noreturn]] inline void FuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))

// The bytes a target was handed, as text.
inline std::string_view FuzzText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A copy of `text` in a heap block of exactly its length, without a terminator, so that the
// address sanitizer catches any read past the end of the text.
struct ExactText {
  explicit ExactText(std::string_view text)
      : Bytes(text.empty() ? nullptr : new char[text.size()]), Size(text.size()) {
    if (Size != 0) text.copy(Bytes, Size);
  }
  ExactText(const ExactText&) = delete;
  ExactText& operator=(const ExactText&) = delete;
  ~ExactText() { delete[] Bytes; }

  std::string_view View() const { return std::string_view(Bytes, Size); }

  char* Bytes;
  std::size_t Size;
};

// The message of a text that the integer text conversion refuses, spelled out here rather than
// taken from the code under test.
inline std::string ExpectedNotAnInteger(std::string_view text) {
  std::string message = "'";
  message.append(text).append("' is not a valid integer value");
  return message;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The time settings of the C locale: 24-hour clock, leading zero, ":" and AM/PM, under which
// written lines read back.
inline TimeTextSettings CLocaleTimeSettings() {
  TimeTextSettings settings;
  settings.LeadingZero = true;
  settings.Clock24 = true;
  settings.Separator = ":";
  settings.AmDesignator = "AM";
  settings.PmDesignator = "PM";
  return settings;
}

}  // namespace kor
