// Spans of records to and from the bytes of a record file (Structs.h gives the layout).
//
// Plain functions over the caller's memory: they keep no state, and any number of threads may
// call them at once on memory that no other thread writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "Structs.h"

namespace kor {

// How many whole records `byteCount` bytes hold: 1 to 15 trailing bytes, part of a record, are
// dropped, as kordump drops them.
inline constexpr std::size_t HistoryRecordCount(std::size_t byteCount) {
  return byteCount / kHistoryRecordSize;
}

// Decodes the whole records of `bytes` into `records`, as many as both hold, and gives how
// many. Nothing is written past either span.
inline std::size_t DecodeHistoryRecords(std::span<const unsigned char> bytes,
                                        std::span<HistoryRecord> records) {
  const std::size_t count = std::min(HistoryRecordCount(bytes.size()), records.size());
  for (std::size_t i = 0; i < count; ++i) {
    records[i] = DecodeHistoryRecord(bytes.data() + i * kHistoryRecordSize);
  }
  return count;
}

// The whole records of `bytes`, trailing bytes dropped.
inline std::vector<HistoryRecord> DecodeHistoryRecords(std::span<const unsigned char> bytes) {
  std::vector<HistoryRecord> records(HistoryRecordCount(bytes.size()));
  DecodeHistoryRecords(bytes, records);
  return records;
}

// Encodes `records` into `bytes`, as many whole records as `bytes` has room for, and gives how
// many. Nothing is written past either span.
inline std::size_t EncodeHistoryRecords(std::span<const HistoryRecord> records,
                                        std::span<unsigned char> bytes) {
  const std::size_t count = std::min(records.size(), HistoryRecordCount(bytes.size()));
  for (std::size_t i = 0; i < count; ++i) {
    EncodeHistoryRecord(records[i], bytes.data() + i * kHistoryRecordSize);
  }
  return count;
}

// The bytes of `records` as a record file holds them.
inline std::vector<unsigned char> EncodeHistoryRecords(std::span<const HistoryRecord> records) {
  std::vector<unsigned char> bytes(records.size() * kHistoryRecordSize);
  EncodeHistoryRecords(records, bytes);
  return bytes;
}

}  // namespace kor
