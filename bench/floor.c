// SPDX-License-Identifier: MIT
/* The floor of a conversion: what the output rules alone cost.
 *
 *   floor TIMING-FILE > records
 *   floor -o RECORDS TIMING-FILE
 *
 * Reads the timing file in 64 KiB blocks, parses the plain records of a
 * generated file the trivial way (doubles, no care for the last bit of hard
 * cases) and makes exactly the write calls the output rules demand: one per
 * flushing line end, with the bytes held up to it, plus one at the end. On a
 * file of ordinary records its output is byte for byte the converter's, so
 * the difference of the two runs is the converter's own work.
 *
 * With -o it writes as the converter does into a file of its own: the
 * records in 64 KiB blocks into a temporary file beside RECORDS, then
 * fsync and a rename over RECORDS. */
#define _POSIX_C_SOURCE 200809L /* mkstemp, fsync */
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 64 * 1024, kHeld = 512, kEnd = -1 };

static char input[kBlock];
static size_t inputPos, inputLen;
static int inputFd;

static int peekChar(void) {
  for (;;) {
    if (inputPos == inputLen) {
      ssize_t n = read(inputFd, input, sizeof input);
      if (n <= 0) return kEnd;
      inputPos = 0;
      inputLen = (size_t)n;
    }
    if (input[inputPos] != '\r') return (unsigned char)input[inputPos];
    ++inputPos;
  }
}

static int getChar(void) {
  int c = peekChar();
  if (c != kEnd) ++inputPos;
  return c;
}

static char held[kBlock];
static size_t heldLen;
static size_t heldCapacity = kHeld;
static int outputFd = 1;
static int inBlocks; /* -o: no flushing points, full blocks only */

static void flushHeld(void);

static void put(const char* text, size_t n) {
  if (heldLen + n > heldCapacity) flushHeld();
  memcpy(held + heldLen, text, n);
  heldLen += n;
}

static void flushHeld(void) {
  size_t done = 0;
  while (done < heldLen) {
    ssize_t n = write(outputFd, held + done, heldLen - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      perror("floor: write");
      _exit(1);
    }
    done += (size_t)n;
  }
  heldLen = 0;
}

static void putLine(const char* key, const char* value, int flushing) {
  put(key, strlen(key));
  put(value, strlen(value));
  put("\r\n", 2);
  if (flushing && !inBlocks) flushHeld();
}

static void putCount(const char* key, long long count, int flushing) {
  char text[24];
  char* end = text + sizeof text - 1;
  char* at = end;
  unsigned long long magnitude =
      count < 0 ? 0ULL - (unsigned long long)count : (unsigned long long)count;
  *at = '\0';
  do *--at = (char)('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (count < 0) *--at = '-';
  putLine(key, at, flushing);
}

static int isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static void skipThrough(int delimiter) {
  int c;
  do c = getChar();
  while (c != kEnd && c != delimiter);
}

static float readNumber(void) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                   1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16};
  while (isBlank(peekChar())) ++inputPos;
  int negative = peekChar() == '-';
  if (peekChar() == '-' || peekChar() == '+') ++inputPos;
  uint64_t digits = 0;
  int exponent = 0, fraction = 0;
  for (int c; (c = peekChar()) >= '0' && c <= '9'; ++inputPos) {
    digits = digits * 10 + (uint64_t)(c - '0');
  }
  if (peekChar() == '.') {
    ++inputPos;
    for (int c; (c = peekChar()) >= '0' && c <= '9'; ++inputPos) {
      digits = digits * 10 + (uint64_t)(c - '0');
      --fraction;
    }
  }
  if (peekChar() == 'e' || peekChar() == 'E') {
    ++inputPos;
    int minus = peekChar() == '-';
    if (peekChar() == '-' || peekChar() == '+') ++inputPos;
    for (int c; (c = peekChar()) >= '0' && c <= '9'; ++inputPos) {
      exponent = exponent * 10 + (c - '0');
    }
    if (minus) exponent = -exponent;
  }
  exponent += fraction;
  double value = (double)digits;
  if (exponent < 0) value /= kPowers[-exponent];
  if (exponent > 0) value *= kPowers[exponent];
  return (float)(negative ? -value : value);
}

