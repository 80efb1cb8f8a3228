#include "report/SystemLog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/record_format.h"
#include "report/Scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace report::systemlog {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsFieldName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_')) return false;
  }
  return true;
}

bool IsOurs(std::string_view identifier, std::string_view messageId) {
  return identifier == record_format::kSystemLogIdentifier ||
         messageId == record_format::kSystemLogMessageId;
}

// The tag of a syslog line and what follows it: "corvane[123]: text" or
// "corvane: text". False when the text does not start so.
bool Tagged(std::string_view text, std::string_view& tag, std::string_view& message) {
  std::size_t end = 0;
  while (end < text.size() && end < 64 && text[end] != ':' && text[end] != '[' &&
         text[end] != ' ') {
    ++end;
  }
  if (end == 0 || end >= text.size()) return false;
  tag = text.substr(0, end);
  std::size_t at = end;
  if (text[at] == '[') {
    const std::size_t close = text.find(']', at);
    if (close == std::string_view::npos || close - at > 24) return false;
    at = close + 1;
  }
  if (at >= text.size() || text[at] != ':') return false;
  ++at;
  if (at < text.size() && text[at] == ' ') ++at;
  message = text.substr(at);
  return true;
}

// Skips one space-delimited word and the space after it.
bool SkipWord(std::string_view& text) {
  const std::size_t space = text.find(' ');
  if (space == 0 || space == std::string_view::npos) return false;
  text.remove_prefix(space + 1);
  return true;
}

// "Mmm dd hh:mm:ss " (the traditional time stamp).
bool TraditionalStamp(std::string_view text) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (text.size() < 16) return false;
  bool month = false;
  for (int m = 0; m < 12 && !month; ++m) month = text.compare(0, 3, kMonths + 3 * m, 3) == 0;
  return month && text[3] == ' ' && (text[4] == ' ' || IsDigit(text[4])) && IsDigit(text[5]) &&
         text[6] == ' ' && IsDigit(text[7]) && IsDigit(text[8]) && text[9] == ':' &&
         IsDigit(text[10]) && IsDigit(text[11]) && text[12] == ':' && IsDigit(text[13]) &&
         IsDigit(text[14]) && text[15] == ' ';
}

// "YYYY-MM-DDThh:mm:ss" and the rest of the word (RFC 3339).
bool PreciseStamp(std::string_view text) {
  return text.size() >= 20 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) &&
         IsDigit(text[3]) && text[4] == '-' && IsDigit(text[5]) && IsDigit(text[6]) &&
         text[7] == '-' && IsDigit(text[8]) && IsDigit(text[9]) && text[10] == 'T' &&
         IsDigit(text[11]) && IsDigit(text[12]) && text[13] == ':';
}

// Skips RFC 5424's structured data: "-" or one or more [id param="v"...],
// where \] and \" inside a value stand for themselves.
bool SkipStructuredData(std::string_view& text) {
  if (!text.empty() && text[0] == '-') {
    text.remove_prefix(1);
  } else {
    if (text.empty() || text[0] != '[') return false;
    std::size_t i = 0;
    while (i < text.size() && text[i] == '[') {
      bool quoted = false;
      for (++i; i < text.size(); ++i) {
        if (quoted && text[i] == '\\') {
          ++i;
        } else if (text[i] == '"') {
          quoted = !quoted;
        } else if (!quoted && text[i] == ']') {
          break;
        }
      }
      if (i >= text.size()) return false;
      ++i;
    }
    text.remove_prefix(i);
  }
  if (text.empty()) return true;
  if (text[0] != ' ') return false;
  text.remove_prefix(1);
  return true;
}

// ---- JSON ---------------------------------------------------------------

class Json {
 public:
  explicit Json(std::string_view text) : t_(text) {}

