// The fast writing of many lines against the plain writer of one: runs of records of every kind
// the fast writer treats apart, under settings of fixed-width times and of others, written as a
// whole, in blocks that carry the cache from one to the next, and line by line, each into
// room of exactly what is promised, so that a write beyond it shows (under AddressSanitizer
// in the heap block of that size, and everywhere in the guard after a copy of it).
#include "HistoryLineTextFast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryLineText.h"
#include "MyTime.h"
#include "Structs.h"

namespace kor {

namespace {

// What the plain writer makes of the records: the lines up to the first refused one, and
// which one that is.
struct Expected {
  std::string Lines;
  std::optional<std::size_t> Refused;
};

Expected PlainLines(const std::vector<HistoryRecord>& records, const TimeTextSettings& settings) {
  Expected expected;
  std::string line(LongestHistoryLine(settings), '\0');
  for (std::size_t i = 0; i < records.size(); ++i) {
    try {
      char* end = AppendHistoryLine(line.data(), records[i], settings);
      expected.Lines.append(line.data(), end);
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), kInvalidTimeEncodeMessage);
      expected.Refused = i;
      break;
    }
  }
  return expected;
}

std::vector<unsigned char> BytesOf(const std::vector<HistoryRecord>& records) {
  std::vector<unsigned char> bytes(records.size() * kHistoryRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EncodeHistoryRecord(records[i], bytes.data() + i * kHistoryRecordSize);
  }
  return bytes;
}

// The room the fast writer is promised for `records`: each line the plain writer writes, the
// longest line for one it refuses, and the overrun.
std::size_t PromisedRoom(const std::vector<HistoryRecord>& records, std::size_t from,
                         std::size_t count, const TimeTextSettings& settings) {
  std::size_t room = kHistoryLineOverrun;
  std::string line(LongestHistoryLine(settings), '\0');
  for (std::size_t i = from; i < from + count; ++i) {
    try {
      room += static_cast<std::size_t>(AppendHistoryLine(line.data(), records[i], settings) -
                                       line.data());
    } catch (const EConvertError&) {
      return room + line.size();
    }
  }
  return room;
}

// What AppendHistoryLines gave for some records: the lines before `out`, and the index of the
// record whose time it refused, as its error tells it.
struct Written {
  std::string Lines;
  std::optional<std::size_t> Refused;
};

Written WriteLines(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t count,
                   HistoryLineCache& cache, char* room) {
  Written written;
  char* out = room;
  try {
    AppendHistoryLines(out, bytes.data() + from * kHistoryRecordSize, count, cache);
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), kInvalidTimeEncodeMessage);
    EXPECT_EQ(error.Field(), HistoryField::Seconds);
    written.Refused = from + error.Record().value_or(count);
  }
  written.Lines.assign(room, out);
  return written;
}

// AppendHistoryLines for records [from, from + count) into room of exactly the promised size:
// first into a copy of that room with a guard after it, which must stay whole, with a copy of
// the cache; then, where it did, into a heap block of that size, with the cache itself.
Written WriteLinesIntoPromisedRoom(const std::vector<HistoryRecord>& records,
                                   const std::vector<unsigned char>& bytes, std::size_t from,
                                   std::size_t count, HistoryLineCache& cache) {
  const std::size_t room = PromisedRoom(records, from, count, *cache.Settings);
  constexpr std::size_t kGuard = 64;
  std::string guarded(room + kGuard, '#');
  HistoryLineCache copy = cache;
  Written first = WriteLines(bytes, from, count, copy, guarded.data());
  if (guarded.substr(room) != std::string(kGuard, '#')) {
    ADD_FAILURE() << "written past the promised room: " << guarded.substr(room);
    return first;
  }
  const auto exact = std::make_unique_for_overwrite<char[]>(room);
  Written written = WriteLines(bytes, from, count, cache, exact.get());
  EXPECT_EQ(written.Lines, first.Lines);
  EXPECT_EQ(written.Refused, first.Refused);
  return written;
}

