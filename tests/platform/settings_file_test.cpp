// The settings file: private-profile reading and writing, the option values
// and the confirmation values, with missing, damaged and read-only files.
#include <QObject>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini_file.h"
#include "platform/settings.h"
#include "runtime/options.h"
#include "support/qt_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;

namespace {

// Binary mode keeps "\r\n" and raw bytes exactly as given, and any earlier content of the file is
// replaced.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Only the write bits of owner, group and others are removed, so the file stays readable.
void MakeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Every option value by its key, for tables.
struct OptionKey {
  // key is the name under [Preferences], value points at the global option, and def is the value
  // SetDefaultOptions is expected to give it.
  const char* key;
  bool* value;
  bool def;
};
// Each row's def is what the round-trip test compares against, so an option added to the settings
// needs a row here to be covered.
const OptionKey kBoolOptions[] = {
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

class SettingsFileTest : public QObject {
  Q_OBJECT

 private slots:
  // The options are process-wide globals, so each test starts from the defaults and leaves them
  // behind for the next one.
  void init() { SetDefaultOptions(); }
  void cleanup() { SetDefaultOptions(); }

  // A file that does not exist is neither found nor read-only, and every read returns the default
  // the caller passes in.
  void missingFileReadsDefaults() {
    qtest::TempAppDir dir;
    IniFile ini(dir.File("none.ini"));
    QVERIFY(!ini.Exists());
    QVERIFY(!ini.ReadOnly());
    QCOMPARE(ini.ReadString("Main", "OpenSwfDir", "*"), std::string("*"));
    QCOMPARE(ini.ReadInteger("Main", "Top", 17), 17);
    QCOMPARE(ini.ReadBool("Preferences", "MXColors", true), true);
  }

  // Lookups ignore the case of section and key, while the file keeps the case each was first
  // written with.
  void writesAndReadsBackSectionsAndKeysIgnoringCase() {
    qtest::TempAppDir dir;
    IniFile ini(dir.File("a.ini"));
    QVERIFY(ini.WriteString("Main", "OpenSwfDir", "/home/u/movies"));
    QVERIFY(ini.WriteInteger("Main", "Top", -12));
    QVERIFY(ini.WriteBool("Preferences", "MXColors", false));
    QVERIFY(ini.WriteString("Main", "OpenSwfDir", "/tmp"));  // replaced, not added
    QCOMPARE(ini.ReadString("main", "openswfdir", ""), std::string("/tmp"));
    QCOMPARE(ini.ReadInteger("MAIN", "TOP", 0), -12);
    QCOMPARE(ini.ReadBool("Preferences", "MXColors", true), false);
    // Rewriting OpenSwfDir keeps its place before Top, a bool is stored as "0" or "1", and a blank
    // line separates sections in the order they were first written.
    QCOMPARE(qtest::ReadAll(ini.Path()), std::string("[Main]\nOpenSwfDir=/tmp\nTop=-12\n\n[Preferences]\nMXColors=0\n"));
    QVERIFY(ini.DeleteKey("Main", "Top"));
    QCOMPARE(ini.ReadInteger("Main", "Top", 99), 99);
    // A second writer's change is seen by the next read: nothing is cached.
    IniFile other(ini.Path());
    other.WriteString("Main", "OpenSwfDir", "/srv");
    QCOMPARE(ini.ReadString("Main", "OpenSwfDir", ""), std::string("/srv"));
  }

  // Decimal may have surrounding blanks; hex takes 0x or 0X and wraps to a signed 32-bit value
  // ("0xFFFFFFFF" gives -1), while decimal past 2147483647 fails, as do trailing text, empty text,
  // a lone prefix or sign, and fractions.
  void integersAreDecimalOrHexAndOtherTextGivesTheDefault() {
    struct Case {
      const char* stored;
      bool ok;
      int32_t value;
    };
    const Case cases[] = {
        {"8", true, 8},          {" -3 ", true, -3},      {"0x8", true, 8},   {"0X1f", true, 31},
        {"0xFFFFFFFF", true, -1}, {"2147483647", true, 2147483647},         {"2147483648", false, 0},
        {"abc", false, 0},       {"12abc", false, 0},     {"", false, 0},     {"0x", false, 0},
        {"-", false, 0},         {"1.5", false, 0},
    };
    for (const Case& c : cases) {
      int32_t v = 0;
      QCOMPARE(ParseIniInteger(c.stored, v), c.ok);
      // The output is only checked when parsing succeeds.
      if (c.ok) QCOMPARE(v, c.value);
    }
  }

  void indentSizeIsKeptWithinItsRange() {
    qtest::TempAppDir dir;
    struct Case {
      const char* stored;
      int32_t indent;
    };
    // IndentSize is clamped to 0..16 (-3 gives 0, 40 gives 16), hex is accepted, and text that is
    // no number gives the default 4.
    const Case cases[] = {{"-3", 0}, {"40", 16}, {"0x8", 8}, {"none", 4}, {"7", 7}};
    for (const Case& c : cases) {
      // Each case rewrites the whole file, so no value from an earlier case is left over.
      WriteAll(SettingsFilePath(), std::string("[Preferences]\nIndentSize=") + c.stored + "\n");
      ReadOptionValues(SettingsFile());
      QCOMPARE(IndentSize, c.indent);
    }
  }

  void everyOptionValueMakesTheRoundTrip() {
    qtest::TempAppDir dir;
    // Each value set against its default, one at a time, then all at once.
    for (const OptionKey& k : kBoolOptions) {
      SetDefaultOptions();
      *k.value = !k.def;
      IniFile ini = SettingsFile();
      WriteOptionValues(ini);
      QCOMPARE(ini.ReadBool("Preferences", k.key, k.def), !k.def);
      SetDefaultOptions();
      ReadOptionValues(ini);
      QVERIFY2(*k.value == !k.def, k.key);
      for (const OptionKey& other : kBoolOptions)
        if (other.value != k.value) QVERIFY2(*other.value == other.def, other.key);
    }
    SetDefaultOptions();
    IndentSize = 11;
    // LayerOrder -1 is stored under the key LayerSortingReversed as "1", not under its own name.
    LayerOrder = -1;
    IniFile ini = SettingsFile();
    WriteOptionValues(ini);
    QCOMPARE(ini.ReadString("Preferences", "LayerSortingReversed", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Preferences", "IndentSize", ""), std::string("11"));
    SetDefaultOptions();
    ReadOptionValues(ini);
    QCOMPARE(IndentSize, 11);
    QCOMPARE(LayerOrder, -1);
  }

  void confirmationValuesMakeTheRoundTrip() {
    qtest::TempAppDir dir;
    ConfirmPrefs p;
    // With no file, the read succeeds and gives the defaults: true, true, false, true.
    QVERIFY(ReadConfirmPrefs(p));
    QVERIFY(p.ConfirmOnExit && p.ConfirmOnCloseAll && !p.DontAllowMultiInstance && p.ConfirmMultiInstance);
    p.ConfirmOnExit = false;
    p.ConfirmOnCloseAll = false;
    p.DontAllowMultiInstance = true;
    p.ConfirmMultiInstance = false;
    QVERIFY(WriteConfirmPrefs(p));
    ConfirmPrefs back;
    QVERIFY(ReadConfirmPrefs(back));
    QVERIFY(!back.ConfirmOnExit && !back.ConfirmOnCloseAll && back.DontAllowMultiInstance &&
            !back.ConfirmMultiInstance);
  }

  void damagedFileReadsWhatItCan() {
    qtest::TempAppDir dir;
    std::string text = "garbage without equals\n[Preferences\nMXColors=0\n\x01\x02\xff\xfe binary\n"
                       "[Preferences]\n=no key\n;IndentSize=9\nIndentSize = 0x0C \r\nMXColors\n"
                       "SafeASImport=zero\n[Main]\nTop=5";
    // "[Preferences" without its bracket opens no section, so the MXColors=0 under it is ignored.
    // "MXColors" with no "=" and the ";" line are skipped. "IndentSize = 0x0C \r" is trimmed to
    // 12. "zero" is no number. The last line counts even without a newline.
    WriteAll(SettingsFilePath(), text);
    ReadOptionValues(SettingsFile());
    // Lines before the section and broken lines are skipped; a value that is
    // no number gives the default.
    QCOMPARE(IndentSize, 12);
    QCOMPARE(MXColors, true);
    QCOMPARE(SafeASImport, true);
    QCOMPARE(SettingsFile().ReadInteger("Main", "Top", 0), 5);
    // Writing keeps what it does not understand.
    IniFile ini = SettingsFile();
    // The write rewrites the file around the lines it could not parse instead of dropping them.
    QVERIFY(ini.WriteBool("Preferences", "DEBUGACT1", true));
    QVERIFY(qtest::ReadAll(SettingsFilePath()).find("garbage without equals") != std::string::npos);
    QCOMPARE(ini.ReadBool("Preferences", "DEBUGACT1", false), true);
  }

  void unreadableFileIsAReadError() {
    qtest::TempAppDir dir;
    // A folder at the settings path makes the file unreadable.
    fs::create_directory(SettingsFilePath());
    ConfirmPrefs p;
    p.ConfirmOnExit = false;
    // A failed read still resets p to the defaults, overwriting the false set just before.
    QVERIFY(!ReadConfirmPrefs(p));
    QVERIFY(p.ConfirmOnExit);  // the defaults
    QVERIFY_THROWS_EXCEPTION(IniReadError, ReadOptionValues(SettingsFile()));
    IniFile ini = SettingsFile();
    // Writing also fails and returns false.
    QVERIFY(!ini.WriteString("Main", "Top", "1"));
  }

  void previewPlaceAndExtractFolderMakeTheRoundTrip() {
    qtest::TempAppDir dir;
    WindowPlace current{5, 6, 700, 500};
    // With nothing stored, Top and Left come from the current place, but Width and Height are 290
    // and 295 whatever the current size. The extract folder defaults to the temporary folder's
    // path.
    WindowPlace p = ReadPreviewPlace(current);
    QCOMPARE(p.Top, 5);
    QCOMPARE(p.Left, 6);
    QCOMPARE(p.Width, 290);
    QCOMPARE(p.Height, 295);
    QCOMPARE(ReadExtractFolder(), dir.Path());
    WritePreviewPlace({30, 40, 300, 310});
    WriteExtractFolder("/srv/out");
    p = ReadPreviewPlace(current);
    QCOMPARE(p.Top, 30);
    QCOMPARE(p.Left, 40);
    QCOMPARE(p.Width, 300);
    QCOMPARE(p.Height, 310);
    QCOMPARE(ReadExtractFolder(), std::string("/srv/out"));
  }

  void previewPlaceAfterAFailedRead() {
    qtest::TempAppDir dir;
    fs::create_directory(SettingsFilePath());
    WindowPlace p = ReadPreviewPlace({5, 6, 700, 500});
    // After a failed read, Top and Left are 20 instead of the current place's 5 and 6.
    QCOMPARE(p.Top, 20);
    QCOMPARE(p.Left, 20);
    QCOMPARE(p.Width, 290);
    QCOMPARE(p.Height, 295);
    QCOMPARE(ReadExtractFolder(), dir.Path());
  }

  void readOnlyFileIsReadButNotWritten() {
    qtest::TempAppDir dir;
    WriteAll(SettingsFilePath(), "[Preferences]\nConfirmOnExit=0\n");
    MakeReadOnly(SettingsFilePath());
    QVERIFY(SettingsFile().ReadOnly());
    ConfirmPrefs p;
    QVERIFY(ReadConfirmPrefs(p));
    QVERIFY(!p.ConfirmOnExit);
    p.ConfirmOnCloseAll = false;
    // The write reports success, yet none of the three writers changes a byte of the read-only
    // file.
    QVERIFY(WriteConfirmPrefs(p));
    WritePreviewPlace({1, 2, 3, 4});
    WriteExtractFolder("/x");
    QCOMPARE(qtest::ReadAll(SettingsFilePath()), std::string("[Preferences]\nConfirmOnExit=0\n"));
  }
};

QUINTRA_QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