  void Space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n'))
      ++i_;
  }
  bool Eat(char c) {
    Space();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Space();
    return i_ == t_.size();
  }
  char Peek() {
    Space();
    return i_ < t_.size() ? t_[i_] : '\0';
  }

  // A string into UTF-8: a stretch without escapes in one copy.
  bool String(std::string& out) {
    out.clear();
    if (!Eat('"')) return false;
    while (i_ < t_.size()) {
      const std::size_t end = Plain(i_);
      out.append(t_.data() + i_, end - i_);
      i_ = end;
      if (i_ >= t_.size()) return false;
      const char c = t_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= t_.size()) return false;
      const char e = t_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned u = 0;
          if (!Hex4(u)) return false;
          if (u >= 0xD800 && u <= 0xDBFF && i_ + 1 < t_.size() && t_[i_] == '\\' &&
              t_[i_ + 1] == 'u') {
            const std::size_t back = i_;
            i_ += 2;
            unsigned low = 0;
            if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
              u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            } else {
              i_ = back;
            }
          }
          if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
          Utf8(u, out);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // The end of a string's text from `at` on that needs no decoding: the
  // closing quote, a backslash or the text's end.
  std::size_t Plain(std::size_t at) const {
    return at + FirstOf(t_.data() + at, t_.size() - at, '"', '\\');
  }

  // A string, pointing into the line where it holds no escape (a journal's
  // field names never do, most values neither), else decoded into `decoded`.
  bool StringView(std::string_view& out, std::string& decoded) {
    Space();
    if (i_ >= t_.size() || t_[i_] != '"') return false;
    const std::size_t end = Plain(i_ + 1);
    if (end < t_.size() && t_[end] == '"') {
      out = t_.substr(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return true;
    }
    if (!String(decoded)) return false;
    out = decoded;
    return true;
  }

  // A value as Value reads it, pointing into the line where it is a string
  // without escapes, else decoded into `decoded`.
  bool ValueView(std::string_view& out, std::string& decoded) {
    if (Peek() == '"') return StringView(out, decoded);
    if (!Value(decoded)) return false;
    out = decoded;
    return true;
  }

  // A value passed over by its structure, nothing decoded: a string to its
  // closing quote, an array or an object to its end.
  bool Skip(int depth = 0) {
    if (depth > 8) return false;
    const char c = Peek();
    if (c == '"') {
      // To the first quote that no backslash escapes (a backslash and the
      // character after it passed over together).
      for (std::size_t at = i_ + 1;;) {
        at = Plain(at);
        if (at >= t_.size()) return false;
        if (t_[at] == '"') {
          i_ = at + 1;
          return true;
        }
        at += 2;
        if (at > t_.size()) return false;
      }
    }
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      ++i_;
      if (Eat(close)) return true;
      do {
        if (c == '{' && (!Skip(depth + 1) || !Eat(':'))) return false;
        if (!Skip(depth + 1)) return false;
      } while (Eat(','));
      return Eat(close);
    }
    std::string ignored;
    return Value(ignored, depth);
  }

  // A value: a string, or an array of byte values or of strings (its
  // first), into `out`; anything else is skipped (`out` empty). Nested
  // values deeper than a few levels are no journal's.
  bool Value(std::string& out, int depth = 0) {
    out.clear();
    if (depth > 8) return false;
    const char c = Peek();
    if (c == '"') return String(out);
    if (c == '[') {
      ++i_;
      if (Eat(']')) return true;
      std::string item;
      bool first = true, bytes = Peek() != '"';
      do {
        if (bytes && Peek() != '"' && Peek() != '[' && Peek() != '{') {
          long long n = 0;
          if (!Number(n)) return false;
          if (n >= 0 && n <= 255) out += static_cast<char>(n);
        } else {
          bytes = false;
          if (!Value(item, depth + 1)) return false;
          if (first) out = item;
        }
        first = false;
      } while (Eat(','));
      return Eat(']');
    }
    if (c == '{') {
      ++i_;
      if (Eat('}')) return true;
      std::string key, skipped;
      do {
        if (!String(key) || !Eat(':') || !Value(skipped, depth + 1)) return false;
      } while (Eat(','));
      out.clear();
      return Eat('}');
    }
    long long n = 0;
    if (c == '-' || IsDigit(c)) return Number(n);
    for (const char* word : {"true", "false", "null"}) {
      const std::size_t len = std::strlen(word);
      if (t_.compare(i_, len, word) == 0) {
        i_ += len;
        return true;
      }
    }
    return false;
  }

 private:
  bool Hex4(unsigned& u) {
    if (i_ + 4 > t_.size()) return false;
    u = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = t_[i_++];
      u <<= 4;
      if (IsDigit(h)) {
        u |= unsigned(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        u |= unsigned(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        u |= unsigned(h - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }
  bool Number(long long& n) {
    Space();
    const std::size_t start = i_;
    bool negative = false;
    if (i_ < t_.size() && t_[i_] == '-') negative = true, ++i_;
    n = 0;
    bool digits = false;
    while (i_ < t_.size() && IsDigit(t_[i_])) {
      if (n < 1000000000000LL) n = n * 10 + (t_[i_] - '0');
      ++i_;
      digits = true;
    }
    while (i_ < t_.size() && (IsDigit(t_[i_]) || t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E' ||
                              t_[i_] == '+' || t_[i_] == '-')) {
      ++i_;
    }
    if (negative) n = -n;
    return digits && i_ > start;
  }
  static void Utf8(unsigned u, std::string& out) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

Form FormOf(std::string_view first) {
  while (!first.empty() && (first.front() == ' ' || first.front() == '\t')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.remove_suffix(1);
  if (first.empty()) return Form::Unknown;
  if (!first.empty() && first.front() == '{') return Form::Json;
  const std::size_t equals = first.find('=');
  if (equals != std::string_view::npos && first.substr(0, 2) == "__" &&
      IsFieldName(first.substr(0, equals))) {
    return Form::Export;  // __CURSOR=, __REALTIME_TIMESTAMP=: journalctl -o export
  }
  std::string_view message, host;
  return SyslogLine(first, message, host) == Entry::NotOne ? Form::Lines : Form::Syslog;
}

namespace {

// The first word of text, without moving past it.
std::string_view Word(std::string_view text) {
  return text.substr(0, text.find(' '));
}

// Microseconds since 1970, as digits; -1 for anything else.
long long Microseconds(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return -1;
  long long n = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

Form FormOfStart(std::string_view text, bool inputStart) {
  if (inputStart && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    const std::string_view line = text.substr(0, lf);
    const Form form = FormOf(line.substr(0, line.find('\0')));
    if (form != Form::Unknown) return form;
    text.remove_prefix(lf + 1);
  }
  return Form::Unknown;
}

Entry SyslogLine(std::string_view line, std::string_view& message, std::string_view& host) {
  std::string_view rest = line, tag;
  if (!rest.empty() && rest[0] == '<') {  // a priority in front: <PRI>
    const std::size_t close = rest.find('>');
    if (close == std::string_view::npos || close < 2 || close > 4) return Entry::NotOne;
    for (std::size_t k = 1; k < close; ++k) {
      if (!IsDigit(rest[k])) return Entry::NotOne;
    }
    rest.remove_prefix(close + 1);
    if (rest.size() > 2 && IsDigit(rest[0]) && rest[1] == ' ') {
      // RFC 5424: VERSION TIMESTAMP HOSTNAME APP-NAME PROCID MSGID SD MSG
      rest.remove_prefix(2);
      if (!SkipWord(rest)) return Entry::NotOne;
      const std::string_view named = Word(rest);
      if (!SkipWord(rest)) return Entry::NotOne;
      const std::size_t space = rest.find(' ');
      if (space == 0 || space == std::string_view::npos) return Entry::NotOne;
      const std::string_view app = rest.substr(0, space);
      rest.remove_prefix(space + 1);
      if (!SkipWord(rest)) return Entry::NotOne;  // PROCID
      const std::size_t idEnd = rest.find(' ');
      if (idEnd == 0 || idEnd == std::string_view::npos) return Entry::NotOne;
      const std::string_view messageId = rest.substr(0, idEnd);
      rest.remove_prefix(idEnd + 1);
      if (!SkipStructuredData(rest)) return Entry::NotOne;
      if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
      // rsyslog keeps the space after a traditional tag's colon in the
      // message it writes in this form.
      if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
      if (!IsOurs(app, messageId)) return Entry::Other;
      message = rest;
      host = named == "-" ? std::string_view() : named;
      return Entry::Ours;
    }
  }
  if (TraditionalStamp(rest)) {
    rest.remove_prefix(16);
  } else if (PreciseStamp(rest)) {
    if (!SkipWord(rest)) return Entry::NotOne;
  } else {
    return Entry::NotOne;
  }
  const std::string_view named = Word(rest);
  if (!SkipWord(rest)) return Entry::NotOne;  // the host
  std::string_view text;
  if (!Tagged(rest, tag, text)) return Entry::NotOne;
  if (tag != record_format::kSystemLogIdentifier) return Entry::Other;
  message = text;
  host = named;
  return Entry::Ours;
}

namespace {

// The fields an entry is read for; each name's length is that field's alone.
enum class Field { Other, Message, Identifier, MessageId, Comm, Hostname, Realtime };

Field FieldNamed(std::string_view key) {
  static constexpr std::string_view kNames[] = {
      "",      "MESSAGE",   "SYSLOG_IDENTIFIER",   "MESSAGE_ID",
      "_COMM", "_HOSTNAME", "__REALTIME_TIMESTAMP"};
  static constexpr auto kByLength = [] {
    std::array<std::uint8_t, 32> byLength{};
    for (std::uint8_t f = 1; f < std::size(kNames); ++f) byLength[kNames[f].size()] = f;
    return byLength;
  }();
  if (key.size() >= kByLength.size()) return Field::Other;
  const std::uint8_t f = kByLength[key.size()];
  if (f == 0) return Field::Other;
  // Compared as words, the last overlapping (every name has 5 bytes at
  // least): no call for the dozen names of every entry.
  static_assert(std::size("_COMM") - 1 >= 4);
  const char* a = key.data();
  const char* b = kNames[f].data();
  const std::size_t n = key.size();
  std::uint64_t differ = 0;
  if (n >= 8) {
    std::uint64_t x, y;
    for (std::size_t at = 0; at < n; at += 8) {
      const std::size_t from = at + 8 <= n ? at : n - 8;
      std::memcpy(&x, a + from, 8);
      std::memcpy(&y, b + from, 8);
      differ |= x ^ y;
    }
  } else {
    std::uint32_t x, y, z, w;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    std::memcpy(&z, a + n - 4, 4);
    std::memcpy(&w, b + n - 4, 4);
    differ = (x ^ y) | (z ^ w);
  }
  return differ == 0 ? Field(f) : Field::Other;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The quotes of a line, found 64 bytes at a time (sixteen at a time with
// SSE2) as a string's end is looked for, each stretch of 64 looked at once.
class Quotes {
 public:
  explicit Quotes(std::string_view line) : p_(line.data()), n_(line.size()) {}

  // The first quote after `from`, where no backslash comes before it (the
  // string needs decoding then); n where there is none such.
  std::size_t After(std::size_t from) {
    std::size_t start = from + 1;
    while (start < n_) {
      const std::size_t chunk = start / 64;
      if (chunk != chunk_) Load(chunk);
      const std::uint64_t from_here = ~0ull << (start % 64);
      const std::uint64_t quotes = quotes_ & from_here;
      const std::uint64_t before = quotes != 0 ? (quotes & (0 - quotes)) - 1 : ~0ull;
      if ((backslashes_ & from_here & before) != 0) return n_;
      if (quotes != 0) return chunk * 64 + std::size_t(__builtin_ctzll(quotes));
      start = (chunk + 1) * 64;
    }
    return n_;
  }

 private:
  void Load(std::size_t chunk) {
    chunk_ = chunk;
    quotes_ = backslashes_ = 0;
    const char* p = p_ + chunk * 64;
    const std::size_t n = std::min<std::size_t>(64, n_ - chunk * 64);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      quotes_ |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)))) << i;
      backslashes_ |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash)))) << i;
    }
#endif
    for (; i < n; ++i) {
      quotes_ |= std::uint64_t(p[i] == '"') << i;
      backslashes_ |= std::uint64_t(p[i] == '\\') << i;
    }
  }

  const char* p_;
  std::size_t n_;
  std::size_t chunk_ = ~std::size_t{0};
  std::uint64_t quotes_ = 0, backslashes_ = 0;
};

// A field of the message or its sender, as both the JSON line and the
// export entry give it: false for any other field.
bool TakeField(Field field, std::string_view value, std::string& message, bool& hasMessage,
               Sender& sender) {
  switch (field) {
    case Field::Message:
      message.assign(value);
      hasMessage = true;
      return true;
    case Field::Comm:
      sender.comm.assign(value);
      return true;
    case Field::Hostname:
      sender.host.assign(value);
      return true;
    case Field::Realtime:
      sender.realtime = Microseconds(value);
      return true;
    case Field::Identifier:
    case Field::MessageId:
    case Field::Other:
      break;
  }
  return false;
}

}  // namespace

