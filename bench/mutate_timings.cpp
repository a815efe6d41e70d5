// SPDX-License-Identifier: MIT
// Writes seeded, reproducible mutated copies of timing files (and of the
// other notations' files) for comparing two builds byte for byte
// (bench/compare_builds.sh):
//
//   mutate_timings SEED COUNT DIR FILE...          COUNT copies into DIR
//   mutate_timings --bytes SEED COUNT DIR FILE...  the same, with byte edits
//   mutate_timings --sparse SEED EDITS < in > out  edits spread over a large
//                                                  file
//
// Copy number i is made from FILE number i % (number of FILEs) with one to
// four edits, drawn from its own random sequence, so that one copy is the
// same whatever COUNT is. It is named NNNN-STEM-EDIT[-EDIT]...EXT after its
// number, its source and its edits: 0042-vga-digits-nul.txt. The edits of a
// text copy are those a hand or an editor makes: a line deleted, duplicated,
// swapped or joined with the next, a value's digits changed or the value
// replaced, a character inserted or deleted (among them "=", "[", ",", "+",
// "-", tab, CR, Ctrl-Z, NUL, a byte 0x80-0xFF, a UTF-8 no-break space), the
// text cut short, a line beginning with "n" or "q" at a record's start, a
// line longer than 255 characters, a byte-order mark, other line ends. Those
// of --bytes (an EDID) are a byte set or a bit flipped, a block duplicated
// or dropped, the extension count or a detailed timing changed, the data
// cut short; then, most of the time, the checksums are made right again.
//
// --sparse spreads EDITS edits of the kinds met in long files over the
// records of a timing file (generate_timings' output): a header read as
// values (one inserted among a record's values, or the value line above a
// header deleted), a header cut at 80 characters or more, a decimal comma,
// another line end, a line longer than 255 characters, changed digits.
//
// Positions and choices come from integers only, and each draw of the random
// sequence is a statement of its own or the sole draw of its expression (the
// order in which a call's arguments are evaluated is the compiler's), so the
// output is the same on every platform and with every compiler.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/seeded_random.h"

namespace {

using Random = vorelta_test::SeededRandom;

// A text as its lines, each with its line end ("\n", "\r\n", or none for a
// last line without one), so that edits keep the line ends they do not
// touch.
using Lines = std::vector<std::string>;

Lines splitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

std::string joinLines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The length of a line without its line end.
size_t contentLength(const std::string& line) {
  size_t length = line.size();
  if (length > 0 && line[length - 1] == '\n') --length;
  if (length > 0 && line[length - 1] == '\r') --length;
  return length;
}

bool isHeader(const std::string& line) {
  return !line.empty() && line[0] == '[';
}

bool hasEquals(const std::string& line) {
  return line.find('=') != std::string::npos;
}

// A line of `lines`: the first one for which `wanted` holds from a random
// place on (round to the start), or that place when none does. It takes no
// walk through all the lines, so that a large file takes many edits fast.
template <typename Predicate>
size_t pickLine(const Lines& lines, Random& random, Predicate wanted) {
  const size_t start = random.below(lines.size());
  for (size_t step = 0; step < lines.size(); ++step) {
    const size_t i = (start + step) % lines.size();
    if (wanted(lines[i])) return i;
  }
  return start;
}

// The characters inserted: those that mean something to the reader, those
// that end or cut its input, and bytes beyond ASCII.
std::string insertedCharacter(Random& random, std::string& name) {
  switch (random.between(0, 14)) {
    case 0:
      name = "equals";
      return "=";
    case 1:
      name = "bracket";
      return "[";
    case 2:
      name = "comma";
      return ",";
    case 3:
      name = "plus";
      return "+";
    case 4:
      name = "minus";
      return "-";
    case 5:
      name = "tab";
      return "\t";
    case 6:
      name = "cr";
      return "\r";
    case 7:
      name = "ctrlz";
      return "\x1A";
    case 8:
      name = "nul";
      return std::string(1, '\0');
    case 9:
    case 10:
      name = "high";
      return std::string(1, static_cast<char>(random.between(0x80, 0xFF)));
    case 11:
      name = "nbsp";
      return "\xC2\xA0";
    case 12:
      name = "lf";
      return "\n";
    case 13:
      name = "point";
      return ".";
    default:
      name = "space";
      return " ";
  }
}

// Values a reader must tell apart: zero (a line period of 0 stops the
// arithmetic), the bounds of single precision and beyond, words, decimal
// commas, signs alone, forms that read only in part.
constexpr const char* kValues[] = {
    "0",         "-0",
    "1",         "1e39",
    "-1e39",     "1e-50",
    "1e400",     "3,5",
    "25,175",    "~1.907",
    "abc",       "",
    "nan",       "inf",
    "0x1A",      "+",
    "-",         "?",
    "0.0005",    "4294967296",
    "1e19",      "99999999999999999999999999",
    "1.5e",      "1e+",
    ".",         "-.5",
    "5.",        "1e3",
    "0.1234567", "00",
    "1.0",       "2147483648.5",
    "16777217",  "negative",
    "+-1",       "1..5",
    "0.0000001", "340282356779733661637539395458142568448",
};

// The position in `line` of its value: after its first "=" and the blanks
// there, or the line's start when it has no "=".
size_t valueStart(const std::string& line) {
  size_t at = line.find('=');
  if (at == std::string::npos) return 0;
  ++at;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at;
}

// The end of the value that starts at `start`: the next blank, line end or
// "=".
size_t valueEnd(const std::string& line, size_t start) {
  size_t end = start;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
         line[end] != '\r' && line[end] != '\n' && line[end] != '=') {
    ++end;
  }
  return end;
}