static const char* polarity(void) {
  while (isBlank(peekChar())) ++inputPos;
  int c = getChar();
  return c == '+' ? "1" : c == '-' ? "0" : "?";
}

static long long halfUp(float x) {
  double whole = floor((double)x);
  return (long long)whole + ((double)x - whole >= 0.5);
}

static long long times(float a, float b) {
  return halfUp((float)((double)a * (double)b));
}

static long long over(float a, float b) {
  return halfUp((float)((double)a / (double)b));
}

static void convertRecord(void) {
  char header[80];
  size_t n = 0;
  for (int c; (c = peekChar()) != kEnd && c != '\n' && n < 79; ++inputPos) {
    header[n++] = (char)c;
  }
  header[n] = '\0';
  float t[11];
  const char* hPolarity = "?";
  const char* vPolarity = "?";
  int real = 0;
  for (int sign = 1; sign <= 18; ++sign) {
    skipThrough('=');
    if (sign == 10)
      hPolarity = polarity();
    else if (sign == 17)
      vPolarity = polarity();
    else if (sign != 2 && sign != 3 && sign != 6 && sign != 11 && sign != 13)
      t[real++] = readNumber();
  }
  skipThrough('\n');
  /* t: clock, line, hDisp, hFront, hSync, hBack, vDisp, vFront, vSync,
   * vBack, interlace. */
  putLine(header, "", 1);
  putCount("PIXEL_CLK  = ", times(t[0], 1000.0f), 0);
  putCount("H_DISP     = ", times(t[2], t[0]), 1);
  putCount("H_FPORCH   = ", times(t[3], t[0]), 1);
  putCount("H_SYNC     = ", times(t[4], t[0]), 1);
  putCount("H_BPORCH   = ", times(t[5], t[0]), 1);
  putLine("H_SYNC_POL = ", hPolarity, 1);
  putCount("V_DISP     = ", over(t[6], t[1]), 1);
  putCount("V_FPORCH   = ", over(t[7], t[1]), 1);
  putCount("V_SYNC     = ", over(t[8], t[1]), 1);
  putCount("V_BPORCH   = ", over(t[9], t[1]), 1);
  putLine("V_SYNC_POL = ", vPolarity, 1);
  if (t[10] == (float)(long long)t[10]) {
    putCount("INTERLACE_ENABLE = ", (long long)t[10], 0);
  } else {
    char interlace[32];
    snprintf(interlace, sizeof interlace, "%.6g", (double)t[10]);
    putLine("INTERLACE_ENABLE = ", interlace, 0);
  }
  put("\r\n", 2);
}

int main(int argc, char** argv) {
  const char* records = NULL;
  if (argc == 4 && strcmp(argv[1], "-o") == 0) {
    records = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 2) {
    fputs("usage: floor [-o RECORDS] TIMING-FILE > records\n", stderr);
    return 2;
  }
  inputFd = open(argv[1], O_RDONLY);
  if (inputFd < 0) {
    perror(argv[1]);
    return 1;
  }
  char temporary[4096];
  if (records != NULL) {
    snprintf(temporary, sizeof temporary, "%s.floor-XXXXXX", records);
    outputFd = mkstemp(temporary);
    if (outputFd < 0) {
      perror(temporary);
      return 1;
    }
    inBlocks = 1;
    heldCapacity = kBlock;
  }
  fputs("floor\n", stderr); /* one line of dialogue, as the converter has */
  for (int c; (c = peekChar()) != kEnd;) {
    if (c == '[')
      convertRecord();
    else
      skipThrough('\n');
  }
  flushHeld();
  if (records != NULL && (fsync(outputFd) != 0 || close(outputFd) != 0 ||
                          rename(temporary, records) != 0)) {
    perror(records);
    unlink(temporary);
    return 1;
  }
  return 0;
}
