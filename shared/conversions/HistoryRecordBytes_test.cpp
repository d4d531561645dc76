/*
 * Tests the conversion between history records and their bytes, where each record is 16 bytes
 * (four 32-bit fields in order), so three records make 48. Whole vectors are checked, and so are
 * spans the caller supplies; with spans, only whole records are converted and nothing past either
 * span is touched.
 */
#include "HistoryRecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace kor {

namespace {

const std::vector<HistoryRecord> kRecords = {
    {20090818, 50709, 8712, 8715}, {-1, INT32_MIN, INT32_MAX, 0}, {1, 2, 3, 4}};

TEST(HistoryRecordBytes, EncodesAndDecodesSpansInTheFileLayout) {
  const std::vector<unsigned char> bytes = EncodeHistoryRecords(kRecords);
  ASSERT_EQ(bytes.size(), 48u);
  // Little-endian fields in their order: Date of the first record, then the second's Seconds.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
            (std::vector<unsigned char>{0xC2, 0x8F, 0x32, 0x01}));
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 20, bytes.begin() + 24),
            (std::vector<unsigned char>{0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(DecodeHistoryRecords(bytes), kRecords);
}

TEST(HistoryRecordBytes, TrailingBytesOfPartOfARecordAreDropped) {
  std::vector<unsigned char> bytes = EncodeHistoryRecords(kRecords);
  for (std::size_t trailing = 0; trailing <= 16; ++trailing) {
    std::vector<unsigned char> withTail = bytes;
    withTail.resize(bytes.size() + trailing, 0xEE);
    // The record count is the size divided by 16, rounded down. A tail of up to 15 bytes still
    // gives 3; a 16-byte tail of 0xEE decodes as a fourth record.
    const std::size_t whole = trailing == 16 ? 4 : 3;
    EXPECT_EQ(HistoryRecordCount(withTail.size()), whole) << trailing;
    const std::vector<HistoryRecord> records = DecodeHistoryRecords(withTail);
    ASSERT_EQ(records.size(), whole);
    EXPECT_EQ(std::vector<HistoryRecord>(records.begin(), records.begin() + 3), kRecords);
  }
}

TEST(HistoryRecordBytes, NothingIsWrittenPastEitherSpan) {
  const std::vector<unsigned char> bytes = EncodeHistoryRecords(kRecords);
  std::vector<HistoryRecord> two(3, HistoryRecord{9, 9, 9, 9});
  // The span covers only two of the three elements, so the third must keep its 9s even though the
  // bytes hold three records.
  EXPECT_EQ(DecodeHistoryRecords(bytes, std::span(two).first(2)), 2u);
  EXPECT_EQ(two[1], kRecords[1]);
  EXPECT_EQ(two[2], (HistoryRecord{9, 9, 9, 9}));

  std::vector<unsigned char> room(40, 0xEE);  // room for two records and 8 bytes
  // 40 bytes hold 40 / 16 = 2 whole records, so only two are written and 2 is returned.
  EXPECT_EQ(EncodeHistoryRecords(kRecords, room), 2u);
  EXPECT_EQ(DecodeHistoryRecords(room), (std::vector<HistoryRecord>{kRecords[0], kRecords[1]}));
  // Bytes 32 to 39 are the record that did not fit, and they must keep their fill.
  EXPECT_EQ(room[32], 0xEE);
  EXPECT_EQ(room[39], 0xEE);
}

}  // namespace

}  // namespace kor