std::string randomDigits(Random& random, size_t count) {
  std::string digits;
  for (size_t i = 0; i < count; ++i) {
    digits += static_cast<char>('0' + random.between(0, 9));
  }
  return digits;
}

// Changes the digits of a value, or of any number when the text has no "="
// (modelines, an EDID as hex): one digit, a run of them replaced by another
// of random length, or digits added after the last one.
void changeDigits(Lines& lines, Random& random) {
  const size_t i = pickLine(lines, random, [](const std::string& line) {
    return line.find_first_of("0123456789", valueStart(line)) !=
           std::string::npos;
  });
  std::string& line = lines[i];
  std::vector<size_t> digits;
  for (size_t at = valueStart(line); at < line.size(); ++at) {
    if (line[at] >= '0' && line[at] <= '9') digits.push_back(at);
  }
  if (digits.empty()) {
    line.insert(valueStart(line), randomDigits(random, random.between(1, 4)));
    return;
  }
  const size_t at = digits[random.below(digits.size())];
  switch (random.between(0, 2)) {
    case 0:
      line[at] = static_cast<char>('0' + random.between(0, 9));
      break;
    case 1: {
      size_t end = at;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      line.replace(at, end - at, randomDigits(random, random.between(1, 9)));
      break;
    }
    default:
      line.insert(digits.back() + 1,
                  randomDigits(random, random.between(1, 7)));
      break;
  }
}

// A line of `length` characters or more: words, digits and blanks, at times
// an "=" among them.
std::string filler(Random& random, size_t length, bool withEquals) {
  static constexpr char kCharacters[] =
      "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ().,";
  std::string text;
  while (text.size() < length) {
    if (withEquals && random.chance(2)) {
      text += " = ";
    } else {
      text += kCharacters[random.below(sizeof kCharacters - 1)];
    }
  }
  return text;
}

// Makes line `i` longer than its content by `extra` characters, before its
// line end.
void lengthen(std::string& line, size_t extra, Random& random,
              bool withEquals) {
  line.insert(contentLength(line), filler(random, extra, withEquals));
}

// The line end of a new line put before line `i`: that of the line before
// it, or LF.
std::string lineEndNear(const Lines& lines, size_t i) {
  const std::string& line = lines[i > 0 ? i - 1 : i];
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
    return "\r\n";
  }
  return "\n";
}

