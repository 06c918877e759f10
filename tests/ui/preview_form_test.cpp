// The preview window: transport commands and the frame slider over movies of
// three frames and of one, reloading, the blank movie, zoom sizes and scale
// items, its place in the settings, its closing, the focus hand-back, the
// frames the player draws (damaged parts left out, scripts as the actions mode
// wrote them), and the bridge from the view selection, which asks nothing.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QScreen>
#include <QWindow>
#include <filesystem>

#include "builders/frame_range.h"
#include "document/preview_files.h"
#include "platform/confirm.h"
#include "platform/ini_file.h"
#include "platform/qt_hooks.h"
#include "platform/settings.h"
#include "support/qt_test_support.h"
#include "swf/chars/edit_text.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/error_form.h"
#include "ui/preview/player_draw.h"
#include "ui/preview/player_fixture.h"
#include "ui/preview/player_widget.h"
#include "ui/preview/preview_bridge.h"
#include "ui/preview/preview_form.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;
using test::Body;
using test::Bytes;
using test::MovieFileWriter;

namespace {

const char* const kTransport[] = {"Stop", "Rewind", "Step Back", "Play", "Step Forward", "Go to End"};

// A square placed at depth 1, shown for `frames` frames.
Bytes SquareMovie(int frames, uint8_t version = 6) {
  MovieFileWriter m(static_cast<uint16_t>(frames), version);
  m.Tag(TagCode::DefineShape, test::Shape(1)).Tag(TagCode::PlaceObject, test::Place(1));
  for (int i = 0; i < frames; ++i) m.Show();
  return m.End().Get();
}

// The preview window of one test, freed at its end whatever happened.
struct OpenPreview {
  TPreviewForm* form;
  explicit OpenPreview(QWidget* focusOwner = nullptr) {
    CreatePreviewForm(focusOwner);
    form = GetPreviewForm();
  }
  ~OpenPreview() { FreePreviewForm(); }
  PlayerWidget* Player() const { return form->Player(); }
  // Writes `bytes` as `file` and shows that movie.
  void ShowNew(const std::string& file, const Bytes& bytes, const std::string& background, bool play = false) {
    qtest::WriteBytes(file, bytes);
    form->ShowMovie(file, background, play);
  }
};

// A stage of 550 x 400 pixels with a movie background of 00FF00 whose left
// half is red in frame 1 and blue from frame 2 on, for `frames` frames.
Bytes HalvesMovie(int frames) {
  using test::Record;
  MovieFileWriter m(static_cast<uint16_t>(frames));
  m.Tag(TagCode::SetBackgroundColor, Body().B(0).B(255).B(0));
  m.Raw(Record(TagCode::DefineShape, test::RectShape(1, 0, 0, 5500, 8000, test::SolidFill(255, 0, 0))));
  m.Raw(Record(TagCode::DefineShape, test::RectShape(2, 0, 0, 5500, 8000, test::SolidFill(0, 0, 255))));
  m.Raw(Record(TagCode::PlaceObject2, test::Place2(1, 1))).Show();
  m.Tag(TagCode::RemoveObject2, Body().W(1)).Raw(Record(TagCode::PlaceObject2, test::Place2(2, 1)));
  for (int i = 1; i < frames; ++i) m.Show();
  return m.End().Get();
}

// The colours the player shows a quarter of its width in from its left and
// from its right edge, halfway down, as "RRGGBB RRGGBB".
QString HalvesSeen(PlayerWidget& player) {
  const QImage image = player.grab().toImage();
  const int y = image.height() / 2;
  return QString::fromStdString(test::PixelText(image, image.width() / 4, y) + " " +
                                test::PixelText(image, image.width() * 3 / 4, y));
}

// One frame on a 550 x 400 stage: `defs`, then `places`.
Bytes StageFrame(const Bytes& defs, const Bytes& places) {
  MovieFileWriter m(1);
  return m.Raw(defs).Raw(places).Show().End().Get();
}

// The movies of the window's pictures, one kind of character each, with the
// colours expected at points of the stage.
struct KindCase {
  const char* Name;
  Bytes Movie;
  struct Point {
    int X, Y;  // stage pixels
    const char* Color;
  };
  std::vector<Point> Points;
};

std::vector<KindCase> KindCases() {
  using test::Cat;
  using test::Place2;
  using test::Record;
  using test::RectShape;
  using test::SolidFill;
  const auto place = [](uint16_t id, uint16_t depth) { return Record(TagCode::PlaceObject2, Place2(id, depth)); };
  std::vector<KindCase> cases;

  const Bytes line = Body().W(200).B(0).B(128).B(0);
  cases.push_back({"shape",
                   StageFrame(Record(TagCode::DefineShape,
                                     RectShape(1, 1000, 1000, 10000, 7000, SolidFill(255, 0, 0), line)),
                              place(1, 1)),
                   {{275, 200, "FF0000"}, {20, 20, "FFFFFF"}, {50, 200, "008000"}}});

  const Bytes gradient =
      test::LinearFill(8000.0 / 32768.0, 5500, 4000, QColor(255, 0, 0), QColor(0, 0, 255));
  cases.push_back({"gradient",
                   StageFrame(Record(TagCode::DefineShape, RectShape(1, 500, 500, 10500, 7500, gradient)),
                              place(1, 1)),
                   {{40, 200, "FF0000"}, {510, 200, "0000FF"}, {10, 10, "FFFFFF"}}});

  // Four by two pixels, red on the left half and green on the right, each
  // pixel 2750 twips wide.
  const uint32_t r = 0xFFFF0000, g = 0xFF00FF00;
  const Bytes bitmap = Record(TagCode::DefineBitsLossless, test::LosslessBody(5, 4, 2, {r, r, g, g, r, r, g, g}));
  cases.push_back(
      {"bitmap",
       StageFrame(Cat({bitmap, Record(TagCode::DefineShape,
                                      RectShape(1, 0, 0, 11000, 5500, test::BitmapFill(5, 2750, 0, 0)))}),
                  place(1, 1)),
       {{100, 150, "FF0000"}, {450, 150, "00FF00"}, {275, 350, "FFFFFF"}}});

  // Two square glyphs of 200 pixels in red, and a field of black text with a
  // border over them.
  const Bytes edit = Cat({Body().W(3), test::RectBytes(1000, 400, 10000, 1600),
                          Body()
                              .W(DefineEditTextTag::kHasText | DefineEditTextTag::kBorder |
                                 DefineEditTextTag::kHasTextColor | DefineEditTextTag::kHasFont |
                                 DefineEditTextTag::kReadOnly)
                              .W(9).W(800).B(0).B(0).B(0).B(255).S("").S("Quintra preview")});
  cases.push_back(
      {"text",
       StageFrame(Cat({Record(TagCode::DefineFont, test::SquareGlyphFont(1)),
                       Record(TagCode::DefineText, test::SquaresText(2, 1, 1000, 7000, 4000, 4800)),
                       Record(TagCode::DefineFont2, Body().W(9).B(0).B(0).B(0).W(0).W(0)),
                       Record(TagCode::DefineEditText, edit)}),
                  Cat({place(2, 1), place(3, 2)})),
       {{150, 250, "FF0000"}, {390, 250, "FF0000"}, {270, 250, "FFFFFF"}}});

  // Up: a green square; over and down: white. The button's own record first.
  const Bytes cx = test::CXFormBytes(256, 256, 256, 256, 0, 0, 0, 0);
  const Bytes button = Body()
                           .W(3).B(0).W(0)
                           .B(0x01).W(1).W(1).Raw(test::IdentityMatrix()).Raw(cx)
                           .B(0x0E).W(2).W(2).Raw(test::IdentityMatrix()).Raw(cx)
                           .B(0);
  cases.push_back(
      {"button",
       StageFrame(Cat({Record(TagCode::DefineShape, RectShape(1, 3000, 2000, 8000, 6000, SolidFill(0, 160, 0))),
                       Record(TagCode::DefineShape, RectShape(2, 3000, 2000, 8000, 6000, SolidFill(255, 255, 255))),
                       Record(TagCode::DefineButton2, button)}),
                  place(3, 1)),
       {{275, 200, "00A000"}, {50, 200, "FFFFFF"}}});

  // The left half masks the red stage below depth 2; the blue bar above the
  // clip depth is drawn whole.
  cases.push_back(
      {"masked-layer",
       StageFrame(Cat({Record(TagCode::DefineShape, RectShape(1, 0, 0, 5500, 8000, SolidFill(0, 0, 0))),
                       Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, SolidFill(255, 0, 0))),
                       Record(TagCode::DefineShape, RectShape(3, 1000, 3000, 10000, 5000, SolidFill(0, 0, 255)))}),
                  Cat({Record(TagCode::PlaceObject2, Place2(1, 1, test::IdentityMatrix(), {}, 2)), place(2, 2),
                       place(3, 3)})),
       {{100, 50, "FF0000"}, {450, 50, "FFFFFF"}, {450, 200, "0000FF"}, {100, 200, "0000FF"}}});
  return cases;
}

