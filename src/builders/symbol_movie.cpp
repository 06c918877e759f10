#include "builders/symbol_movie.h"

#include <algorithm>

#include "builders/build_scope.h"
#include "runtime/errors.h"
#include "swf/chars/button.h"
#include "swf/chars/font.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/movie/sprite.h"
#include "swf/chars/styles.h"
#include "swf/chars/video.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

constexpr uint16_t kWhite = 255;
constexpr uint16_t kOutlineRate = 0x0F00;
constexpr uint16_t kEmptyFontRate = 0x0200;
constexpr uint16_t kGlyphRate = 0x0500;
// Frames of a drawn outline: records are added in steps that give about this many.
constexpr int32_t kOutlineFrames = 50;
constexpr int32_t kMorphSteps = 15;
constexpr uint16_t kMorphRatioStep = 0x1111;
// Twips per pixel: a wrapped bitmap shows one pixel per 20 twips.
constexpr int32_t kBitmapScale = 20 << 16;
constexpr uint16_t kHighestChrID = kNoChrID - 1;

// What one build works with.
struct Build {
  Tag& Symbol;
  Dict& Source;
  Flash& Target;
  Dict& TargetDict;
  SwfStream& Scratch;

  Movie& Timeline() const { return *Target.MovieObj; }
  Frame& Current() const { return *Timeline().FrameAt(Timeline().Count); }

  // The character with its dependencies, its followers and its export names,
  // each once in the build, into the scratch stream.
  void WriteChr(Tag& chr) const {
    if (Source.FindChrTag(&chr)) {
      Source.ExportVirtualTagTo(&chr, Scratch);
    } else if (!chr.Exported) {
      chr.Exported = true;
      chr.ExportWithDependenciesTo(Scratch);
    }
  }

  // The scratch stream's content, read back into the current frame.
  void ReadBack() const { ReadBackInto(Scratch, Current(), &TargetDict); }

  // The copy of `chr` that the target holds; none when it did not arrive.
  Tag* Copy(const Tag& chr) const { return TargetDict.GetChr(chr.ChrID); }

  void SetStage(Tag& chr) const {
    auto rect = MakeObj<SwfRect>(nullptr);
    chr.GetBounds(*rect);
    TargetDict.Header->FrameSize->Assign(*rect);
  }

  void SetWhiteBackground() const {
    if (auto* bkg = static_cast<SetBkgColorTag*>(TargetDict.FindSpeTag(TagCode::SetBackgroundColor))) {
      bkg->Color->R = bkg->Color->G = bkg->Color->B = kWhite;
    }
  }

  Frame& NewFrame() const { return *Timeline().AddFrame(); }

  template <class T>
  T& Append(Frame& frame) const {
    auto tag = MakeObj<T>(nullptr);
    tag->DictRef = &TargetDict;
    tag->FrameRef = &frame;
    return *frame.AddObj(std::move(tag));
  }

  void Place(Frame& frame, Tag& chr, uint16_t depth) const {
    auto& place = Append<PlaceObjectTag>(frame);
    place.PlacedID = chr.ChrID;
    place.PlacedChr = &chr;
    place.Depth = depth;
  }

  PlaceObject2Tag& Place2(Frame& frame, uint8_t flags, Tag* chr, uint16_t depth) const {
    auto& place = Append<PlaceObject2Tag>(frame);
    place.Flags = flags;
    place.Depth = depth;
    if (chr) {
      place.PlacedID = chr->ChrID;
      place.PlacedChr = chr;
    }
    return place;
  }

  // Removes whatever stands at `depth`, whichever character it is.
  void Remove(Frame& frame, uint16_t depth) const { Append<RemoveObjectTag>(frame).Depth = depth; }

  void Label(Frame& frame, const std::string& name) const { Append<FrameLabelTag>(frame).Name = name; }
};

// The character written and placed once at depth 1; the stage is its extent.
void SinglePlacement(const Build& b) {
  b.WriteChr(b.Symbol);
  b.ReadBack();
  if (Tag* copy = b.Copy(b.Symbol)) b.Place(b.Current(), *copy, 1);
  b.SetStage(b.Symbol);
}

void PlainTag(const Build& b) {
  b.WriteChr(b.Symbol);
  b.ReadBack();
  b.SetStage(b.Symbol);
}

// A sound started in the first frame; the stage stays the source's.
void SoundMovie(const Build& b) {
  b.WriteChr(b.Symbol);
  b.ReadBack();
  Tag* copy = b.Copy(b.Symbol);
  if (!copy) return;
  auto& start = b.Append<StartSoundTag>(b.Current());
  start.SoundID = copy->ChrID;
  start.Sound = copy;
}