// Read by the places of its quotes.
bool SimpleJsonLine(std::string_view line, Entry& entry, std::string& message, Sender& sender) {
  Quotes quotes(line);
  std::size_t i = 0;
  const auto space = [&] {
    while (i < line.size() && IsSpace(line[i])) ++i;
  };
  // A string at i without a backslash: its text, i past it.
  const auto string = [&](std::string_view& text) {
    if (i >= line.size() || line[i] != '"') return false;
    const std::size_t end = quotes.After(i);
    if (end >= line.size()) return false;
    text = line.substr(i + 1, end - i - 1);
    i = end + 1;
    return true;
  };
  space();
  if (i >= line.size() || line[i] != '{') return false;
  ++i;
  std::string_view identifier, messageId;
  bool hasMessage = false;
  message.clear();
  sender.Clear();
  space();
  if (i < line.size() && line[i] == '}') {
    ++i;
  } else {
    for (;;) {
      std::string_view key, value;
      if (!string(key)) return false;
      space();
      if (i >= line.size() || line[i] != ':') return false;
      ++i;
      space();
      if (!string(value)) return false;
      // The last of a repeated field counts, as in the general reader.
      const Field field = FieldNamed(key);
      if (!TakeField(field, value, message, hasMessage, sender)) {
        if (field == Field::Identifier) identifier = value;
        if (field == Field::MessageId) messageId = value;
      }
      space();
      if (i < line.size() && line[i] == ',') {
        ++i;
        space();
        continue;
      }
      if (i < line.size() && line[i] == '}') {
        ++i;
        break;
      }
      return false;
    }
  }
  space();
  if (i != line.size()) return false;
  entry = IsOurs(identifier, messageId) && hasMessage ? Entry::Ours : Entry::Other;
  return true;
}

