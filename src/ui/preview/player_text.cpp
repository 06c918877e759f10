// Texts: static texts from their fonts' glyph outlines, edit texts in a
// system font with their initial text (HTML fields as plain text), each in
// its colour through the colour transform.
#include "ui/preview/player_drawer.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>
#include <cstring>
#include <utility>

#include "runtime/lists.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/raw_chr.h"
#include "swf/chars/text.h"
#include "swf/movie/dict.h"
#include "ui/views/model_text.h"

namespace quintra {

namespace {

// The plain text of a field's HTML: tags dropped, paragraphs and breaks as
// new lines, the common entities decoded.
QString PlainFromHtml(const QString& html) {
  QString out;
  for (qsizetype i = 0; i < html.size(); ++i) {
    // A '<' skips to the next '>'; only br, br/, /p and /li tags add a new line, and only once
    // some text exists, so leading breaks vanish. For example, "<p>a</p><p>b</p>" becomes
    // "a\nb\n", and the trailing chop below leaves "a\nb".
    if (html[i] == '<') {
      const qsizetype close = html.indexOf('>', i);
      // A '<' with no closing '>' drops the rest of the text.
      if (close < 0) break;
      const QString tag = html.mid(i + 1, close - i - 1).trimmed().toLower();
      if ((tag == "br" || tag == "br/" || tag == "/p" || tag == "/li") && !out.isEmpty()) out += '\n';
      // This lands on the '>'; the loop's ++i then steps past it.
      i = close;
    } else if (html[i] == '&') {
      static const std::pair<const char*, char16_t> kEntities[] = {
          {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xA0}};
      bool done = false;
      for (const auto& [name, ch] : kEntities) {
        // Entity names match without regard to case, and an '&' that starts no listed entity is
        // kept as it is.
        if (html.mid(i, static_cast<qsizetype>(std::strlen(name))).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
          out += QChar(ch);
          // The minus one leaves the loop's ++i to finish the step: "&amp;" moves i by 4, then by
          // 1.
          i += static_cast<qsizetype>(std::strlen(name)) - 1;
          done = true;
          break;
        }
      }
      if (!done) out += html[i];
    } else {
      out += html[i];
    }
  }
  while (out.endsWith('\n')) out.chop(1);
  return out;
}

}  // namespace

// Text records number glyphs from 0 while the font's list is read from 1, hence index + 1. Each
// glyph shape is converted once and kept in the cache under its address, and the pointer returned
// points into that cache.
const QPainterPath* FrameDrawer::Glyph(Tag* fontTag, int32_t index) {
  auto* font = dynamic_cast<DefineFontTag*>(fontTag);
  // A tag that is no DefineFontTag, a font without glyphs or an out-of-range index gives null, so
  // the caller draws nothing.
  if (!font || !font->Glyphs || index < 0 || index >= font->Glyphs->Count) return nullptr;
  const ShapeX* glyph = font->GetGlyph(index + 1);
  if (!glyph) return nullptr;
  auto it = cache_.Glyphs.find(glyph);
  if (it == cache_.Glyphs.end()) it = cache_.Glyphs.emplace(glyph, ConvertGlyph(*glyph)).first;
  return &it->second;
}

// Style records set font, height, colour and position for every glyph run after them until
// changed; before any style the text is black at the origin with height 240.
void FrameDrawer::DrawText(QPainter& p, DefineTextTag& text, const QTransform& world, const ColorXf& cx) {
  if (!text.Records) return;
  const QTransform base = text.TextMatrix ? ToQt(*text.TextMatrix) * world : world;
  Tag* font = nullptr;
  QColor color(Qt::black);
  double x = 0, y = 0, height = 240;
  for (int32_t i = 1; i <= text.Records->Count; ++i) {
    TextRec* rec = text.Records->GetItem(i);
    if (auto* style = dynamic_cast<TextRec1X*>(rec)) {
      if (style->Flags & TextRec1X::kHasFont) {
        // A font tag held by the record wins; otherwise the ID is resolved in the record's own
        // dictionary, or in the drawer's.
        font = style->Font ? style->Font : ResolveChr(style->DictRef ? style->DictRef : dict_, style->FontID);
        height = style->TextHeight;
      }
      if ((style->Flags & TextRec1X::kHasColor) && style->Color) color = ToQt(style->Color);
      // The stored offset is read back as a signed 16-bit value, so offsets left of or above the
      // origin stay negative.
      if (style->Flags & TextRec1X::kHasXOffset) x = static_cast<int16_t>(style->XOffset);
      if (style->Flags & TextRec1X::kHasYOffset) y = static_cast<int16_t>(style->YOffset);
    } else if (auto* run = dynamic_cast<TextRec0*>(rec); run && run->Glyphs) {
      const QColor c = cx.Apply(color);
      for (int32_t g = 1; g <= run->Glyphs->Count; ++g) {
        const Long2 glyph = run->Glyphs->GetItem(g);
        if (const QPainterPath* path = Glyph(font, glyph.First); path && !path->isEmpty()) {
          QTransform at;
          at.translate(x, y);
          // Glyph outlines are on a 1024 grid, so a height of 240 scales them by 240/1024 =
          // 0.234375.
          at.scale(height / 1024.0, height / 1024.0);
          // Glyph placement applies first, then the text matrix, then the world transform.
          p.setTransform(at * base);
          p.fillPath(*path, c);
        }
        // The advance is added even when a glyph is missing or empty, so the glyphs after it keep
        // their places.
        x += glyph.Second;
      }
    }
  }
}

void FrameDrawer::DrawEditText(QPainter& p, DefineEditTextTag& edit, const QTransform& world, const ColorXf& cx) {
  if (!edit.Bounds) return;
  const QRectF box(edit.Bounds->Xmin, edit.Bounds->Ymin, edit.Bounds->Xmax - edit.Bounds->Xmin,
                   edit.Bounds->Ymax - edit.Bounds->Ymin);
  p.setTransform(world);
  if (edit.Flags & DefineEditTextTag::kBorder) {
    // A pen width of 0 gives a cosmetic line that stays one pixel at any scale.
    p.setPen(QPen(cx.Apply(QColor(Qt::black)), 0));
    p.setBrush(cx.Apply(QColor(Qt::white)));
    p.drawRect(box);
    p.setBrush(Qt::NoBrush);
  }
  // A field without initial text shows only its border, if it has one.
  if (!(edit.Flags & DefineEditTextTag::kHasText) || edit.InitialText.empty()) return;
  QString text = ModelText(edit.InitialText, version_);
  if (edit.Flags & DefineEditTextTag::kHTML) text = PlainFromHtml(text);
  // Each character becomes one '*', counted after the HTML is stripped.
  if (edit.Flags & DefineEditTextTag::kPassword) text = QString(text.size(), '*');
  if (text.isEmpty()) return;
  QFont font;
  if (auto* f2 = dynamic_cast<DefineFont2Tag*>(edit.Font); f2 && !f2->GetFontName().empty()) {
    const QString name = ModelText(f2->GetFontName(), version_);
    if (name == "_serif")
      font.setStyleHint(QFont::Serif);
    else if (name == "_typewriter")
      font.setStyleHint(QFont::TypeWriter);
    else if (name != "_sans")
      font.setFamily(name);
    font.setBold(f2->FontFlags & DefineFont2Tag::kBold);
    font.setItalic(f2->FontFlags & DefineFont2Tag::kItalic);
  }
  // The size is set in painter units, which the world transform makes twips; 240 is used when no
  // height is given.
  const int size = (edit.Flags & DefineEditTextTag::kHasFont) && edit.FontHeight > 0 ? edit.FontHeight : 240;
  font.setPixelSize(size);
  QColor color = (edit.Flags & DefineEditTextTag::kHasTextColor) && edit.TextColor ? ToQt(edit.TextColor)
                                                                                    : QColor(Qt::black);
  p.setPen(cx.Apply(color));
  p.setFont(font);
  // A 2-pixel gutter inside the field, then the layout's margins.
  QRectF inner = box.adjusted(40, 40, -40, -40);
  // The layout margins narrow only the sides; top and bottom keep the 40-twip gutter.
  if (edit.Flags & DefineEditTextTag::kHasLayout) inner.adjust(edit.LeftMargin, 0, -edit.RightMargin, 0);
  int flags = Qt::AlignTop;
  switch (edit.Align) {
    case 1:
      flags |= Qt::AlignRight;
      break;
    case 2:
      flags |= Qt::AlignHCenter;
      break;
    case 3:
      flags |= Qt::AlignJustify;
      break;
    // Align 0, and any value not listed, is left.
    default:
      flags |= Qt::AlignLeft;
      break;
  }
  if (edit.Flags & DefineEditTextTag::kWordWrap) flags |= Qt::TextWordWrap;
  // A single-line field joins its lines with spaces.
  if (!(edit.Flags & DefineEditTextTag::kMultiline)) text.replace('\n', ' ').replace('\r', ' ');
  // Save and restore keep the clip from reaching whatever is drawn after this field.
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.drawText(inner, flags, text);
  p.restore();
}

}  // namespace quintra
