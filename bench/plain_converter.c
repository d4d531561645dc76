/* A plain C converter of the standard history line, written as a yardstick for the
 * benchmarks: what an afternoon's C gives. Text lines "DD/MM/YYYY HH:MM:SS v1 v2" with CR LF
 * or LF are read by position through stdio; records are read whole. It knows the standard
 * shape only and stops at any other line.
 *
 *   plain_converter pack|dump buffered|per-record INPUT OUTPUT
 *
 * "buffered" writes through stdio; "per-record" makes one write system call per record (pack)
 * or per line (dump), as the historical design did.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Set by main. When set, Emit goes through outputFd with write; otherwise it goes through the
   stdio stream `output`. */
static int perRecord;
static int outputFd = -1;
static FILE* output;

/* Any failed or short write ends the process with status 1. A partial write is never retried. */
static void Emit(const void* data, size_t size) {
  if (perRecord) {
    if (write(outputFd, data, size) != (ssize_t)size) {
      perror("write");
      exit(1);
    }
  } else if (fwrite(data, 1, size, output) != size) {
    perror("fwrite");
    exit(1);
  }
}

/* Reads two ASCII digits without checking them. For example, "18" gives 1*10+8 = 18. */
static int Two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

/* Takes an optional minus sign and then digits, and leaves the cursor on the first non-digit. For
   example, "-12\r" gives -12 with the cursor on the CR. A field with no digits gives 0 and does
   not move the cursor. */
static int32_t Value(const char** cursor) {
  const char* p = *cursor;
  int negative = *p == '-';
  if (negative) ++p;
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  *cursor = p;
  return (int32_t)(negative ? -value : value);
}

/* Writes the bytes in little-endian order whatever the host's order. For example, 8712 = 0x2208
   becomes 08 22 00 00. */
static void PutLE(unsigned char* out, int32_t value) {
  const uint32_t v = (uint32_t)value;
  out[0] = (unsigned char)v;
  out[1] = (unsigned char)(v >> 8);
  out[2] = (unsigned char)(v >> 16);
  out[3] = (unsigned char)(v >> 24);
}

static int32_t GetLE(const unsigned char* in) {
  return (int32_t)((uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 |
                   (uint32_t)in[3] << 24);
}

static void Pack(FILE* input) {
  char* line = NULL;
  size_t room = 0;
  ssize_t length;
  unsigned long long number = 0;
  while ((length = getline(&line, &room, input)) > 0) {
    ++number;
    /* 24 is the shortest standard line: 19 characters of date and time, then " 1 1\n". */
    if (length < 24 || line[2] != '/' || line[5] != '/' || line[10] != ' ' || line[13] != ':' ||
        line[16] != ':' || line[19] != ' ') {
      fprintf(stderr, "line %llu is not of the standard shape\n", number);
      exit(1);
    }
    unsigned char record[16];
    /* Builds the date as YYYYMMDD from DD/MM/YYYY. For example, "18/08/2009" gives
       (20*100+9)*10000 + 8*100 + 18 = 20090818. */
    PutLE(record, (Two(line + 6) * 100 + Two(line + 8)) * 10000 + Two(line + 3) * 100 + Two(line));
    /* Gives seconds since midnight. For example, "14:05:09" gives 50400+300+9 = 50709. */
    PutLE(record + 4, Two(line + 11) * 3600 + Two(line + 14) * 60 + Two(line + 17));
    const char* p = line + 20;
    PutLE(record + 8, Value(&p));
    /* Steps over the one space that the standard shape puts between the two values. */
    ++p;
    PutLE(record + 12, Value(&p));
    Emit(record, sizeof record);
  }
  free(line);
}

static char* Digits(char* out, int32_t value) {
  uint32_t magnitude = (uint32_t)value;
  if (value < 0) {
    *out++ = '-';
    /* Negating in unsigned arithmetic also handles INT32_MIN: 0u - 0x80000000 is 0x80000000, which
       is 2147483648. */
    magnitude = 0u - magnitude;
  }
  char text[12];
  int count = 0;
  do {
    text[count++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) *out++ = text[--count];
  return out;
}

static char* TwoOut(char* out, unsigned value) {
  out[0] = (char)('0' + value / 10);
  out[1] = (char)('0' + value % 10);
  return out + 2;
}

static void Dump(FILE* input) {
  unsigned char record[16];
  /* Reading stops at the first short read, so a trailing partial record produces no line. */
  while (fread(record, 1, sizeof record, input) == sizeof record) {
    const int32_t date = GetLE(record);
    const int32_t seconds = GetLE(record + 4);
    /* Requires an eight-digit date and a time within one day. The two values are not checked. */
    if (date < 10000000 || date > 99999999 || seconds < 0 || seconds > 86399) {
      fprintf(stderr, "a record outside the standard shape\n");
      exit(1);
    }
    char line[64];
    char* p = line;
    /* The fields are taken back out of YYYYMMDD. For 20090818: %100 gives 18, /100%100 gives 08,
       and /10000 gives 2009. */
    p = TwoOut(p, (unsigned)date % 100);
    *p++ = '/';
    p = TwoOut(p, (unsigned)date / 100 % 100);
    *p++ = '/';
    p = Digits(p, date / 10000);
    *p++ = ' ';
    p = TwoOut(p, (unsigned)seconds / 3600);
    *p++ = ':';
    p = TwoOut(p, (unsigned)seconds / 60 % 60);
    *p++ = ':';
    p = TwoOut(p, (unsigned)seconds % 60);
    *p++ = ' ';
    p = Digits(p, GetLE(record + 8));
    *p++ = ' ';
    p = Digits(p, GetLE(record + 12));
    *p++ = '\r';
    *p++ = '\n';
    Emit(line, (size_t)(p - line));
  }
}

int main(int argc, char** argv) {
  if (argc != 5 || (strcmp(argv[1], "pack") != 0 && strcmp(argv[1], "dump") != 0) ||
      (strcmp(argv[2], "buffered") != 0 && strcmp(argv[2], "per-record") != 0)) {
    fprintf(stderr, "usage: plain_converter pack|dump buffered|per-record INPUT OUTPUT\n");
    return 2;
  }
  perRecord = strcmp(argv[2], "per-record") == 0;
  FILE* input = fopen(argv[3], "rb");
  if (input == NULL) {
    perror(argv[3]);
    return 1;
  }
  if (perRecord) {
    outputFd = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  } else {
    output = fopen(argv[4], "wb");
  }
  /* Only one of the two outputs was opened. The other keeps its initial -1 or NULL, so this test
     fails only when the opened one failed. */
  if (outputFd < 0 && output == NULL) {
    perror(argv[4]);
    return 1;
  }
  if (strcmp(argv[1], "pack") == 0) {
    Pack(input);
  } else {
    Dump(input);
  }
  fclose(input);
  if (perRecord ? close(outputFd) != 0 : fclose(output) != 0) {
    perror(argv[4]);
    return 1;
  }
  return 0;
}
