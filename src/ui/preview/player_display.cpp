// The frame drawer's walk over a display list: layers in depth order, clip
// layers as masks over the layers up to their clip depth, buttons in their up
// state, sprites through their running instance or their first frame, and
// the one place where a character's kind decides how it is drawn.
#include "ui/preview/player_drawer.h"

#include <QPaintDevice>
#include <QPainter>
#include <exception>

#include "document/player_movie.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/morph.h"
#include "swf/chars/raw_chr.h"
#include "swf/chars/shape.h"
#include "swf/movie/sprite.h"
#include "swf/chars/text.h"
#include "swf/core/records.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

// Sprites, buttons and masks nest at most this deep when drawn: a sprite
// that shows itself through a button must not take the stack down.
constexpr int kMostDrawDepth = 24;
// Characters drawn in one frame at most: sprites that show themselves many
// times over must not hold the drawing for good.
constexpr int64_t kMostDrawnPerFrame = 200000;

}  // namespace

void FrameDrawer::DrawList(QPainter& p, LayerList* layers, PlayerClip* clip, const QTransform& world, const ColorXf& cx,
                           int depth) {
  if (!layers || depth > kMostDrawDepth) return;
  std::vector<Layer*> order;
  for (int32_t i = 1; i <= layers->Count; ++i)
    if (Layer* l = layers->LayerAt(i)) order.push_back(l);
  // Of two layers at one depth the one placed first stays on top.
  std::reverse(order.begin(), order.end());
  std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) { return a->Depth < b->Depth; });
  DrawRange(p, order, 0, order.size(), clip, world, cx, depth);
}

// Bitmaps, fonts, sounds, external movies, videos and imported characters
// draw nothing by themselves.
class FrameDrawer::CharacterDraw final : public CharacterVisitor {
 public:
  CharacterDraw(FrameDrawer& drawer, QPainter& p, uint16_t ratio, PlayerClip* clip, const QTransform& world,
                const ColorXf& cx, int depth)
      : d_(drawer), p_(p), ratio_(ratio), clip_(clip), world_(world), cx_(cx), depth_(depth) {}

  void Visit(DefineShapeTag& shape) override {
    auto it = d_.cache_.Shapes.find(&shape);
    if (it == d_.cache_.Shapes.end()) it = d_.cache_.Shapes.emplace(&shape, ConvertShape(shape)).first;
    d_.DrawShape(p_, it->second, world_, cx_);
  }
  void Visit(DefineMorphShapeTag& morph) override {
    d_.DrawShape(p_, ConvertMorph(morph, ratio_ / 65535.0), world_, cx_);
  }
  void Visit(DefineTextTag& text) override { d_.DrawText(p_, text, world_, cx_); }
  void Visit(DefineEditTextTag& edit) override { d_.DrawEditText(p_, edit, world_, cx_); }
  void Visit(DefineSpriteTag& sprite) override {
    if (clip_) {
      d_.DrawList(p_, clip_->Layers(), clip_, world_, cx_, depth_ + 1);
    } else {
      d_.DrawList(p_, d_.StillSprite(&sprite), nullptr, world_, cx_, depth_ + 1);
    }
  }
  void Visit(DefineButtonTag& button) override {
    ColorXf bx = cx_;
    if (auto* t = dynamic_cast<DefineButtonCXFormTag*>(
            d_.dict_ ? d_.dict_->FindRelatedTag(TagCode::DefineButtonCxform, &button) : nullptr);
        t && t->ColorTransform)
      bx = cx_.Then(ColorXf::Of(t->ColorTransform));
    d_.DrawButton(p_, button.Records, world_, bx, depth_);
  }
  void Visit(DefineButton2Tag& button) override { d_.DrawButton(p_, button.Records, world_, cx_, depth_); }
  void Visit(DefineBitsTag&) override {}
  void Visit(DefineBitsJpeg2Tag&) override {}
  void Visit(DefineBitsJpeg3Tag&) override {}
  void Visit(DefineBitsLosslessTag&) override {}
  void Visit(DefineBitsLossless2Tag&) override {}
  void Visit(DefineFontTag&) override {}
  void Visit(DefineFont2Tag&) override {}
  void Visit(tDefineSoundTag&) override {}
  void Visit(DefineMovieTag&) override {}
  void Visit(DefineVideoStreamTag&) override {}
  void Visit(ImportAssetsTag&) override {}

 private:
  FrameDrawer& d_;
  QPainter& p_;
  uint16_t ratio_;
  PlayerClip* clip_;
  const QTransform& world_;
  const ColorXf& cx_;
  int depth_;
};

