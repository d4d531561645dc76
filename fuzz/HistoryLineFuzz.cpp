// One record formatted as a line, under any time settings: the line is the date text, the
// time text, the two values in decimal, single spaces and CR LF, as a reference spells them
// out; it fits the room the writer reserves; a Seconds count outside a day is refused with
// the time encoder's message; and under a 24-hour clock with leading zeros every valid record
// reads back unchanged from its line.
//
// Input: 16 bytes of record, then optionally a byte of flags, a separator byte, and the
// lengths and bytes of the two designators.
#include <cmath>
#include <cstring>
#include <string>

#include "ConverterErrors.h"
#include "FuzzCheck.h"
#include "HistoryLineFields.h"
#include "HistoryLineText.h"
#include "MyTime.h"
#include "Structs.h"

namespace {

TimeTextSettings SettingsFrom(std::string_view bytes) {
  TimeTextSettings settings;
  settings.LeadingZero = true;
  settings.Clock24 = true;
  settings.Separator = ":";
  settings.AmDesignator = "AM";
  settings.PmDesignator = "PM";
  if (bytes.empty()) return settings;
  const auto flags = static_cast<unsigned char>(bytes[0]);
  settings.LeadingZero = (flags & 1) != 0;
  settings.Clock24 = (flags & 2) != 0;
  settings.DesignatorBefore = (flags & 4) != 0;
  switch (flags >> 3 & 3) {
    case 0:
      settings.Separator = ":";
      break;
    case 1:
      settings.Separator = "";
      break;
    default:
      settings.Separator = bytes.size() > 1 ? bytes.substr(1, 1) : ".";
  }
  std::string_view rest = bytes.size() > 2 ? bytes.substr(2) : std::string_view();
  const auto take = [&rest]() {
    if (rest.empty()) return std::string();
    const std::size_t length = static_cast<unsigned char>(rest[0]) % 16;
    std::string text(rest.substr(1, length));
    rest.remove_prefix(std::min(rest.size(), length + 1));
    return text;
  };
  settings.AmDesignator = take();
  settings.PmDesignator = take();
  return settings;
}

std::string ReferenceDateText(int32_t date) {
  const std::string digits = std::to_string(date);
  const std::size_t length = digits.size();
  return digits.substr(length >= 2 ? length - 2 : 0) + "/" +
         (length > 4 ? digits.substr(4, 2) : std::string()) + "/" + digits.substr(0, 4);
}

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string ReferenceTimeText(int32_t seconds, const TimeTextSettings& settings) {
  const int hour = seconds / 3600;
  const int minute = seconds % 3600 / 60;
  const int second = seconds % 60;
  int shown = hour;
  if (!settings.Clock24) shown = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  std::string text = settings.LeadingZero || shown >= 10 ? TwoDigits(shown) : std::to_string(shown);
  text += settings.Separator + TwoDigits(minute) + settings.Separator + TwoDigits(second);
  if (!settings.Clock24) {
    const std::string& designator = hour < 12 ? settings.AmDesignator : settings.PmDesignator;
    text = settings.DesignatorBefore ? designator + " " + text : text + " " + designator;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHistoryRecordSize) return 0;
  const HistoryRecord record = DecodeHistoryRecord(data);
  const TimeTextSettings settings =
      SettingsFrom(FuzzText(data + kHistoryRecordSize, size - kHistoryRecordSize));

  unsigned char bytes[kHistoryRecordSize];
  EncodeHistoryRecord(record, bytes);
  FUZZ_CHECK(std::memcmp(bytes, data, kHistoryRecordSize) == 0);

  const bool dayTime = record.Seconds >= 0 && record.Seconds <= 86399;
  const std::size_t room = LongestHistoryLine(settings);
  char* const line = new char[room];
  try {
    const char* end = FormatHistoryLine(line, record, settings);
    FUZZ_CHECK(dayTime);
    const std::string written(line, static_cast<std::size_t>(end - line));
    const std::string expected =
        ReferenceDateText(record.Date) + " " + ReferenceTimeText(record.Seconds, settings) + " " +
        std::to_string(record.Value1) + " " + std::to_string(record.Value2) + "\r\n";
    FUZZ_CHECK(written == expected);
    FUZZ_CHECK(written.size() <= room);
    FUZZ_CHECK(SecondsToTimeText(record.Seconds, settings) ==
               ReferenceTimeText(record.Seconds, settings));
    FUZZ_CHECK(std::lround(SecondsToTime(record.Seconds) * 86400.0) == record.Seconds);

    const bool readsBack = settings.Clock24 && settings.LeadingZero &&
                           settings.Separator.size() == 1 && settings.Separator != " " &&
                           record.Date >= 10000000 && record.Date <= 99999999;
    if (readsBack) {
      const std::string text(written, 0, written.size() - 2);
      FUZZ_CHECK(ParseHistoryLine(text) == record);
      HistoryRecord fast;
      if (ParseStandardHistoryLine(written, fast)) FUZZ_CHECK(fast == record);
    }
  } catch (const EConvertError& error) {
    FUZZ_CHECK(!dayTime);
    FUZZ_CHECK(error.Message() == "Invalid argument to time encode");
  }
  delete[] line;
  return 0;
}
