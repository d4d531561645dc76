// History text in, records or the exact error out. The bytes are fed to TextLineSplitter in
// several block sizes, which must all give the lines a plain reading of the rules gives; the
// conversion of all lines (ConvertHistoryLines, which reads standard lines straight from the
// read buffer) gives, for every read size and record block size, the records of the lines
// before the first failing line and that line's message; each line goes through the fast
// reader of standard lines and the field rules, which must agree with each other and with a
// reference of the field rules (the record, or the message naming the first field that
// fails); every parser of short standard lines agrees with the portable one; a line exactly as
// kordump writes it is what its record is written back as, and every valid record read comes back
// unchanged through its written line. The in-memory parser, fed the bytes in pieces of sizes drawn
// from the bytes themselves, gives the same records and message, and the failing line's number.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ConverterErrors.h"
#include "FuzzCheck.h"
#include "HistoryLineConversion.h"
#include "HistoryLineFields.h"
#include "HistoryLineText.h"
#include "HistoryTextParser.h"
#include "MemoryTextSource.h"
#include "StandardLines.h"
#include "StandardLinesParsers.h"
#include "TextLineSplitter.h"
#include "TextToInteger.h"

using namespace kor;

namespace {

using Lines = std::vector<std::string>;

// The raw lines (carriage returns still in them) as the reader gives them.
Lines ReadRawLines(std::string_view data, std::size_t step, std::size_t capacity) {
  MemoryTextSource source(data, step);
  TextLineSplitter reader(capacity);
  Lines lines;
  std::string_view raw;
  int endsTold = 0;
  for (TextLineStep taken; (taken = ReadRawLineFrom(source, reader, raw)) != TextLineStep::Ended;) {
    if (taken == TextLineStep::InputEnded) {
      ++endsTold;
    } else {
      lines.emplace_back(raw);
    }
  }
  // The end of the input is told once, before the line it closes.
  FUZZ_CHECK(endsTold == 1);
  return lines;
}

// The reading rules applied to the whole text at once: nothing from the first Ctrl-Z on, a
// line at every line feed, no further line after a final line feed, carriage returns dropped.
Lines ReferenceLines(std::string_view data) {
  data = data.substr(0, data.find('\x1a'));
  Lines lines;
  std::string line;
  for (const char c : data) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!data.empty() && data.back() != '\n') lines.push_back(line);
  return lines;
}

struct Outcome {
  bool Converted = false;
  HistoryRecord Record;
  std::string Message;
};

std::string_view TrimmedOfBlanks(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The field rules spelled out: fields 1 to 3 end at (and keep) their first space, field 4 is
// the rest; the texts handed to the integer conversion, in the order they are read.
Outcome ReferenceFields(std::string_view line) {
  std::string_view fields[4];
  std::size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t space = line.find(' ', start);
    if (space != std::string_view::npos) {
      fields[k] = line.substr(start, space + 1 - start);
      start = space + 1;
    }
  }
  fields[3] = line.substr(start);

  const std::string_view date = fields[0];
  const std::string dateText = date.size() < 10 ? std::string()
                                                : std::string(date.substr(6, 4)) +
                                                      std::string(date.substr(3, 2)) +
                                                      std::string(date.substr(0, 2));
  const auto timePart = [&](std::size_t at) {
    return at < fields[1].size() ? fields[1].substr(at, 2) : std::string_view();
  };
  const std::string pieces[6] = {dateText,
                                 std::string(timePart(0)),
                                 std::string(timePart(3)),
                                 std::string(timePart(6)),
                                 std::string(TrimmedOfBlanks(fields[2])),
                                 std::string(TrimmedOfBlanks(fields[3]))};
  int32_t values[6] = {};
  Outcome outcome;
  for (int k = 0; k < 6; ++k) {
    if (!TryTextToInteger(pieces[k], values[k])) {
      outcome.Message = ExpectedNotAnInteger(pieces[k]);
      return outcome;
    }
  }
  outcome.Converted = true;
  outcome.Record = {values[0], values[1] * 3600 + values[2] * 60 + values[3], values[4], values[5]};
  return outcome;
}

