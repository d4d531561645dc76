#include "HistoryLineFields.h"

#include <cstdint>

#include "IntegerText.h"
#include "MyDateTimeUtils.h"
#include "MyTime.h"

namespace {

// Removes the next field, up to and including its first space, from the front of `rest`.
std::string_view TakeField(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view field = rest.substr(0, space + 1);
  rest.remove_prefix(space + 1);
  return field;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline uint32_t DigitAt(const char* p) { return static_cast<uint32_t>(p[0] - '0'); }

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline uint32_t TwoDigits(const char* p) { return DigitAt(p) * 10 + DigitAt(p + 1); }

// Reads an optional minus sign and one to nine digits from `p`; false for anything else.
inline bool ReadShortValue(const char*& p, const char* end, int32_t& value) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* start = p;
  uint32_t magnitude = 0;
  while (p < end && IsDigit(*p)) {
    magnitude = magnitude * 10 + DigitAt(p);
    ++p;
  }
  const auto digits = p - start;
  if (digits < 1 || digits > 9) return false;
  value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

}  // namespace

HistoryRecord ParseHistoryLine(std::string_view text) {
  std::string_view rest = text;
  const std::string_view dateField = TakeField(rest);
  const std::string_view timeField = TakeField(rest);
  const std::string_view value1Field = TakeField(rest);
  const std::string_view value2Field = rest;

  HistoryRecord record;
  record.Date = TextToInteger(ConvertDateText("DD/MM/YYYY", "YYYYMMDD", dateField));
  record.Seconds = TimeTextToSeconds(timeField);
  record.Value1 = TextToInteger(Trimmed(value1Field));
  record.Value2 = TextToInteger(Trimmed(value2Field));
  return record;
}

bool ParseStandardHistoryLine(std::string_view raw, HistoryRecord& record) {
  if (raw.size() < 23) return false;
  const char* p = raw.data();
  const char* end = p + raw.size();
  if (end[-1] == '\r') --end;
  // DD/MM/YYYY HH:MM:SS and the space after it.
  if (!(IsDigit(p[0]) && IsDigit(p[1]) && p[2] == '/' && IsDigit(p[3]) && IsDigit(p[4]) &&
        p[5] == '/' && IsDigit(p[6]) && IsDigit(p[7]) && IsDigit(p[8]) && IsDigit(p[9]) &&
        p[10] == ' ' && IsDigit(p[11]) && IsDigit(p[12]) && p[13] == ':' && IsDigit(p[14]) &&
        IsDigit(p[15]) && p[16] == ':' && IsDigit(p[17]) && IsDigit(p[18]) && p[19] == ' ')) {
    return false;
  }
  const uint32_t year = TwoDigits(p + 6) * 100 + TwoDigits(p + 8);
  const uint32_t date = year * 10000 + TwoDigits(p + 3) * 100 + TwoDigits(p);
  const uint32_t seconds = TwoDigits(p + 11) * 3600 + TwoDigits(p + 14) * 60 + TwoDigits(p + 17);
  p += 20;
  int32_t value1 = 0;
  int32_t value2 = 0;
  if (!ReadShortValue(p, end, value1) || p >= end || *p != ' ') return false;
  ++p;
  if (!ReadShortValue(p, end, value2) || p != end) return false;
  record.Date = static_cast<int32_t>(date);
  record.Seconds = static_cast<int32_t>(seconds);
  record.Value1 = value1;
  record.Value2 = value2;
  return true;
}
