/*
 * Turns the current selection into the property list's caption, icon and two-column text rows.
 * BuildPropertyList looks at the selected row's ObjID, or at the timeline selection kind for the
 * Flash object, and runs the public row builders in a fixed order. Caption makes the matching
 * title. AddTagInfoRows adds tag-level rows and then dispatches on the character's class through
 * the TagInfoRows visitor, whose Visit methods call the per-kind helpers in the unnamed namespace.
 * Rows are only ever appended, so the order of calls is the order shown.
 */
#include "document/property_rows.h"

#include <cstdio>

#include "document/sheet_rows.h"
#include "document/timeline_model.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/text.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/movie/sprite.h"
#include "swf/chars/styles.h"
#include "swf/chars/text.h"
#include "swf/chars/video.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

void Add(PropertyRows& rows, const std::string& property, const std::string& value) {
  rows.push_back({property, value});
}

std::string Num(int64_t n) { return std::to_string(n); }

// Movie lengths are in twips, 20 to a pixel: 11000 twips become 550 pixels and 25 twips become
// 1.25.
std::string Pixels(int64_t twips) { return FloatToDotStr(static_cast<double>(twips) / 20.0); }

// May be given nil; every builder that takes a Flash* then finds no dictionary.
Dict* DictOf(Flash* movie) { return movie ? movie->DictObj : nullptr; }

// A shape tag whose Shape is nil gives no rows. Otherwise the record, line-style and fill-style
// counts are read straight from the parsed shape.
void AddShapeRows(PropertyRows& rows, DefineShapeTag& shape) {
  if (!shape.Shape) return;
  Add(rows, "Shape record count", Num(shape.Shape->Count));
  Add(rows, "Linestyle count", Num(shape.Shape->LineStyles->Count));
  Add(rows, "Fillstyle count", Num(shape.Shape->FillStyles->Count));
}

// What both kinds of button show after their own rows.
void AddButtonRows(PropertyRows& rows, Tag& button, bool hasActions) {
  if (hasActions) Add(rows, "Has button actions", "yes");
  // The colour transform and the sounds are separate tags tied to the button by its character id,
  // so they are looked up through the dictionary. With no dictionary, the rows stop after the
  // actions row.
  Dict* dict = Dict::Of(button.DictRef);
  if (!dict) return;
  if (dict->FindRelatedTag(TagCode::DefineButtonCxform, button.Chr)) Add(rows, "Has color transform", "yes");
  if (auto* sound = dynamic_cast<DefineButtonSoundTag*>(dict->FindRelatedTag(TagCode::DefineButtonSound, button.Chr))) {
    // The four sound slots, in state order. Only a present slot gets a row, and its value is the
    // id of the sound the slot plays.
    static const char* const names[4] = {"Sound (Roll out)", "Sound (Roll over)", "Sound (Press)", "Sound (Release)"};
    for (int i = 0; i < 4; ++i)
      if (sound->Slots[i].Present) Add(rows, names[i], Num(sound->Slots[i].SoundID));
  }
}

void AddFontRows(PropertyRows& rows, DefineFontTag& font) {
  Add(rows, "Outline count", Num(font.Glyphs->Count));
  // Related font-info tags are found by the font's character id. A DefineFontInfo gives the name
  // row, and a DefineFontInfo2 gives the rows of AddFontInfoRows.
  Dict* dict = Dict::Of(font.DictRef);
  if (!dict) return;
  if (auto* info = dynamic_cast<DefineFontInfoTag*>(dict->FindRelatedTag(TagCode::DefineFontInfo, font.Chr)))
    Add(rows, "Font name", info->GetFontName());
  if (Tag* info2 = dict->FindRelatedTag(TagCode::DefineFontInfo2, font.Chr)) AddFontInfoRows(rows, info2);
}

