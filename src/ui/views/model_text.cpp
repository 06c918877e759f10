/*
 * Decodes a movie's stored bytes to QString. Below SWF version 6 every byte is one Windows-1252
 * character. From version 6 each well-formed UTF-8 sequence becomes one code point, and any other
 * byte falls back to its Windows-1252 character. ModelText reserves space and calls
 * AppendModelText, and ModelTextLength counts the UTF-16 units that the same decoding produces
 * without building a string.
 */
#include "ui/views/model_text.h"

#include <cstdint>

namespace quintra {

namespace {

// Windows-1252 in 0x80 .. 0x9F; undefined places keep their value.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up use their own value as the code point.
QChar Cp1252(uint8_t b) { return QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b}); }

// The length of the well-formed UTF-8 sequence at `p` (shortest form, no
// surrogates, at most U+10FFFF) and its code point; 0 when there is none.
size_t Utf8Sequence(const uint8_t* p, size_t left, char32_t& code) {
  const uint8_t b = p[0];
  size_t n;
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, min = 0x80, code = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, min = 0x800, code = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, code = b & 0x07;
  } else {
    // Continuation bytes 0x80..0xBF and bytes 0xF8..0xFF cannot start a sequence.
    return 0;
  }
  // A sequence cut off by the end of the text is refused.
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // For example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so 2 is returned;
  // the overlong C0 80 gives 0, below its minimum, and is refused.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

QString ModelText(std::string_view bytes, int swfVersion) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  AppendModelText(out, bytes, swfVersion);
  return out;
}

qsizetype ModelTextLength(std::string_view bytes, int swfVersion) {
  // Below version 6 each byte is one UTF-16 unit.
  if (swfVersion < 6) return static_cast<qsizetype>(bytes.size());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  qsizetype length = 0;
  for (size_t i = 0; i < size; ++length) {
    char32_t code = 0;
    const size_t n = p[i] < 0x80 ? 1 : Utf8Sequence(p + i, size - i, code);
    if (n == 0) {
      ++i;
    } else {
      // A code point from U+10000 up takes a surrogate pair, so it counts twice; a refused byte
      // counts once, as its Windows-1252 character.
      if (code >= 0x10000) ++length;
      i += n;
    }
  }
  return length;
}

void AppendModelText(QString& out, std::string_view bytes, int swfVersion) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  for (size_t i = 0; i < size;) {
    // Scripts and long lists are mostly ASCII, which both encodings share.
    size_t ascii = i;
    while (ascii < size && p[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      out.append(QLatin1StringView(bytes.data() + i, static_cast<qsizetype>(ascii - i)));
      i = ascii;
      continue;
    }
    char32_t code = 0;
    // Below version 6 n stays 0, so every non-ASCII byte goes through Cp1252.
    const size_t n = swfVersion >= 6 ? Utf8Sequence(p + i, size - i, code) : 0;
    if (n == 0) {
      out.append(Cp1252(p[i]));
      ++i;
      continue;
    }
    if (code < 0x10000) {
      out.append(QChar(static_cast<char16_t>(code)));
    } else {
      // For example U+1F600 gives c = 0xF600, a high unit 0xD800 + 0x3D = 0xD83D and a low unit
      // 0xDC00 + 0x200 = 0xDE00.
      const char32_t c = code - 0x10000;
      out.append(QChar(static_cast<char16_t>(0xD800 + (c >> 10))));
      out.append(QChar(static_cast<char16_t>(0xDC00 + (c & 0x3FF))));
    }
    i += n;
  }
}

}  // namespace quintra
