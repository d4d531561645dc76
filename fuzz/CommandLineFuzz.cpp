// The argument rule over any command-line text, with and without a double-byte code page:
// SplitCommandLine gives what a step-by-step reading of the rule gives; no argument is empty;
// without two-byte characters no argument holds a double quote, a line without quotes splits
// at the blanks and control characters, and the arguments written back in quotes split into
// the same arguments again. The line ends at its first NUL, as a command line does.
#include <string>
#include <vector>

#include "ArgumentRule.h"
#include "FuzzCheck.h"

using namespace kor;

namespace {

using Arguments = std::vector<std::string>;

// First bytes of two-byte characters in a Japanese double-byte code page.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// The line as characters of one or two bytes, up to its first NUL.
std::vector<std::string> Characters(std::string_view line, bool (*isLeadByte)(unsigned char)) {
  line = line.substr(0, line.find('\0'));
  std::vector<std::string> characters;
  for (std::size_t pos = 0; pos < line.size();) {
    const std::size_t length = isLeadByte != nullptr &&
                                       isLeadByte(static_cast<unsigned char>(line[pos])) &&
                                       pos + 1 < line.size()
                                   ? 2
                                   : 1;
    characters.emplace_back(line.substr(pos, length));
    pos += length;
  }
  return characters;
}

bool IsBlankOrControl(const std::string& character) {
  const auto code = static_cast<unsigned char>(character[0]);
  return character.size() == 1 && code >= 1 && code <= 32;
}

bool IsQuote(const std::string& character) { return character == "\""; }

Arguments ReferenceArguments(std::string_view line, bool (*isLeadByte)(unsigned char)) {
  const std::vector<std::string> characters = Characters(line, isLeadByte);
  const std::size_t count = characters.size();
  Arguments arguments;
  std::size_t at = 0;
  for (;;) {
    // Step 1: blanks and control characters, and pairs of double quotes, are skipped.
    for (;;) {
      while (at < count && IsBlankOrControl(characters[at])) ++at;
      if (at + 1 < count && IsQuote(characters[at]) && IsQuote(characters[at + 1])) {
        at += 2;
      } else {
        break;
      }
    }
    // Steps 3 and 4: the argument runs until a blank or control character outside quotes.
    std::string argument;
    bool quoted = false;
    for (; at < count; ++at) {
      const std::string& character = characters[at];
      if (IsQuote(character)) {
        quoted = !quoted;
      } else if (!quoted && IsBlankOrControl(character)) {
        break;
      } else {
        argument += character;
      }
    }
    // Step 2, and the end of the walk: an empty argument.
    if (argument.empty()) return arguments;
    arguments.push_back(argument);
  }
}

Arguments SplitAtBlanks(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  Arguments words;
  std::string word;
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= 32) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ExactText line(FuzzText(data, size));

  const Arguments plain = SplitCommandLine(line.View());
  FUZZ_CHECK(plain == ReferenceArguments(line.View(), nullptr));
  for (const std::string& argument : plain) {
    FUZZ_CHECK(!argument.empty());
    FUZZ_CHECK(argument.find('"') == std::string::npos);
    FUZZ_CHECK(argument.find('\0') == std::string::npos);
  }
  if (line.View().find('"') == std::string_view::npos)
    FUZZ_CHECK(plain == SplitAtBlanks(line.View()));

  std::string quoted;
  for (const std::string& argument : plain) quoted += " \"" + argument + "\"";
  FUZZ_CHECK(SplitCommandLine(quoted) == plain);

  const Arguments doubleByte = SplitCommandLine(line.View(), IsLeadByte);
  FUZZ_CHECK(doubleByte == ReferenceArguments(line.View(), IsLeadByte));
  for (const std::string& argument : doubleByte) {
    FUZZ_CHECK(!argument.empty());
    FUZZ_CHECK(argument.find('\0') == std::string::npos);
  }
  return 0;
}
