// The record of one observation in the host's layout (HistoryRecord), and its 16-byte layout in a
// record file (FileRecord).
//
// On disk each field is a 32-bit signed integer, little-endian, two's complement, in the order
// Date, Seconds, Value1, Value2, whatever the byte order of the host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kor {

struct HistoryRecord {
  int32_t Date = 0;     // YYYYMMDD: 18 August 2009 is 20090818
  int32_t Seconds = 0;  // seconds since midnight, 0 to 86399 for a valid time of day
  int32_t Value1 = 0;
  int32_t Value2 = 0;

  friend bool operator==(const HistoryRecord&, const HistoryRecord&) = default;
};

inline constexpr std::size_t kHistoryRecordSize = 16;

// A record as a record file holds it: its 16 bytes in the file's layout, whatever the host's
// byte order (EncodeHistoryRecord, DecodeHistoryRecord). A type apart from HistoryRecord, so
// that bytes of the file's layout are never read as the host's. Trivial, with no initialisers:
// an array of them is made without a byte written, for records written before they are read.
struct FileRecord {
  unsigned char Bytes[kHistoryRecordSize];
};
static_assert(sizeof(FileRecord) == kHistoryRecordSize, "a record is exactly 16 bytes on disk");
static_assert(std::is_trivial_v<FileRecord>, "an array of file records is made unwritten");

// The records that one block of a conversion holds, in either direction: what the text parser
// hands back at once, what a record file read brings in, and what the writers take at a time
// (64 KiB of records).
inline constexpr std::size_t kRecordsPerBlock = 4096;

// The seconds in a day: a valid Seconds count is 0 to kSecondsPerDay - 1.
inline constexpr int32_t kSecondsPerDay = 86400;
static_assert(sizeof(HistoryRecord) == kHistoryRecordSize, "a record is exactly 16 bytes");

// Two fields as the eight bytes they take in a record on a little-endian host: `low` first.
inline constexpr uint64_t HistoryRecordWord(int32_t low, int32_t high) {
  return static_cast<uint32_t>(low) | static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
}

// The fast form of EncodeHistoryRecord, for a little-endian host only: the record's 16 bytes at
// `bytes` from its two words (HistoryRecordWord of Date and Seconds, and of the two values), two
// stores of eight bytes made straight from the registers that hold them.
inline void EncodeHistoryRecordFast(uint64_t dateAndSeconds, uint64_t values,
                                    unsigned char* bytes) {
  std::memcpy(bytes, &dateAndSeconds, sizeof dateAndSeconds);
  std::memcpy(bytes + 8, &values, sizeof values);
}

// Writes the record's 16 bytes at `bytes`.
inline void EncodeHistoryRecord(const HistoryRecord& record, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // The host's own layout is the file's (the fast reader writes a record per line).
    EncodeHistoryRecordFast(HistoryRecordWord(record.Date, record.Seconds),
                            HistoryRecordWord(record.Value1, record.Value2), bytes);
  } else {
    const int32_t fields[4] = {record.Date, record.Seconds, record.Value1, record.Value2};
    for (int field = 0; field < 4; ++field) {
      const auto value = static_cast<uint32_t>(fields[field]);
      bytes[field * 4 + 0] = static_cast<unsigned char>(value);
      bytes[field * 4 + 1] = static_cast<unsigned char>(value >> 8);
      bytes[field * 4 + 2] = static_cast<unsigned char>(value >> 16);
      bytes[field * 4 + 3] = static_cast<unsigned char>(value >> 24);
    }
  }
}

// Reads a record from the 16 bytes at `bytes`.
inline HistoryRecord DecodeHistoryRecord(const unsigned char* bytes) {
  int32_t fields[4];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(fields, bytes, sizeof fields);
    return HistoryRecord{fields[0], fields[1], fields[2], fields[3]};
  }
  for (int field = 0; field < 4; ++field) {
    const uint32_t value = static_cast<uint32_t>(bytes[field * 4 + 0]) |
                           static_cast<uint32_t>(bytes[field * 4 + 1]) << 8 |
                           static_cast<uint32_t>(bytes[field * 4 + 2]) << 16 |
                           static_cast<uint32_t>(bytes[field * 4 + 3]) << 24;
    fields[field] = static_cast<int32_t>(value);
  }
  return HistoryRecord{fields[0], fields[1], fields[2], fields[3]};
}

}  // namespace kor
