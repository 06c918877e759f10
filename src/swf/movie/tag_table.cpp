// The rows of the tag table (swf/core/tag_table.h). They name the class of
// every tag, from every sub-folder of swf, so they are kept out of core, which
// uses none of the others.
#include "swf/core/tag_table.h"

#include <ostream>

#include "swf/chars/bitmap.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/sound.h"
#include "swf/movie/sprite.h"
#include "swf/chars/text.h"
#include "swf/chars/video.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// Builds a tag of class T owned by `parent`; it is the maker most rows give, so reading a code
// yields that code's own class.
template <class T>
Tag* Make(BaseObj* parent) {
  return NewObj<T>(parent);
}

// DefineText rows take false and DefineText2 rows take true; both make their tag through
// NewTextTag.
template <bool HasAlpha>
Tag* MakeText(BaseObj* parent) {
  return NewTextTag(parent, HasAlpha);
}

using F = TagFiling;
using R = FrameRole;
// DefineShape, DefineShape2 and DefineShape3 all share DefineShapeTag, so the code is passed on to
// NewShapeTag with the parent.
template <TagCode code>
Tag* MakeShape(BaseObj* parent) {
  return NewShapeTag(code, parent);
}

// The maker for codes with no class of their own: such a tag is kept as a GenericTag.
constexpr TagMaker Raw = Make<GenericTag>;

// Named so that the facts below read as kSizeShown or !kSizeShown and kExtent or !kExtent, rather
// than as bare true and false.
constexpr bool kSizeShown = true;
constexpr bool kExtent = true;
// One set of facts per kind of character, and each Chr row picks one. The extent flag must match
// whether the class overrides GetBounds, which Chr checks. kSound has !kExtent, so tDefineSoundTag
// keeps Tag's GetBounds. kExternalMovie has kExtent, and DefineMovieTag overrides it.
constexpr ChrFacts kShape{kKindShape, kRatioNone, SymbolForm::OwnView, kSizeShown, kExtent};
constexpr ChrFacts kMorph{kKindMorph, kRatioTween, SymbolForm::OwnView, kSizeShown, kExtent};
constexpr ChrFacts kBitmap{kKindMedia, kRatioNone, SymbolForm::OwnView, kSizeShown, kExtent};
constexpr ChrFacts kFont{kKindMedia, kRatioNone, SymbolForm::OwnView, !kSizeShown, kExtent};
constexpr ChrFacts kButton{kKindButton, kRatioNone, SymbolForm::TakenApart, kSizeShown, kExtent};
constexpr ChrFacts kSprite{kKindSprite, kRatioNone, SymbolForm::TakenApart, kSizeShown, kExtent};
constexpr ChrFacts kText{kKindText, kRatioNone, SymbolForm::Plain, kSizeShown, kExtent};
constexpr ChrFacts kEditText{kKindEditText, kRatioNone, SymbolForm::Plain, kSizeShown, kExtent};
constexpr ChrFacts kSound{kKindMedia, kRatioNone, SymbolForm::Plain, !kSizeShown, !kExtent};
constexpr ChrFacts kExternalMovie{kKindMedia, kRatioNone, SymbolForm::Plain, !kSizeShown, kExtent};
constexpr ChrFacts kImported{kKindImported, kRatioNone, SymbolForm::Plain, !kSizeShown, kExtent};
constexpr ChrFacts kVideoStream{kKindNone, kRatioVideoFrame, SymbolForm::Plain, !kSizeShown, kExtent};

// Marks the rows listed among the special tags; every Unnamed row and kPastTable set it.
constexpr bool kSpecialSheet = true;

// The row of a tag that is no character.
constexpr TagKind Row(TagCode code, const char* name, SymbolType symbol, TagFiling filing, TagMaker make,
                      FrameRole role = R::None, bool specialSheet = false, bool named = true) {
  // A non-character row carries ChrFacts{}, and CharactersHaveForms fails the build unless that
  // gives no symbol form. The role and the special sheet default to none, and the row counts as
  // named.
  return {code, name, symbol, filing, make, named, ChrFacts{}, role, specialSheet};
}

// A code never named: kept raw in its frame, listed among the special tags.
constexpr TagKind Unnamed(uint16_t code, const char* name) {
  // Filed with its frame and made as Raw like any unparsed tag. The name is kept for showing,
  // while the row itself is marked unnamed.
  return Row(TagCode{code}, name, kSymOther, F::Frame, Raw, R::None, kSpecialSheet, false);
}