Outcome FieldRules(std::string_view text) {
  Outcome outcome;
  try {
    const ExactText exact(text);
    outcome.Record = ParseHistoryLine(exact.View());
    outcome.Converted = true;
  } catch (const EConvertError& error) {
    outcome.Message = error.Message();
  }
  return outcome;
}

std::string WrittenLine(const HistoryRecord& record) {
  const TimeTextSettings settings = CLocaleTimeSettings();
  std::string line(LongestHistoryLine(settings), '\0');
  line.resize(
      static_cast<std::size_t>(AppendHistoryLine(line.data(), record, settings) - line.data()));
  return line;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

int Number(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The decimal text of a 32-bit value as the writer gives it: no sign but "-", no leading zero.
bool IsValueAsWritten(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 10 || !Digits(digits, 0, digits.size())) return false;
  if (digits.front() == '0') return digits.size() == 1 && !negative;
  const long long magnitude = std::stoll(std::string(digits));
  return negative ? magnitude <= 2147483648LL : magnitude <= 2147483647LL;
}

// A line exactly as kordump writes a valid record under a 24-hour clock with leading zeros.
bool IsLineAsWritten(std::string_view line) {
  if (line.size() < 23) return false;
  if (!(Digits(line, 0, 2) && line[2] == '/' && Digits(line, 3, 2) && line[5] == '/' &&
        Digits(line, 6, 4) && line[6] != '0' && line[10] == ' ' && Digits(line, 11, 2) &&
        line[13] == ':' && Digits(line, 14, 2) && line[16] == ':' && Digits(line, 17, 2) &&
        line[19] == ' ')) {
    return false;
  }
  if (Number(line, 11, 2) > 23 || Number(line, 14, 2) > 59 || Number(line, 17, 2) > 59) {
    return false;
  }
  const std::string_view values = line.substr(20);
  const std::size_t space = values.find(' ');
  return space != std::string_view::npos && IsValueAsWritten(values.substr(0, space)) &&
         IsValueAsWritten(values.substr(space + 1));
}

bool IsValidRecord(const HistoryRecord& record) {
  return record.Date >= 10000000 && record.Date <= 99999999 && record.Seconds >= 0 &&
         record.Seconds <= 86399;
}

void CheckLine(const std::string& raw) {
  std::string storage;
  const std::string text(LineText(raw, storage));
  FUZZ_CHECK(text.find('\r') == std::string::npos);

  const Outcome expected = ReferenceFields(text);
  const Outcome rules = FieldRules(text);
  FUZZ_CHECK(rules.Converted == expected.Converted);
  if (expected.Converted) {
    FUZZ_CHECK(rules.Record == expected.Record);
  } else {
    FUZZ_CHECK(rules.Message == expected.Message);
  }

  HistoryRecord fast;
  const ExactText exactRaw(raw);
  if (ParseStandardLine(exactRaw.View(), fast)) {
    FUZZ_CHECK(expected.Converted && fast == expected.Record);
  }

  if (!expected.Converted) return;
  if (IsLineAsWritten(text)) FUZZ_CHECK(WrittenLine(expected.Record) == text + "\r\n");
  if (IsValidRecord(expected.Record)) {
    const std::string written = WrittenLine(expected.Record);
    FUZZ_CHECK(written.ends_with("\r\n"));
    const std::string back(written, 0, written.size() - 2);
    FUZZ_CHECK(FieldRules(back).Record == expected.Record);
    HistoryRecord again;
    if (ParseStandardLine(written, again)) FUZZ_CHECK(again == expected.Record);
  }
}

TextConversion ReferenceConversion(const Lines& lines) {
  TextConversion conversion;
  for (const std::string& line : lines) {
    const Outcome outcome = ReferenceFields(line);
    if (!outcome.Converted) {
      conversion.Failed = true;
      conversion.Message = outcome.Message;
      break;
    }
    conversion.Records.push_back(outcome.Record);
  }
  return conversion;
}

// The in-memory parser fed `data` in pieces whose sizes follow the bytes of `data`, in blocks
// of `blockRecords` records; the failing line's number must follow the records before it.
TextConversion ReadInMemory(std::string_view data, std::size_t blockRecords) {
  HistoryTextParser reader(blockRecords);
  TextConversion conversion;
  const auto take = [&] {
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
      FUZZ_CHECK(block.size() <= blockRecords);
      conversion.Records.insert(conversion.Records.end(), block.begin(), block.end());
    }
  };
  try {
    std::size_t turn = 0;
    for (std::size_t at = 0; at < data.size();) {
      const auto drawn = static_cast<unsigned char>(data[turn % data.size()]);
      const std::size_t piece = 1 + drawn % 64 * (turn % 3 + 1);
      ++turn;
      // Each piece in a copy of its own, gone once the reader has given an empty block.
      const std::string bytes(data.substr(at, piece));
      reader.Feed(bytes);
      take();
      at += bytes.size();
    }
    reader.Finish();
    take();
    FUZZ_CHECK(reader.Ended());
  } catch (const EConvertError& error) {
    conversion.Failed = true;
    conversion.Message = error.Message();
    FUZZ_CHECK(error.Line() && *error.Line() == conversion.Records.size() + 1);
    FUZZ_CHECK(error.Field().has_value());
  }
  FUZZ_CHECK(reader.RecordsRead() == conversion.Records.size());
  return conversion;
}

}  // namespace

