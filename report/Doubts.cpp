/*
 * Names the kinds of doubt, judges who sent a system log's entry, and brings computer names into
 * forms that can be compared. Doubts travel as a bit set: a bit's number is its row in one table,
 * which gives both the short names for data output and the phrases for people. Two functions work
 * on names: one decodes a log's file name back into the computer's folded name, the other reduces
 * a folded name to what it looks like. Nothing here keeps state between calls.
 */
#include "report/Doubts.h"

#include "base/utf8.h"
#include "report/Summary.h"

namespace report {

namespace {

struct Kind {
  const char* name;
  const char* words;
};

// Row n describes the bit 1 << n of Doubt, so the rows must stay in the enum's order. The 36 hours
// and 96 records are plain text here and do not follow kClockHours and kFloodRecords.
constexpr Kind kKinds[kDoubtKinds] = {
    {"future-date", "dated more than a day after the report's date"},
    {"other-file", "in the log of another computer"},
    {"other-sender", "sent to the system's log by a program other than corvane"},
    {"other-host", "sent by a host of another name"},
    {"clock", "taken by the journal more than 36 hours from the record's time"},
    {"early-date", "dated long before the logs' history begins"},
    {"flood", "more than 96 records on one day"},
    {"look-alike", "a name that looks like another computer's"},
};

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Callers check each digit with IsHex first. Setting bit 0x20 makes a letter small, so "2E" and
// "2e" both give 2 * 16 + 14 = 46.
unsigned HexValue(std::string_view digits) {
  unsigned v = 0;
  for (const char c : digits) {
    v = v * 16 + unsigned(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

// Characters that draw nothing where a name is shown: Unicode's default
// ignorable code points that a name may carry.
bool ShowsNothing(char32_t c) {
  return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// The ASCII character a capital letter, digit or dash looks like, or 0.
char LooksLike(char32_t c) {
  // Cyrillic capitals, from U+0400.
  struct Alike {
    char32_t code;
    char ascii;
  };
  // clang-format off
  static constexpr Alike kAlike[] = {
      {0x0405, 'S'}, {0x0406, 'I'}, {0x0408, 'J'}, {0x0410, 'A'}, {0x0412, 'B'}, {0x0415, 'E'},
      {0x041A, 'K'}, {0x041C, 'M'}, {0x041D, 'H'}, {0x041E, 'O'}, {0x0420, 'P'}, {0x0421, 'C'},
      {0x0422, 'T'}, {0x0423, 'Y'}, {0x0425, 'X'}, {0x04AE, 'Y'}, {0x04C0, 'I'}, {0x0500, 'D'},
      {0x051A, 'Q'}, {0x051C, 'W'},
      // Greek capitals.
      {0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'}, {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'},
      {0x039A, 'K'}, {0x039C, 'M'}, {0x039D, 'N'}, {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'},
      {0x03A5, 'Y'}, {0x03A7, 'X'},
      // Dashes and minus signs.
      {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'}, {0x2015, '-'},
      {0x2212, '-'}, {0xFE63, '-'}, {0x02D7, '-'},
      // Letters read as digits' twins, and the Roman numeral one.
      {'0', 'O'}, {'1', 'I'}, {'|', 'I'}, {0x2160, 'I'}, {0x01C0, 'I'}};
  // clang-format on
  if (c >= 0xFF01 && c <= 0xFF5E) {  // fullwidth ASCII
    // The fullwidth block keeps ASCII's order from "!" on: U+FF21 becomes 0x41, "A". Small letters
    // are raised because the table also answers in capitals.
    const char ascii = char(c - 0xFF01 + 0x21);
    return ascii >= 'a' && ascii <= 'z' ? char(ascii - 'a' + 'A') : ascii;
  }
  for (const auto& a : kAlike) {
    if (a.code == c) return a.ascii;
  }
  // Small Cyrillic and Greek letters that folding left small.
  if (c >= 0x3B1 && c <= 0x3C9) return LooksLike(c - 0x20);
  // Zero tells Skeleton to keep the character as it is. The recursion above goes one level at
  // most: U+03B1 becomes U+0391, which lies below the small letters' range.
  return 0;
}

}  // namespace

// Takes the bit's number, not its mask (5 for kEarlyDate, not 32), and does not check it against
// kDoubtKinds.
const char* DoubtWords(int bit) {
  return kKinds[bit].words;
}

// With doubts 5, between "," and no quote this gives "future-date,other-sender". No bits set gives
// an empty string, and bits from kDoubtKinds up are ignored.
std::string DoubtNames(unsigned doubts, std::string_view between, std::string_view quote) {
  std::string out;
  for (int bit = 0; bit < kDoubtKinds; ++bit) {
    if (!(doubts & (1u << bit))) continue;
    if (!out.empty()) out += between;
    out += quote;
    out += kKinds[bit].name;
    out += quote;
  }
  return out;
}

std::string DoubtsInWords(unsigned doubts) {
  std::string out;
  for (int bit = 0; bit < kDoubtKinds; ++bit) {
    if (!(doubts & (1u << bit))) continue;
    if (!out.empty()) out += "; ";
    out += kKinds[bit].words;
  }
  return out;
}

// A field the log did not give (empty text, or a negative time) raises no doubt.
unsigned SenderDoubts(const Sender& sender, std::string_view computer, long long recordSeconds) {
  unsigned doubts = 0;
  if (!sender.comm.empty() && sender.comm != "corvane") doubts |= kOtherSender;
  if (!sender.host.empty()) {
    // Only the host's first label counts: "pc7.lan" is compared as "pc7". Without a dot, find
    // returns npos and substr keeps the whole name.
    const std::string_view host = std::string_view(sender.host).substr(0, sender.host.find('.'));
    std::string buffer;
    if (!FoldsTo(host, Folded(computer, buffer))) doubts |= kOtherHost;
  }
  if (sender.realtime >= 0) {
    // Microseconds are brought to seconds before comparing. The limit is 129600 seconds either
    // way, and a gap of just that much already counts.
    const long long apart = sender.realtime / 1000000 - recordSeconds;
    if (apart >= kClockHours * 3600 || -apart >= kClockHours * 3600) doubts |= kClock;
  }
  return doubts;
}

std::string ComputerOfLogName(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  // NAME.log, NAME.log.N, NAME.log.N.gz: the name ends at the first ".log"
  // that ends the name or is followed by a dot (a name's own dots are "~2E").
  std::size_t end = std::string_view::npos;
  // In "a.logs.log" the first ".log" is followed by "s" and passed over; the second ends the name
  // and leaves "a.logs".
  for (std::size_t at = file.find(".log"); at != std::string_view::npos;
       at = file.find(".log", at + 1)) {
    if (at + 4 == file.size() || file[at + 4] == '.') {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos || end == 0) return {};
  std::string_view stem = file.substr(0, end);
  std::string name;
  // A device's name (CON, COM1) is written with a "~" before it.
  if (stem.size() >= 4 && stem[0] == '~' && !(IsHex(stem[1]) && IsHex(stem[2])) && stem[1] != 'u') {
    // The "~" goes only where it opens no escape: in "~CON" the "O" is no hexadecimal digit, while
    // "~2E" at the start of a name is left for the loop below.
    stem.remove_prefix(1);
  }
  for (std::size_t i = 0; i < stem.size();) {
    if (stem[i] != '~') {
      name += stem[i++];
    } else if (i + 5 < stem.size() && stem[i + 1] == 'u' && IsHex(stem[i + 2]) &&
               IsHex(stem[i + 3]) && IsHex(stem[i + 4]) && IsHex(stem[i + 5])) {
      base::AppendUtf8(name, HexValue(stem.substr(i + 2, 4)));
      i += 6;
    } else if (i + 2 < stem.size() && IsHex(stem[i + 1]) && IsHex(stem[i + 2])) {
      // The two digits are a code point, not a raw byte, so values from 80 up are encoded as UTF-8
      // like any other character.
      base::AppendUtf8(name, HexValue(stem.substr(i + 1, 2)));
      i += 3;
    } else {
      // One bad escape rejects the whole name, so "PC~X" gives an empty string, not "PC".
      return {};  // no name the program writes
    }
  }
  return Fold(name);
}

// "PC-01" becomes "PC-OI", as does "PC-OI" itself, so the two share a skeleton. The result is for
// comparing, not for showing.
std::string Skeleton(std::string_view folded) {
  std::string out;
  out.reserve(folded.size());
  for (std::size_t i = 0; i < folded.size();) {
    const char plain = folded[i];
    if (static_cast<unsigned char>(plain) < 0x80) {
      out += plain == '0' ? 'O' : plain == '1' || plain == '|' ? 'I' : plain;
      ++i;
      continue;
    }
    // NextUtf8 moves i past the character; the loop has no other step on this path.
    const char32_t c = base::NextUtf8(folded, i);
    if (ShowsNothing(c)) continue;
    const char ascii = LooksLike(c);
    if (ascii != 0) {
      out += ascii;
    } else {
      base::AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace report
