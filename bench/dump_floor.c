/* The floor that kordump is measured against: reads a record file and writes a history text
 * of the size kordump writes, with the calls kordump makes, and formats nothing.
 *
 *   dump_floor RECORDS TEXT
 *
 * The record file's size is asked before each read, as kordump asks it; each read takes the
 * whole records up to that size, at most kordump's records per read, and the lines of those
 * records leave in one write (bytes of its own, written once). A line's length is worked out from
 * its record: the C locale's fixed-width date and time ("18/08/2009 14:05:09 "), each value's
 * digits and sign, a space between them and CR LF, as kordump writes them under LC_ALL=C. What
 * kordump spends beyond this program is its own work: forming the lines' characters.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* kordump's records per read, and room for the longest line of each. */
enum { kRecordsPerBlock = 4096, kRecordSize = 16, kLongestLine = 64 };

/* The records as their four 32-bit fields: date, time, first and second value. */
static int32_t records[kRecordsPerBlock * 4];
static unsigned char text[kRecordsPerBlock * kLongestLine];

static void Fail(const char* what) {
  perror(what);
  exit(1);
}

static uint64_t SizeOf(int file) {
  struct stat status;
  if (fstat(file, &status) != 0) Fail("fstat");
  return (uint64_t)status.st_size;
}

/* The characters of a value in decimal, a minus sign included. */
static uint32_t ValueLength(int32_t value) {
  const uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
  return 1u + (value < 0) + (magnitude >= 10u) + (magnitude >= 100u) + (magnitude >= 1000u) +
         (magnitude >= 10000u) + (magnitude >= 100000u) + (magnitude >= 1000000u) +
         (magnitude >= 10000000u) + (magnitude >= 100000000u) + (magnitude >= 1000000000u);
}

/* The characters of the lines of `count` records. Where every value of them has as many
 * digits as the first and no sign (most blocks of a price history), that tells their size at
 * once; otherwise each value is looked at. At most 45 characters a line: the sum of one
 * read's lines fits 32 bits. */
static uint32_t TextSize(const int32_t* fields, size_t count) {
  if (count == 0) return 0;
  const uint32_t digits = ValueLength(fields[2]);
  if (fields[2] > 0 && digits < 10) {
    static const uint32_t kPowersOfTen[] = {1u,      10u,      100u,      1000u,      10000u,
                                            100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
    const uint32_t lowest = kPowersOfTen[digits - 1], span = kPowersOfTen[digits] - lowest;
    uint32_t outside = 0;
    for (size_t i = 0; i < count; ++i) {
      outside |= ((uint32_t)fields[4 * i + 2] - lowest >= span) |
                 ((uint32_t)fields[4 * i + 3] - lowest >= span);
    }
    if (outside == 0) return (uint32_t)count * (23u + 2u * digits);
  }
  uint32_t size = 0;
  for (size_t i = 0; i < count; ++i) {
    size += 23u + ValueLength(fields[4 * i + 2]) + ValueLength(fields[4 * i + 3]);
  }
  return size;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: dump_floor RECORDS TEXT\n");
    return 2;
  }
  const int input = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (input < 0) Fail(argv[1]);
  SizeOf(input);
  const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (output < 0) Fail(argv[2]);
  /* Bytes written once, as a converter's are: memory never written would be read from the
   * system's one shared page of zeros, which costs less to copy than any buffer of its own. */
  memset(text, ' ', sizeof text);
  uint64_t recordsRead = 0;
  for (;;) {
    const uint64_t recordsInFile = SizeOf(input) / kRecordSize;
    if (recordsRead >= recordsInFile) break;
    const uint64_t left = recordsInFile - recordsRead;
    const size_t wanted = left < kRecordsPerBlock ? (size_t)left : kRecordsPerBlock;
    size_t got = 0;
    while (got < wanted * kRecordSize) {
      const ssize_t step = read(input, (char*)records + got, wanted * kRecordSize - got);
      if (step < 0 && errno == EINTR) continue;
      if (step < 0) Fail("read");
      if (step == 0) break;
      got += (size_t)step;
    }
    const size_t count = got / kRecordSize;
    if (count == 0) break;
    recordsRead += count;
    size_t size = TextSize(records, count);
    for (const unsigned char* bytes = text; size != 0;) {
      const ssize_t written = write(output, bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) Fail("write");
      bytes += written;
      size -= (size_t)written;
    }
  }
  if (close(input) != 0) Fail("close");
  if (close(output) != 0) Fail("close");
  return 0;
}
