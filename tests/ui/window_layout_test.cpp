// The document window's layout on its own, over splitters and lists in a
// bare widget: the keys of [Swf] it writes and their order, reading them
// back, a window inside a frame of the main window's area (its size and
// state), an unreadable file, and the script font's keys.
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/qt_test_support.h"
#include "ui/document/script_view.h"
#include "ui/document/window_layout.h"
#include "ui/views/sheet_model.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;

namespace {

// A window laid out as the document window: the sheets over a bottom panel,
// the script pane beside the property list, the frames list beside the
// layers list; each list with its columns.
struct LayoutRig {
  QWidget* window = new QWidget;
  std::unique_ptr<WindowLayout> layout = std::make_unique<WindowLayout>(window);

  LayoutRig() {
    auto* outer = new QVBoxLayout(window);
    auto* main = new QSplitter(Qt::Vertical, window);
    outer->addWidget(main);
    auto* frames = new QSplitter(Qt::Horizontal, main);
    auto* bottom = new QSplitter(Qt::Horizontal, main);
    auto list = [this](Sheet sheet, QWidget* parent) {
      auto* v = new QTreeView(parent);
      v->setModel(new SheetModel(sheet, v));
      layout->SetListView(sheet, v);
    };
    for (Sheet sheet : kRowSheets) list(sheet, sheet == Sheet::Frames || sheet == Sheet::Layers ? frames : window);
    new QWidget(bottom);
    auto* info = new QTreeWidget(bottom);
    info->setHeaderLabels({"Property", "Value"});
    layout->SetListView(std::nullopt, info);
    main->setStretchFactor(0, 1);
    bottom->setStretchFactor(0, 1);
    frames->setStretchFactor(1, 1);
    layout->SetSplitters(main, bottom, frames);
    layout->ApplyColumnWidths();
  }
  ~LayoutRig() { delete window; }
};

// The keys of [Swf] in the order the file holds them.
std::vector<std::string> KeysInFile() {
  std::ifstream file(SettingsFilePath());
  std::vector<std::string> keys;
  for (std::string line; std::getline(file, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
  return keys;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  // The window's keys first, the columns list by list, the font last; read
  // back, a width comes out as it went in.
  void writesItsKeysInTheirOrderAndReadsThemBack() {
    qtest::TempAppDir dir;
    {
      LayoutRig rig;
      rig.layout->SetColumnWidth(Sheet::Library, 2, 77);
      QCOMPARE(rig.layout->ColumnWidth(Sheet::Library, 2), 77);
      IniFile ini = SettingsFile();
      rig.layout->WriteLayout(ini);
      rig.layout->WriteFont(ini);
    }
    const std::vector<std::string> keys = KeysInFile();
    QCOMPARE(keys.size(), size_t(6 + 31 + 4));
    QCOMPARE(std::vector<std::string>(keys.begin(), keys.begin() + 7),
             std::vector<std::string>({"WindowState", "Width", "Height", "PanelBotHeight", "PanelRightWidth",
                                       "FramesListViewWidth", "FramesListViewColumn0Width"}));
    QCOMPARE(keys[6 + 31 - 1], std::string("ObjInfoListViewColumn1Width"));
    QCOMPARE(std::vector<std::string>(keys.end() - 4, keys.end()),
             std::vector<std::string>({"FontName", "FontHeight", "FontCharset", "FontStyle"}));
    LayoutRig again;
    QCOMPARE(again.layout->ColumnWidth(Sheet::Library, 2), SheetColumns(Sheet::Library)[2].DefaultWidth);
    again.layout->ReadLayout(SettingsFile());
    QCOMPARE(again.layout->ColumnWidth(Sheet::Library, 2), 77);
    // Outside the sheets' columns nothing is kept.
    QCOMPARE(again.layout->ColumnWidth(Sheet::Timeline, 0), 0);
    QCOMPARE(again.layout->ColumnWidth(Sheet::Library, 99), 0);
  }

  // Inside the main window's area the frame's size is kept as it is when
  // restored, and a maximized frame is maximized again after the writing and
  // on the window's first showing.
  void keepsTheFramesSizeAndState() {
    qtest::TempAppDir dir;
    qtest::WriteText(SettingsFilePath(), "[Swf]\nWidth=400\nHeight=300\nWindowState=2\nPanelBotHeight=120\n");
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    LayoutRig rig;
    QMdiSubWindow* frame = area.addSubWindow(rig.window);
    QCOMPARE(rig.layout->Frame(), static_cast<QWidget*>(frame));
    rig.layout->ReadLayout(SettingsFile());
    QCOMPARE(rig.layout->InitialSize(), QSize(400, 300));
    QCOMPARE(frame->size(), QSize(400, 300));
    QVERIFY(rig.layout->ApplyOnFirstShow(&area));
    QVERIFY(frame->isMaximized());
    QVERIFY(!rig.layout->ApplyOnFirstShow(&area));
    QCOMPARE(rig.layout->PanelBotHeight(), 120);
    {
      IniFile ini = SettingsFile();
      rig.layout->WriteLayout(ini);
    }
    QVERIFY(frame->isMaximized());
    IniFile ini = SettingsFile();
    QCOMPARE(ini.ReadInteger(kSectionSwf, "WindowState", -1), 2);
    QCOMPARE(ini.ReadInteger(kSectionSwf, "Width", 0), 400);
    QCOMPARE(ini.ReadInteger(kSectionSwf, "Height", 0), 300);
    // Read again, a maximized frame is restored first.
    rig.layout->ReadLayout(SettingsFile());
    QVERIFY(!frame->isMaximized());
    rig.layout->ApplySavedState();
    QVERIFY(frame->isMaximized());
  }

  // A file that cannot be read ends the reading; the fallback is the fixed
  // layout, not the defaults of the columns.
  void unreadableFileGivesTheFallback() {
    qtest::TempAppDir dir;
    fs::create_directory(SettingsFilePath());
    LayoutRig rig;
    rig.layout->SetColumnWidth(Sheet::Frames, 0, 77);
    QVERIFY_THROWS_EXCEPTION(IniReadError, rig.layout->ReadLayout(SettingsFile()));
    rig.layout->SetFallback();
    QCOMPARE(rig.layout->InitialSize(), QSize(520, 440));
    for (Sheet sheet : kRowSheets)
      for (int c = 0; c < static_cast<int>(SheetColumns(sheet).size()); ++c)
        QCOMPARE(rig.layout->ColumnWidth(sheet, c), ColumnFallbackWidth(sheet, c));
  }

  // The font read gives the script pane's font; its style and character set
  // keep only their low bits; a chosen font is what is written next.
  void scriptFontKeys() {
    qtest::TempAppDir dir;
    qtest::WriteText(SettingsFilePath(),
                     "[Swf]\nFontName=Courier\nFontHeight=-15\nFontStyle=0x181\nFontCharset=0x1FF\n");
    LayoutRig rig;
    QCOMPARE(rig.layout->FontName(), std::string("MS Sans Serif"));
    const QFont font = rig.layout->ReadFont(SettingsFile());
    QCOMPARE(rig.layout->FontName(), std::string("Courier"));
    QCOMPARE(rig.layout->FontHeight(), -15);
    QCOMPARE(ScriptView::HeightOf(font), -15);
    QCOMPARE(ScriptView::StyleBitsOf(font), 1);
    {
      IniFile ini = SettingsFile();
      rig.layout->WriteFont(ini);
    }
    QCOMPARE(SettingsFile().ReadInteger(kSectionSwf, "FontStyle", 0), 1);
    QCOMPARE(SettingsFile().ReadInteger(kSectionSwf, "FontCharset", 0), 0xFF);
    rig.layout->SetFont(ScriptView::FontOf("Serif", -20, 0));
    {
      IniFile ini = SettingsFile();
      rig.layout->WriteFont(ini);
    }
    QCOMPARE(SettingsFile().ReadString(kSectionSwf, "FontName", ""), std::string("Serif"));
    QCOMPARE(SettingsFile().ReadInteger(kSectionSwf, "FontHeight", 0), -20);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