void AddFont2Rows(PropertyRows& rows, const DefineFont2Tag* font) {
  Add(rows, "Outline Count", Num(font->Glyphs->Count));
  Add(rows, "Font Name", font->GetFontName());
  // Only the low byte of FontFlags is read. Each flag gets a yes/no row in the table's order, with
  // HasLayout listed last although it is the top bit, 0x80.
  const uint8_t flags = static_cast<uint8_t>(font->FontFlags & 0xFF);
  static const struct {
    const char* Name;
    uint8_t Bit;
  } bits[] = {{"ShiftJIS", 0x40}, {"Unicode", 0x20}, {"Ansi", 0x10},  {"WideOffsets", 0x08},
              {"WideCodes", 0x04}, {"Italic", 0x02}, {"Bold", 0x01}, {"HasLayout", 0x80}};
  for (const auto& b : bits) Add(rows, b.Name, YesNoText(flags & b.Bit));
  // The metrics and the three tables are read only when the layout bit is set. Each metric is cast
  // to int16_t, so a stored 0xFFFF shows as -1.
  if (flags & 0x80) {
    Add(rows, "Ascent", Num(static_cast<int16_t>(font->Ascent)));
    Add(rows, "Descent", Num(static_cast<int16_t>(font->Descent)));
    Add(rows, "Leading", Num(static_cast<int16_t>(font->Leading)));
    std::string codes;
    // The code list is 1-based. Each entry shows its number and its low byte as a character, so
    // code 65 gives "65 A ".
    for (int32_t i = 1; i <= font->CodeTable->Count; ++i) {
      const uint16_t code = font->CodeTable->GetItem(i);
      codes += Num(code) + " " + static_cast<char>(code & 0xFF) + " ";
    }
    Add(rows, "CodeTable", codes);
    // Gives the numbers of a 1-based word list separated by spaces, with a trailing space.
    auto words = [](const WordList& list) {
      std::string out;
      for (int32_t i = 1; i <= list.Count; ++i) out += Num(list.GetItem(i)) + " ";
      return out;
    };
    Add(rows, "AdvanceTable", words(*font->Advances));
    Add(rows, "KerningTable", words(*font->Kerning));
  }
  // The name row above comes from the tag itself. Only a related DefineFontInfo2 adds more rows
  // here.
  if (Dict* dict = Dict::Of(font->DictRef))
    if (Tag* info2 = dict->FindRelatedTag(TagCode::DefineFontInfo2, font->Chr)) AddFontInfoRows(rows, info2);
}

void AddSoundRows(PropertyRows& rows, const tDefineSoundTag* sound) {
  static const char* const formats[] = {"Uncompressed", "ADPCM Compressed", "MP3 Compressed"};
  // A format number of 3 or more is shown as "? " followed by the number, so the three-name table
  // is only indexed below 3.
  Add(rows, "Format", sound->Format < 3 ? formats[sound->Format] : "? " + Num(sound->Format));
  static const char* const rates[] = {"5.5 khz", "11 khz", "22 khz", "44 khz"};
  // Masking with 3 keeps the index inside the four rate names, whatever the field holds.
  Add(rows, "Sample rate", rates[sound->Rate & 3]);
  Add(rows, "Sample size", sound->Size ? "16 bit" : "8 bit");
  Add(rows, "Type", sound->Type ? "Stereo" : "Mono");
  Add(rows, "Sample count", Num(sound->SampleCount));
}

void AddEditTextRows(PropertyRows& rows, const DefineEditTextTag* edit) {
  // Each optional row appears only when its flag is set in Flags. The variable-name row is always
  // added, even when the name is empty.
  const uint16_t f = edit->Flags;
  if (f & DefineEditTextTag::kHasFont) Add(rows, "FontID", Num(edit->FontID));
  if (f & DefineEditTextTag::kHasTextColor) {
    // Six hex digits plus the terminator fit in the 8-byte buffer. For example, red 255, green 204
    // and blue 0 give FFCC00.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", edit->TextColor->R, edit->TextColor->G, edit->TextColor->B);
    Add(rows, "Color RGB", buf);
  }
  if (f & DefineEditTextTag::kHasMaxLength) Add(rows, "Max length", Num(edit->MaxLength));
  if (f & DefineEditTextTag::kHasLayout) {
    Add(rows, "Align", edit->GetAlignName());
    // Layout values are twips turned into whole pixels by integer division, which drops the
    // fraction: 30 twips show as 1.
    Add(rows, "Left margin (px)", Num(edit->LeftMargin / 20));
    Add(rows, "Right margin (px)", Num(edit->RightMargin / 20));
    Add(rows, "Indent (px)", Num(edit->Indent / 20));
    Add(rows, "Line spacing (px)", Num(edit->Leading / 20));
  }
  Add(rows, "Variable name", edit->VariableName);
  if (f & DefineEditTextTag::kHasText) Add(rows, "Initial text", edit->InitialText);
}

