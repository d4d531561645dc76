#include "HistoryTextWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ConverterErrors.h"
#include "HistoryLineText.h"
#include "HistoryRecordBytes.h"
#include "MyTime.h"
#include "Structs.h"

namespace kor {

namespace {

// The plain writer's lines of `records`, up to (not including) `end`.
std::string PlainLines(const std::vector<HistoryRecord>& records, std::size_t end,
                       const TimeTextSettings& settings) {
  std::string lines;
  std::string line(LongestHistoryLine(settings), '\0');
  for (std::size_t i = 0; i < end; ++i) {
    lines.append(line.data(), AppendHistoryLine(line.data(), records[i], settings));
  }
  return lines;
}

struct Case {
  const char* Name;
  std::size_t Count;                   // records
  std::vector<std::size_t> Reads;      // how many records each read gives at most, in turn
  std::optional<std::size_t> Refused;  // the record whose Seconds is outside the day
};

// Every block's lines are handed on before the next read, whatever the reads give; a refused
// record names its index among all records read, after the lines before it were handed on.
TEST(WriteHistoryTextBlocks, HandsOnEachBlockBeforeTheNextReadAndTheLinesBeforeARefusal) {
  const Case cases[] = {
      {"no records", 0, {kRecordsPerBlock}, std::nullopt},
      {"one read", 10, {kRecordsPerBlock}, std::nullopt},
      {"a record a read", 7, {1}, std::nullopt},
      {"reads of mixed sizes", 9000, {3, 1, 4096, 1000}, std::nullopt},
      {"the first record refused", 20, {kRecordsPerBlock}, 0},
      {"refused in the third read", 50, {7, 5, 9}, 14},
      {"refused as a read's first record", 50, {7}, 21},
      {"refused after a full block", 9000, {kRecordsPerBlock}, 8500},
  };
  const TimeTextSettings settings = kRoundTripTimeTextSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<HistoryRecord> records;
    for (std::size_t i = 0; i < c.Count; ++i) {
      records.push_back({20090818 + static_cast<int32_t>(i / 5000),
                         static_cast<int32_t>(i * 7 % 86400), static_cast<int32_t>(i),
                         -static_cast<int32_t>(i)});
    }
    if (c.Refused) records[*c.Refused].Seconds = 86400;
    const std::vector<unsigned char> bytes = EncodeHistoryRecords(records);

    HistoryTextWriter writer(settings);
    std::string handedOn;
    std::size_t next = 0;
    std::size_t reads = 0;
    const auto read = [&](std::size_t most) {
      EXPECT_EQ(most, kRecordsPerBlock);
      // The lines of every record read so far have left before this read.
      EXPECT_EQ(handedOn, PlainLines(records, next, settings));
      EXPECT_EQ(writer.Text(), "");
      const std::size_t count =
          std::min({most, c.Reads[reads++ % c.Reads.size()], records.size() - next});
      const std::span<const unsigned char> block(bytes.data() + next * kHistoryRecordSize,
                                                 count * kHistoryRecordSize);
      next += count;
      return block;
    };
    const auto handOn = [&](std::string_view lines) { handedOn += lines; };
    std::optional<std::uint64_t> refused;
    try {
      WriteHistoryTextBlocks(writer, read, handOn);
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), kInvalidTimeEncodeMessage);
      EXPECT_EQ(error.Field(), HistoryField::Seconds);
      refused = error.Record();
    }
    EXPECT_EQ(refused, c.Refused);
    EXPECT_EQ(handedOn, PlainLines(records, c.Refused.value_or(records.size()), settings));
    EXPECT_EQ(writer.Text(), "");
  }
}

// However long the designators, the room of one block's longest lines stays within 1 MiB (a
// line of 1,049 bytes at most under a designator of 1,000); ordinary ones give
// blocks of kRecordsPerBlock.
TEST(WriteHistoryTextBlocks, BlocksOfLongLinesAreFewerRecords) {
  struct Size {
    std::size_t Designator;
    std::size_t Most;
  };
  for (const Size size :
       {Size{2, kRecordsPerBlock}, Size{1000, (1 << 20) / 1049}, Size{2000000, 1}}) {
    SCOPED_TRACE(size.Designator);
    TimeTextSettings settings;
    settings.PmDesignator = std::string(size.Designator, 'p');
    HistoryTextWriter writer(settings);
    std::size_t asked = 0;
    const std::vector<HistoryRecord> records(3, HistoryRecord{20090818, 50709, 1, 2});
    const std::vector<unsigned char> bytes = EncodeHistoryRecords(records);
    bool given = false;
    WriteHistoryTextBlocks(
        writer,
        [&](std::size_t most) {
          asked = most;
          const std::span<const unsigned char> block =
              given ? std::span<const unsigned char>()
                    : std::span<const unsigned char>(bytes).first(kHistoryRecordSize);
          given = true;
          return block;
        },
        nullptr);
    EXPECT_EQ(asked, size.Most);
    // Without a hand-on, the lines stay in the writer's text.
    EXPECT_EQ(writer.Text(), PlainLines(records, 1, settings));
  }
}

}  // namespace

}  // namespace kor
