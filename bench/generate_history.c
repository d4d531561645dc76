/* Writes a realistic tick history text file for the benchmarks: calendar dates that advance
 * over the days of the months, times of day that advance by a few seconds per tick, and a
 * random walk of the first value with the second a small spread above it. Lines end in CR LF,
 * the form kordump writes, so the file converts there and back byte for byte.
 *
 *   generate_history LINES SEED OUTPUT
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t state;

static uint32_t NextRandom(void) {
  /* xorshift64*: fast, and the same stream on every machine for a seed. */
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return (uint32_t)((state * 2685821657736338717ull) >> 32);
}

static int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap);
}

static char* Digits(char* out, unsigned value) {
  char text[12];
  int count = 0;
  do {
    text[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = text[--count];
  return out;
}

static char* TwoDigits(char* out, int value) {
  out[0] = (char)('0' + value / 10);
  out[1] = (char)('0' + value % 10);
  return out + 2;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: generate_history LINES SEED OUTPUT\n");
    return 2;
  }
  const unsigned long long lines = strtoull(argv[1], NULL, 10);
  state = strtoull(argv[2], NULL, 10) * 0x9E3779B97F4A7C15ull + 1;
  FILE* output = fopen(argv[3], "wb");
  if (output == NULL) {
    perror(argv[3]);
    return 1;
  }
  static char block[1 << 16];
  size_t used = 0;
  int day = 18, month = 8, year = 2009;
  int seconds = 0;
  long value = 9000;
  for (unsigned long long i = 0; i < lines; ++i) {
    /* Ticks come 0 to 9 seconds apart; past midnight the next day begins. */
    seconds += (int)(NextRandom() % 10);
    if (seconds >= 86400) {
      seconds -= 86400;
      if (++day > DaysInMonth(month, year)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    }
    value += (long)(NextRandom() % 7) - 3;
    if (value < 1000) value = 2000 - value;
    if (value > 99990) value = 199980 - value;
    const long spread = 1 + (long)(NextRandom() % 5);

    char* p = block + used;
    p = TwoDigits(p, day);
    *p++ = '/';
    p = TwoDigits(p, month);
    *p++ = '/';
    p = TwoDigits(p, year / 100);
    p = TwoDigits(p, year % 100);
    *p++ = ' ';
    p = TwoDigits(p, seconds / 3600);
    *p++ = ':';
    p = TwoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    p = TwoDigits(p, seconds % 60);
    *p++ = ' ';
    p = Digits(p, (unsigned)value);
    *p++ = ' ';
    p = Digits(p, (unsigned)(value + spread));
    *p++ = '\r';
    *p++ = '\n';
    used = (size_t)(p - block);
    if (used > sizeof block - 64) {
      if (fwrite(block, 1, used, output) != used) {
        perror(argv[3]);
        return 1;
      }
      used = 0;
    }
  }
  if (fwrite(block, 1, used, output) != used || fclose(output) != 0) {
    perror(argv[3]);
    return 1;
  }
  return 0;
}