// The rows of each class of character; none for other tags.
class TagInfoRows final : public CharacterVisitor {
 public:
  // Keeps a reference to the caller's row list, which must outlive the visitor. Each Visit only
  // appends to it.
  explicit TagInfoRows(PropertyRows& rows) : rows_(rows) {}

  void Visit(DefineShapeTag& shape) override { AddShapeRows(rows_, shape); }
  // Morph shapes and bitmaps add no kind-specific rows. Any rows they get come from
  // AddTagInfoRows.
  void Visit(DefineMorphShapeTag&) override {}
  void Visit(DefineBitsTag&) override {}
  void Visit(DefineBitsJpeg2Tag&) override {}
  void Visit(DefineBitsJpeg3Tag&) override {}
  void Visit(DefineBitsLosslessTag&) override {}
  void Visit(DefineBitsLossless2Tag&) override {}
  void Visit(DefineButtonTag& button) override { AddButtonRows(rows_, button, button.HasActions()); }
  void Visit(DefineButton2Tag& button) override {
    // Flags 0 and 1 have names. Any other value is shown as its number.
    switch (button.Flags) {
      case 0: Add(rows_, "Track mode", "Button"); break;
      case 1: Add(rows_, "Track mode", "Menu item"); break;
      default: Add(rows_, "Track mode", Num(button.Flags)); break;
    }
    AddButtonRows(rows_, button, button.HasActions());
  }
  void Visit(DefineFontTag& font) override { AddFontRows(rows_, font); }
  void Visit(DefineFont2Tag& font) override { AddFont2Rows(rows_, &font); }
  void Visit(DefineTextTag& text) override {
    // A text that decodes to nothing gives no row.
    const std::string s = text.GetText();
    if (!s.empty()) Add(rows_, "Text", s);
  }
  void Visit(DefineEditTextTag& edit) override { AddEditTextRows(rows_, &edit); }
  void Visit(tDefineSoundTag& sound) override { AddSoundRows(rows_, &sound); }
  void Visit(DefineSpriteTag& sprite) override {
    // A sprite with a nil frame list gives no rows. In the script flags, bit 1 is frame actions
    // and bit 2 is clip actions.
    if (!sprite.Frames) return;
    Add(rows_, "Frame count", Num(sprite.Frames->Count));
    const uint8_t flags = sprite.Frames->GetScriptFlags();
    Add(rows_, "Has frame actions", YesNoText(flags & 1));
    Add(rows_, "Has clip actions", YesNoText(flags & 2));
  }
  void Visit(DefineMovieTag& movie) override { Add(rows_, "Movie name", movie.URL); }
  void Visit(DefineVideoStreamTag& video) override {
    Add(rows_, "Frame Count", Num(video.NumFrames));
    Add(rows_, "Video Data Count", Num(video.Frames->Count));
    Add(rows_, "Width", Num(video.Width));
    Add(rows_, "Height", Num(video.Height));
  }
  void Visit(ImportAssetsTag& imported) override {
    Add(rows_, "URL", imported.URL);
    Add(rows_, "ImportID", imported.Name);
  }

 private:
  PropertyRows& rows_;
};

}  // namespace

const char* YesNoText(bool b) { return b ? "yes" : "no"; }

void AddFontInfoRows(PropertyRows& rows, Tag* fontInfo) {
  // The label row always has the same value. The name is empty when the tag passed in is not a
  // DefineFontInfoTag, which includes nil.
  Add(rows, "Font Info", "TagID=62");
  auto* info = dynamic_cast<DefineFontInfoTag*>(fontInfo);
  Add(rows, "Font Name", info ? info->GetFontName() : "");
}

