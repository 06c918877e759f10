// The settings file qtr30.ini in the program folder: the option values of the
// model and the four confirmation values in [Preferences].
#pragma once

#include <cstdint>
#include <string>

#include "platform/ini_file.h"

namespace quintra {

constexpr char kSettingsFileName[] = "qtr30.ini";
constexpr char kSectionMain[] = "Main";
constexpr char kSectionPreferences[] = "Preferences";
constexpr char kSectionMru[] = "MRUFileList";
constexpr char kSectionPreview[] = "Preview";
constexpr char kSectionExtract[] = "Extract";
constexpr char kSectionSwf[] = "Swf";

// AppDir + "/qtr30.ini".
std::string SettingsFilePath();
IniFile SettingsFile();

// The values a confirmation question consults, re-read before each question
// and written back after it so that running instances share the last answers.
struct ConfirmPrefs {
  bool ConfirmOnExit = true;
  bool ConfirmOnCloseAll = true;
  bool DontAllowMultiInstance = false;
  bool ConfirmMultiInstance = true;
};

// Takes the defaults when the file cannot be read; false then.
bool ReadConfirmPrefs(ConfirmPrefs& prefs);
// Nothing is written to a read-only file; false when a write failed.
bool WriteConfirmPrefs(const ConfirmPrefs& prefs);

// [Preview]: the place of the preview window. A missing key keeps the
// window's current value for Top and Left and gives 290 by 295 for the size;
// a file that cannot be read gives 20, 20, 290, 295.
struct WindowPlace {
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;
};
constexpr int32_t kPreviewWidth = 290, kPreviewHeight = 295;
WindowPlace ReadPreviewPlace(const WindowPlace& current);
// Nothing is written to a read-only file.
void WritePreviewPlace(const WindowPlace& place);

// [Extract]: the folder of the last batch extraction, AppDir when none.
std::string ReadExtractFolder();
void WriteExtractFolder(const std::string& folder);
// The same in the settings file `iniPath`, `def` when none is stored or the
// file cannot be read.
std::string ReadExtractFolder(const std::string& iniPath, const std::string& def);
void WriteExtractFolder(const std::string& iniPath, const std::string& folder);

// The option values, in the order they are read. Throws IniReadError.
void ReadOptionValues(const IniFile& ini);
// Writes every option value (the caller checks for a read-only file).
void WriteOptionValues(IniFile& ini);
// What the options become when the settings cannot be read: the defaults,
// except that the compression values stay as they are.
void SetOptionsAfterFailedRead();

}  // namespace quintra
