#include "platform/settings.h"

#include "runtime/appdir.h"
#include "runtime/options.h"

namespace quintra {

std::string SettingsFilePath() { return AppDir + "/" + kSettingsFileName; }

IniFile SettingsFile() { return IniFile(SettingsFilePath()); }

bool ReadConfirmPrefs(ConfirmPrefs& prefs) {
  IniFile ini = SettingsFile();
  try {
    ConfirmPrefs read;
    read.ConfirmOnExit = ini.ReadBool(kSectionPreferences, "ConfirmOnExit", true);
    read.ConfirmOnCloseAll = ini.ReadBool(kSectionPreferences, "ConfirmOnCloseAll", true);
    read.DontAllowMultiInstance = ini.ReadBool(kSectionPreferences, "DontAllowMultiInstance", false);
    read.ConfirmMultiInstance = ini.ReadBool(kSectionPreferences, "ConfirmMultiInstance", true);
    prefs = read;
    return true;
  } catch (const IniReadError&) {
    prefs = ConfirmPrefs();
    return false;
  }
}

bool WriteConfirmPrefs(const ConfirmPrefs& prefs) {
  IniFile ini = SettingsFile();
  if (ini.ReadOnly()) return true;
  bool ok = ini.WriteBool(kSectionPreferences, "DontAllowMultiInstance", prefs.DontAllowMultiInstance);
  ok = ini.WriteBool(kSectionPreferences, "ConfirmMultiInstance", prefs.ConfirmMultiInstance) && ok;
  ok = ini.WriteBool(kSectionPreferences, "ConfirmOnExit", prefs.ConfirmOnExit) && ok;
  ok = ini.WriteBool(kSectionPreferences, "ConfirmOnCloseAll", prefs.ConfirmOnCloseAll) && ok;
  return ok;
}

WindowPlace ReadPreviewPlace(const WindowPlace& current) {
  IniFile ini = SettingsFile();
  WindowPlace place;
  try {
    place.Top = ini.ReadInteger(kSectionPreview, "Top", current.Top);
    place.Left = ini.ReadInteger(kSectionPreview, "Left", current.Left);
    place.Width = ini.ReadInteger(kSectionPreview, "Width", 290);
    place.Height = ini.ReadInteger(kSectionPreview, "Height", 295);
  } catch (const IniReadError&) {
    place = WindowPlace{20, 20, 290, 295};
  }
  return place;
}

void WritePreviewPlace(const WindowPlace& place) {
  IniFile ini = SettingsFile();
  if (ini.ReadOnly()) return;
  ini.WriteInteger(kSectionPreview, "Top", place.Top);
  ini.WriteInteger(kSectionPreview, "Left", place.Left);
  ini.WriteInteger(kSectionPreview, "Width", place.Width);
  ini.WriteInteger(kSectionPreview, "Height", place.Height);
}

std::string ReadExtractFolder() {
  try {
    return SettingsFile().ReadString(kSectionExtract, "LastFolder", AppDir);
  } catch (const IniReadError&) {
    return AppDir;
  }
}

void WriteExtractFolder(const std::string& folder) {
  IniFile ini = SettingsFile();
  if (!ini.ReadOnly()) ini.WriteString(kSectionExtract, "LastFolder", folder);
}

void ReadOptionValues(const IniFile& ini) {
  const char* s = kSectionPreferences;
  EnableASNativeComments = ini.ReadBool(s, "EnableASNativeComments", true);
  Support0KeyFrame = ini.ReadBool(s, "Support0KeyFrame", false);
  EnableOtherComments = ini.ReadBool(s, "EnableOtherComments", true);
  F5ModeDefault = ini.ReadBool(s, "F5ModeDefault", true);
  DEBUGACT1 = ini.ReadBool(s, "DEBUGACT1", false);
  DEBUGACT2 = ini.ReadBool(s, "DEBUGACT2", false);
  SaveCompressed = ini.ReadBool(s, "SaveCompressed", true);
  MaxCompress = ini.ReadBool(s, "MaxCompress", false);
  SafeASImport = ini.ReadBool(s, "SafeASImport", true);
  IndentSize = ClampIndentSize(ini.ReadInteger(s, "IndentSize", 4));
  SupressErrorLog = ini.ReadBool(s, "SupressErrorLog", false);
  LayerOrder = ini.ReadBool(s, "LayerSortingReversed", false) ? -1 : 1;
  MXColors = ini.ReadBool(s, "MXColors", true);
}

void WriteOptionValues(IniFile& ini) {
  const char* s = kSectionPreferences;
  ini.WriteBool(s, "EnableASNativeComments", EnableASNativeComments);
  ini.WriteBool(s, "Support0KeyFrame", Support0KeyFrame);
  ini.WriteBool(s, "DEBUGACT1", DEBUGACT1);
  ini.WriteBool(s, "DEBUGACT2", DEBUGACT2);
  ini.WriteBool(s, "F5ModeDefault", F5ModeDefault);
  ini.WriteBool(s, "EnableOtherComments", EnableOtherComments);
  ini.WriteBool(s, "SaveCompressed", SaveCompressed);
  ini.WriteBool(s, "MaxCompress", MaxCompress);
  ini.WriteBool(s, "MXColors", MXColors);
  ini.WriteBool(s, "SafeASImport", SafeASImport);
  ini.WriteInteger(s, "IndentSize", IndentSize);
  ini.WriteBool(s, "SupressErrorLog", SupressErrorLog);
  ini.WriteBool(s, "LayerSortingReversed", LayerOrder <= 0);
}

void SetOptionsAfterFailedRead() { SetDefaultOptions(/*keepCompression=*/true); }

}  // namespace quintra
