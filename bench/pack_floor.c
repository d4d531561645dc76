/* The floor that korpack is measured against: reads a history text and writes a record file
 * of the size korpack writes, with the calls korpack makes, and converts nothing.
 *
 *   pack_floor TEXT RECORDS
 *
 * The text is read into a buffer of korpack's read size, the start of a line not yet ended
 * moved to the buffer's front before the next read fills the rest. After each read, one record
 * per line that the read ended leaves in blocks of korpack's size (bytes of its own, written once),
 * and a last line without a line end gives one more record at the end of the data. The only look at
 * the text is the count of its line feeds, which no converter can do without. What korpack spends
 * beyond this program is its own work: reading the fields and forming the records.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* korpack's sizes: the bytes asked for in one read of the text, and the records of one write. */
enum { kTextReadSize = 256 << 10, kRecordsPerBlock = 4096, kRecordSize = 16 };

static unsigned char records[kRecordsPerBlock * kRecordSize];

static void Fail(const char* what) {
  perror(what);
  exit(1);
}

static void WriteAll(int file, const unsigned char* bytes, size_t size) {
  while (size != 0) {
    const ssize_t written = write(file, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail("write");
    bytes += written;
    size -= (size_t)written;
  }
}

/* The records of `count` lines, in blocks of kRecordsPerBlock. */
static void WriteRecords(int file, size_t count) {
  while (count != 0) {
    const size_t block = count < kRecordsPerBlock ? count : kRecordsPerBlock;
    WriteAll(file, records, block * kRecordSize);
    count -= block;
  }
}

/* Sixteen bytes side by side (a vector type of GCC and Clang; the compiler picks the
 * instructions the target has). */
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

static Bytes16 Load16(const char* bytes) {
  Bytes16 loaded;
  memcpy(&loaded, bytes, sizeof loaded);
  return loaded;
}

static size_t SumOfLanes(Bytes16 lanes) {
  unsigned char values[16];
  memcpy(values, &lanes, sizeof values);
  size_t sum = 0;
  for (int i = 0; i < 16; ++i) sum += values[i];
  return sum;
}

/* The line feeds among `size` bytes, 64 bytes a step: each lane of the four counters gains at
 * most one a step, so they are added up every 255 steps, before a lane could overflow. */
static size_t CountLineFeeds(const char* bytes, size_t size) {
  const Bytes16 lineFeed = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
  size_t count = 0;
  for (size_t steps = size / 64; steps != 0;) {
    const size_t run = steps < 255 ? steps : 255;
    Bytes16 a = {0}, b = {0}, c = {0}, d = {0};
    for (const char* const end = bytes + 64 * run; bytes != end; bytes += 64) {
      /* A lane that matches is all ones: subtracting it adds one. */
      a -= (Bytes16)(Load16(bytes) == lineFeed);
      b -= (Bytes16)(Load16(bytes + 16) == lineFeed);
      c -= (Bytes16)(Load16(bytes + 32) == lineFeed);
      d -= (Bytes16)(Load16(bytes + 48) == lineFeed);
    }
    count += SumOfLanes(a) + SumOfLanes(b) + SumOfLanes(c) + SumOfLanes(d);
    steps -= run;
  }
  for (size_t i = 0; i < size % 64; ++i) count += bytes[i] == '\n';
  return count;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: pack_floor TEXT RECORDS\n");
    return 2;
  }
  const int input = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (input < 0) Fail(argv[1]);
  struct stat status;
  if (fstat(input, &status) != 0) Fail("fstat");
  const int output = open(argv[2], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (output < 0) Fail(argv[2]);
  char* const buffer = malloc(kTextReadSize);
  if (buffer == NULL) Fail("malloc");
  /* Bytes written once, as a converter's are: memory never written would be read from the
   * system's one shared page of zeros, which costs less to copy than any buffer of its own. */
  memset(records, ' ', sizeof records);
  size_t kept = 0; /* bytes of a line not yet ended, at the buffer's front */
  int carried = 0; /* a line longer than the buffer is not yet ended */
  for (;;) {
    const ssize_t got = read(input, buffer + kept, kTextReadSize - kept);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read");
    if (got == 0) break;
    const size_t end = kept + (size_t)got;
    const size_t lines = CountLineFeeds(buffer + kept, (size_t)got);
    WriteRecords(output, lines);
    if (lines != 0) carried = 0;
    /* The bytes after the last line feed: a line's length at most, as a rule. */
    size_t start = end;
    while (start != 0 && buffer[start - 1] != '\n') --start;
    kept = end - start;
    if (kept == kTextReadSize) {
      /* A full buffer without a line end: korpack keeps the line aside and reads on. */
      carried = 1;
      kept = 0;
    } else if (start != 0) {
      memmove(buffer, buffer + start, kept);
    }
  }
  if (kept != 0 || carried) WriteRecords(output, 1);
  if (fstat(input, &status) != 0) Fail("fstat");
  if (close(input) != 0) Fail("close");
  if (close(output) != 0) Fail("close");
  free(buffer);
  return 0;
}