// Every way of writing the records agrees with the plain writer.
void ExpectPlainLines(const std::vector<HistoryRecord>& records, const TimeTextSettings& settings,
                      uint32_t seed) {
  const Expected expected = PlainLines(records, settings);
  const std::vector<unsigned char> bytes = BytesOf(records);

  // All at once.
  {
    HistoryLineCache cache(settings);
    const Written written = WriteLinesIntoPromisedRoom(records, bytes, 0, records.size(), cache);
    EXPECT_EQ(written.Lines, expected.Lines);
    EXPECT_EQ(written.Refused, expected.Refused);
  }

  // In blocks of every size from one (line by line) to eight and of random sizes, as the conversion
  // hands them over one read after another, the cache kept from each block to the next; each
  // block's room ends where its last line and the overrun do, so that the room ends after every
  // kind of line.
  std::mt19937 random(seed);
  for (std::size_t block = 0; block <= 8; ++block) {
    HistoryLineCache cache(settings);
    std::string lines;
    std::optional<std::size_t> refused;
    for (std::size_t from = 0; from < records.size() && !refused;) {
      const std::size_t size = block != 0 ? block : 1 + random() % 40;
      const std::size_t count = std::min(size, records.size() - from);
      const Written written = WriteLinesIntoPromisedRoom(records, bytes, from, count, cache);
      lines += written.Lines;
      refused = written.Refused;
      from += count;
    }
    EXPECT_EQ(lines, expected.Lines) << "blocks of " << block;
    EXPECT_EQ(refused, expected.Refused) << "blocks of " << block;
  }
}

TimeTextSettings Settings(bool clock24, bool leadingZero, std::string separator,
                          bool designatorBefore = false, std::string am = "am",
                          std::string pm = "pm") {
  return {leadingZero,          clock24,       designatorBefore,
          std::move(separator), std::move(am), std::move(pm)};
}

// Settings of each kind that matters to the writer: fixed-width times (the round-trip settings
// and other separators) and every other format.
std::vector<std::pair<const char*, TimeTextSettings>> SettingsKinds() {
  return {
      {"round trip", kRoundTripTimeTextSettings},
      {"24-hour with a dot", Settings(true, true, ".")},
      {"24-hour with a space", Settings(true, true, " ")},
      {"24-hour with a byte above 127", Settings(true, true, "\xb7")},
      {"24-hour without leading zero", Settings(true, false, ":")},
      {"24-hour without separator", Settings(true, true, "")},
      {"12-hour, designator after", Settings(false, false, ":", false, "AM", "PM")},
      {"12-hour with leading zero, designator before", Settings(false, true, ".", true, "", "nm")},
      {"12-hour with long designators",
       Settings(false, true, ":", false, std::string(40, 'a'), std::string(33, 'p'))},
  };
}

// The kinds of value that the fast writer writes apart.
enum class Values {
  Short,             // one to four digits
  UpToEight,         // one to eight digits, each length as often
  AnyLength,         // zero to ten digits, with and without sign, and both extremes
  AboutTenThousand,  // four digits or five, changing at random (9990 to 10009)
  EightDigits,       // a walk of eight digits about 12,345,678, its high digits kept for a while
};

int32_t ValueOf(Values kind, std::mt19937& random) {
  const uint32_t pick = random();
  int digits = 1;
  switch (kind) {
    case Values::Short:
      digits = 1 + static_cast<int>(pick % 4);
      break;
    case Values::UpToEight:
      digits = 1 + static_cast<int>(pick % 8);
      break;
    case Values::AboutTenThousand:
      return static_cast<int32_t>(9990 + pick % 20);
    case Values::EightDigits:
      return static_cast<int32_t>(12345678 - 20000 + pick % 40000);
    case Values::AnyLength:
      switch (pick % 16) {
        case 0:
          return 0;
        case 1:
          return INT32_MIN;
        case 2:
          return INT32_MAX;
        case 3:
          return INT32_MIN + 1;
        default:
          digits = 1 + static_cast<int>(pick / 16 % 10);
      }
  }
  // A value of exactly `digits` digits (0 to 9 for one).
  int64_t low = 1;
  for (int i = 1; i < digits; ++i) low *= 10;
  const int64_t high = std::min<int64_t>(low * 10 - 1, INT32_MAX);
  if (digits == 1) low = 0;
  auto value = static_cast<int32_t>(low + static_cast<int64_t>(random()) % (high - low + 1));
  if (kind == Values::AnyLength && pick % 3 == 0) value = -value;
  return value;
}

