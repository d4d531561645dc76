// The locale's time settings derived from its time format, its 12-hour format and its
// designators. A format put together from known pieces (an hour directive with its flag and
// modifier, a separator text, the minutes and seconds, a designator before or after) gives the
// settings those pieces stand for, and so does "%r" with that format as the 12-hour format;
// any format at all, with any 12-hour format, gives a separator of at most one byte and the
// designators as they were handed in, whatever literal text stands in front of it.
//
// Input: a byte choosing the pieces, the separator's length and bytes, then the format
// fragment, the AM designator, the PM designator and the 12-hour format, separated by NULs.
#include <string>

#include "FuzzCheck.h"
#include "TimeFormatDerivation.h"

using namespace kor;

namespace {

std::string_view NextPart(std::string_view& rest) {
  const std::size_t nul = rest.find('\0');
  const std::string_view part = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned char choice = data[0];
  const std::size_t separatorLength = std::min<std::size_t>(data[1] % 4, size - 2);
  std::string separator(FuzzText(data + 2, separatorLength));
  for (char& c : separator) {
    if (c == '%') c = 'x';  // literal text only
  }
  std::string_view rest = FuzzText(data + 2 + separatorLength, size - 2 - separatorLength);
  const std::string_view fragment = NextPart(rest);
  const std::string_view am = NextPart(rest);
  const std::string_view pm = NextPart(rest);
  const std::string_view twelveHour = rest;

  // A format of known pieces.
  const char conversion = "HkIl"[choice & 3];
  const std::string_view flag = std::string_view("\0-_0", 4).substr(choice >> 2 & 3, 1);
  const bool designatorBefore = (choice & 16) != 0;
  const std::string designator = (choice & 32) != 0 ? "%P" : "%p";
  const std::string modifier = (choice & 64) != 0 ? "O" : "";
  std::string format = designatorBefore ? designator + " " : std::string();
  format += "%";
  if (flag[0] != '\0') format += flag;
  format += modifier + conversion + separator + "%M" + separator + "%S";
  if (!designatorBefore) format += " " + designator;

  const TimeTextSettings derived = DeriveTimeTextSettings(format, twelveHour, am, pm);
  FUZZ_CHECK(derived.Clock24 == (conversion == 'H' || conversion == 'k'));
  const bool padded = conversion == 'H' || conversion == 'I';
  FUZZ_CHECK(derived.LeadingZero == (flag == "0" || (padded && flag != "-" && flag != "_")));
  FUZZ_CHECK(derived.DesignatorBefore == designatorBefore);
  FUZZ_CHECK(derived.Separator == (separator.size() <= 1 ? separator : std::string(":")));
  FUZZ_CHECK(derived.AmDesignator == am && derived.PmDesignator == pm);
  FUZZ_CHECK(DeriveTimeTextSettings("%r", format, am, pm) == derived);

  // Any format at all.
  const ExactText anyFormat(fragment);
  const ExactText anyTwelveHour(twelveHour);
  const TimeTextSettings any =
      DeriveTimeTextSettings(anyFormat.View(), anyTwelveHour.View(), am, pm);
  FUZZ_CHECK(any.Separator.size() <= 1);
  FUZZ_CHECK(any.AmDesignator == am && any.PmDesignator == pm);
  const std::string prefixed = "at " + std::string(fragment);
  FUZZ_CHECK(DeriveTimeTextSettings(prefixed, twelveHour, am, pm) == any);
  return 0;
}