Entry JsonLine(std::string_view line, std::string& message, Sender& sender) {
  Entry simple;
  if (SimpleJsonLine(line, simple, message, sender)) return simple;
  return GeneralJsonLine(line, message, sender);
}

Entry GeneralJsonLine(std::string_view line, std::string& message, Sender& sender) {
  Json json(line);
  if (!json.Eat('{')) return Entry::NotOne;
  // Only the fields read are decoded; the rest (a journal entry has some
  // twenty) are passed over by their structure.
  std::string decodedKey, decoded[3];
  std::string_view key, identifier, messageId, realtime;
  bool hasMessage = false;
  message.clear();
  sender.Clear();
  if (!json.Eat('}')) {
    do {
      if (!json.StringView(key, decodedKey) || !json.Eat(':')) return Entry::NotOne;
      bool ok = true;
      switch (FieldNamed(key)) {
        case Field::Message:
          hasMessage = true;
          ok = json.Value(message);
          break;
        case Field::Identifier:
          ok = json.ValueView(identifier, decoded[0]);
          break;
        case Field::MessageId:
          ok = json.ValueView(messageId, decoded[1]);
          break;
        case Field::Comm:
          ok = json.Value(sender.comm);
          break;
        case Field::Hostname:
          ok = json.Value(sender.host);
          break;
        case Field::Realtime:
          if ((ok = json.ValueView(realtime, decoded[2]))) sender.realtime = Microseconds(realtime);
          break;
        case Field::Other:
          ok = json.Skip();
          break;
      }
      if (!ok) return Entry::NotOne;
    } while (json.Eat(','));
    if (!json.Eat('}')) return Entry::NotOne;
  }
  if (!json.AtEnd()) return Entry::NotOne;
  return IsOurs(identifier, messageId) && hasMessage ? Entry::Ours : Entry::Other;
}