// A run of records as a history holds them: times going forward by up to `step` seconds (at
// most 59 keeps most lines in their minute, more changes it on most), or by exactly `step`
// where `everyStep` (bars: one line a minute, an hour), across midnight into the next date,
// with now and then a time at an edge of its minute, hour or day and, where `oddDates`, a date
// of another form.
struct RunKind {
  const char* Name;
  std::size_t Count;
  uint32_t Step;
  Values Kind;
  bool OddDates;
  bool EveryStep = false;
};

std::vector<HistoryRecord> RunOf(const RunKind& kind, uint32_t seed) {
  static constexpr int32_t kEdges[] = {0,     1,     59,    60,    61,    3599, 3600,
                                       43199, 43200, 86339, 86340, 86398, 86399};
  static constexpr int32_t kOddDates[] = {0,         1,         -1,       99999999, 100000000,
                                          INT32_MIN, INT32_MAX, 20091231, 101};
  std::mt19937 random(seed);
  std::vector<HistoryRecord> records;
  int32_t date = 20090818;
  int32_t seconds = static_cast<int32_t>(random() % 86400);
  for (std::size_t i = 0; i < kind.Count; ++i) {
    const uint32_t pick = random() % 64;
    seconds += static_cast<int32_t>(kind.EveryStep ? kind.Step : random() % (kind.Step + 1));
    if (seconds >= 86400) {
      seconds -= 86400;
      ++date;
    }
    if (pick == 0 && !kind.EveryStep) seconds = kEdges[random() % std::size(kEdges)];
    int32_t shownDate = date;
    if (kind.OddDates && pick < 8) shownDate = kOddDates[random() % std::size(kOddDates)];
    records.push_back({shownDate, seconds, ValueOf(kind.Kind, random), ValueOf(kind.Kind, random)});
  }
  return records;
}

const RunKind kRunKinds[] = {
    {"short values, mostly the same minute", 600, 9, Values::Short, false},
    {"short values, a new minute on most lines", 300, 200, Values::Short, false},
    {"short values, the same second", 100, 0, Values::Short, false},
    {"one to eight digits", 600, 20, Values::UpToEight, false},
    {"values of any length and sign", 600, 20, Values::AnyLength, false},
    {"odd dates", 400, 30, Values::AnyLength, true},
    {"a day a line", 300, 86399, Values::UpToEight, true},
    {"one line a minute, across midnight", 1600, 60, Values::Short, false, true},
    {"one line a minute, eight-digit values", 200, 60, Values::EightDigits, false, true},
    {"one line an hour", 60, 3600, Values::AnyLength, false, true},
    {"values about 10,000", 600, 9, Values::AboutTenThousand, false},
    {"eight-digit values", 600, 9, Values::EightDigits, false},
};

TEST(AppendHistoryLines, AgreeWithThePlainWriterOnRunsOfEveryKind) {
  for (const auto& [settingsName, settings] : SettingsKinds()) {
    for (const RunKind& kind : kRunKinds) {
      for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(std::string(settingsName) + ", " + kind.Name + ", seed " +
                     std::to_string(seed));
        ExpectPlainLines(RunOf(kind, seed), settings, seed);
      }
    }
  }
}