// One edit of a text; appends its name to `names`.
void editText(Lines& lines, Random& random, std::string& names) {
  if (lines.empty()) lines.push_back("\n");
  std::string name;
  switch (random.between(0, 19)) {
    case 0:
      name = "dropline";
      lines.erase(lines.begin() +
                  static_cast<std::ptrdiff_t>(random.below(lines.size())));
      break;
    case 1: {
      name = "dupline";
      const size_t i = random.below(lines.size());
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
      break;
    }
    case 2: {
      name = "swaplines";
      const size_t a = random.below(lines.size());
      size_t b = random.below(lines.size());
      if (random.chance(50)) b = a + 1 < lines.size() ? a + 1 : a;
      std::swap(lines[a], lines[b]);
      break;
    }
    case 3:
    case 4:
    case 5:
      name = "digits";
      changeDigits(lines, random);
      break;
    case 6:
    case 7: {
      name = "value";
      std::string& line = lines[pickLine(lines, random, hasEquals)];
      const size_t start = valueStart(line);
      line.replace(start, valueEnd(line, start) - start,
                   kValues[random.below(std::size(kValues))]);
      break;
    }
    case 8:
    case 9:
    case 10: {
      std::string& line = lines[random.below(lines.size())];
      std::string character = insertedCharacter(random, name);
      size_t at = random.between(0, line.size());
      if (random.chance(40)) {
        at = valueStart(line);
      } else if (random.chance(30)) {
        at = 0;
      }
      line.insert(at, character);
      break;
    }
    case 11:
    case 12: {
      // A character deleted: any, or one of those the reader counts.
      std::string& line = lines[random.below(lines.size())];
      if (line.empty()) break;
      name = "delete";
      size_t at = random.below(line.size());
      if (random.chance(50)) {
        static constexpr const char* kCounted[] = {"=", "[", "\n", ".", "-+"};
        const char* wanted = kCounted[random.below(std::size(kCounted))];
        const size_t found = line.find_first_of(wanted);
        if (found != std::string::npos) {
          at = found;
          name = wanted[0] == '=' ? "dropequals" : "delete";
        }
      }
      line.erase(at, 1);
      break;
    }
    case 13: {
      name = "truncate";
      std::string text = joinLines(lines);
      text.resize(random.below(text.size() + 1));
      lines = splitLines(text);
      break;
    }
    case 14: {
      name = "join";
      const size_t i = random.below(lines.size());
      lines[i].resize(contentLength(lines[i]));
      break;
    }
    case 15: {
      // A line beginning with "n" or "q" (at times upper case, which does
      // not stop) where a record starts, or the "[" of a header replaced.
      static constexpr const char* kStops[] = {"n", "q", "next", "quit",
                                               "N", "Q", "no",   "q!"};
      const char* stop = kStops[random.below(std::size(kStops))];
      name =
          std::string("stop") + (stop[0] == 'n' || stop[0] == 'N' ? "n" : "q");
      const size_t i = pickLine(lines, random, isHeader);
      if (random.chance(30) && isHeader(lines[i])) {
        lines[i][0] = stop[0];
      } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i),
                     std::string(stop) + lineEndNear(lines, i));
      }
      break;
    }
    case 16:
    case 17: {
      // A line of more than 255 characters: a header, a value's line or a
      // line of its own among the values, at times with no "=" in reach.
      name = "longline";
      const size_t extra = random.between(180, 700);
      const size_t choice = random.between(0, 2);
      if (choice == 0) {
        lengthen(lines[pickLine(lines, random, isHeader)], extra, random,
                 false);
      } else if (choice == 1) {
        std::string& line = lines[pickLine(lines, random, hasEquals)];
        lengthen(line, extra, random, random.chance(50));
      } else {
        const size_t i = random.below(lines.size());
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i),
                     filler(random, 256 + extra, random.chance(30)) +
                         lineEndNear(lines, i));
      }
      break;
    }
    case 18: {
      name = "bom";
      lines.front().insert(0, "\xEF\xBB\xBF");
      break;
    }
    default: {
      // Other line ends: CR LF for LF or the other way, throughout or on
      // one line, or a CR alone.
      name = "lineends";
      const size_t choice = random.between(0, 2);
      auto change = [&](std::string& line) {
        const size_t length = contentLength(line);
        if (length == line.size()) return;
        if (choice != 2 && line.size() - length == 2) {
          line.erase(length, 1);
        } else {
          line.insert(length, 1, '\r');
        }
      };
      if (random.chance(50)) {
        for (std::string& line : lines) change(line);
      } else {
        change(lines[random.below(lines.size())]);
      }
      break;
    }
  }
  names += '-';
  names += name.empty() ? "none" : name;
}

