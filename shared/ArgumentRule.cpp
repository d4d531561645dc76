#include "ArgumentRule.h"

#include "Platform.h"

namespace kor {

std::vector<std::string> SplitCommandLine(std::string_view line,
                                          bool (*isLeadByte)(unsigned char)) {
  std::vector<std::string> arguments;
  std::size_t pos = 0;
  const std::size_t end = line.size();
  auto code = [&](std::size_t at) { return static_cast<unsigned char>(line[at]); };
  for (;;) {
    for (;;) {
      while (pos < end && code(pos) >= 1 && code(pos) <= 32) ++pos;
      if (pos + 1 < end && line[pos] == '"' && line[pos + 1] == '"') {
        pos += 2;
        continue;
      }
      break;
    }
    std::string argument;
    // Adds the character at pos, both bytes of a two-byte character. A NUL ends the line even
    // after a lead byte, as the end of a command line does.
    auto take = [&]() {
      if (isLeadByte != nullptr && isLeadByte(code(pos)) && pos + 1 < end && code(pos + 1) != 0) {
        argument += line[pos++];
      }
      argument += line[pos++];
    };
    while (pos < end && code(pos) > 32) {
      if (line[pos] == '"') {
        ++pos;
        while (pos < end && line[pos] != '"' && code(pos) != 0) take();
        if (pos < end && line[pos] == '"') ++pos;
      } else {
        take();
      }
    }
    if (argument.empty()) break;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

int ArgumentCount() { return static_cast<int>(CommandLineArguments().size()); }

std::string ArgumentAt(int n) {
  const std::vector<std::string>& arguments = CommandLineArguments();
  if (n < 1 || static_cast<std::size_t>(n) > arguments.size()) return {};
  return arguments[static_cast<std::size_t>(n) - 1];
}

}  // namespace kor