void AddTagInfoRows(PropertyRows& rows, Tag* tag, bool embedded, int32_t frameBase) {
  if (!tag) return;
  // The header rows are added only for a tag shown on its own. Layer and cell selections pass
  // embedded, so the character's rows follow their placement rows directly.
  if (!embedded) {
    Add(rows, "TagID", GetTagName(tag->Code) + " (" + Num(CodeWord(tag->Code)) + ")");
    Add(rows, "Data Size", SizeToText(tag->GetBodyLength()));
    try {
      // The 1-based frame number is shifted by frameBase: with frameBase 10, a tag in frame 3
      // shows as 12. A number of 0 or less gives no row, and a MyException while finding the frame
      // drops only this row.
      if (tag->FrameRef)
        if (const int32_t n = tag->FrameRef->GetFrameNo(); n > 0) Add(rows, "Defined in frame", Num(n + frameBase - 1));
    } catch (const MyException&) {
      // The row is left out.
    }
  }
  // The kind-specific rows come after the header rows and before the export names and size.
  TagInfoRows info(rows);
  tag->Accept(info);
  try {
    // Export names come from the dictionary that owns the tag. An empty result or a MyException
    // gives no row.
    if (tag->DictRef) {
      const std::string names = Dict::Of(tag->DictRef)->GetExportNames(tag);
      if (!names.empty()) Add(rows, "ExportID", names);
    }
  } catch (const MyException&) {
    // The row is left out.
  }
  // Size rows appear only for character kinds whose facts ask for them. The differences are taken
  // in 64 bits: Xmin -200 and Xmax 11000 give 11200 twips, which is 560 pixels.
  if (ChrFactsOf(tag->Code).SizeShown) {
    auto r = MakeObj<SwfRect>(nullptr);
    tag->GetBounds(*r);
    Add(rows, "Width", Pixels(static_cast<int64_t>(r->Xmax) - r->Xmin));
    Add(rows, "Height", Pixels(static_cast<int64_t>(r->Ymax) - r->Ymin));
  }
}

void AddPlacementInfoRows(PropertyRows& rows, const Layer& layer, Flash* movie) {
  // The placement rows come in a fixed order. opt leaves out any property whose text is empty.
  Add(rows, "Layer", Num(layer.Depth));
  const LayerPropertyTexts t = layer.GetPropertyTexts(DictOf(movie));
  auto opt = [&](const char* name, const std::string& value) {
    if (!value.empty()) Add(rows, name, value);
  };
  opt("X", t.X);
  opt("Y", t.Y);
  opt("Scale%", t.Scale);
  opt("ScaleX%", t.ScaleX);
  opt("ScaleY%", t.ScaleY);
  opt("Rotate", t.Rotation);
  opt("SkewH", t.SkewH);
  opt("SkewV", t.SkewV);
  opt("ShapeTween%", t.Tween);
  opt("Video Frame", t.VideoFrame);
  if (layer.Has(kPlaceHasClipDepth)) {
    // A mask at Depth clips the layers above it up to ClipDepth - 1. Depth 3 with clip depth 6
    // shows "Masks Layers" 4..5, and clip depth 5 shows "Masks Layer" 4.
    const int32_t lower = layer.Depth + 1, upper = static_cast<int32_t>(layer.ClipDepth) - 1;
    if (lower == upper)
      Add(rows, "Masks Layer", Num(lower));
    else
      Add(rows, "Masks Layers", Num(lower) + ".." + Num(upper));
  }
  opt("Red+", t.RedAdd);
  opt("Green+", t.GreenAdd);
  opt("Blue+", t.BlueAdd);
  opt("Alpha+", t.AlphaAdd);
  opt("Red%", t.RedMult);
  opt("Green%", t.GreenMult);
  opt("Blue%", t.BlueMult);
  opt("Alpha%", t.AlphaMult);
  if (layer.Has(kPlaceHasName)) Add(rows, "Instance name", layer.Name);
  if (layer.Has(kPlaceHasClipActions)) Add(rows, "Has clip actions", "yes");
}

