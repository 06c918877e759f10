#include "swf/core/tag_names.h"

namespace quintra {

const TagInfo TagInfoTable[kTagInfoCount] = {
    {"End", 0},
    {"ShowFrame", 0},
    {"DefineShape", 1},
    {"FreeCharacter", 0},
    {"PlaceObject", 0},
    {"RemoveObject", 0},
    {"DefineBits", 8},
    {"DefineButton", 2},
    {"JpegTables", 0},
    {"SetBkgColor", 0},
    {"DefineFont", 7},
    {"DefineText", 4},
    {"DoAction", 5},
    {"DefineFontInfo", 0},
    {"DefineSound", 6},
    {"StartSound", 0},
    {"Unkown16", 0},
    {"DefineButtonSound", 6},
    {"SoundStreamHead", 6},
    {"SoundStreamBlock", 6},
    {"DefineBitsLossless", 8},
    {"DefineBitsJpeg2", 8},
    {"DefineShape2", 1},
    {"DefineButtonCXForm", 0},
    {"Protect", 0},
    {"PathsArePostScript", 0},
    {"PlaceObject2", 0},
    {"Unkown27", 0},
    {"RemoveObject2", 0},
    {"SyncFrameRealMedia", 0},
    {"Unkown30", 0},
    {"FreeAllCharacters", 0},
    {"DefineShape3", 1},
    {"DefineText2", 4},
    {"DefineButton2", 2},
    {"DefineBitsJpeg3", 8},
    {"DefineBitsLossless2", 8},
    {"DefineEditText", 12},
    {"DefineMovie", 10},
    {"DefineSprite", 3},
    {"NameCharacter", 0},
    {"SerialNumber", 0},
    {"DefineTextFormat", 0},
    {"FrameLabel", 0},
    {"Unknown44", 0},
    {"SoundStreamHead2", 0},
    {"DefineMorph", 9},
    {"FrameTag", 0},
    {"DefineFont2", 7},
    {"GenCommand", 0},
    {"DefineCommandObj", 0},
    {"CharacterSet", 0},
    {"FontRef", 0},
    {"Unknown53", 0},
    {"Unknown54", 0},
    {"Unknown55", 0},
    {"ExportAssets", 0},
    {"ImportAssets", 11},
    {"EnableDebugger", 0},
    {"InitClip", 0},
    {"Embedded Video", 13},
    {"Video Data", 0},
    {"NewFontInfo", 0},
    {"DebugMX1", 0},
    {"DebugMX2", 0},
};

const char* const SymbolTypeNames[kSymbolTypeCount] = {
    "Other", "Graphic", "Button", "MovieClip", "Text",     "Action",        "Sound",
    "Font",  "Bitmap",  "ShapeTweening", "Quicktime", "Imported", "EditableText", "EmbeddedVideo",
};

namespace {
std::string UnknownCode(uint32_t code) { return "TagID=" + std::to_string(code); }
}  // namespace

std::string GetTagName(uint32_t code) {
  return code < kTagInfoCount ? TagInfoTable[code].Name : UnknownCode(code);
}

uint16_t GetTagSymbolType(uint32_t code) { return code < kTagInfoCount ? TagInfoTable[code].SymbolType : 0; }

std::string GetTagSymbolTypeName(uint32_t code) {
  return code < kTagInfoCount ? SymbolTypeNames[TagInfoTable[code].SymbolType] : UnknownCode(code);
}

}  // namespace quintra
