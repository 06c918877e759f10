// Tag codes by name. Codes the model has no name for (16, 27, 30, 44, 53 to 55
// and every code above 64) still fit the type: TagCode{100} is code 100.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace quintra {

enum class TagCode : uint16_t {
  End = 0,
  ShowFrame = 1,
  DefineShape = 2,
  FreeCharacter = 3,
  PlaceObject = 4,
  RemoveObject = 5,
  DefineBits = 6,
  DefineButton = 7,
  JPEGTables = 8,
  SetBackgroundColor = 9,
  DefineFont = 10,
  DefineText = 11,
  DoAction = 12,
  DefineFontInfo = 13,
  DefineSound = 14,
  StartSound = 15,
  DefineButtonSound = 17,
  SoundStreamHead = 18,
  SoundStreamBlock = 19,
  DefineBitsLossless = 20,
  DefineBitsJPEG2 = 21,
  DefineShape2 = 22,
  DefineButtonCxform = 23,
  Protect = 24,
  PathsArePostScript = 25,
  PlaceObject2 = 26,
  RemoveObject2 = 28,
  SyncFrame = 29,
  FreeAll = 31,
  DefineShape3 = 32,
  DefineText2 = 33,
  DefineButton2 = 34,
  DefineBitsJPEG3 = 35,
  DefineBitsLossless2 = 36,
  DefineEditText = 37,
  DefineVideo = 38,
  DefineSprite = 39,
  NameCharacter = 40,
  SerialNumber = 41,
  DefineTextFormat = 42,
  FrameLabel = 43,
  SoundStreamHead2 = 45,
  DefineMorphShape = 46,
  GenerateFrame = 47,
  DefineFont2 = 48,
  GeneratorCommand = 49,
  DefineCommandObject = 50,
  CharacterSet = 51,
  ExternalFont = 52,
  ExportAssets = 56,
  ImportAssets = 57,
  EnableDebugger = 58,
  DoInitAction = 59,  // the InitClip tag
  DefineVideoStream = 60,
  VideoFrame = 61,
  DefineFontInfo2 = 62,
  DebugID = 63,
  EnableDebugger2 = 64,
};

// The highest code the tag table has a row for.
constexpr uint16_t kLastTableCode = 64;

constexpr uint16_t CodeWord(TagCode code) { return static_cast<uint16_t>(code); }

// "DoAction (12)"; "TagID=100" for a code the model has no name for.
std::ostream& operator<<(std::ostream& os, TagCode code);

}  // namespace quintra