void AddFrameInfoRows(PropertyRows& rows, const Frame* frame, Flash* movie) {
  if (!frame) return;
  const int32_t n = frame->GetFrameNo();
  Dict* dict = DictOf(movie);
  // The header keeps the frame rate in 256ths. With no dictionary the rate counts as 0, and then
  // the time row is left out, as it is for frame number 0.
  const uint16_t rate = dict ? dict->Header->FrameRate : 0;
  if (n != 0 && rate != 0) {
    char buf[32];
    // The time is when the frame starts: frame 25 at rate 3072 (12 per second) gives 24 / 12 =
    // 2.00.
    std::snprintf(buf, sizeof buf, "%.2f", (n - 1) / (rate / 256.0));
    Add(rows, "Time (sec.)", buf);
  }
  const std::string label = frame->GetLabelText();
  if (!label.empty()) Add(rows, "Label", label);
  const uint8_t scripts = frame->GetScriptFlags();
  Add(rows, "Has frame actions", YesNoText(scripts & 1));
  Add(rows, "Has clip actions", YesNoText(scripts & 2));
  // In the sound flags, bit 1 is a start sound, bit 2 a stream head and bit 4 a stream block.
  const uint8_t sounds = frame->GetSoundFlags();
  Add(rows, "Has start sound", YesNoText(sounds & 1));
  Add(rows, "Has sound stream head", YesNoText(sounds & 2));
  Add(rows, "Has sound stream block", YesNoText(sounds & 4));
}

void AddMovieInfoRows(PropertyRows& rows, Flash* movie) {
  Dict* dict = DictOf(movie);
  if (!dict) return;
  const SwfHeader& h = *dict->Header;
  Add(rows, "Swf version", Num(h.Version));
  // The stage size comes from the header's frame rectangle, subtracted in 64 bits and turned from
  // twips into pixels.
  Add(rows, "Width", Pixels(static_cast<int64_t>(h.FrameSize->Xmax) - h.FrameSize->Xmin));
  Add(rows, "Height", Pixels(static_cast<int64_t>(h.FrameSize->Ymax) - h.FrameSize->Ymin));
  // The rate in 256ths is shown as frames a second: 3072 gives 12.
  Add(rows, "Frame rate", FloatToDotStr(h.FrameRate / 256.0));
  // A movie without a main timeline object shows 0 frames.
  Add(rows, "Frame count", Num(movie->MovieObj ? movie->MovieObj->Count : 0));
}

namespace {

// Frame numbers are 1-based. The result is nil for a nil movie, a missing timeline, or a number
// outside 1..Count, and AddFrameInfoRows then adds nothing.
const Frame* MainFrame(Flash* movie, int32_t n) {
  if (!movie || !movie->MovieObj || n < 1 || n > movie->MovieObj->Count) return nullptr;
  return movie->MovieObj->FrameAt(n);
}

// Picks the caption by ObjID, and each cast relies on ObjID matching the row's class. For the
// Flash object it names the whole movie, the anchor frame, or the anchor cell's character. When
// the cell has no character, it falls back to the frame and the anchor row's depth.
std::string Caption(const PropertyQuery& q) {
  BaseObj* row = q.SelectedRow;
  if (!row) return "";
  Dict* dict = DictOf(q.Movie);
  switch (row->ObjID) {
    case kInstanceNameItem: return "Instance Name";
    case kFrameLabelItem: return "Frame Label";
    case kScriptItem: return "Action";
    case kSpecialTagItem: return "Special Tag";
    case kLibraryItem: return GetSymbolCaption(static_cast<LibraryItem*>(row)->Tag);
    case kFrameItem: return "Frame " + Num(static_cast<FrameItem*>(row)->FrameNo);
    case kLayerItem: {
      Tag* chr = static_cast<LayerItem*>(row)->LayerCopy->GetChrTag(dict);
      return chr ? GetSymbolCaption(chr) : "Layer";
    }
    case kFlash:
      switch (q.TimelineSelKind) {
        case kSelAll: return "All";
        case kSelFrames: return "Frame " + Num(q.AnchorFrame);
        case kSelCells: {
          if (q.OwnedLayer)
            if (Tag* chr = q.OwnedLayer->GetChrTag(dict)) return GetSymbolCaption(chr);
          // AnchorLayer is a 1-based timeline row. When the timeline or the row is missing, the
          // depth shows as "?".
          const ttlLayer* layer = q.Timeline ? q.Timeline->LayerAt(q.AnchorLayer) : nullptr;
          return "Frame " + Num(q.AnchorFrame) + " Layer " + (layer ? Num(layer->Depth) : std::string("?"));
        }
        default: return "Timeline";
      }
    default: return "?";
  }
}

}  // namespace

