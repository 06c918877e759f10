/*
 * Reads and writes the settings file in AppDir through IniFile: the confirmation values, the
 * preview window's place, the last extraction folder and the model's option values. The read
 * functions catch IniReadError and fall back to defaults, except ReadOptionValues, which lets it
 * reach its caller. Its caller can then call SetOptionsAfterFailedRead. Every writer but
 * WriteOptionValues skips writing to a read-only file.
 */
#include "platform/settings.h"

#include "runtime/appdir.h"
#include "runtime/options.h"

namespace quintra {

std::string SettingsFilePath() { return AppDir + "/" + kSettingsFileName; }

IniFile SettingsFile() { return IniFile(SettingsFilePath()); }

bool ReadConfirmPrefs(ConfirmPrefs& prefs) {
  IniFile ini = SettingsFile();
  try {
    // Filled in a local first, so a read that throws partway leaves no mix of old and new values
    // in prefs.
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
  // A read-only file is not a failure: nothing is written and true is returned.
  if (ini.ReadOnly()) return true;
  bool ok = ini.WriteBool(kSectionPreferences, "DontAllowMultiInstance", prefs.DontAllowMultiInstance);
  // The write comes before && ok, so every key is still written after an earlier write failed; ok
  // ends false if any did.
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
    place.Width = ini.ReadInteger(kSectionPreview, "Width", kPreviewWidth);
    place.Height = ini.ReadInteger(kSectionPreview, "Height", kPreviewHeight);
  } catch (const IniReadError&) {
    // Replaces every field, including any read before the throw.
    place = WindowPlace{20, 20, kPreviewWidth, kPreviewHeight};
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

std::string ReadExtractFolder() { return ReadExtractFolder(SettingsFilePath(), AppDir); }

void WriteExtractFolder(const std::string& folder) { WriteExtractFolder(SettingsFilePath(), folder); }

std::string ReadExtractFolder(const std::string& iniPath, const std::string& def) {
  try {
    return IniFile(iniPath).ReadString(kSectionExtract, "LastFolder", def);
  } catch (const IniReadError&) {
    return def;
  }
}

void WriteExtractFolder(const std::string& iniPath, const std::string& folder) {
  IniFile ini(iniPath);
  if (!ini.ReadOnly()) ini.WriteString(kSectionExtract, "LastFolder", folder);
}

namespace {
// The Boolean option values by key, with their defaults; IndentSize and the
// layer order are stored in their own way.
struct BoolOption {
  const char* Key;
  bool* Value;
  bool Default;
};
// Adding a Boolean option takes only a row here; reading and writing both loop over this table.
const BoolOption kBoolOptions[] = {
    {"EnableASNativeComments", &EnableASNativeComments, true},
    {"Support0KeyFrame", &Support0KeyFrame, false},
    {"EnableOtherComments", &EnableOtherComments, true},
    {"F5ModeDefault", &F5ModeDefault, true},
    {"DEBUGACT1", &DEBUGACT1, false},
    {"DEBUGACT2", &DEBUGACT2, false},
    {"SaveCompressed", &SaveCompressed, true},
    {"MaxCompress", &MaxCompress, false},
    {"SafeASImport", &SafeASImport, true},
    {"SupressErrorLog", &SupressErrorLog, false},
    {"MXColors", &MXColors, true},
};
}  // namespace

void ReadOptionValues(const IniFile& ini) {
  // Each Boolean option is read by its key and default from the table and stored straight into the
  // global it points to.
  for (const BoolOption& o : kBoolOptions) *o.Value = ini.ReadBool(kSectionPreferences, o.Key, o.Default);
  IndentSize = ClampIndentSize(ini.ReadInteger(kSectionPreferences, "IndentSize", 4));
  // A stored true gives -1, the reversed order; false or a missing key gives 1.
  LayerOrder = ini.ReadBool(kSectionPreferences, "LayerSortingReversed", false) ? -1 : 1;
}

void WriteOptionValues(IniFile& ini) {
  for (const BoolOption& o : kBoolOptions) ini.WriteBool(kSectionPreferences, o.Key, *o.Value);
  ini.WriteInteger(kSectionPreferences, "IndentSize", IndentSize);
  // Any LayerOrder of zero or below is stored as reversed, so 0 comes back as -1 on the next read.
  ini.WriteBool(kSectionPreferences, "LayerSortingReversed", LayerOrder <= 0);
}

void SetOptionsAfterFailedRead() { SetDefaultOptions(/*keepCompression=*/true); }

}  // namespace quintra
