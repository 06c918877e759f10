/*
 * Shortens a path to a width judged by a caller's measure function. In End mode characters go from
 * the end and "..." follows. In Path mode the folder part loses characters from its end, while the
 * separator and last part stay whole after the dots. The QFontMetrics overload measures with a
 * font.
 */
#include "platform/path_ellipsis.h"

#include <QFontMetrics>
#include <QString>

namespace quintra {

namespace {

constexpr char kDots[] = "...";

// Cuts whole UTF-8 characters from the end of `text`.
void DropLastCharacter(std::string& text) {
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // A byte of the form 10xxxxxx continues a character, so popping stops after the lead byte; an
    // é stored as two bytes goes in one call.
    if ((c & 0xC0) != 0x80) break;
  }
}

std::string EndEllipsis(std::string text, int width, const std::function<int(const std::string&)>& measure) {
  if (measure(text) <= width) return text;
  while (!text.empty() && measure(text + kDots) > width) DropLastCharacter(text);
  return text + kDots;
}

}  // namespace

std::string ShortenPath(const std::string& path, int width, Ellipsis mode,
                        const std::function<int(const std::string&)>& measure) {
  if (measure(path) <= width) return path;
  if (mode == Ellipsis::End) return EndEllipsis(path, width, measure);
  size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return EndEllipsis(path, width, measure);
  std::string head = path.substr(0, last);
  // The tail keeps its separator, so "a/b/c.txt" can become "a.../c.txt".
  const std::string tail = path.substr(last);
  while (!head.empty() && measure(head + kDots + tail) > width) DropLastCharacter(head);
  if (!head.empty()) return head + kDots + tail;
  // Not even the last part fits whole.
  return EndEllipsis(kDots + tail, width, measure);
}

std::string ShortenPath(const std::string& path, int width, Ellipsis mode, const QFontMetrics& metrics) {
  return ShortenPath(path, width, mode, [&metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  });
}

}  // namespace quintra