// Sixteen frames from the start form to the end form.
void MorphMovie(const Build& b) {
  b.WriteChr(b.Symbol);
  b.ReadBack();
  b.SetStage(b.Symbol);
  Tag* copy = b.Copy(b.Symbol);
  if (!copy) return;
  b.Place2(b.Current(), kPlaceHasCharacter | kPlaceHasMatrix | kPlaceHasRatio, copy, 1);
  for (int32_t i = 1; i <= kMorphSteps; ++i) {
    auto& move = b.Place2(b.NewFrame(), kPlaceMove | kPlaceHasMatrix | kPlaceHasRatio, nullptr, 1);
    move.Ratio = static_cast<uint16_t>(i * kMorphRatioStep);
  }
}

// The sprite's frames become the movie's, each written as a frame is: the
// InitClips of the sprites it places follow it in the source's order. Its own
// InitClip cannot come, as the sprite itself is not defined in the new movie.
// Placements of characters the source does not hold are left out, and
// removals of them name none.
void SpriteTimeline(const Build& b, DefineSpriteTag& sprite) {
  Movie& frames = *sprite.Frames;
  // Writing moves replays the sprite's display list.
  struct ResetOnExit {
    Movie& M;
    ~ResetOnExit() { M.ResetDisplayList(); }
  } reset{frames};
  b.Timeline().Clear();
  for (int32_t f = 1; f <= frames.Count; ++f) {
    Frame& from = *frames.FrameAt(f);
    InitClipCollection initClips;
    for (int32_t i = 1; i <= from.Count; ++i) {
      Tag& tag = *from.TagAt(i);
      if (PlacesUndefined(tag, b.Source)) continue;
      UndefinedRemovalUnnamed removal(tag, b.Source);
      tag.ExportWithDependenciesTo(b.Scratch);
    }
    initClips.WriteTo(b.Scratch, &b.Source);
    ReadBackFrame(b.Scratch, b.Timeline(), &b.TargetDict);
  }
  b.SetStage(sprite);
}

// The outline grows a step of records per frame; each frame replaces the
// drawing before it with one that has the records up to k.
void ShapeOutline(const Build& b, DefineShapeTag& shape) {
  b.SetWhiteBackground();
  b.TargetDict.Header->FrameRate = kOutlineRate;
  b.SetStage(shape);
  const int32_t n = shape.Shape->Count;
  const int32_t step = n > kOutlineFrames ? n / kOutlineFrames : 1;
  // Each frame defines its own outline; the record count names it as long as
  // every count fits an identifier, the frame's number otherwise.
  const bool countsFit = n <= kHighestChrID;
  int32_t frameNo = 0;
  auto drawUpTo = [&](Frame& frame, int32_t k) {
    ++frameNo;
    const auto id = static_cast<uint16_t>(countsFit ? k : frameNo);
    shape.ExportOutlineTo(b.Scratch, id, k);
    ReadBackInto(b.Scratch, frame, &b.TargetDict);
    b.Remove(frame, 1);
    if (Tag* outline = b.TargetDict.GetChr(id)) b.Place(frame, *outline, 1);
  };
  int32_t last = -1;
  for (int32_t k = 1; k <= n; k += step) {
    drawUpTo(k == 1 ? b.Current() : b.NewFrame(), k);
    last = k;
  }
  // The steps fell short of the whole shape (or it has no records, and the
  // first frame stays empty): one more frame shows it complete.
  if (last != n) drawUpTo(b.NewFrame(), n);
}

// A record whose character the source holds; any other would be written with
// an identifier the new movie never defines.
bool Placeable(const ButRec& rec, Dict& source) { return rec.Chr && source.FindChrTag(rec.Chr); }

// Frames "Up ", "Over ", "Down ", "Hit ", each with the records of its state.
// A record shown in one state is removed at the start of the next, before
// that state's records are placed, so that a record of the next state at the
// same depth is not the one removed.
void ButtonStates(const Build& b, Tag& button, ButRecList& records) {
  b.SetStage(button);
  static const char* const kLabels[] = {"Up ", "Over ", "Down ", "Hit "};
  for (int32_t state = 0; state < 4; ++state) {
    Frame& frame = state == 0 ? b.Current() : b.NewFrame();
    b.Label(frame, kLabels[state]);
    const uint8_t bit = static_cast<uint8_t>(1u << state);
    for (int32_t i = 1; i <= records.Count; ++i) {
      ButRec& rec = *records.GetItem(i);
      if (state > 0 && (rec.Flags & (bit >> 1)) && Placeable(rec, b.Source)) b.Remove(frame, rec.PlaceDepth);
    }
    for (int32_t i = 1; i <= records.Count; ++i) {
      ButRec& rec = *records.GetItem(i);
      if (!(rec.Flags & bit) || !Placeable(rec, b.Source)) continue;
      rec.ExportAsPo2Tag(b.Scratch);
      b.ReadBack();
    }
  }
}