void FrameDrawer::DrawCharacter(QPainter& p, Tag* chr, uint16_t ratio, PlayerClip* clip, const QTransform& world,
                                const ColorXf& cx, int depth) {
  if (!chr || depth > kMostDrawDepth || drawn_ >= kMostDrawnPerFrame) return;
  ++drawn_;
  try {
    CharacterDraw draw(*this, p, ratio, clip, world, cx, depth);
    chr->Accept(draw);
  } catch (const std::exception&) {
    // A character whose data the drawing cannot follow is left out.
  }
}

void FrameDrawer::DrawRange(QPainter& p, const std::vector<Layer*>& order, size_t from, size_t to, PlayerClip* clip,
                            const QTransform& world, const ColorXf& cx, int depth) {
  for (size_t i = from; i < to; ++i) {
    Layer* layer = order[i];
    if (layer->ClipDepth > 0) {
      // A clip layer within the range reaches on with its own range: what
      // it masks is masked by this one too, as a stack of masks would do.
      size_t last = i + 1;
      int32_t reach = layer->ClipDepth;
      for (; last < to && order[last]->Depth <= reach; ++last) reach = std::max<int32_t>(reach, order[last]->ClipDepth);
      DrawMasked(p, order, i, last, clip, world, cx, depth);
      i = last - 1;
      continue;
    }
    DrawLayer(p, *layer, clip, world, cx, depth);
  }
}

void FrameDrawer::DrawLayer(QPainter& p, Layer& layer, PlayerClip* clip, const QTransform& world, const ColorXf& cx,
                            int depth, bool asMask) {
  Tag* chr = layer.GetChrTag(dict_);
  if (!chr) return;
  const QTransform m = layer.Matrix ? ToQt(*layer.Matrix) * world : world;
  const ColorXf x = asMask ? ColorXf::Opaque() : cx.Then(ColorXf::Of(layer.CXFormObj));
  if (!asMask && x.Mult[3] * 255 + x.Add[3] <= 0 && x.Add[3] <= 0) return;  // fully transparent
  DrawCharacter(p, chr, layer.Ratio, clip ? clip->ChildOf(&layer) : nullptr, m, x, depth);
}

// The layers after a clip layer up to its clip depth show only where the
// clip layer's character covers the stage.
void FrameDrawer::DrawMasked(QPainter& p, const std::vector<Layer*>& order, size_t maskAt, size_t end, PlayerClip* clip,
                             const QTransform& world, const ColorXf& cx, int depth) {
  if (maskAt + 1 >= end) return;
  QPaintDevice* device = p.device();
  if (!device) return;
  // Only the part of the device the mask can cover is worked on: a large
  // player with many small masks would otherwise fill and blend two
  // pictures of its whole size for each of them.
  QRect region(0, 0, device->width(), device->height());
  if (const std::optional<QRect> bounds = MaskBounds(*order[maskAt], world, clip, depth)) region &= *bounds;
  if (region.isEmpty()) return;
  const QTransform local = world * QTransform::fromTranslate(-region.left(), -region.top());
  QImage content(region.size(), QImage::Format_ARGB32_Premultiplied);
  QImage mask(region.size(), QImage::Format_ARGB32_Premultiplied);
  if (content.isNull() || mask.isNull()) return;
  content.fill(Qt::transparent);
  mask.fill(Qt::transparent);
  {
    QPainter cp(&content);
    cp.setRenderHints(p.renderHints());
    DrawRange(cp, order, maskAt + 1, end, clip, local, cx, depth + 1);
  }
  {
    QPainter mp(&mask);
    mp.setRenderHints(p.renderHints());
    DrawLayer(mp, *order[maskAt], clip, local, cx, depth + 1, true);
  }
  {
    QPainter cp(&content);
    cp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cp.drawImage(0, 0, mask);
  }
  p.save();
  p.resetTransform();
  p.drawImage(region.topLeft(), content);
  p.restore();
}

namespace {

QRectF TwipsOf(const SwfRect& r) { return QRectF(QPointF(r.Xmin, r.Ymin), QPointF(r.Xmax, r.Ymax)).normalized(); }

// What a character covers when it masks: a shape's or morph shape's bounds
// in twips, a sprite by the layers it shows; nothing known for the rest.
class MaskArea final : public CharacterVisitor {
 public:
  std::optional<QRectF> Twips;
  DefineSpriteTag* Sprite = nullptr;

