#include "ArgumentRule.h"

#include <utility>

namespace kor {

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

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

std::vector<std::string> ArgumentsOf(const CommandLine& commandLine) {
  std::vector<std::string> arguments;
  if (commandLine.WholeLine) {
    arguments = SplitCommandLine(commandLine.Line, commandLine.IsLeadByte);
    // The first word is the program's own name.
    if (!arguments.empty()) arguments.erase(arguments.begin());
  } else {
    // The shell has split the line already; an empty word gives no argument.
    for (const std::string& word : commandLine.Words) {
      if (!word.empty()) arguments.push_back(word);
    }
  }
  return arguments;
}

void SetCommandLineArguments(std::vector<std::string> arguments) {
  Arguments() = std::move(arguments);
}

int ArgumentCount() { return static_cast<int>(Arguments().size()); }

std::string ArgumentAt(int n) {
  const std::vector<std::string>& arguments = Arguments();
  if (n < 1 || static_cast<std::size_t>(n) > arguments.size()) return {};
  return arguments[static_cast<std::size_t>(n) - 1];
}

}  // namespace kor