// One frame per glyph, each a black filled shape of the glyph alone; the font
// itself is not written. Glyphs beyond the last identifier are left out.
void FontGlyphs(const Build& b, DefineFontTag& font) {
  b.TargetDict.Header->FrameRate = kEmptyFontRate;
  b.SetWhiteBackground();
  const int32_t count = std::min<int32_t>(font.Glyphs->Count, kHighestChrID);
  if (count > 0) b.TargetDict.Header->FrameRate = kGlyphRate;
  for (int32_t i = 1; i <= count; ++i) {
    Frame& frame = i == 1 ? b.Current() : b.NewFrame();
    if (i > 1) b.Append<RemoveObject2Tag>(frame).Depth = 1;
    // A style list of one black fill, then the glyph's records.
    SwfStream& s = b.Scratch;
    s.WriteByte(1);
    s.WriteByte(0x00);
    for (int c = 0; c < 3; ++c) s.WriteByte(0);
    s.WriteByte(0);
    font.GetGlyph(i)->ExportTo(s, 1, 0);
    s.SetPosition(1);
    ObjPtr<Tag> shape(NewShapeTag(TagCode::DefineShape, nullptr));
    auto* glyph = static_cast<DefineShapeTag*>(shape.get());
    glyph->DictRef = &b.TargetDict;
    glyph->ChrID = static_cast<uint16_t>(i);
    font.GetBounds(*glyph->Bounds);
    try {
      StreamView view(s, s.Size);
      glyph->Shape->ImportFrom(s, &b.TargetDict);
    } catch (...) {
      EmptyScratch(s);
      throw;
    }
    EmptyScratch(s);
    Tag* added = b.TargetDict.AddChrTag(std::move(shape));
    b.Place2(frame, kPlaceHasCharacter | kPlaceHasMatrix, added, 1);
  }
  b.SetStage(font);
}

// The identifier of the shape that shows a bitmap: one beside the bitmap's.
uint16_t WrapperID(uint16_t bitmapId) {
  if (bitmapId < 2) return 2;
  if (bitmapId >= 0xFFFA) return static_cast<uint16_t>(bitmapId - 1);
  return static_cast<uint16_t>(bitmapId + 1);
}