// Starts from no rows, no icon and the caption, so a call without a selected row leaves only an
// empty caption. Each kind then sets its icon before adding rows, so an exception from a builder
// leaves both the icon and the rows made so far in out.
void BuildPropertyList(const PropertyQuery& q, PropertyList& out) {
  out.Rows.clear();
  out.Icon = kInfoIconNone;
  out.Caption = Caption(q);
  BaseObj* row = q.SelectedRow;
  if (!row) return;
  Dict* dict = DictOf(q.Movie);
  // A tag's icon is its symbol type number, used directly as an image number.
  auto tagIcon = [](Tag* tag) { return static_cast<int>(GetTagSymbolType(tag->Code)); };
  switch (row->ObjID) {
    case kLibraryItem:
    case kSpecialTagItem: {
      Tag* tag = row->ObjID == kLibraryItem ? static_cast<LibraryItem*>(row)->Tag : static_cast<SpecialTagItem*>(row)->Tag;
      if (!tag) return;
      out.Icon = tagIcon(tag);
      AddTagInfoRows(out.Rows, tag, false, q.FrameBase);
      break;
    }
    case kFrameItem:
      out.Icon = kInfoIconFrame;
      AddFrameInfoRows(out.Rows, MainFrame(q.Movie, static_cast<FrameItem*>(row)->FrameNo), q.Movie);
      break;
    case kLayerItem: {
      // A layer row works on its own copy of the display-list entry. A character not found in the
      // dictionary leaves the icon at none, and AddTagInfoRows then adds nothing for it.
      const Layer& layer = *static_cast<LayerItem*>(row)->LayerCopy;
      Tag* chr = layer.GetChrTag(dict);
      if (chr) out.Icon = tagIcon(chr);
      AddPlacementInfoRows(out.Rows, layer, q.Movie);
      AddTagInfoRows(out.Rows, chr, true, q.FrameBase);
      break;
    }
    case kFlash:
      switch (q.TimelineSelKind) {
        case kSelAll:
          out.Icon = kInfoIconMovie;
          AddMovieInfoRows(out.Rows, q.Movie);
          break;
        case kSelFrames:
          out.Icon = kInfoIconFrame;
          AddFrameInfoRows(out.Rows, MainFrame(q.Movie, q.AnchorFrame), q.Movie);
          break;
        case kSelCells:
          // An anchor cell with no display-list entry shows only the empty-cell icon, with no
          // rows.
          if (!q.OwnedLayer) {
            out.Icon = kInfoIconEmptyCell;
            break;
          }
          {
            Tag* chr = q.OwnedLayer->GetChrTag(dict);
            if (chr) out.Icon = tagIcon(chr);
            // Cell rows start with the anchor frame as stored, then follow the same
            // placement-then-character order as a layer row.
            Add(out.Rows, "Frame", Num(q.AnchorFrame));
            AddPlacementInfoRows(out.Rows, *q.OwnedLayer, q.Movie);
            AddTagInfoRows(out.Rows, chr, true, q.FrameBase);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// The same as the filling overload, but builds into a fresh list and returns it.
PropertyList BuildPropertyList(const PropertyQuery& query) {
  PropertyList out;
  BuildPropertyList(query, out);
  return out;
}

}  // namespace quintra