  void Visit(DefineShapeTag& shape) override {
    if (shape.Bounds) Twips = TwipsOf(*shape.Bounds);
  }
  void Visit(DefineMorphShapeTag& morph) override {
    if (morph.StartBounds && morph.EndBounds) Twips = TwipsOf(*morph.StartBounds) | TwipsOf(*morph.EndBounds);
  }
  void Visit(DefineSpriteTag& sprite) override { Sprite = &sprite; }
  void Visit(DefineTextTag&) override {}
  void Visit(DefineEditTextTag&) override {}
  void Visit(DefineButtonTag&) override {}
  void Visit(DefineButton2Tag&) override {}
  void Visit(DefineBitsTag&) override {}
  void Visit(DefineBitsJpeg2Tag&) override {}
  void Visit(DefineBitsJpeg3Tag&) override {}
  void Visit(DefineBitsLosslessTag&) override {}
  void Visit(DefineBitsLossless2Tag&) override {}
  void Visit(DefineFontTag&) override {}
  void Visit(DefineFont2Tag&) override {}
  void Visit(tDefineSoundTag&) override {}
  void Visit(DefineMovieTag&) override {}
  void Visit(DefineVideoStreamTag&) override {}
  void Visit(ImportAssetsTag&) override {}
};

}  // namespace

// Where on the device a clip layer's shape can cover, when its character
// says so (shapes and morph shapes with room for smoothed edges, sprites by
// the layers they show); none for the rest.
std::optional<QRect> FrameDrawer::MaskBounds(Layer& layer, const QTransform& world, PlayerClip* clip, int depth) {
  if (depth > kMostDrawDepth) return std::nullopt;
  Tag* chr = layer.GetChrTag(dict_);
  const QTransform m = layer.Matrix ? ToQt(*layer.Matrix) * world : world;
  MaskArea area;
  if (chr) chr->Accept(area);
  if (DefineSpriteTag* sprite = area.Sprite) {
    PlayerClip* child = clip ? clip->ChildOf(&layer) : nullptr;
    LayerList* list = child ? child->Layers() : StillSprite(sprite);
    QRect all;
    for (int32_t i = 1; list && i <= list->Count; ++i) {
      Layer* inner = list->LayerAt(i);
      if (!inner) continue;
      const std::optional<QRect> part = MaskBounds(*inner, m, child, depth + 1);
      if (!part) return std::nullopt;
      all |= *part;
    }
    return all;
  }
  if (!area.Twips) return std::nullopt;
  const QRectF device = m.mapRect(*area.Twips);
  if (!IsFinite(device)) return std::nullopt;
  // Far beyond any device: the caller's intersection keeps it in bounds.
  const QRectF within = device.intersected(QRectF(-1e6, -1e6, 2e6, 2e6));
  return within.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void FrameDrawer::DrawButton(QPainter& p, ButRecList* records, const QTransform& world, const ColorXf& cx, int depth) {
  if (!records) return;
  std::vector<ButRec*> up;
  for (int32_t i = 1; i <= records->Count; ++i) {
    ButRec* r = records->GetItem(i);
    if (r && (r->Flags & 1)) up.push_back(r);
  }
  std::stable_sort(up.begin(), up.end(), [](const ButRec* a, const ButRec* b) { return a->PlaceDepth < b->PlaceDepth; });
  for (ButRec* r : up) {
    Tag* chr = r->Chr ? r->Chr : ResolveChr(r->DictRef ? r->DictRef : dict_, r->CharacterID);
    if (!chr) continue;
    const QTransform m = r->Matrix ? ToQt(*r->Matrix) * world : world;
    ColorXf x = cx;
    if (auto* r2 = dynamic_cast<ButRec2*>(r)) x = cx.Then(ColorXf::Of(r2->ColorTransform));
    DrawCharacter(p, chr, 0, nullptr, m, x, depth + 1);
  }
}

LayerList* FrameDrawer::StillSprite(DefineSpriteTag* sprite) {
  auto it = cache_.StillSprites.find(sprite);
  if (it != cache_.StillSprites.end()) return it->second.get();
  auto list = MakeObj<LayerList>(nullptr);
  if (sprite->Frames && sprite->Frames->Count > 0) {
    Frame* frame = sprite->Frames->FrameAt(1);
    for (int32_t i = 1; i <= frame->Count; ++i) {
      try {
        list->ApplyTag(frame->TagAt(i), dict_);
      } catch (const std::exception&) {
      }
    }
  }
  return cache_.StillSprites.emplace(sprite, std::move(list)).first->second.get();
}

}  // namespace quintra
