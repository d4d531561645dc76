/* Writes a realistic tick history text file for the benchmarks: calendar dates that advance
 * over the days of the months, times of day that advance by a few seconds per tick, and a
 * random walk of the first value with the second a small spread above it. Lines end in CR LF,
 * the form kordump writes, so the file converts there and back byte for byte.
 *
 *   generate_history [--layout LAYOUT] LINES SEED OUTPUT
 *
 * The layout (default "ticks", the text above, byte for byte what this program wrote before
 * it had layouts) picks another realistic text of the same dates and values, each from the
 * same seed the same bytes on every machine:
 *
 *   ticks     the default: 4- and 5-digit values that keep their width for long runs
 *   boundary  values that wander about 10,000, crossing 9999/10000 every few lines
 *   minute    one line a minute, at :00 (1-minute bars), every minute of the day
 *   width2    the values' width changes every 2 lines (two lines of 4 digits, two of 5, ...)
 *   flip25    the values' width flips (4 to 5 digits and back) with probability 1/4 a line
 *   flip50    the same with probability 1/2 a line
 *   mixedeol  lines end in CR LF or LF at random (1/2 each); kordump gives back CR LF
 *   digits8   8-digit values, a walk about 12,345,678 (an index)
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

/* A random step of -3 to 3 of a walk held between `low` and `high` (reflected at both). */
static long Walk(long value, long low, long high) {
  value += (long)(NextRandom() % 7) - 3;
  if (value < low) value = 2 * low - value;
  if (value > high) value = 2 * high - value;
  return value;
}

enum Layout { TICKS, BOUNDARY, MINUTE, WIDTH2, FLIP25, FLIP50, MIXED_EOL, DIGITS8 };

static const char* const layout_names[] = {"ticks",  "boundary", "minute",   "width2",
                                           "flip25", "flip50",   "mixedeol", "digits8"};

static void Usage(void) {
  fprintf(stderr,
          "usage: generate_history [--layout LAYOUT] LINES SEED OUTPUT\n"
          "layouts: ticks (the default), boundary, minute, width2, flip25, flip50, mixedeol, "
          "digits8\n");
}

int main(int argc, char** argv) {
  enum Layout layout = TICKS;
  if (argc == 6 && strcmp(argv[1], "--layout") == 0) {
    size_t index = 0;
    while (index < sizeof layout_names / sizeof layout_names[0] &&
           strcmp(argv[2], layout_names[index]) != 0)
      ++index;
    if (index == sizeof layout_names / sizeof layout_names[0]) {
      fprintf(stderr, "generate_history: unknown layout %s\n", argv[2]);
      Usage();
      return 2;
    }
    layout = (enum Layout)index;
    argc -= 2;
    argv += 2;
  }
  if (argc != 4) {
    Usage();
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
  long value = layout == BOUNDARY ? 10000 : layout == DIGITS8 ? 12345678 : 9000;
  /* The layouts of changing width: a walk of 4-digit values and one of 5-digit values, and
   * which of the two the line takes. */
  long narrow = 5000, wide = 50000;
  int wide_now = 0;
  for (unsigned long long i = 0; i < lines; ++i) {
    /* Ticks come 0 to 9 seconds apart (bars a minute); past midnight the next day begins. */
    seconds += layout == MINUTE ? 60 : (int)(NextRandom() % 10);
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
    switch (layout) {
      case BOUNDARY:
        value = Walk(value, 9990, 10010);
        break;
      case DIGITS8:
        value = Walk(value, 12300000, 12399990);
        break;
      case WIDTH2:
      case FLIP25:
      case FLIP50:
        narrow = Walk(narrow, 1000, 9980);
        wide = Walk(wide, 10000, 99990);
        if (layout == WIDTH2)
          wide_now = (int)(i / 2 % 2);
        else if (i != 0 && NextRandom() % (layout == FLIP25 ? 4u : 2u) == 0)
          wide_now = !wide_now;
        value = wide_now ? wide : narrow;
        break;
      default:
        value = Walk(value, 1000, 99990);
        break;
    }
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
    if (layout != MIXED_EOL || NextRandom() % 2 == 0) *p++ = '\r';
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
