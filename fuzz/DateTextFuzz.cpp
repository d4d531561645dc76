// The date texts both ways. DateNumberToText of any number is the last two characters of its
// decimal text, "/", characters 5-6, "/", the first four, and stays within the room the
// writer reserves; ConvertDateText copies the characters of each layout pair by position, reads
// nothing past the text it is given, and gives the empty text for a short text or another
// pair; and an eight-digit date comes back through the reading side.
//
// Input: 4 bytes of date number, then a byte choosing the layout names, then the date text.
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "MyDateTimeUtils.h"
#include "TextToInteger.h"

using namespace kor;

namespace {

std::string ReferenceDateText(int32_t date) {
  const std::string digits = std::to_string(date);
  const std::size_t length = digits.size();
  return digits.substr(length >= 2 ? length - 2 : 0) + "/" +
         (length > 4 ? digits.substr(4, 2) : std::string()) + "/" + digits.substr(0, 4);
}

struct LayoutPair {
  std::string_view Source;
  std::string_view Target;
  // 1-based positions of the source copied into the result, 0 for a "/".
  int Positions[10];
  std::size_t Count;
};

constexpr LayoutPair kPairs[] = {
    {"MM/DD/YYYY", "DD/MM/YYYY", {4, 5, 0, 1, 2, 0, 7, 8, 9, 10}, 10},
    {"YYYYMMDD", "DD/MM/YYYY", {7, 8, 0, 5, 6, 0, 1, 2, 3, 4}, 10},
    {"DD/MM/YYYY", "YYYYMMDD", {7, 8, 9, 10, 4, 5, 1, 2}, 8},
};

constexpr std::string_view kNames[] = {"DD/MM/YYYY", "MM/DD/YYYY",  "YYYYMMDD",
                                       "dd/mm/yyyy", "DD/MM/YYYY ", ""};

std::string ReferenceRearranged(std::string_view source, std::string_view target,
                                std::string_view text) {
  for (const LayoutPair& pair : kPairs) {
    if (pair.Source != source || pair.Target != target) continue;
    if (text.size() < pair.Source.size()) return {};
    std::string result;
    for (std::size_t i = 0; i < pair.Count; ++i) {
      const int position = pair.Positions[i];
      result += position == 0 ? '/' : text[static_cast<std::size_t>(position - 1)];
    }
    return result;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  int32_t date = 0;
  std::memcpy(&date, data, 4);

  const std::string expected = ReferenceDateText(date);
  FUZZ_CHECK(DateNumberToText(date) == expected);
  char* const room = new char[10];
  const char* end = AppendDateText(room, date);
  FUZZ_CHECK(std::string_view(room, static_cast<std::size_t>(end - room)) == expected);
  delete[] room;

  if (date >= 10000000 && date <= 99999999) {
    // The reading side takes the written text back to the same number, and the YYYYMMDD
    // digits rearranged give the same text as the writer.
    FUZZ_CHECK(TextToInteger(ConvertDateText("DD/MM/YYYY", "YYYYMMDD", expected + " ")) == date);
    FUZZ_CHECK(ConvertDateText("YYYYMMDD", "DD/MM/YYYY", std::to_string(date)) == expected);
  }

  if (size < 5) return 0;
  const std::size_t choice = data[4];
  const std::string_view source = kNames[choice % 6];
  const std::string_view target = kNames[choice / 6 % 6];
  const ExactText text(FuzzText(data + 5, size - 5));
  FUZZ_CHECK(ConvertDateText(source, target, text.View()) ==
             ReferenceRearranged(source, target, text.View()));
  for (const LayoutPair& pair : kPairs) {
    const std::string result = ConvertDateText(pair.Source, pair.Target, text.View());
    FUZZ_CHECK(result == ReferenceRearranged(pair.Source, pair.Target, text.View()));
    FUZZ_CHECK(result.empty() || result.size() == pair.Target.size());
  }
  return 0;
}
