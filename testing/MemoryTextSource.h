// A text source for tests: hands out a text held in memory, at most `step` bytes per read, so
// that line ends, CR LF pairs and Ctrl-Z fall on every side of a buffer boundary.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "TextLineReader.h"

namespace kor {

// What a source that refuses its data at the end of the input raises.
struct InputRefused {};

class MemoryTextSource final : public TextSource {
 public:
  MemoryTextSource(std::string_view text, std::size_t step, bool refuseAtEnd = false)
      : Text(text), Step(step), RefuseAtEnd(refuseAtEnd) {}

  void InputEnded() override {
    ++EndsTold;
    if (RefuseAtEnd) throw InputRefused{};
  }

  // How often the reader told of the end of the input.
  int EndsTold = 0;

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, Step, Text.size() - Position});
    if (count == 0) return 0;
    std::memcpy(buffer, Text.data() + Position, count);
    Position += count;
    return count;
  }

 private:
  std::string_view Text;
  std::size_t Step;
  bool RefuseAtEnd;
  std::size_t Position = 0;
};

}  // namespace kor
