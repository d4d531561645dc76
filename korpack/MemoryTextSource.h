// A text source for tests: hands out a text held in memory, at most `Step` bytes per read, so
// that line ends, CR LF pairs and Ctrl-Z fall on every side of a buffer boundary.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

struct MemoryTextSource {
  std::string_view Text;
  std::size_t Step;
  std::size_t Position = 0;
};

// A TextSource (TextLineReader.h) over a MemoryTextSource given as the context.
inline std::size_t ReadMemoryText(void* context, char* buffer, std::size_t size) {
  auto& source = *static_cast<MemoryTextSource*>(context);
  const std::size_t count = std::min({size, source.Step, source.Text.size() - source.Position});
  if (count == 0) return 0;
  std::memcpy(buffer, source.Text.data() + source.Position, count);
  source.Position += count;
  return count;
}
