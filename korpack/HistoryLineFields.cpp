#include "HistoryLineFields.h"

#include "ConverterErrors.h"
#include "MyDateTimeUtils.h"
#include "MyTime.h"
#include "TextToInteger.h"

namespace kor {

namespace {

// Removes the next field, up to and including its first space, from the front of `rest`; gives
// an empty field, and leaves `rest` as it is, where no space is left.
std::string_view TakeField(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view field = rest.substr(0, space + 1);
  rest.remove_prefix(space + 1);
  return field;
}

// `text` without the codes 0 to 32 at either end.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

HistoryRecord ParseHistoryLine(std::string_view text) {
  std::string_view rest = text;
  const std::string_view dateField = TakeField(rest);
  const std::string_view timeField = TakeField(rest);
  const std::string_view value1Field = TakeField(rest);
  const std::string_view value2Field = rest;

  HistoryRecord record;
  HistoryField field = HistoryField::Date;
  try {
    record.Date = TextToInteger(ConvertDateText("DD/MM/YYYY", "YYYYMMDD", dateField));
    field = HistoryField::Seconds;
    record.Seconds = TimeTextToSeconds(timeField);
    field = HistoryField::Value1;
    record.Value1 = TextToInteger(Trimmed(value1Field));
    field = HistoryField::Value2;
    record.Value2 = TextToInteger(Trimmed(value2Field));
  } catch (EConvertError& error) {
    // The same error, raised where it was, now naming its field.
    error.SetField(field);
    throw;
  }
  return record;
}

}  // namespace kor