// The layer at depth 1 of frame 1. The frame builders empty the source's
// display list, so a layer is taken again right before each use.
Layer* LayerOfFrameOne(Flash& flash) {
  flash.MovieObj->GotoFrame(1, flash.DictObj);
  return flash.MovieObj->Layers->LayerAt(flash.MovieObj->Layers->IndexOfDepth(1));
}

bool TransportEnabled(const TPreviewForm& form, const char* caption) {
  return form.Command(caption)->isEnabled();
}

}  // namespace

class PreviewFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ClearErrorLog();
    count_ = qtest::ObjectCount();
  }
  void cleanup() {
    QVERIFY(!PreviewFormExists());
    QVERIFY(count_.Same());
  }

  void createsItsFilesAndKeepsThemOnceWritten() {
    qtest::TempAppDir dir;
    {
      OpenPreview p;
      QVERIFY(p.form);
      QVERIFY(p.form->isVisible());
      QCOMPARE(p.form->windowTitle(), QString("Preview"));
      QCOMPARE(p.form->LastFrameNum, -1000);
      QCOMPARE(p.form->MovieWidth, 240);
      QCOMPARE(p.form->MovieHeight, 160);
      QVERIFY(p.form->Timer()->isActive());
      QCOMPARE(p.form->Timer()->interval(), 25);
      for (const char* c : kTransport) QVERIFY2(!TransportEnabled(*p.form, c), c);
      QVERIFY(!p.form->Slider()->isEnabled());
      QVERIFY(fs::exists(dir.File(kPreviewClearFile)));
      // A dummy deleted while the window is open comes back only with the
      // next window.
      fs::remove(dir.File(kPreviewDummyFile));
      p.form->ShowClear();
      QVERIFY(!fs::exists(dir.File(kPreviewDummyFile)));
    }
    OpenPreview again;
    QVERIFY(fs::exists(dir.File(kPreviewDummyFile)));
  }

  void transportOverThreeFrames() {
    qtest::TempAppDir dir;
    OpenPreview p;
    TPreviewForm& f = *p.form;
    p.ShowNew(dir.File("three.swf"), SquareMovie(3), "336699");
    for (const char* c : kTransport) QVERIFY2(TransportEnabled(f, c), c);
    QCOMPARE(p.Player()->TotalFrames(), 3);
    QCOMPARE(p.Player()->FrameNum(), 0);
    QVERIFY(!p.Player()->IsPlaying());
    f.TimerTick();
    QCOMPARE(f.Slider()->minimum(), 1);
    QCOMPARE(f.Slider()->maximum(), 3);
    QCOMPARE(f.Slider()->value(), 1);
    QVERIFY(f.Slider()->isEnabled());
    // Stopped: Play on, Stop off.
    QVERIFY(TransportEnabled(f, "Play"));
    QVERIFY(!TransportEnabled(f, "Stop"));

    struct Step {
      const char* Command;
      int Frame;  // after the command, counted from 0
    };
    const Step steps[] = {{"Step Forward", 1}, {"Step Forward", 2}, {"Step Forward", 2}, {"Step Back", 1},
                          {"Rewind", 0},       {"Step Back", 0},    {"Go to End", 2},    {"Rewind", 0}};
    for (const Step& s : steps) {
      f.Command(s.Command)->trigger();
      QCOMPARE(p.Player()->FrameNum(), s.Frame);
      f.TimerTick();
      QCOMPARE(f.Slider()->value(), s.Frame + 1);
      QCOMPARE(f.LastFrameNum, s.Frame);
    }

    f.Command("Play")->trigger();
    QVERIFY(p.Player()->IsPlaying());
    f.TimerTick();
    QVERIFY(TransportEnabled(f, "Stop"));
    QVERIFY(!TransportEnabled(f, "Play"));
    p.Player()->Tick();
    QCOMPARE(p.Player()->FrameNum(), 1);
    // Stepping stops the movie where it is.
    f.Command("Step Forward")->trigger();
    QVERIFY(!p.Player()->IsPlaying());
    QCOMPARE(p.Player()->FrameNum(), 2);
    f.TimerTick();
    QVERIFY(!TransportEnabled(f, "Stop"));
    QVERIFY(TransportEnabled(f, "Play"));
    f.Command("Play")->trigger();
    f.TimerTick();
    f.Command("Stop")->trigger();
    QVERIFY(!p.Player()->IsPlaying());
  }

  void transportShortcutsActInTheWindow() {
    qtest::TempAppDir dir;
    OpenPreview p;
    p.ShowNew(dir.File("three.swf"), SquareMovie(3), "FFFFFF");
    p.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.form));
    QTest::keyClick(p.form, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(p.Player()->FrameNum(), 2);
    QTest::keyClick(p.form, Qt::Key_B, Qt::ShiftModifier);
    QCOMPARE(p.Player()->FrameNum(), 1);
    QTest::keyClick(p.form, Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(p.Player()->FrameNum(), 0);
    QTest::keyClick(p.form, Qt::Key_P, Qt::ShiftModifier);
    QVERIFY(p.Player()->IsPlaying());
    QTest::keyClick(p.form, Qt::Key_S, Qt::ShiftModifier);
    QVERIFY(!p.Player()->IsPlaying());
  }

  void oneFrameMovieKeepsTheTransportOff() {
    qtest::TempAppDir dir;
    qtest::WriteBytes(dir.File("one.swf"), SquareMovie(1));
    OpenPreview p;
    TPreviewForm& f = *p.form;
    for (bool play : {true, false}) {
      f.ShowMovie(dir.File("one.swf"), "FFFFFF", play);
      QCOMPARE(p.Player()->TotalFrames(), 1);
      for (int i = 0; i < 3; ++i) {
        f.TimerTick();
        p.Player()->Stop();
        for (const char* c : kTransport) QVERIFY2(!TransportEnabled(f, c), c);
        QVERIFY(!f.Slider()->isEnabled());
      }
    }
  }

  void sliderMovesTheFrame() {
    qtest::TempAppDir dir;
    qtest::WriteBytes(dir.File("one.swf"), SquareMovie(1));
    qtest::WriteBytes(dir.File("four.swf"), SquareMovie(4));
    OpenPreview p;
    TPreviewForm& f = *p.form;
    f.ShowMovie(dir.File("one.swf"), "FFFFFF", false);
    f.TimerTick();
    // The next movie stands on frame 0 too: its range is taken all the same.
    f.ShowMovie(dir.File("four.swf"), "FFFFFF", false);
    f.TimerTick();
    QCOMPARE(f.Slider()->maximum(), 4);
    QVERIFY(f.Slider()->isEnabled());
    f.Slider()->setValue(3);
    QCOMPARE(p.Player()->FrameNum(), 2);
    f.Slider()->setValue(1);
    QCOMPARE(p.Player()->FrameNum(), 0);
    f.Slider()->setValue(4);
    QCOMPARE(p.Player()->FrameNum(), 3);
    // The timer's own setting of range and position moves no frame: a
    // shorter movie shown at its frame 1 keeps that frame.
    p.ShowNew(dir.File("two.swf"), SquareMovie(2), "FFFFFF");
    p.Player()->GotoFrame(1);
    f.TimerTick();
    QCOMPARE(f.Slider()->maximum(), 2);
    QCOMPARE(f.Slider()->value(), 2);
    QCOMPARE(p.Player()->FrameNum(), 1);
    // A disabled slider moves nothing.
    f.ShowClear();
    f.Slider()->setValue(1);
    QCOMPARE(p.Player()->FrameNum(), 0);
  }

  void showingTheSameFileAgainReloadsIt() {
    qtest::TempAppDir dir;
    const std::string file = dir.File(kPreviewMovieFile);
    OpenPreview p;
    p.ShowNew(file, SquareMovie(2), "FFFFFF", true);
    QCOMPARE(p.Player()->TotalFrames(), 2);
    p.ShowNew(file, SquareMovie(5), "FFFFFF", true);
    QCOMPARE(p.Player()->TotalFrames(), 5);
    QVERIFY(p.Player()->IsPlaying());
    // Without the blank name in between, the player keeps what it has.
    qtest::WriteBytes(file, SquareMovie(3));
    p.Player()->SetMovie(file);
    QCOMPARE(p.Player()->TotalFrames(), 5);
  }

  void clearShowsTheBlankMovieStretched() {
    qtest::TempAppDir dir;
    OpenPreview p;
    TPreviewForm& f = *p.form;
    p.ShowNew(dir.File("three.swf"), SquareMovie(3), "000000");
    QCOMPARE(p.Player()->Scale(), std::string("ShowAll"));
    QVERIFY(f.Command("&Show All")->isChecked());
    f.ShowClear();
    QCOMPARE(p.Player()->Movie(), dir.File(kPreviewClearFile));
    QCOMPARE(p.Player()->Scale(), std::string("ExactFit"));
    QVERIFY(f.Command("&Exact Fit")->isChecked());
    QVERIFY(!f.Command("&Show All")->isChecked());
    QCOMPARE(p.Player()->BGColor(), QColor(Qt::white));
    QVERIFY(p.Player()->IsPlaying());
    QCOMPARE(f.MovieWidth, 550);
    QCOMPARE(f.MovieHeight, 400);
    for (const char* c : kTransport) QVERIFY2(!TransportEnabled(f, c), c);
    QVERIFY(!f.Slider()->isEnabled());
    // An unreadable file: nothing loaded, the fallback stage, no word.
    f.ShowMovie(dir.File("missing.swf"), "FFFFFF", true);
    QCOMPARE(p.Player()->FrameNum(), -1);
    QCOMPARE(f.MovieWidth, 240);
    QCOMPARE(f.MovieHeight, 160);
    f.TimerTick();
    QVERIFY(!f.Slider()->isEnabled());
    QVERIFY(ErrorLog.empty());
    f.ShowMovie(dir.File("three.swf"), "000000", false);
    QCOMPARE(f.MovieWidth, 550);
    QCOMPARE(f.MovieHeight, 400);
  }

  void zoomSizesTheWindowToTheStage() {
    qtest::TempAppDir dir;
    OpenPreview p;
    TPreviewForm& f = *p.form;
    const int bottom = TPreviewForm::kBottomPanelHeight;
    QCOMPARE(bottom, 65);
    struct Case {
      int32_t Width, Height;
      double Factor;
      QSize Client;
    };
    const Case cases[] = {
        {100, 80, 0.25, {34, bottom + 34}},   {100, 80, 1.0, {102, bottom + 82}},
        {240, 160, 1.5, {362, bottom + 242}}, {550, 400, 0.5, {277, bottom + 202}},
        {5, 300, 4.0, {34, bottom + 1202}},   {101, 81, 0.75, {78, bottom + 63}},
    };
    for (const Case& c : cases) {
      f.MovieWidth = c.Width;
      f.MovieHeight = c.Height;
      QCOMPARE(f.ZoomClientSize(c.Factor), c.Client);
    }
    // The menu's items size the window; the label shows the player's area.
    f.MovieWidth = 240;
    f.MovieHeight = 160;
    QAction* item = f.Command("&5 150%");
    QVERIFY(item);
    item->trigger();
    QCOMPARE(f.size(), QSize(362, bottom + 242));
    QCoreApplication::processEvents();
    QCOMPARE(f.Player()->size(), QSize(360, 240));
    QCOMPARE(f.SizeLabel()->text(), QString("360x240"));
    // Never smaller than the window's least size.
    f.MovieWidth = 100;
    f.MovieHeight = 80;
    f.Command("&1 25%")->trigger();
    QCOMPARE(f.size(), QSize(230, 110));
    QCOMPARE(f.ZoomMenu()->actions().size(), 11);
    QCOMPARE(f.ZoomButton()->toolTip(), QString("Resize Window"));
  }

  void scaleItemsCheckOnlyThemselves() {
    qtest::TempAppDir dir;
    OpenPreview p;
    TPreviewForm& f = *p.form;
    const std::pair<const char*, const char*> items[] = {
        {"&No Border", "NoBorder"}, {"&Exact Fit", "ExactFit"}, {"&Show All", "ShowAll"}};
    for (const auto& [caption, mode] : items) {
      f.Command(caption)->trigger();
      QCOMPARE(p.Player()->Scale(), std::string(mode));
      for (const auto& [other, unused] : items) QCOMPARE(f.Command(other)->isChecked(), other == caption);
    }
  }

  void placeIsKeptInThePreviewSection() {
    qtest::TempAppDir dir;
    {
      OpenPreview p;
      QCOMPARE(p.form->size(), QSize(290, 295));
      p.form->setGeometry(70, 80, 300, 320);
    }
    IniFile ini = SettingsFile();
    QCOMPARE(ini.ReadInteger(kSectionPreview, "Width", 0), 300);
    QCOMPARE(ini.ReadInteger(kSectionPreview, "Height", 0), 320);
    const int32_t top = ini.ReadInteger(kSectionPreview, "Top", -1);
    const int32_t left = ini.ReadInteger(kSectionPreview, "Left", -1);
    {
      OpenPreview p;
      QCOMPARE(p.form->size(), QSize(300, 320));
      QCOMPARE(p.form->y(), top);
      QCOMPARE(p.form->x(), left);
      p.form->resize(400, 300);
    }
    // A read-only settings file keeps what it holds.
    fs::permissions(SettingsFilePath(), fs::perms::owner_write, fs::perm_options::remove);
    {
      OpenPreview p;
      p.form->resize(500, 500);
    }
    fs::permissions(SettingsFilePath(), fs::perms::owner_write, fs::perm_options::add);
    QCOMPARE(ini.ReadInteger(kSectionPreview, "Width", 0), 400);
  }

  void closeBoxFreesTheWindow() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    QAction* command = main->Action("&Preview Window");
    command->trigger();
    QVERIFY(PreviewFormExists());
    main->UpdateActions();
    QVERIFY(command->isChecked());
    QPointer<TPreviewForm> form = GetPreviewForm();
    QVERIFY(form->close());
    QVERIFY(!PreviewFormExists());
    QTRY_VERIFY(form.isNull());
    main->UpdateActions();
    QVERIFY(!command->isChecked());
    QVERIFY(SettingsFile().HasKey(kSectionPreview, "Width"));
    // The command opens it again and closes it.
    command->trigger();
    QVERIFY(PreviewFormExists());
    command->trigger();
    QVERIFY(!PreviewFormExists());
  }

  void openAtExitOpensAgainAtTheNextStart() {
    qtest::TempAppDir dir;
    {
      Program program;
      TMainForm* main = qtest::StartQuiet(program);
      QVERIFY(main);
      main->ActionPreviewExecute();
      QVERIFY(main->close());
      QVERIFY(SettingsFile().ReadBool(kSectionMain, "PreviewOpen", false));
    }
    QVERIFY(!PreviewFormExists());
    QVERIFY(SettingsFile().HasKey(kSectionPreview, "Top"));
    Program again;
    QVERIFY(again.Start({}));
    QTRY_VERIFY(PreviewFormExists());
    QCOMPARE(GetPreviewForm()->FocusOwner.data(), static_cast<QWidget*>(again.Main()));
    FreePreviewForm();
  }

  // F5 in the main window opens and closes the preview; in the preview it
  // gives the focus back to the main window, which keeps the preview open.
  void eachF5ActsWhereItIsPressed() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    program.Show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F5);
    QVERIFY(PreviewFormExists());
    TPreviewForm* form = GetPreviewForm();
    QCOMPARE(form->FocusOwner.data(), static_cast<QWidget*>(main));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form->Player(), Qt::Key_F5);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(main));
    QVERIFY(PreviewFormExists());
    QTest::keyClick(main, Qt::Key_F5);
    QVERIFY(!PreviewFormExists());
  }

  // The preview keeps above the main window only, so that the program's
  // boxes, which stand on the main window too, come above it; it first opens
  // beside the document, clear of the menus and the tool bar, and a place
  // kept from another screen opens on this one.
  void previewStandsBesideTheDocumentAndUnderTheBoxes() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    main->setGeometry(20, 20, 460, 400);
    program.Show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->OpenFile(dir.File("a.swf"));
    QMdiSubWindow* document = main->MdiArea()->currentSubWindow();
    QVERIFY(document);
    main->Action("&Preview Window")->trigger();
    TPreviewForm* form = GetPreviewForm();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(form->windowType(), Qt::Tool);
    QCOMPARE(form->windowHandle()->transientParent(), main->windowHandle());
    // A question of the model and the error log stand on the main window.
    QWindow* questionOn = nullptr;
    qtest::OnNextModalOf<QMessageBox>([&questionOn](QMessageBox* box) {
      questionOn = box->windowHandle()->transientParent();
      box->reject();
    });
    Hooks().Ask("Shown over the preview");
    QCOMPARE(questionOn, main->windowHandle());
    QWindow* confirmOn = nullptr;
    qtest::OnNextModalOf<ConfirmForm>([&confirmOn](ConfirmForm* box) {
      confirmOn = box->windowHandle()->transientParent();
      box->done(kConfirmNo);
    });
    SettingsFile().WriteBool(kSectionPreferences, "ConfirmOnCloseAll", true);
    main->ActionCloseAllExecute();
    QCOMPARE(confirmOn, main->windowHandle());
    QCOMPARE(ErrorForm->parentWidget(), static_cast<QWidget*>(main));
    ClearErrorLog();

    const QRect frame = form->frameGeometry();
    const QRect screen = main->screen()->availableGeometry();
    QVERIFY(screen.contains(frame));
    for (QWidget* bar : {static_cast<QWidget*>(main->menuBar()), static_cast<QWidget*>(main->findChild<QToolBar*>())})
      QVERIFY(!frame.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    QVERIFY(!frame.intersects(QRect(document->mapToGlobal(QPoint(0, 0)), document->size())));
    main->Action("&Preview Window")->trigger();

    IniFile ini = SettingsFile();
    for (const auto& [top, left] : {std::pair{-500, 3000}, std::pair{5000, -900}}) {
      ini.WriteInteger(kSectionPreview, "Top", top);
      ini.WriteInteger(kSectionPreview, "Left", left);
      main->Action("&Preview Window")->trigger();
      QVERIFY(QTest::qWaitForWindowExposed(GetPreviewForm()));
      QVERIFY(screen.contains(GetPreviewForm()->frameGeometry()));
      main->Action("&Preview Window")->trigger();
    }
  }

  void playerDrawsTheFrameShown() {
    qtest::TempAppDir dir;
    OpenPreview p;
    TPreviewForm& f = *p.form;
    p.ShowNew(dir.File("halves.swf"), HalvesMovie(3), "336699");
    QCOMPARE(HalvesSeen(*p.Player()), QString("FF0000 336699"));
    f.Command("Step Forward")->trigger();
    QCOMPARE(HalvesSeen(*p.Player()), QString("0000FF 336699"));
    f.Command("Rewind")->trigger();
    QCOMPARE(HalvesSeen(*p.Player()), QString("FF0000 336699"));
    f.SetBGColor("FFFF00");
    QCOMPARE(HalvesSeen(*p.Player()), QString("FF0000 FFFF00"));
    // Each scale mode draws the frame; only the stage's place changes.
    for (const char* item : {"&Exact Fit", "&No Border", "&Show All"}) {
      f.Command(item)->trigger();
      QVERIFY2(HalvesSeen(*p.Player()).startsWith("FF0000"), item);
    }
    // The blank movie is white all over.
    f.ShowClear();
    QCOMPARE(HalvesSeen(*p.Player()), QString("FFFFFF FFFFFF"));
  }

  void windowShowsEachKindOfCharacter() {
    // QUINTRA_PREVIEW_SHOTS names a folder that gets a picture of the whole
    // window for each kind.
    const QString shots = qEnvironmentVariable("QUINTRA_PREVIEW_SHOTS");
    qtest::TempAppDir dir;
    OpenPreview p;
    p.form->resize(420, 400);
    for (const KindCase& c : KindCases()) {
      p.ShowNew(dir.File("kind.swf"), c.Movie, "FFFFFF");
      QCoreApplication::processEvents();
      const QImage image = p.Player()->grab().toImage();
      const QTransform stage = StageTransform(PlayerScaleMode::ShowAll, QRectF(image.rect()), 0, 0, 11000, 8000);
      for (const auto& point : c.Points) {
        const QPointF at = stage.map(QPointF(point.X * 20.0, point.Y * 20.0));
        QCOMPARE(QString::fromStdString(test::PixelText(image, static_cast<int>(at.x()), static_cast<int>(at.y()))) +
                     " " + c.Name,
                 QString(point.Color) + " " + c.Name);
      }
      if (!shots.isEmpty()) QVERIFY(p.form->grab().save(shots + "/" + c.Name + ".png"));
    }
    QVERIFY(ErrorLog.empty());
  }

  void playerPlaysAtTheMoviesFrameRate() {
    qtest::TempAppDir dir;
    struct Case {
      uint16_t Rate;  // 8.8 fixed point
      int Interval;   // milliseconds
    };
    const Case cases[] = {{0x3200, 20}, {0x0C00, 83}, {0, 83}, {0xFF00, 10}, {0x0001, 60000}};
    PlayerWidget player;
    for (const Case& c : cases) {
      MovieFileWriter m(3);
      m.Show().Show().Show();
      Bytes bytes = m.End().Get();
      bytes[m.HeaderSize() - 4] = static_cast<uint8_t>(c.Rate);
      bytes[m.HeaderSize() - 3] = static_cast<uint8_t>(c.Rate >> 8);
      qtest::WriteBytes(dir.File("rate.swf"), bytes);
      player.SetMovie(" ");
      player.SetMovie(dir.File("rate.swf"));
      QCOMPARE(player.FrameInterval(), c.Interval);
    }
    // At 50 frames a second the clock moves the frames on by itself.
    qtest::WriteBytes(dir.File("fast.swf"), [] {
      MovieFileWriter m(3);
      m.Show().Show().Show();
      Bytes bytes = m.End().Get();
      bytes[m.HeaderSize() - 3] = 50;
      return bytes;
    }());
    player.SetMovie(dir.File("fast.swf"));
    player.SetPlaying(true);
    QTRY_COMPARE_WITH_TIMEOUT(player.FrameNum(), 2, 3000);
    player.SetPlaying(false);
    const int stopped = player.FrameNum();
    QTest::qWait(100);
    QCOMPARE(player.FrameNum(), stopped);
  }

  void playerShowsTheMoviesOwnBackgroundUntilOneIsSet() {
    qtest::TempAppDir dir;
    qtest::WriteBytes(dir.File("halves.swf"), HalvesMovie(1));
    PlayerWidget player;
    player.resize(220, 160);
    QCOMPARE(HalvesSeen(player), QString("FFFFFF FFFFFF"));
    player.SetMovie(dir.File("halves.swf"));
    QCOMPARE(HalvesSeen(player), QString("FF0000 00FF00"));
    player.SetBGColor("not a colour");
    QCOMPARE(HalvesSeen(player), QString("FF0000 00FF00"));
    player.SetBGColor("000080");
    QCOMPARE(HalvesSeen(player), QString("FF0000 000080"));
    // The colour set stays for the next movie.
    player.SetMovie(" ");
    player.SetMovie(dir.File("halves.swf"));
    QCOMPARE(HalvesSeen(player), QString("FF0000 000080"));
  }

  void stopModeStopsALoopingMovieOnItsFirstFrame() {
    // Frame 1 plays on, frame 3 goes back to frame 1: a movie that loops by
    // its scripts. Each mode writes the scripts differently.
    using test::Record;
    using test::Script;
    namespace act = test::act;
    MovieFileWriter m(3);
    m.Raw(Record(TagCode::DefineShape, test::RectShape(1, 0, 0, 5500, 8000, test::SolidFill(255, 0, 0))));
    m.Raw(Record(TagCode::PlaceObject2, test::Place2(1, 1)));
    m.Tag(TagCode::DoAction, Script({act::kPlay})).Show().Show();
    m.Tag(TagCode::DoAction, Script({act::Goto(0), act::kPlay})).Show();
    auto flash = test::LoadBytes(m.End().Get());
    qtest::TempAppDir dir;
    const tVisibleDepths depths{1};
    OpenPreview p;
    struct Case {
      uint8_t Mode;
      bool Playing;
      int Frames[4];  // after each of four ticks
    };
    const Case cases[] = {
        {kScriptsKeep, true, {1, 0, 1, 0}},
        {kScriptsStop, false, {0, 0, 0, 0}},
        {kScriptsEmpty, true, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
      qtest::NoModal none;
      PreviewDepths(flash.get(), 1, 3, &depths, false, c.Mode, 0xFFFFFF);
      QCOMPARE(p.Player()->Movie(), dir.File(kPreviewMovieFile));
      // The first frame's scripts run once control is back in the event
      // loop, after the preview has set the movie playing.
      QCoreApplication::processEvents();
      QCOMPARE(p.Player()->FrameNum(), 0);
      QCOMPARE(p.Player()->IsPlaying(), c.Playing);
      for (int expected : c.Frames) {
        p.Player()->Tick();
        QCOMPARE(p.Player()->FrameNum(), expected);
      }
      QCOMPARE(p.Player()->IsPlaying(), c.Playing);
      QVERIFY(!none.Seen());
    }
  }

  void damagedSelectionShowsWhatCanBeDrawn() {
    // Under the red half: a placement of a character the movie lacks, a
    // shape filled from a bitmap that is no picture, and a shape whose
    // records stop short (drawn as far as they go).
    using test::Record;
    Bytes cut = test::RectShape(3, 0, 0, 11000, 8000, test::SolidFill(0, 255, 0));
    cut.resize(cut.size() - 8);
    MovieFileWriter m(1);
    m.Raw(Record(TagCode::DefineShape, test::RectShape(1, 0, 0, 5500, 8000, test::SolidFill(255, 0, 0))));
    m.Raw(Record(TagCode::DefineBitsJPEG2, Body().W(7).B(0xFF).B(0xD8).B(1).B(2)));
    m.Raw(Record(TagCode::DefineShape, test::RectShape(2, 0, 0, 11000, 8000, test::BitmapFill(7, 20, 0, 0))));
    m.Raw(Record(TagCode::DefineShape, cut));
    m.Raw(Record(TagCode::PlaceObject2, test::Place2(9, 1))).Raw(Record(TagCode::PlaceObject2, test::Place2(2, 2)));
    m.Raw(Record(TagCode::PlaceObject2, test::Place2(3, 3))).Raw(Record(TagCode::PlaceObject2, test::Place2(1, 4)));
    const Bytes bytes = m.Show().End().Get();
    qtest::TempAppDir dir;
    OpenPreview p;
    qtest::NoModal none;
    p.ShowNew(dir.File("damaged.swf"), bytes, "FFFFFF", true);
    QCOMPARE(p.Player()->TotalFrames(), 1);
    QVERIFY(HalvesSeen(*p.Player()).startsWith("FF0000"));
    QVERIFY(ErrorLog.empty());
    // The same frame selected in a document window.
    ClearErrorLog();
    auto flash = test::LoadBytes(bytes);
    const tVisibleDepths depths{1, 2, 3, 4};
    PreviewDepths(flash.get(), 1, 1, &depths, false, kScriptsKeep, 0xFFFFFF);
    QCOMPARE(p.Player()->Movie(), dir.File(kPreviewMovieFile));
    QVERIFY(HalvesSeen(*p.Player()).startsWith("FF0000"));
    QVERIFY(!none.Seen());
  }

  void bridgeWritesNothingWhileClosed() {
    qtest::TempAppDir dir;
    auto flash = test::LoadBytes(SquareMovie(3));
    auto* frame = flash->MovieObj->Get<Frame>(1);
    Layer* layer = LayerOfFrameOne(*flash);
    QVERIFY(layer);
    const tVisibleDepths depths{1};
    PreviewFrame(frame, flash.get(), 0, 1, 0xFFFFFF, false);
    PreviewDepths(flash.get(), 1, 3, &depths, false, 1, 0xFFFFFF);
    PreviewLayer(layer, flash->DictObj, flash->DictObj->Header->FrameSize, 1, 1, 0xFFFFFF);
    PreviewTag(flash->DictObj->ChrTag(1), 1, 0xFFFFFF, true);
    ClearPreview();
    QVERIFY(fs::is_empty(dir.Path()));
  }

  void bridgeShowsTheSelection() {
    qtest::TempAppDir dir;
    auto flash = test::LoadBytes(SquareMovie(3));
    auto* frame = flash->MovieObj->Get<Frame>(2);
    const tVisibleDepths depths{1};
    OpenPreview p;
    const std::string file = dir.File(kPreviewMovieFile);
    struct Case {
      const char* What;
      std::function<void()> Call;
      int Frames;
    };
    const Case cases[] = {
        {"a frame", [&] { PreviewFrame(frame, flash.get(), 0, 1, 0x336699, false); }, 1},
        {"frames 1 to 3", [&] { PreviewDepths(flash.get(), 1, 3, &depths, false, 1, 0x336699); }, 3},
        {"frames 2 to 3", [&] { PreviewDepths(flash.get(), 2, 3, &depths, false, 1, 0x336699); }, 2},
        {"a layer",
         [&] {
           PreviewLayer(LayerOfFrameOne(*flash), flash->DictObj, flash->DictObj->Header->FrameSize, 1, 1,
                        0x336699);
         }, 1},
        {"a symbol", [&] { PreviewTag(flash->DictObj->ChrTag(1), 1, 0x336699, true); }, 1},
    };
    for (const Case& c : cases) {
      qtest::NoModal none;
      fs::remove(file);
      p.form->ShowClear();
      c.Call();
      QVERIFY2(fs::exists(file), c.What);
      QCOMPARE(p.Player()->Movie(), file);
      QCOMPARE(p.Player()->TotalFrames(), c.Frames);
      QCOMPARE(p.Player()->BGColor(), QColor(0x33, 0x66, 0x99));
      QVERIFY2(p.Player()->IsPlaying(), c.What);
      QCOMPARE(p.Player()->Scale(), std::string("ShowAll"));
      QCOMPARE(TransportEnabled(*p.form, "Play"), c.Frames >= 2);
      QVERIFY(!none.Seen());
    }
    // What is missing shows the blank movie and writes nothing.
    const std::function<void()> missing[] = {
        [&] { PreviewFrame(nullptr, flash.get(), 0, 1, 0, false); },
        [&] { PreviewFrame(frame, nullptr, 0, 1, 0, false); },
        [&] { PreviewDepths(nullptr, 1, 3, &depths, false, 1, 0); },
        [&] { PreviewLayer(nullptr, flash->DictObj, flash->DictObj->Header->FrameSize, 1, 1, 0); },
        [&] { PreviewLayer(LayerOfFrameOne(*flash), nullptr, flash->DictObj->Header->FrameSize, 1, 1, 0); },
        [&] { PreviewLayer(LayerOfFrameOne(*flash), flash->DictObj, nullptr, 1, 1, 0); },
        [&] { PreviewTag(nullptr, 1, 0, true); },
        [&] { ClearPreview(); },
    };
    for (const auto& call : missing) {
      fs::remove(file);
      p.form->ShowMovie(dir.File(kPreviewClearFile), "000000", false);
      call();
      QCOMPARE(p.Player()->Movie(), dir.File(kPreviewClearFile));
      QCOMPARE(p.Player()->Scale(), std::string("ExactFit"));
      QVERIFY(!fs::exists(file));
    }
  }

  // The selection the preview shows, selected again, loads the file built
  // for it again, its movie restarting, and builds nothing: a build now would
  // carry the source's new frame rate. Another selection is built.
  void sameSelectionIsNotBuiltAgain() {
    qtest::TempAppDir dir;
    auto flash = test::LoadBytes(SquareMovie(3));
    const tVisibleDepths depths{1};
    OpenPreview p;
    const std::string file = dir.File(kPreviewMovieFile);
    auto builtRate = [&file] { return test::LoadBytes(test::ReadFileBytes(file))->DictObj->Header->FrameRate; };
    struct Case {
      const char* What;
      std::function<void(uint32_t)> Show;
      int Frames;
    };
    const Case cases[] = {
        {"frames", [&](uint32_t bg) { PreviewDepths(flash.get(), 1, 3, &depths, false, 1, bg); }, 3},
        {"a frame", [&](uint32_t bg) { PreviewFrame(flash->MovieObj->Get<Frame>(2), flash.get(), 0, 1, bg, false); }, 1},
        {"a symbol", [&](uint32_t bg) { PreviewTag(flash->DictObj->ChrTag(1), 1, bg, true); }, 1},
    };
    for (const Case& c : cases) {
      flash->DictObj->Header->FrameRate = 0x0C00;
      c.Show(0x336699);
      QCOMPARE(builtRate(), uint16_t(0x0C00));
      flash->DictObj->Header->FrameRate = 0x1800;
      p.form->Command("Step Forward")->trigger();
      c.Show(0x000000);
      QVERIFY2(builtRate() == 0x0C00, c.What);
      QCOMPARE(p.Player()->Movie(), file);
      QCOMPARE(p.Player()->TotalFrames(), c.Frames);
      QCOMPARE(p.Player()->FrameNum(), 0);
      QCOMPARE(p.Player()->BGColor(), QColor(0, 0, 0));
    }
    PreviewDepths(flash.get(), 1, 2, &depths, false, 1, 0);
    QCOMPARE(builtRate(), uint16_t(0x1800));
    QCOMPARE(p.Player()->TotalFrames(), 2);
  }

  void bridgeFailureShowsTheBlankMovieQuietly() {
    qtest::TempAppDir dir;
    auto flash = test::LoadBytes(SquareMovie(3));
    const tVisibleDepths depths{1};
    OpenPreview p;
    // The preview file cannot be written: a folder holds its name.
    fs::create_directory(dir.File(kPreviewMovieFile));
    qtest::NoModal none;
    PreviewDepths(flash.get(), 1, 3, &depths, false, 1, 0x336699);
    QCOMPARE(p.Player()->Movie(), dir.File(kPreviewClearFile));
    QCOMPARE(p.Player()->Scale(), std::string("ExactFit"));
    QVERIFY(!TransportEnabled(*p.form, "Play"));
    QVERIFY(!none.Seen());
  }

  void bridgeAsksNothingWhenTheErrorLogIsFull() {
    // Depth 2 shows a text in a font the movie lacks: writing the selection
    // warns, and with the log at its limit that warning would ask whether to
    // go on.
    using test::Record;
    const Bytes bytes = MovieFileWriter(1)
                            .Raw(Record(TagCode::DefineShape, test::RectShape(1, 0, 0, 11000, 8000,
                                                                              test::SolidFill(255, 0, 0))))
                            .Raw(Record(TagCode::DefineText, test::SquaresText(2, 8, 0, 4000, 1000, 1000)))
                            .Raw(Record(TagCode::PlaceObject2, test::Place2(1, 1)))
                            .Raw(Record(TagCode::PlaceObject2, test::Place2(2, 2)))
                            .Show()
                            .End()
                            .Get();
    qtest::TempAppDir dir;
    auto flash = test::LoadBytes(bytes);
    ClearErrorLog();
    const tVisibleDepths depths{1, 2};
    // Building a frame moves the document's own display list: the layer is
    // looked up again each time.
    auto missing = [&] {
      flash->MovieObj->GotoFrame(1, flash->DictObj);
      return flash->MovieObj->Layers->LayerAt(flash->MovieObj->Layers->IndexOfDepth(2));
    };
    QVERIFY(missing());

    QtHooks hooks;
    struct Installed {
      UserHooks* old;
      ~Installed() { SetHooks(old); }
    } installed{SetHooks(&hooks)};
    const std::vector<std::string> full(static_cast<size_t>(MaxError), "Entry. [Warning]");
    const std::string file = dir.File(kPreviewMovieFile);
    OpenPreview p;
    struct Case {
      const char* What;
      std::function<void()> Call;
    };
    const Case cases[] = {
        {"a frame", [&] { PreviewFrame(flash->MovieObj->FrameAt(1), flash.get(), 0, 1, 0xFFFFFF, false); }},
        {"its depths", [&] { PreviewDepths(flash.get(), 1, 1, &depths, false, 1, 0xFFFFFF); }},
        {"the layer", [&] {
           PreviewLayer(missing(), flash->DictObj, flash->DictObj->Header->FrameSize, 1, 1, 0xFFFFFF);
         }},
    };
    for (const Case& c : cases) {
      ClearErrorLog();
      ErrorLog = full;
      fs::remove(file);
      p.form->ShowClear();
      qtest::NoModal none;
      c.Call();
      QVERIFY2(!none.Seen(), c.What);
      // The selection itself is shown. What the build logged follows the
      // document's log, for the view update to show at its end: the warning,
      // and the question it raised, answered unseen.
      QCOMPARE(p.Player()->Movie(), file);
      QCOMPARE(p.Player()->TotalFrames(), 1);
      QVERIFY2(ErrorLog.size() > full.size() && std::equal(full.begin(), full.end(), ErrorLog.begin()), c.What);
      QVERIFY2(ErrorLog[full.size()] == "TextRec1X.ExportTo: recovering fontID. [Warning]", c.What);
      QVERIFY2(test::LogCount("Warning: ErrorCount>MaxError. Do you want to continue? [Yes]") == 1, c.What);
    }

    // The same frames saved by the document window's own command still ask.
    ClearErrorLog();
    ErrorLog = full;
    QString asked;
    qtest::OnNextModalOf<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == "&Yes") b->click();
    });
    SaveFramesAsSwf(flash.get(), 1, 1, &depths, dir.File("frames.swf"), 1, false, true, true);
    QVERIFY2(asked.endsWith("Do you want to continue?"), qPrintable(asked));
    QVERIFY(fs::exists(dir.File("frames.swf")));
    ClearErrorLog();
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(PreviewFormTest)
#include "preview_form_test.moc"
