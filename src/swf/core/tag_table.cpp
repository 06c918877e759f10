/*
 * Defines the tag table: one row for each code from 0 to 64. Each row gives the code's name as the
 * views show it, its symbol type, where the frame reader files it, and a maker that creates an
 * empty object of its class under a parent. KindOf indexes the rows directly by code, which a
 * compile-time check keeps valid, and gives every higher code one shared unnamed row for a raw
 * frame tag. The stream operator for TagCode prints from these rows.
 */
#include "swf/core/tag_table.h"

#include <ostream>

#include "swf/chars/bitmap.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/sound.h"
#include "swf/chars/sprite.h"
#include "swf/chars/text.h"
#include "swf/chars/video.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// One maker per class; each instantiation is a plain function that fits TagMaker, the pointer type
// every row stores.
template <class T>
Tag* Make(BaseObj* parent) {
  return NewObj<T>(parent);
}

// DefineText and DefineText2 both go through NewTextTag and differ only in HasAlpha: false for
// code 11, true for code 33.
template <bool HasAlpha>
Tag* MakeText(BaseObj* parent) {
  return NewTextTag(parent, HasAlpha);
}

using F = TagFiling;
// The code is a template argument because a TagMaker takes only the parent, so each shape code
// gets its own function that passes its code on to NewShapeTag.
template <TagCode code>
Tag* MakeShape(BaseObj* parent) {
  return NewShapeTag(code, parent);
}

// The maker for every code kept as raw bytes, including every unnamed code and every code past the
// table.
constexpr TagMaker Raw = Make<GenericTag>;

