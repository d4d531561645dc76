/*
 * Checks that a HistoryRecord encodes to the record file's 16 bytes, each field little-endian
 * two's complement in field order, and decodes back unchanged.
 */
#include "Structs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace kor {

namespace {

TEST(HistoryRecord, SixteenLittleEndianTwosComplementBytes) {
  const HistoryRecord record{20090818, 50709, -1, INT32_MIN};
  unsigned char bytes[16];
  EncodeHistoryRecord(record, bytes);
  const unsigned char expected[16] = {0xC2, 0x8F, 0x32, 0x01, 0x15, 0xC6, 0x00, 0x00,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
  EXPECT_EQ(DecodeHistoryRecord(bytes), record);

  // The extreme int32_t values of both signs are checked by round trip only, with no fixed bytes.
  const HistoryRecord extremes{INT32_MAX, 0, INT32_MIN, INT32_MAX};
  EncodeHistoryRecord(extremes, bytes);
  EXPECT_EQ(DecodeHistoryRecord(bytes), extremes);
}

}  // namespace

}  // namespace kor
