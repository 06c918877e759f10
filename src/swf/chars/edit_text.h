// DefineEditText: a text field with its optional font, colour, length limit,
// layout, variable name and initial text.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/tag.h"

namespace quintra {

class DefineEditTextTag : public CharacterTag<DefineEditTextTag> {
 public:
  // The two flag bytes as one little-endian word.
  static constexpr uint16_t kHasFont = 0x0001;
  static constexpr uint16_t kHasMaxLength = 0x0002;
  static constexpr uint16_t kHasTextColor = 0x0004;
  static constexpr uint16_t kReadOnly = 0x0008;
  static constexpr uint16_t kPassword = 0x0010;
  static constexpr uint16_t kMultiline = 0x0020;
  static constexpr uint16_t kWordWrap = 0x0040;
  static constexpr uint16_t kHasText = 0x0080;
  static constexpr uint16_t kUseOutlines = 0x0100;
  static constexpr uint16_t kHTML = 0x0200;
  static constexpr uint16_t kBorder = 0x0800;
  static constexpr uint16_t kNoSelect = 0x1000;
  static constexpr uint16_t kHasLayout = 0x2000;
  static constexpr uint16_t kAutoSize = 0x4000;

  SwfRect* Bounds = nullptr;
  uint16_t Flags = 0;
  uint16_t FontID = kNoChrID;  // as read
  Tag* Font = nullptr;         // its defining tag
  uint16_t FontHeight = 0;
  SwfColor* TextColor = nullptr;  // RGBA
  uint16_t MaxLength = 0;
  uint8_t Align = 0;
  uint16_t LeftMargin = 0;
  uint16_t RightMargin = 0;
  uint16_t Indent = 0;
  uint16_t Leading = 0;
  std::string VariableName;
  std::string InitialText;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;
  // "Left", "Right", "Center", "Justify", else "?" and the number.
  std::string GetAlignName() const;
};

}  // namespace quintra