// A Seconds count outside the day at the start, in the middle and at the end of a run, after a
// line of the same minute, of another one and of another date: the same lines stand before it
// and it is refused in every way of writing.
TEST(AppendHistoryLines, RefuseTheSameTimeAfterTheSameLines) {
  const int32_t refused[] = {86400, -1, -60, INT32_MIN, INT32_MAX, 86400 + 59, 86459, 235929600};
  const RunKind kind = {"", 40, 9, Values::UpToEight, false};
  for (const auto& [settingsName, settings] : SettingsKinds()) {
    for (const int32_t seconds : refused) {
      for (const std::size_t at :
           {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{39}}) {
        SCOPED_TRACE(std::string(settingsName) + ", Seconds " + std::to_string(seconds) + " at " +
                     std::to_string(at));
        std::vector<HistoryRecord> records = RunOf(kind, static_cast<uint32_t>(at + 7));
        // The date of the record before, or the one after it.
        const int32_t date = at == 0 ? 20090818 : records[at - 1].Date + (at == 17 ? 1 : 0);
        // At the end, after a line of the last minute of the day.
        if (at == 39) records[38].Seconds = 86340;
        records[at] = {date, seconds, 1, 2};
        ASSERT_EQ(PlainLines(records, settings).Refused, at);
        ExpectPlainLines(records, settings, static_cast<uint32_t>(at));
      }
    }
  }
}

// Records whose date and time words lie next to those of the kept hour: the writer must
// tell them apart from the hour although their difference is small.
TEST(AppendHistoryLines, TimesNextToTheKeptHourInWordOrDate) {
  const std::vector<HistoryRecord> records = {{0, 0, 1, 2},  // the hour a fresh cache keeps
                                              {1, 0, 1, 2},
                                              {0, 59, 1, 2},
                                              {0, 60, 1, 2},
                                              {0, 3599, 1, 2},
                                              {0, 3600, 1, 2},
                                              {0, 3599, 1, 2},
                                              {0, 7199, 1, 2},
                                              {0, 7200, 1, 2},
                                              {1, 7200, 1, 2},
                                              {0, 7200 + 3599, 1, 2},
                                              {0, 82800, 1, 2},
                                              {0, 86399, 1, 2},
                                              {0, 86400 + 3599, 1, 2},
                                              {20090818, 0, 1, 2},
                                              {20090818, 59, 3, 4},
                                              {20090817, 59, 3, 4},
                                              {20090819, 0, 5, 6},
                                              {20090819, 86399, 7, 8},
                                              {20090820, 86340, 9, 9},
                                              {20090820, 86339, 9, 9},
                                              {20090820, 0, 9, 9},
                                              {-1, 86399, 9, 9},
                                              {0, 86399, 9, 9},
                                              {-1, 0, 0, 0},
                                              {INT32_MAX, 86399, 0, 0},
                                              {INT32_MIN, 0, 0, 0},
                                              {INT32_MIN, 59, 0, 0},
                                              {INT32_MAX, 0, 0, 0}};
  for (const auto& [settingsName, settings] : SettingsKinds()) {
    SCOPED_TRACE(settingsName);
    ExpectPlainLines(records, settings, 5);
  }
}

// Values at every digit count and its edges, with and without sign, as Value1 and as Value2
// beside each length of the other, in lines of one minute (each value's own path, the lines
// ending at every distance from the room's end) and of one a minute.
TEST(AppendHistoryLines, ValuesOfEveryLength) {
  const int32_t values[] = {
      0,        9,        10,       99,        100,       999,        1000,
      9999,     10000,    99999,    100000,    999999,    1000000,    9999999,
      10000000, 12345678, 99999999, 100000000, 999999999, 1000000000, INT32_MAX,
      -1,       -9,       -9999,    -10000,    -99999999, -100000000, INT32_MIN + 1,
      INT32_MIN};
  for (const int32_t step : {0, 60}) {
    std::vector<HistoryRecord> records;
    int32_t seconds = 43170;
    for (const int32_t first : values) {
      for (const int32_t second : values) {
        records.push_back({20090818, seconds, first, second});
        seconds = (seconds + step) % 86400;
      }
    }
    for (const auto& [settingsName, settings] : SettingsKinds()) {
      SCOPED_TRACE(std::string(settingsName) + ", " + std::to_string(step) + " s apart");
      ExpectPlainLines(records, settings, 11);
    }
  }
}

}  // namespace

}  // namespace kor