// The checksum byte of each complete 128-byte block made right.
void fixChecksums(std::string& bytes) {
  for (size_t block = 0; block + 128 <= bytes.size(); block += 128) {
    unsigned sum = 0;
    for (size_t i = block; i < block + 127; ++i) {
      sum += static_cast<unsigned char>(bytes[i]);
    }
    bytes[block + 127] = static_cast<char>((256 - sum % 256) % 256);
  }
}

// One edit of an EDID's bytes; appends its name to `names`.
void editBytes(std::string& bytes, Random& random, std::string& names) {
  std::string name;
  if (bytes.empty()) bytes.assign(128, '\0');
  const size_t blocks = (bytes.size() + 127) / 128;
  switch (random.between(0, 8)) {
    case 0:
    case 1: {
      name = "byte";
      const size_t at = random.below(bytes.size());
      bytes[at] = static_cast<char>(random.between(0, 255));
      break;
    }
    case 2: {
      name = "bit";
      const size_t at = random.below(bytes.size());
      bytes[at] ^= static_cast<char>(1u << random.between(0, 7));
      break;
    }
    case 3: {
      name = "dupblock";
      const size_t block = random.below(blocks) * 128;
      bytes.insert(block, bytes.substr(block, 128));
      break;
    }
    case 4: {
      name = "dropblock";
      bytes.erase(random.below(blocks) * 128, 128);
      break;
    }
    case 5:
      name = "extcount";
      if (bytes.size() > 126) {
        bytes[126] = static_cast<char>(random.between(0, 4));
      }
      break;
    case 6:
    case 7: {
      // A detailed timing of the base block, or of a block after it, given
      // random bytes (at times with the pixel clock kept, so that it stays
      // a timing).
      name = "timing";
      const size_t block = random.below(blocks) * 128;
      const size_t start = block + (block == 0 ? 54 + 18 * random.below(4)
                                               : 4 + random.below(6) * 18);
      for (size_t i = start + (random.chance(50) ? 2 : 0);
           i < start + 18 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(random.between(0, 255));
      }
      break;
    }
    default: {
      name = "truncate";
      size_t length = random.below(bytes.size() + 1);
      if (random.chance(50)) length = length / 128 * 128 + random.between(0, 2);
      if (length < bytes.size()) bytes.resize(length);
      break;
    }
  }
  names += '-';
  names += name;
}

bool readFile(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::perror(path);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) std::perror(path);
  return !failed;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

// The file name of `path` without its directory, split at its last ".".
void stemAndExtension(std::string_view path, std::string& stem,
                      std::string& extension) {
  const size_t slash = path.find_last_of('/');
  std::string_view name =
      slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  stem = std::string(name.substr(0, dot == 0 ? std::string_view::npos : dot));
  extension = dot == 0 || dot == std::string_view::npos
                  ? std::string()
                  : std::string(name.substr(dot));
}

// The random sequence of copy `index`: its own, so that a copy does not
// depend on those made before it.
Random randomFor(uint64_t seed, uint64_t index) {
  Random mixer(seed * 0x2545F4914F6CDD1Du + index);
  return Random(mixer.next());
}