// The row of a character of class `T` with the facts `facts`, made by `make`.
template <class T, ChrFacts facts>
constexpr TagKind Chr(TagCode code, const char* name, SymbolType symbol, TagMaker make, bool specialSheet = false) {
  // Both checks fail the build, not the run. A class placed in the table must accept a visitor as
  // itself, and it must give bounds exactly when its facts claim an extent.
  static_assert(AcceptsAsItself<T>, "a character class overrides Accept, with a Visit of its own");
  static_assert(facts.HasExtent == GivesBounds<T>,
                "a character class with an extent overrides GetBounds, one without keeps Tag's");
  // Every character row is filed as a character, is named and has no frame role.
  return {code, name, symbol, F::Character, make, true, facts, R::None, specialSheet};
}

template <class T, ChrFacts facts>
constexpr TagKind Chr(TagCode code, const char* name, SymbolType symbol, bool specialSheet = false) {
  // Used for classes made by Make<T>; shapes and texts use the other form to pass their own maker.
  return Chr<T, facts>(code, name, symbol, Make<T>, specialSheet);
}

using enum TagCode;
// Indexed by code word: row n must be code n. A gap in the codes still takes a row (Unnamed), and
// a row added out of place fails RowsInCodeOrder. The 65 rows run from End at 0 to EnableDebugger2
// at 64, so RowsInCodeOrder holds only with kLastTableCode at 64.
constexpr TagKind kRows[] = {
    Row(End, "End", kSymOther, F::Control, Raw),
    Row(ShowFrame, "ShowFrame", kSymOther, F::Control, Raw),
    Chr<DefineShapeTag, kShape>(DefineShape, "DefineShape", kSymGraphic, MakeShape<DefineShape>),
    Row(FreeCharacter, "FreeCharacter", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(PlaceObject, "PlaceObject", kSymOther, F::Frame, Make<PlaceObjectTag>, R::Place),
    Row(RemoveObject, "RemoveObject", kSymOther, F::Frame, Make<RemoveObjectTag>, R::Remove),
    Chr<DefineBitsTag, kBitmap>(DefineBits, "DefineBits", kSymBitmap),
    Chr<DefineButtonTag, kButton>(DefineButton, "DefineButton", kSymButton),
    Row(JPEGTables, "JpegTables", kSymOther, F::Special, Make<JpegTablesTag>),
    Row(SetBackgroundColor, "SetBkgColor", kSymOther, F::Special, Make<SetBkgColorTag>),
    Chr<DefineFontTag, kFont>(DefineFont, "DefineFont", kSymFont),
    Chr<DefineTextTag, kText>(DefineText, "DefineText", kSymText, MakeText<false>),
    Row(DoAction, "DoAction", kSymAction, F::Frame, Make<DoActionTag>, R::Script),
    Row(DefineFontInfo, "DefineFontInfo", kSymOther, F::Related, Make<DefineFontInfoTag>),
    Chr<tDefineSoundTag, kSound>(DefineSound, "DefineSound", kSymSound),
    Row(StartSound, "StartSound", kSymOther, F::Frame, Make<StartSoundTag>, R::SoundStart),
    Unnamed(16, "Unkown16"),
    Row(DefineButtonSound, "DefineButtonSound", kSymSound, F::Related, Make<DefineButtonSoundTag>),
    Row(SoundStreamHead, "SoundStreamHead", kSymSound, F::Frame, Raw, R::SoundStreamHead),
    Row(SoundStreamBlock, "SoundStreamBlock", kSymSound, F::Frame, Raw, R::SoundStreamBlock),
    Chr<DefineBitsLosslessTag, kBitmap>(DefineBitsLossless, "DefineBitsLossless", kSymBitmap),
    Chr<DefineBitsJpeg2Tag, kBitmap>(DefineBitsJPEG2, "DefineBitsJpeg2", kSymBitmap),
    Chr<DefineShapeTag, kShape>(DefineShape2, "DefineShape2", kSymGraphic, MakeShape<DefineShape2>),
    Row(DefineButtonCxform, "DefineButtonCXForm", kSymOther, F::Related, Make<DefineButtonCXFormTag>),
    Row(Protect, "Protect", kSymOther, F::Special, Make<ProtectTag>, R::None, kSpecialSheet),
    Row(PathsArePostScript, "PathsArePostScript", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(PlaceObject2, "PlaceObject2", kSymOther, F::Frame, Make<PlaceObject2Tag>, R::Place),
    Unnamed(27, "Unkown27"),
    Row(RemoveObject2, "RemoveObject2", kSymOther, F::Frame, Make<RemoveObject2Tag>, R::Remove),
    Row(SyncFrame, "SyncFrameRealMedia", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Unnamed(30, "Unkown30"),
    Row(FreeAll, "FreeAllCharacters", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Chr<DefineShapeTag, kShape>(DefineShape3, "DefineShape3", kSymGraphic, MakeShape<DefineShape3>),
    Chr<DefineTextTag, kText>(DefineText2, "DefineText2", kSymText, MakeText<true>),
    Chr<DefineButton2Tag, kButton>(DefineButton2, "DefineButton2", kSymButton),
    Chr<DefineBitsJpeg3Tag, kBitmap>(DefineBitsJPEG3, "DefineBitsJpeg3", kSymBitmap),
    Chr<DefineBitsLossless2Tag, kBitmap>(DefineBitsLossless2, "DefineBitsLossless2", kSymBitmap),
    Chr<DefineEditTextTag, kEditText>(DefineEditText, "DefineEditText", kSymEditableText),
    Chr<DefineMovieTag, kExternalMovie>(DefineVideo, "DefineMovie", kSymQuicktime),
    Chr<DefineSpriteTag, kSprite>(DefineSprite, "DefineSprite", kSymMovieClip),
    Row(NameCharacter, "NameCharacter", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(SerialNumber, "SerialNumber", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(DefineTextFormat, "DefineTextFormat", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(FrameLabel, "FrameLabel", kSymOther, F::Frame, Make<FrameLabelTag>, R::Label),
    Unnamed(44, "Unknown44"),
    Row(SoundStreamHead2, "SoundStreamHead2", kSymOther, F::Frame, Raw, R::SoundStreamHead),
    Chr<DefineMorphShapeTag, kMorph>(DefineMorphShape, "DefineMorph", kSymShapeTweening),
    Row(GenerateFrame, "FrameTag", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Chr<DefineFont2Tag, kFont>(DefineFont2, "DefineFont2", kSymFont),
    Row(GeneratorCommand, "GenCommand", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(DefineCommandObject, "DefineCommandObj", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(CharacterSet, "CharacterSet", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(ExternalFont, "FontRef", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Unnamed(53, "Unknown53"),
    Unnamed(54, "Unknown54"),
    Unnamed(55, "Unknown55"),
    Row(ExportAssets, "ExportAssets", kSymOther, F::Related, Make<ExportAssetsTag>, R::None, kSpecialSheet),
    Chr<ImportAssetsTag, kImported>(ImportAssets, "ImportAssets", kSymImported, kSpecialSheet),
    Row(EnableDebugger, "EnableDebugger", kSymOther, F::Special, Make<EnableDebuggerTag>, R::None, kSpecialSheet),
    Row(DoInitAction, "InitClip", kSymOther, F::Related, Make<InitClipTag>),
    Chr<DefineVideoStreamTag, kVideoStream>(DefineVideoStream, "Embedded Video", kSymEmbeddedVideo),
    Row(VideoFrame, "Video Data", kSymOther, F::StreamFrame, Make<VideoDataTag>, R::None, kSpecialSheet),
    Row(DefineFontInfo2, "NewFontInfo", kSymOther, F::Related, Make<NewFontInfoTag>),
    Row(DebugID, "DebugMX1", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
    Row(EnableDebugger2, "DebugMX2", kSymOther, F::Frame, Raw, R::None, kSpecialSheet),
};

// Codes past the table are listed among the special tags, as the unnamed
// codes within it are.
constexpr TagKind kPastTable = Row(TagCode{kLastTableCode + 1}, nullptr, kSymOther, F::Frame, Raw, R::None,
                                   kSpecialSheet, false);

// A row is a character's exactly when it gives a symbol form.
constexpr bool CharactersHaveForms() {
  // Being filed as a character and giving a symbol form must go together on every row. A row with
  // kShape's facts passes, and a FrameLabel row passes only if ChrFacts{} gives no form.
  for (const TagKind& row : kRows)
    if ((row.Filing == F::Character) != (row.Chr.Form != SymbolForm::None)) return false;
  return true;
}
static_assert(CharactersHaveForms(), "every character row gives its facts, and no other row does");

// n counts the rows and must equal each row's code as it goes. Ending at kLastTableCode + 1 makes
// the table reach the last code and no further.
constexpr bool RowsInCodeOrder() {
  uint16_t n = 0;
  for (const TagKind& row : kRows)
    if (CodeWord(row.Code) != n++) return false;
  return n == kLastTableCode + 1;
}
static_assert(RowsInCodeOrder(), "one row per code, in code order");

}  // namespace

// Codes 0 to kLastTableCode index kRows directly. Every code above that shares kPastTable, whose
// Code is kLastTableCode + 1 whatever code was asked for.
const TagKind& KindOf(TagCode code) {
  const uint16_t n = CodeWord(code);
  return n <= kLastTableCode ? kRows[n] : kPastTable;
}

std::ostream& operator<<(std::ostream& os, TagCode code) {
  const TagKind& kind = KindOf(code);
  // Only kPastTable has no name, so code 70 prints as TagID=70 and code 26 prints as PlaceObject2
  // (26). An Unnamed code such as 16 still prints its stored name, as Unkown16 (16).
  if (!kind.Name) return os << "TagID=" << CodeWord(code);
  return os << kind.Name << " (" << CodeWord(code) << ")";
}

}  // namespace quintra
