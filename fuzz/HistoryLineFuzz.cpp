// Records formatted as lines, under any time settings: each line is the date text, the time
// text, the two values in decimal, single spaces and CR LF, as a reference spells them out,
// whether it is written alone or among others that share its date, hour or minute; it fits the room
// the writer reserves; a Seconds count outside a day is refused with the time encoder's message,
// and the lines before it stand complete, whether the records are written all at once, in
// blocks that keep the cache from one to the next, or one by one, each into a heap block of
// exactly the room promised (so that AddressSanitizer shows a write beyond it); and under a
// 24-hour clock with leading zeros every valid record reads back unchanged from its line.
//
// Input: a byte giving the length of the settings part; the settings part (a byte of flags, a
// separator byte, the lengths and bytes of the two designators); then records of 17 bytes each,
// a byte that may tie the record's date, minute or hour to the record before, and 16 bytes of
// record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "FuzzCheck.h"
#include "HistoryLineFields.h"
#include "HistoryLineText.h"
#include "HistoryLineTextFast.h"
#include "MyTime.h"
#include "StandardLines.h"
#include "Structs.h"

using namespace kor;

namespace {

TimeTextSettings SettingsFrom(std::string_view bytes) {
  TimeTextSettings settings = CLocaleTimeSettings();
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

struct Records {
  std::vector<HistoryRecord> List;
  std::vector<unsigned char> Bytes;
};

Records RecordsFrom(const std::uint8_t* data, std::size_t size) {
  Records records;
  for (std::size_t at = 0; at + 17 <= size; at += 17) {
    HistoryRecord record = DecodeHistoryRecord(data + at + 1);
    const unsigned char tie = data[at];
    if (!records.List.empty()) {
      const HistoryRecord& before = records.List.back();
      if ((tie & 1) != 0) record.Date = before.Date;
      if ((tie & 2) != 0) {
        // The minute of the record before and 0 to 63 seconds into it, or its hour and 0 to
        // 3,847 seconds into it, the next minute or hour among them.
        const int64_t start = (tie & 0x80) == 0 ? before.Seconds - before.Seconds % 60
                                                : before.Seconds - before.Seconds % 3600;
        const int64_t into = (tie & 0x80) == 0 ? (tie >> 2 & 31) + (record.Seconds & 32)
                                               : (tie >> 2 & 31) * 120 + (record.Seconds & 127);
        record.Seconds =
            static_cast<int32_t>(std::clamp<int64_t>(start + into, INT32_MIN, INT32_MAX));
      }
    }
    records.List.push_back(record);
    unsigned char bytes[kHistoryRecordSize];
    EncodeHistoryRecord(record, bytes);
    records.Bytes.insert(records.Bytes.end(), bytes, bytes + kHistoryRecordSize);
  }
  return records;
}

std::string ReferenceLine(const HistoryRecord& record, const TimeTextSettings& settings) {
  return ReferenceDateText(record.Date) + " " + ReferenceTimeText(record.Seconds, settings) + " " +
         std::to_string(record.Value1) + " " + std::to_string(record.Value2) + "\r\n";
}

bool IsDayTime(int32_t seconds) { return seconds >= 0 && seconds <= 86399; }

void CheckOneRecord(const HistoryRecord& record, const TimeTextSettings& settings) {
  const bool dayTime = IsDayTime(record.Seconds);
  const std::size_t room = LongestHistoryLine(settings);
  char* const line = new char[room];
  try {
    const char* end = AppendHistoryLine(line, record, settings);
    FUZZ_CHECK(dayTime);
    const std::string written(line, static_cast<std::size_t>(end - line));
    FUZZ_CHECK(written == ReferenceLine(record, settings));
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
      if (ParseStandardLine(written, fast)) FUZZ_CHECK(fast == record);
    }
  } catch (const EConvertError& error) {
    FUZZ_CHECK(!dayTime);
    FUZZ_CHECK(error.Message() == "Invalid argument to time encode");
  }
  delete[] line;
}

// The room AppendHistoryLines is promised for records [from, from + count): each line, the
// longest line for a refused record (where the writing stops), and the overrun.
std::size_t PromisedRoom(const Records& records, std::size_t from, std::size_t count,
                         const TimeTextSettings& settings) {
  std::size_t room = kHistoryLineOverrun;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!IsDayTime(records.List[i].Seconds)) return room + LongestHistoryLine(settings);
    room += ReferenceLine(records.List[i], settings).size();
  }
  return room;
}

// The records written by AppendHistoryLines in blocks of `block` records (the whole run for 0),
// one cache kept from each block to the next as the conversion keeps it from one read to the
// next, each block into a heap block of exactly its promised room: the lines must be the
// expected ones, and a refused time must end them where `refused` says.
void CheckBlocks(const Records& records, const TimeTextSettings& settings,
                 const std::string& expected, std::size_t refused, std::size_t block) {
  const std::size_t total = records.List.size();
  if (block == 0) block = std::max<std::size_t>(total, 1);
  HistoryLineCache cache(settings);
  std::string lines;
  bool failed = false;
  for (std::size_t from = 0; from < total && !failed; from += block) {
    const std::size_t count = std::min(block, total - from);
    const std::size_t room = PromisedRoom(records, from, count, settings);
    char* const text = new char[room];
    char* out = text;
    try {
      AppendHistoryLines(out, records.Bytes.data() + from * kHistoryRecordSize, count, cache);
      FUZZ_CHECK(refused >= from + count);
    } catch (const EConvertError& error) {
      FUZZ_CHECK(refused >= from && refused < from + count);
      FUZZ_CHECK(error.Message() == "Invalid argument to time encode");
      // The writer says how many records' lines it wrote before the refused one.
      FUZZ_CHECK(error.Record() == refused - from);
      failed = true;
    }
    FUZZ_CHECK(out >= text && static_cast<std::size_t>(out - text) <= room);
    lines.append(text, static_cast<std::size_t>(out - text));
    delete[] text;
  }
  FUZZ_CHECK(failed == (refused < total));
  FUZZ_CHECK(lines == expected);
}

// The lines of many records, written by the fast writer in blocks of several sizes (one record
// a block among them), each into exactly the room it is promised.
void CheckRecordSequence(const Records& records, const TimeTextSettings& settings) {
  std::string expected;
  std::size_t refused = records.List.size();
  for (std::size_t i = 0; i < records.List.size(); ++i) {
    if (!IsDayTime(records.List[i].Seconds)) {
      refused = i;
      break;
    }
    expected += ReferenceLine(records.List[i], settings);
  }
  for (const std::size_t block : {0, 1, 2, 3, 5, 8}) {
    CheckBlocks(records, settings, expected, refused, block);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t settingsLength = std::min<std::size_t>(data[0] % 32, size - 1);
  const TimeTextSettings settings = SettingsFrom(FuzzText(data + 1, settingsLength));
  const Records records = RecordsFrom(data + 1 + settingsLength, size - 1 - settingsLength);
  for (const HistoryRecord& record : records.List) {
    unsigned char bytes[kHistoryRecordSize];
    EncodeHistoryRecord(record, bytes);
    FUZZ_CHECK(DecodeHistoryRecord(bytes) == record);
    CheckOneRecord(record, settings);
  }
  CheckRecordSequence(records, settings);
  return 0;
}