// The bitmap as the clipped fill of a rectangle of its size.
void BitmapMovie(const Build& b) {
  b.WriteChr(b.Symbol);
  b.ReadBack();
  b.SetStage(b.Symbol);
  Tag* copy = b.Copy(b.Symbol);
  if (!copy) return;
  ObjPtr<Tag> made(NewShapeTag(TagCode::DefineShape, nullptr));
  auto& shape = static_cast<DefineShapeTag&>(*made);
  shape.DictRef = &b.TargetDict;
  shape.ChrID = WrapperID(copy->ChrID);
  b.Symbol.GetBounds(*shape.Bounds);
  const SwfRect& r = *shape.Bounds;

  FillStyleXList& fills = *shape.Shape->FillStyles;
  auto* fill = static_cast<FSBitmap*>(fills.AddObj(ObjPtr<FillStyle>(NewFillStyle(0x41, &fills, false))));
  fill->FillType = 0x41;
  fill->BitmapID = copy->ChrID;
  fill->Bitmap = copy;
  fill->DictRef = &b.TargetDict;
  fill->Matrix->HasScale = true;
  fill->Matrix->ScaleX = fill->Matrix->ScaleY = kBitmapScale;

  ShapeWithStyle& records = *shape.Shape;
  auto start = MakeObj<StyleChangeRec>(&records, false);
  start->Flags = StyleChangeRec::kFillStyle0;
  start->FillStyle0 = 1;
  records.AddObj(std::move(start));
  const int32_t w = r.Xmax - r.Xmin, h = r.Ymax - r.Ymin;
  const int32_t edges[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
  for (const auto& e : edges) {
    auto edge = MakeObj<StraightEdgeRec>(&records);
    edge->GeneralLine = true;
    edge->DeltaX = e[0];
    edge->DeltaY = e[1];
    records.AddObj(std::move(edge));
  }
  Tag* added = b.TargetDict.AddChrTag(std::move(made));
  b.Place(b.Current(), *added, 1);
}

// The stream placed in the first frame and shown one frame further in each
// following frame, its video frames written as they are reached.
void VideoMovie(const Build& b, DefineVideoStreamTag& stream) {
  stream.SetCurrentFrame(1);
  SwitchScope framesOn(SkipVideoFrames, false);
  b.WriteChr(stream);
  stream.ExportFramesTo(b.Scratch);
  b.ReadBack();
  Tag* copy = b.Copy(stream);
  if (copy) b.Place2(b.Current(), kPlaceHasCharacter | kPlaceHasMatrix, copy, 1);
  {
    BusyGuard busy("Processing video frames");
    const int32_t count = stream.Frames->Count;
    for (int32_t f = 2; f <= count; ++f) {
      Frame& frame = b.NewFrame();
      stream.SetCurrentFrame(f);
      stream.ExportFramesTo(b.Scratch);
      ReadBackInto(b.Scratch, frame, &b.TargetDict);
      if (copy) b.Place2(frame, kPlaceMove | kPlaceHasRatio, nullptr, 1).Ratio = static_cast<uint16_t>(f - 1);
      SetProgress(static_cast<int>(static_cast<int64_t>(f) * 100 / (count - 1)));
    }
  }
  b.SetStage(stream);
}

// The movie of each class of character, plain or in its special form.
class SymbolBuild final : public CharacterVisitor {
 public:
  SymbolBuild(const Build& b, bool special) : b_(b), special_(special) {}

  void Visit(DefineShapeTag& shape) override { special_ ? ShapeOutline(b_, shape) : SinglePlacement(b_); }
  void Visit(DefineMorphShapeTag&) override { MorphMovie(b_); }
  void Visit(DefineBitsTag&) override { BitmapMovie(b_); }
  void Visit(DefineBitsJpeg2Tag&) override { BitmapMovie(b_); }
  void Visit(DefineBitsJpeg3Tag&) override { BitmapMovie(b_); }
  void Visit(DefineBitsLosslessTag&) override { BitmapMovie(b_); }
  void Visit(DefineBitsLossless2Tag&) override { BitmapMovie(b_); }
  void Visit(DefineButtonTag& button) override { Button(button, *button.Records); }
  void Visit(DefineButton2Tag& button) override { Button(button, *button.Records); }
  void Visit(DefineFontTag& font) override { FontGlyphs(b_, font); }
  void Visit(DefineFont2Tag& font) override { FontGlyphs(b_, font); }
  void Visit(DefineTextTag&) override { SinglePlacement(b_); }
  void Visit(DefineEditTextTag&) override { SinglePlacement(b_); }
  void Visit(tDefineSoundTag&) override { SoundMovie(b_); }
  void Visit(DefineSpriteTag& sprite) override {
    // A sprite kept unread has no timeline to take apart.
    special_ && !sprite.RawBody ? SpriteTimeline(b_, sprite) : SinglePlacement(b_);
  }
  void Visit(DefineMovieTag&) override { SinglePlacement(b_); }
  void Visit(DefineVideoStreamTag& stream) override { VideoMovie(b_, stream); }
  void Visit(ImportAssetsTag&) override { SinglePlacement(b_); }

 private:
  const Build& b_;
  bool special_;

  void Button(Tag& button, ButRecList& records) {
    special_ ? ButtonStates(b_, button, records) : SinglePlacement(b_);
  }
};

void Dispatch(const Build& b, uint8_t mode) {
  const bool special = mode == kSymbolSpecial;
  SymbolBuild build(b, special);
  if ((mode != kSymbolShown && !special) || !b.Symbol.Accept(build)) PlainTag(b);
}

}  // namespace

void BuildTagMovie(BaseObj* symbol, Flash& target, uint8_t scriptMode, uint8_t mode) {
  target.Clear();
  if (!symbol || symbol->ObjID != kTag) return;
  auto& tag = static_cast<Tag&>(*symbol);
  Dict* source = Dict::Of(tag.DictRef);
  if (!source) return;

  BuildScope scope(source, scriptMode);
  auto scratch = NewScratchStream(4096);
  target.MovieObj->AddFrame();
  CopyMovieHeader(target, *source, *source->Header->FrameSize);
  source->ResetExportMarks();
  const Build build{tag, *source, target, *target.DictObj, *scratch};
  Dispatch(build, mode);
}

void SaveTagAsSwf(BaseObj* symbol, const std::string& fileName, bool overwrite, uint8_t scriptMode, uint8_t mode) {
  auto target = MakeObj<Flash>(nullptr);
  BuildTagMovie(symbol, *target, scriptMode, mode);
  target->SaveToFile(fileName, overwrite);
}

}  // namespace quintra