// Every parser of short standard lines that this machine runs stops at the same line as the
// portable one with the same records, whatever room the block has.
void CheckShortStandardLinesParsers(std::string_view bytes) {
  if (bytes.size() < kStandardLineReach) return;
  const ExactText text(bytes);
  const char* const last = text.Bytes + text.Size - kStandardLineReach;
  for (const std::size_t room : {1, 5, 4096}) {
    std::vector<unsigned char> portable(room * kHistoryRecordSize);
    std::size_t portableCount = 0;
    const char* portableEnd =
        ParseShortStandardLinesPortable(text.Bytes, last, portable.data(), room, portableCount);
    for (const ShortStandardLinesParser& reader : ShortStandardLinesParsers()) {
      std::vector<unsigned char> records(room * kHistoryRecordSize);
      std::size_t count = 0;
      FUZZ_CHECK(reader.Parse(text.Bytes, last, records.data(), room, count) == portableEnd);
      FUZZ_CHECK(count == portableCount);
      FUZZ_CHECK(std::memcmp(records.data(), portable.data(), count * kHistoryRecordSize) == 0);
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = FuzzText(data, size);
  const Lines expected = ReferenceLines(bytes);

  // Blocks of every size, and buffers far smaller than a line, give the same lines.
  struct Reading {
    std::size_t Step;
    std::size_t Capacity;
  };
  const Reading readings[] = {{1, 2}, {3, 7}, {size + 1, 16}, {size + 1, 1 << 16}};
  Lines raw;
  for (const Reading& reading : readings) {
    const Lines lines = ReadRawLines(bytes, reading.Step, reading.Capacity);
    if (&reading == readings) raw = lines;
    FUZZ_CHECK(lines == raw);
  }
  FUZZ_CHECK(raw.size() == expected.size());
  std::string storage;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    FUZZ_CHECK(raw[i].find('\n') == std::string::npos);
    FUZZ_CHECK(std::string(LineText(raw[i], storage)) == expected[i]);
  }

  for (const std::string& line : raw) CheckLine(line);
  CheckShortStandardLinesParsers(bytes);

  const TextConversion expectedConversion = ReferenceConversion(expected);
  const Reading conversions[] = {{1, 2}, {7, 64}, {13, 100}, {size + 1, 1 << 16}};
  for (const Reading& reading : conversions) {
    for (const std::size_t blockCapacity : {1, 3, 4096}) {
      FUZZ_CHECK(ConvertTextInPieces(bytes, reading.Step, reading.Capacity, blockCapacity) ==
                 expectedConversion);
    }
  }
  for (const std::size_t blockRecords : {1, 4096}) {
    FUZZ_CHECK(ReadInMemory(bytes, blockRecords) == expectedConversion);
  }
  return 0;
}