// Edits of the kinds met in long files, spread over their records.
void editSparse(Lines& lines, Random& random) {
  if (lines.empty()) return;
  switch (random.between(0, 6)) {
    case 0: {
      // A header among a record's values, read as values of that record.
      const size_t i = pickLine(lines, random, hasEquals);
      lines.insert(
          lines.begin() + static_cast<std::ptrdiff_t>(i),
          "[passed over " + std::to_string(i) + "]" + lineEndNear(lines, i));
      break;
    }
    case 1: {
      // The value line above a header deleted: the header is then read as
      // a value of the record before it.
      const size_t i = pickLine(lines, random, isHeader);
      if (i >= 2) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i - 2));
      }
      break;
    }
    case 2: {
      // A header of 80 characters or more, cut at 79 in the output.
      std::string& line = lines[pickLine(lines, random, isHeader)];
      lengthen(line, random.between(70, 200), random, false);
      break;
    }
    case 3: {
      std::string& line = lines[pickLine(lines, random, hasEquals)];
      const size_t point = line.find('.', valueStart(line));
      if (point != std::string::npos) line[point] = ',';
      break;
    }
    case 4: {
      std::string& line = lines[random.below(lines.size())];
      const size_t length = contentLength(line);
      if (line.size() - length == 2) {
        line.erase(length, 1);
      } else if (length < line.size()) {
        line.insert(length, random.chance(80) ? 1 : 2, '\r');
      }
      break;
    }
    case 5: {
      // A line longer than 255 characters where the count of "=" does not
      // run through it (one that does would end the conversion there, and
      // the rest of the file would be read no more): a header of up to 300
      // characters (79 are kept, and the next "=" is looked for within the
      // 255 after them), a line between records, or a record's last value
      // line, after its value.
      const size_t i = pickLine(lines, random, isHeader);
      const size_t extra = random.between(256, 600);
      const size_t choice = random.between(0, 2);
      if (choice == 0 || i < 2 || contentLength(lines[i - 1]) != 0) {
        const size_t length = contentLength(lines[i]);
        const size_t wanted = random.between(256, 300);
        if (length < wanted) lengthen(lines[i], wanted - length, random, false);
      } else if (choice == 1) {
        lines.insert(
            lines.begin() + static_cast<std::ptrdiff_t>(i - 1),
            "; " + filler(random, extra, false) + lineEndNear(lines, i));
      } else {
        std::string& line = lines[i - 2];
        line.insert(contentLength(line), " ; " + filler(random, extra, false));
      }
      break;
    }
    default:
      changeDigits(lines, random);
      break;
  }
}

int usage() {
  std::fputs(
      "usage: mutate_timings [--bytes] SEED COUNT DIR FILE...\n"
      "       mutate_timings --sparse SEED EDITS < in > out\n",
      stderr);
  return 2;
}

bool readNumber(const char* text, uint64_t& number) {
  char* end = nullptr;
  number = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

int sparse(uint64_t seed, uint64_t edits) {
  std::string text;
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    text.append(buffer, got);
  }
  Lines lines = splitLines(text);
  Random random = randomFor(seed, 0);
  for (uint64_t i = 0; i < edits; ++i) editSparse(lines, random);
  text = joinLines(lines);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fflush(stdout) != 0) {
    std::perror("mutate_timings");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  uint64_t seed = 0;
  uint64_t count = 0;
  if (argc == 4 && std::strcmp(argv[1], "--sparse") == 0) {
    if (!readNumber(argv[2], seed) || !readNumber(argv[3], count)) {
      return usage();
    }
    return sparse(seed, count);
  }
  const bool bytes = argc > 1 && std::strcmp(argv[1], "--bytes") == 0;
  if (bytes) ++arg;
  if (argc - arg < 4 || !readNumber(argv[arg], seed) ||
      !readNumber(argv[arg + 1], count)) {
    return usage();
  }
  const std::string dir = argv[arg + 2];
  std::vector<std::string> sources;
  for (int i = arg + 3; i < argc; ++i) {
    sources.emplace_back();
    if (!readFile(argv[i], sources.back())) return 1;
  }

  for (uint64_t index = 0; index < count; ++index) {
    const size_t source = static_cast<size_t>(index % sources.size());
    Random random = randomFor(seed, index);
    const uint64_t roll = random.between(0, 99);
    const int edits = roll < 50 ? 1 : roll < 80 ? 2 : roll < 92 ? 3 : 4;
    std::string names;
    std::string text = sources[source];
    if (bytes) {
      for (int i = 0; i < edits; ++i) editBytes(text, random, names);
      if (random.chance(60)) {
        fixChecksums(text);
        names += "-sum";
      }
    } else {
      Lines lines = splitLines(text);
      for (int i = 0; i < edits; ++i) editText(lines, random, names);
      text = joinLines(lines);
    }
    std::string stem;
    std::string extension;
    stemAndExtension(argv[arg + 3 + source], stem, extension);
    char number[24];
    std::snprintf(number, sizeof number, "%04" PRIu64, index);
    if (!writeFile(dir + "/" + number + "-" + stem + names + extension, text)) {
      return 1;
    }
  }
  return 0;
}