// ---- the export form ------------------------------------------------------

void ExportReader::Field(std::string_view name, std::string_view value) {
  any_ = true;
  const systemlog::Field field = FieldNamed(name);
  if (TakeField(field, value, entryMessage_, hasMessage_, entrySender_)) return;
  if (field == systemlog::Field::Identifier) ours_ = ours_ || IsOurs(value, {});
  if (field == systemlog::Field::MessageId) ours_ = ours_ || IsOurs({}, value);
}

bool ExportReader::Close() {
  if (!any_ && !broken_) return false;  // blank lines between entries
  closed_ = broken_ ? Entry::NotOne : ours_ && hasMessage_ ? Entry::Ours : Entry::Other;
  message_.swap(entryMessage_);
  entryMessage_.clear();
  std::swap(sender_, entrySender_);
  entrySender_.Clear();
  any_ = ours_ = broken_ = hasMessage_ = inBinary_ = false;
  binary_.clear();
  return true;
}

bool ExportReader::Line(std::string_view line) {
  if (inBinary_) {
    binary_.append(line);
    if (binary_.size() >= 8) {
      std::uint64_t size = 0;
      for (int k = 7; k >= 0; --k)
        size = (size << 8) | static_cast<unsigned char>(binary_[std::size_t(k)]);
      if (size > (1u << 20)) {
        broken_ = true;
        inBinary_ = false;
        return false;
      }
      if (binary_.size() - 8 == size) {
        Field(binaryName_, std::string_view(binary_).substr(8));
        inBinary_ = false;
        binary_.clear();
        return false;
      }
      if (binary_.size() - 8 > size) {
        broken_ = true;
        inBinary_ = false;
        binary_.clear();
        return false;
      }
    }
    binary_ += '\n';  // the LF was one of the value's bytes
    return false;
  }
  if (line.empty()) return Close();
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    if (!IsFieldName(line)) {
      broken_ = true;
      return false;
    }
    binaryName_.assign(line);
    inBinary_ = true;
    binary_.clear();
    return false;
  }
  Field(line.substr(0, equals), line.substr(equals + 1));
  return false;
}

bool ExportReader::End() {
  if (inBinary_) broken_ = true;
  return Close();
}

}  // namespace report::systemlog