// Row n must hold code n, because KindOf indexes this array by the code itself. Unnamed codes (16,
// 27, 30, 44, 53 to 55) still need a row to keep that order; they are raw Frame-filed tags with
// Named false. A row's Name is what the views show and may differ from the enum name: DefineVideo
// shows as "DefineMovie".
constexpr TagKind kRows[] = {
    {TagCode::End, "End", kSymOther, F::Control, Raw, true},
    {TagCode::ShowFrame, "ShowFrame", kSymOther, F::Control, Raw, true},
    {TagCode::DefineShape, "DefineShape", kSymGraphic, F::Character, MakeShape<TagCode::DefineShape>, true},
    {TagCode::FreeCharacter, "FreeCharacter", kSymOther, F::Frame, Raw, true},
    {TagCode::PlaceObject, "PlaceObject", kSymOther, F::Frame, Make<PlaceObjectTag>, true},
    {TagCode::RemoveObject, "RemoveObject", kSymOther, F::Frame, Make<RemoveObjectTag>, true},
    {TagCode::DefineBits, "DefineBits", kSymBitmap, F::Character, Make<DefineBitsTag>, true},
    {TagCode::DefineButton, "DefineButton", kSymButton, F::Character, Make<DefineButtonTag>, true},
    {TagCode::JPEGTables, "JpegTables", kSymOther, F::Special, Make<JpegTablesTag>, true},
    {TagCode::SetBackgroundColor, "SetBkgColor", kSymOther, F::Special, Make<SetBkgColorTag>, true},
    {TagCode::DefineFont, "DefineFont", kSymFont, F::Character, Make<DefineFontTag>, true},
    {TagCode::DefineText, "DefineText", kSymText, F::Character, MakeText<false>, true},
    {TagCode::DoAction, "DoAction", kSymAction, F::Frame, Make<DoActionTag>, true},
    {TagCode::DefineFontInfo, "DefineFontInfo", kSymOther, F::Related, Make<DefineFontInfoTag>, true},
    {TagCode::DefineSound, "DefineSound", kSymSound, F::Character, Make<tDefineSoundTag>, true},
    {TagCode::StartSound, "StartSound", kSymOther, F::Frame, Make<StartSoundTag>, true},
    {TagCode{16}, "Unkown16", kSymOther, F::Frame, Raw, false},
    {TagCode::DefineButtonSound, "DefineButtonSound", kSymSound, F::Related, Make<DefineButtonSoundTag>, true},
    {TagCode::SoundStreamHead, "SoundStreamHead", kSymSound, F::Frame, Raw, true},
    {TagCode::SoundStreamBlock, "SoundStreamBlock", kSymSound, F::Frame, Raw, true},
    {TagCode::DefineBitsLossless, "DefineBitsLossless", kSymBitmap, F::Character, Make<DefineBitsLosslessTag>, true},
    {TagCode::DefineBitsJPEG2, "DefineBitsJpeg2", kSymBitmap, F::Character, Make<DefineBitsJpeg2Tag>, true},
    {TagCode::DefineShape2, "DefineShape2", kSymGraphic, F::Character, MakeShape<TagCode::DefineShape2>, true},
    {TagCode::DefineButtonCxform, "DefineButtonCXForm", kSymOther, F::Related, Make<DefineButtonCXFormTag>, true},
    {TagCode::Protect, "Protect", kSymOther, F::Special, Make<ProtectTag>, true},
    {TagCode::PathsArePostScript, "PathsArePostScript", kSymOther, F::Frame, Raw, true},
    {TagCode::PlaceObject2, "PlaceObject2", kSymOther, F::Frame, Make<PlaceObject2Tag>, true},
    {TagCode{27}, "Unkown27", kSymOther, F::Frame, Raw, false},
    {TagCode::RemoveObject2, "RemoveObject2", kSymOther, F::Frame, Make<RemoveObject2Tag>, true},
    {TagCode::SyncFrame, "SyncFrameRealMedia", kSymOther, F::Frame, Raw, true},
    {TagCode{30}, "Unkown30", kSymOther, F::Frame, Raw, false},
    {TagCode::FreeAll, "FreeAllCharacters", kSymOther, F::Frame, Raw, true},
    {TagCode::DefineShape3, "DefineShape3", kSymGraphic, F::Character, MakeShape<TagCode::DefineShape3>, true},
    {TagCode::DefineText2, "DefineText2", kSymText, F::Character, MakeText<true>, true},
    {TagCode::DefineButton2, "DefineButton2", kSymButton, F::Character, Make<DefineButton2Tag>, true},
    {TagCode::DefineBitsJPEG3, "DefineBitsJpeg3", kSymBitmap, F::Character, Make<DefineBitsJpeg3Tag>, true},
    {TagCode::DefineBitsLossless2, "DefineBitsLossless2", kSymBitmap, F::Character, Make<DefineBitsLossless2Tag>, true},
    {TagCode::DefineEditText, "DefineEditText", kSymEditableText, F::Character, Make<DefineEditTextTag>, true},
    {TagCode::DefineVideo, "DefineMovie", kSymQuicktime, F::Character, Make<DefineMovieTag>, true},
    {TagCode::DefineSprite, "DefineSprite", kSymMovieClip, F::Character, Make<DefineSpriteTag>, true},
    {TagCode::NameCharacter, "NameCharacter", kSymOther, F::Frame, Raw, true},
    {TagCode::SerialNumber, "SerialNumber", kSymOther, F::Frame, Raw, true},
    {TagCode::DefineTextFormat, "DefineTextFormat", kSymOther, F::Frame, Raw, true},
    {TagCode::FrameLabel, "FrameLabel", kSymOther, F::Frame, Make<FrameLabelTag>, true},
    {TagCode{44}, "Unknown44", kSymOther, F::Frame, Raw, false},
    {TagCode::SoundStreamHead2, "SoundStreamHead2", kSymOther, F::Frame, Raw, true},
    {TagCode::DefineMorphShape, "DefineMorph", kSymShapeTweening, F::Character, Make<DefineMorphShapeTag>, true},
    {TagCode::GenerateFrame, "FrameTag", kSymOther, F::Frame, Raw, true},
    {TagCode::DefineFont2, "DefineFont2", kSymFont, F::Character, Make<DefineFont2Tag>, true},
    {TagCode::GeneratorCommand, "GenCommand", kSymOther, F::Frame, Raw, true},
    {TagCode::DefineCommandObject, "DefineCommandObj", kSymOther, F::Frame, Raw, true},
    {TagCode::CharacterSet, "CharacterSet", kSymOther, F::Frame, Raw, true},
    {TagCode::ExternalFont, "FontRef", kSymOther, F::Frame, Raw, true},
    {TagCode{53}, "Unknown53", kSymOther, F::Frame, Raw, false},
    {TagCode{54}, "Unknown54", kSymOther, F::Frame, Raw, false},
    {TagCode{55}, "Unknown55", kSymOther, F::Frame, Raw, false},
    {TagCode::ExportAssets, "ExportAssets", kSymOther, F::Related, Make<ExportAssetsTag>, true},
    {TagCode::ImportAssets, "ImportAssets", kSymImported, F::Character, Make<ImportAssetsTag>, true},
    {TagCode::EnableDebugger, "EnableDebugger", kSymOther, F::Special, Make<EnableDebuggerTag>, true},
    {TagCode::DoInitAction, "InitClip", kSymOther, F::Related, Make<InitClipTag>, true},
    {TagCode::DefineVideoStream, "Embedded Video", kSymEmbeddedVideo, F::Character, Make<DefineVideoStreamTag>, true},
    {TagCode::VideoFrame, "Video Data", kSymOther, F::StreamFrame, Make<VideoDataTag>, true},
    {TagCode::DefineFontInfo2, "NewFontInfo", kSymOther, F::Related, Make<NewFontInfoTag>, true},
    {TagCode::DebugID, "DebugMX1", kSymOther, F::Frame, Raw, true},
    {TagCode::EnableDebugger2, "DebugMX2", kSymOther, F::Frame, Raw, true},
};

// The single row for every code above 64. Its Code field is 65 whatever code was asked for, so
// callers print or compare the code they hold, as operator<< below does; its null Name marks it as
// past the table.
constexpr TagKind kPastTable = {TagCode{kLastTableCode + 1}, nullptr, kSymOther, F::Frame, Raw, false};

// Checks that each row's code equals its index, then that there are exactly 65 rows. Dropping the
// row for 16 would put code 17 at index 16 and fail at once; appending a row for 65 would fail the
// final count.
constexpr bool RowsInCodeOrder() {
  uint16_t n = 0;
  for (const TagKind& row : kRows)
    if (CodeWord(row.Code) != n++) return false;
  return n == kLastTableCode + 1;
}
static_assert(RowsInCodeOrder(), "one row per code, in code order");

}  // namespace

// TagCode{12} returns kRows[12], and TagCode{100} returns kPastTable. TagCode is a 16-bit enum, so
// every value gets a row.
const TagKind& KindOf(TagCode code) {
  const uint16_t n = CodeWord(code);
  return n <= kLastTableCode ? kRows[n] : kPastTable;
}

// Code 12 prints as "DoAction (12)". A row inside the table always has a name, so code 16 prints
// "Unkown16 (16)"; only codes above 64 print in the form "TagID=100".
std::ostream& operator<<(std::ostream& os, TagCode code) {
  const TagKind& kind = KindOf(code);
  if (!kind.Name) return os << "TagID=" << CodeWord(code);
  return os << kind.Name << " (" << CodeWord(code) << ")";
}

}  // namespace quintra
