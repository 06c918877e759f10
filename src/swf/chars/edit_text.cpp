/*
 * Reads and writes a DefineEditText body, where the flag word decides which optional groups
 * follow: font ID and height, colour, length limit, layout and initial text. The variable name is
 * always present. Export tests the same flags in the same order, so the flags that were read
 * decide the layout that is written. The font is resolved to its tag on import, and its ID is
 * written back from that tag on export.
 */
#include "swf/chars/edit_text.h"

#include "swf/chars/raw_chr.h"

namespace quintra {

void DefineEditTextTag::Init() {
  Tag::Init();
  Code = TagCode::DefineEditText;
  // Bounds and TextColor are created once here and owned by this tag; Clear resets them in place
  // and Done frees them.
  Bounds = NewObj<SwfRect>(this);
  TextColor = NewSwfColor(this, true);
}

void DefineEditTextTag::Clear() {
  Tag::Clear();
  Bounds->Clear();
  Flags = 0;
  FontID = kNoChrID;
  Font = nullptr;
  FontHeight = 0;
  TextColor->Clear();
  MaxLength = 0;
  Align = 0;
  LeftMargin = 0;
  RightMargin = 0;
  Indent = 0;
  Leading = 0;
  VariableName.clear();
  InitialText.clear();
}

void DefineEditTextTag::Done() {
  FreeObj(TextColor, this);
  FreeObj(Bounds, this);
  Tag::Done();
}

// The tag length is ignored: only the flags decide how many bytes are read.
void DefineEditTextTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  Bounds->ImportFrom(s);
  Flags = s.ReadWord();
  if (Flags & kHasFont) {
    FontID = s.ReadWord();
    Font = ResolveChr(DictRef, FontID);
    FontHeight = s.ReadWord();
  }
  if (Flags & kHasTextColor) TextColor->ImportFrom(s);
  if (Flags & kHasMaxLength) MaxLength = s.ReadWord();
  if (Flags & kHasLayout) {
    Align = s.ReadByte();
    LeftMargin = s.ReadWord();
    RightMargin = s.ReadWord();
    Indent = s.ReadWord();
    Leading = s.ReadWord();
  }
  VariableName = s.ReadString();
  if (Flags & kHasText) InitialText = s.ReadString();
}

void DefineEditTextTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  Bounds->ExportTo(s);
  s.WriteWord(Flags);
  if (Flags & kHasFont) {
    s.WriteWord(RefChrID(DictRef, Font, FontID, "DefineEditTextTag.ExportBodyTo:recovering FontID"));
    s.WriteWord(FontHeight);
  }
  if (Flags & kHasTextColor) TextColor->ExportTo(s);
  if (Flags & kHasMaxLength) s.WriteWord(MaxLength);
  if (Flags & kHasLayout) {
    s.WriteByte(Align);
    s.WriteWord(LeftMargin);
    s.WriteWord(RightMargin);
    s.WriteWord(Indent);
    s.WriteWord(Leading);
  }
  s.WriteString(VariableName);
  if (Flags & kHasText) s.WriteString(InitialText);
}

void DefineEditTextTag::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && Font) DictRef->ExportVirtualTagTo(Font, s);
}

void DefineEditTextTag::ResolveReferences() {
  // The font is relinked only when the flags say one is present, so a FontID left at its cleared
  // value is never looked up.
  if (Flags & kHasFont) RelinkChr(DictRef, Font, FontID);
}

void DefineEditTextTag::GetBounds(SwfRect& rect) {
  rect.Assign(*Bounds);
}

std::string DefineEditTextTag::GetAlignName() const {
  switch (Align) {
    case 0: return "Left";
    case 1: return "Right";
    case 2: return "Center";
    case 3: return "Justify";
    // An out-of-range value such as 7 gives "?7", so an unknown alignment still yields a name.
    default: return "?" + std::to_string(Align);
  }
}

}  // namespace quintra
