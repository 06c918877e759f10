// The main window: start-up and closing, the single-instance rule, the
// commands' enabling, the files of the command line, recent files and the
// window's own settings.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/confirm.h"
#include "platform/ini_file.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/text.h"
#include "support/qt_test_support.h"
#include "swf/movie/frame.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/error_form.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/document/swf_commands.h"
#include "ui/document/swf_form.h"
#include "ui/document/swf_window.h"
#include "ui/preview/preview_form.h"
#include "ui/views/timeline_pane.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;
using qtest::FakeSwfWindow;

namespace {

// Writes n copies of the small non-compressed test movie into the temp folder and returns their
// full paths in creation order; with the default prefix and n = 2 they are m0.swf and m1.swf.
std::vector<std::string> MakeFiles(const qtest::TempAppDir& dir, int n, const std::string& prefix = "m") {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    names.push_back(dir.File(prefix + std::to_string(i) + ".swf"));
    qtest::WriteBytes(names.back(), qtest::SmallMovie(false));
  }
  return names;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test: clears the fake window's load counter so every test counts its own
  // loads, and takes a fresh object count for cleanup to compare against.
  void init() {
    FakeSwfWindow::Loads = 0;
    count_ = qtest::FreshStart();
  }
  // Runs after each test: the object count must match the one taken in init, no modal dialog may
  // still be open, and the global options go back to their defaults so a test that changed
  // IndentSize or similar cannot leak into the next one.
  void cleanup() {
    QVERIFY(count_.Same());
    QCOMPARE(ModalCount, 0);
    SetDefaultOptions();
  }

  void startsAndClosesInOrder() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    // The hooks in force before the program starts; after the Program is destroyed the same hooks
    // must be back.
    UserHooks* before = &Hooks();
    {
      Program program;
      QVERIFY(program.Start({}));
      TMainForm* main = program.Main();
      QCOMPARE(MainForm, main);
      QVERIFY(ErrorForm != nullptr);
      QCOMPARE(ErrorForm->windowTitle(), QString("Error Log"));
      program.Show();
      QCOMPARE(main->windowTitle(), QString("Quintra 3.0"));
      QCOMPARE(main->StatusPanel(0)->text(), QString("Ready."));
      // While the program runs, its instance lock file exists in the application folder.
      QVERIFY(fs::exists(dir.File(kInstanceLockName)));
      // Busy captions and progress go into the main window's bars.
      StartBusy("Loading SWF");
      QCOMPARE(main->StatusPanel(0)->text(), QString("Loading SWF..."));
      SetProgress(40);
      QCOMPARE(main->ProgressBar()->value(), 40);
      EndBusy();
      // EndBusy puts the progress bar back to zero, not just the caption.
      QCOMPARE(main->ProgressBar()->value(), 0);
      QVERIFY(main->close());
      // Every key of [Main] and [Preferences] is written at exit.
      IniFile ini = SettingsFile();
      for (const char* key : {"Top", "Left", "Width", "Height", "WindowState", "PreviewOpen"})
        QVERIFY2(ini.HasKey("Main", key), key);
      for (const char* key : {"EnableASNativeComments", "Support0KeyFrame", "EnableOtherComments", "F5ModeDefault",
                              "DEBUGACT1", "DEBUGACT2", "SaveCompressed", "MaxCompress", "SafeASImport",
                              "IndentSize", "SupressErrorLog", "LayerSortingReversed", "MXColors", "ConfirmOnExit",
                              "ConfirmOnCloseAll", "DontAllowMultiInstance", "ConfirmMultiInstance"})
        QVERIFY2(ini.HasKey("Preferences", key), key);
    }
    // Destroying the Program clears both global form pointers.
    QCOMPARE(MainForm, nullptr);
    QCOMPARE(ErrorForm, nullptr);
    QCOMPARE(&Hooks(), before);
  }

  // The first start keeps no place: the window comes up in the middle of the
  // screen, sized so that the first document window fits its document area
  // whole.
  void firstStartCentresTheWindowAndFitsADocumentWindow() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    TMainForm* main = s.main;
    // An empty InitialDir means no folder was kept for the open dialog.
    QCOMPARE(main->OpenDialog().InitialDir, std::string());
    s.program.Show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QRect screen = main->screen()->availableGeometry();
    // Offset of the window's frame centre from the screen's available centre; up to 2 pixels each
    // way are allowed for rounding.
    const QPoint off = main->frameGeometry().center() - screen.center();
    QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2, QByteArray::number(off.x()) + "," + QByteArray::number(off.y()));
    test::MovieFileWriter movie(1);
    QVERIFY(s.OpenBytes("movie.swf", movie.Show().End().Get()));
    QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
    QVERIFY(sub && !sub->isMaximized());
    // The first document window is not maximised, and its whole frame lies inside the document
    // area's viewport.
    QVERIFY(main->MdiArea()->viewport()->rect().contains(sub->geometry()));
  }

  void storedPlaceAndOptionsAreApplied() {
    qtest::TempAppDir dir;
    // Height is written in hex: 0x258 is 600, which the normal size checked below must show.
    // SaveSwfDir=* must come back as no folder at all.
    qtest::QuietSettings("IndentSize=9\nLayerSortingReversed=1\n[Main]\nTop=30\nLeft=40\nWidth=800\nHeight=0x258\n"
                  "OpenSwfDir=/srv/movies\nSaveSwfDir=*\nWindowState=2\n");
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    QCOMPARE(main->OpenDialog().InitialDir, std::string("/srv/movies"));
    // The "*" kept for the save dialog gives an empty initial folder.
    QCOMPARE(main->SaveDialog().InitialDir, std::string());
    QCOMPARE(IndentSize, 9);
    // LayerSortingReversed=1 is turned into a layer order of -1.
    QCOMPARE(LayerOrder, -1);
    // WindowState=2 starts the window maximised, yet its normal size is still the kept 800 by 600.
    QVERIFY(main->windowState() & Qt::WindowMaximized);
    QCOMPARE(main->normalGeometry().size(), QSize(800, 600));
  }

  // A place kept from a larger screen (or one that is gone) opens on this one.
  void storedPlaceOffTheScreenOpensOnIt() {
    // One place lies beyond the screen's top and right, the other below and to the left; each runs
    // in a fresh folder with its own settings.
    for (const char* place : {"Top=-400\nLeft=4000\n", "Top=3000\nLeft=-3000\n"}) {
      qtest::TempAppDir dir;
      qtest::QuietSettings(std::string("[Main]\n") + place + "Width=700\nHeight=500\n");
      Program program;
      QVERIFY(program.Start({}));
      TMainForm* main = program.Main();
      program.Show();
      QVERIFY(QTest::qWaitForWindowExposed(main));
      QVERIFY2(main->screen()->availableGeometry().contains(main->frameGeometry()), place);
    }
  }

  void exitWritesThePlaceTheStateAndTheDialogFolders() {
    qtest::TempAppDir dir;
    {
      Program program;
      TMainForm* main = qtest::StartQuiet(program);
      QVERIFY(main);
      program.Show();
      // The normal geometry is set before maximising, so the size kept at exit is 720 by 510 and
      // not the maximised one.
      main->setGeometry(QRect(50, 60, 720, 510));
      // Only the open dialog gets a file name, so only its folder is written.
      main->OpenDialog().FileName = "/srv/movies/a.swf";
      main->showMaximized();
      QVERIFY(main->close());
    }
    IniFile ini = SettingsFile();
    QCOMPARE(ini.ReadInteger("Main", "WindowState", 0), 2);
    QCOMPARE(ini.ReadInteger("Main", "Width", 0), 720);
    QCOMPARE(ini.ReadInteger("Main", "Height", 0), 510);
    QCOMPARE(ini.ReadString("Main", "OpenSwfDir", ""), std::string("/srv/movies"));
    QVERIFY(!ini.HasKey("Main", "SaveSwfDir"));  // that dialog was never used
    // The preview was never opened, so PreviewOpen is written as false.
    QCOMPARE(ini.ReadBool("Main", "PreviewOpen", true), false);
    // A second start reads back what the first exit wrote.
    Program again;
    QVERIFY(again.Start({}));
    QVERIFY(again.Main()->windowState() & Qt::WindowMaximized);
    QCOMPARE(again.Main()->OpenDialog().InitialDir, std::string("/srv/movies"));
  }

  // The place kept is the normal window's frame, whether the window was
  // maximised or not: round after round, maximised or restored, it stays.
  void maximisedWindowKeepsItsNormalPlaceRoundAfterRound() {
    qtest::TempAppDir dir;
    qtest::QuietSettings("[Main]\nTop=60\nLeft=50\nWidth=520\nHeight=410\n");
    // Reads the kept place back from the settings file as a rectangle, left and top first.
    auto kept = [] {
      IniFile ini = SettingsFile();
      return QRect(ini.ReadInteger("Main", "Left", 0), ini.ReadInteger("Main", "Top", 0),
                   ini.ReadInteger("Main", "Width", 0), ini.ReadInteger("Main", "Height", 0));
    };
    const QRect place(50, 60, 520, 410);
    // Round 0 maximises, round 1 starts maximised from the kept state, round 2 restores, round 3
    // starts restored; the kept place must be the same in each round, and WindowState is 2 for the
    // first two rounds and 0 after.
    for (int round = 0; round < 4; ++round) {
      Program program;
      QVERIFY(program.Start({}));
      TMainForm* main = program.Main();
      program.Show();
      QVERIFY(QTest::qWaitForWindowExposed(main));
      if (round == 0) main->showMaximized();
      if (round == 2) {
        // Restored after a maximised start: where it was left.
        main->showNormal();
        // QTRY_COMPARE waits for the window manager to move the restored window back.
        QTRY_COMPARE(main->pos(), place.topLeft());
        QCOMPARE(main->size(), place.size());
      }
      QVERIFY(main->close());
      QVERIFY2(kept() == place, QByteArray::number(round));
      QCOMPARE(SettingsFile().ReadInteger("Main", "WindowState", -1), round < 2 ? 2 : 0);
    }
  }

  // The preview, the timeline legend and the error log first open beside
  // the document windows, two cascaded or one maximised: the preview and the
  // legend over none of them, none over another. The legend opens again
  // where the user left it.
  void toolWindowsOpenBesideTheDocuments_data() {
    // Each row runs the test once: with two cascaded document windows, or with one maximised.
    QTest::addColumn<bool>("maximised");
    QTest::newRow("two cascaded") << false;
    QTest::newRow("one maximised") << true;
  }
  void toolWindowsOpenBesideTheDocuments() {
    QFETCH(bool, maximised);
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    TMainForm* main = s.main;
    const QRect screen = main->screen()->availableGeometry();
    // At the screen's left, narrow enough for both to fit beside it.
    main->setGeometry(QRect(screen.topLeft() + QPoint(2, 2), QSize(420, 400)));
    s.program.Show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    test::MovieFileWriter movie(1);
    movie.Tag(TagCode::DefineShape, test::Shape(1)).Tag(TagCode::PlaceObject, test::Place(1, 1)).Show();
    TSwfForm* w = s.OpenBytes("shape.swf", movie.End().Get());
    QVERIFY(w);
    if (maximised) {
      main->MdiArea()->currentSubWindow()->showMaximized();
    } else {
      // Opening the file a second time gives a second document window, then Cascade arranges both.
      QVERIFY(s.Open(s.dir.File("shape.swf")));
      main->Cascade();
    }
    std::vector<QRect> documents;
    // The document area in global coordinates, so that it can be compared with the tool windows'
    // frames.
    const QRect area(main->MdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), main->MdiArea()->viewport()->size());
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
      documents.push_back(QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()).intersected(area));
    // Builds the failure text, as name, position and size, for the checks below.
    auto report = [&](const char* what, const QRect& r) {
      return QByteArray(what) + " at " + QByteArray::number(r.x()) + "," + QByteArray::number(r.y()) + " " +
             QByteArray::number(r.width()) + "x" + QByteArray::number(r.height());
    };

    main->Action("&Preview Window")->trigger();
    QVERIFY(GetPreviewForm());
    QVERIFY(QTest::qWaitForWindowExposed(GetPreviewForm()));
    // This click opens the legend; the same call at the end closes it again.
    w->TimelinePane()->ViewLegend1Click();
    QVERIFY(LegendForm);
    QVERIFY(QTest::qWaitForWindowExposed(LegendForm));
    const QRect preview = GetPreviewForm()->frameGeometry(), legend = LegendForm->frameGeometry();
    for (const auto& [what, r] : {std::pair{"preview", preview}, std::pair{"legend", legend}}) {
      QVERIFY2(screen.contains(r), report(what, r));
      for (const QRect& d : documents) QVERIFY2(!r.intersects(d), report(what, r) + ", " + report("document", d));
    }
    QVERIFY2(!preview.intersects(legend), report("legend", legend));
    QRect log;
    // When the error log comes up modal, its frame is kept and the dialog is rejected, so the test
    // goes on.
    qtest::OnNextModalOf<ErrorLogForm>([&log](ErrorLogForm* form) {
      log = form->frameGeometry();
      form->reject();
    });
    // A warning gives the log a line to show before it is opened.
    Warning("A line of the log");
    ShowErrorLog();
    QVERIFY2(screen.contains(log), report("log", log));
    QVERIFY2(!log.intersects(preview) && !log.intersects(legend), report("log", log));

    // The legend is moved 7 pixels down; Escape closes it, and the next open must come up at this
    // moved place.
    const QPoint left = LegendForm->pos() + QPoint(0, 7);
    LegendForm->move(left);
    QTest::keyClick(LegendForm, Qt::Key_Escape);
    QVERIFY(!LegendForm);
    w->TimelinePane()->ViewLegend1Click();
    QVERIFY(LegendForm);
    QCOMPARE(LegendForm->pos(), left);
    // The legend and preview are closed and all documents freed, so the object count in cleanup
    // matches.
    w->TimelinePane()->ViewLegend1Click();
    main->Action("&Preview Window")->trigger();
    main->ActionCloseAllExecute();
  }

  // There is no help file: Help > Contents says where the README is.
  void helpSaysWhereTheReadmeIs() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    // The message shown is caught instead of a real message box.
    auto said = qtest::CatchMessage();
    main->Action("&Contents")->trigger();
    // The README's path is taken as the text after the message's last space, and it must name a
    // file that exists.
    const QString readme = said->mid(said->lastIndexOf(' ') + 1);
    QVERIFY2(readme.endsWith("/README.md") && QFileInfo::exists(readme), qPrintable(*said));
  }

  void unreadableSettingsGiveTheFixedValues() {
    qtest::TempAppDir dir;
    // A directory at the settings file's path makes the file unreadable.
    fs::create_directory(SettingsFilePath());
    SaveCompressed = false;  // kept by a failed read
    // A value that the fixed defaults must replace with 4.
    IndentSize = 12;
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    // With nothing read, the window comes up at the fixed 640 by 460 and both dialogs start in the
    // application folder.
    QCOMPARE(main->size(), QSize(640, 460));
    QCOMPARE(main->OpenDialog().InitialDir, dir.Path());
    QCOMPARE(main->SaveDialog().InitialDir, dir.Path());
    QCOMPARE(IndentSize, 4);
    QCOMPARE(SaveCompressed, false);
    // The exit question is on by default.
    QVERIFY(main->Confirm.ConfirmOnExit);
  }

  void readOnlySettingsAreNotWrittenButRecentFilesAre() {
    qtest::TempAppDir dir;
    std::vector<std::string> files = MakeFiles(dir, 1);
    qtest::QuietSettings("IndentSize=3\n");
    // Removes the write bits for owner, group and others, so the settings file is read-only.
    fs::permissions(SettingsFilePath(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The file's bytes before the run; they must still open the file afterwards.
    std::string before = qtest::ReadAll(SettingsFilePath());
    {
      Program program;
      QVERIFY(program.Start({}));
      program.Main()->SetSwfWindowFactory([] { return new FakeSwfWindow; });
      program.Main()->OpenFile(files[0]);
      // A changed option that must not reach the read-only file.
      IndentSize = 7;
      QVERIFY(program.Main()->close());
    }
    IniFile ini = SettingsFile();
    QVERIFY(ini.ReadOnly());
    // The recent-files list is written even though the file is read-only, while the preferences
    // and the window's place are not.
    QCOMPARE(ini.ReadString("MRUFileList", "1", ""), files[0]);
    QCOMPARE(ini.ReadInteger("Preferences", "IndentSize", 0), 3);
    QVERIFY(!ini.HasKey("Main", "Top"));
    // The original bytes stay unchanged at the start of the file.
    QCOMPARE(qtest::ReadAll(SettingsFilePath()).substr(0, before.size()), before);
  }

  void commandsWithoutDocumentWindow() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    // Recomputes which commands are enabled for the current state, here with no document window
    // open.
    main->UpdateActions();
    // Every command that needs a document window must be disabled.
    for (const char* c : {"Save &as...", "Save Swf Data as &Text", "&Close", "Close A&ll",
                          "Save All Library &Symbols as Swf...", "Save All &Layers as Swf", "&Cascade",
                          "Tile &Horizontally", "&Tile Vertically", "&Minimize All"})
      QVERIFY2(!main->Action(c)->isEnabled(), c);
    for (const char* c : {"&Open...", "&Preferences...", "E&xit", "&Preview Window", "&Contents", "&About"})
      QVERIFY2(main->Action(c)->isEnabled(), c);
    // The preview is not open, so its item is not checked.
    QVERIFY(!main->Action("&Preview Window")->isChecked());
    // Shortcuts and hints.
    struct Key {
      // A command's caption, its expected shortcut key and its tooltip.
      const char* caption;
      Qt::Key key;
      const char* hint;
    };
    const Key keys[] = {{"&Open...", Qt::Key_F3, "Open SWF file"},
                        {"Save &as...", Qt::Key_F2, "Save as SWF file"},
                        {"&Preview Window", Qt::Key_F5, "Open/Close Preview Window"},
                        {"&Contents", Qt::Key_F1, "Help Contents"}};
    for (const Key& k : keys) {
      QCOMPARE(main->Action(k.caption)->shortcut(), QKeySequence(k.key));
      QCOMPARE(main->Action(k.caption)->toolTip(), QString(k.hint));
    }
    QCOMPARE(main->Action("E&xit")->toolTip(), QString("Exit Application"));
    QStringList file;
    // The File menu as captions, with "-" standing for each separator.
    for (QAction* a : main->FileMenu()->actions()) file << (a->isSeparator() ? "-" : a->text());
    // With an empty recent-files list, the menu has no extra items or separators.
    QCOMPARE(file, QStringList({"&Open...", "Save &as...", "Save Swf Data as &Text", "&Close", "Close A&ll", "-",
                                "&Batch", "&Preferences...", "-", "E&xit"}));
  }

  // Ctrl+W wraps the script of the document window; the window's frame must
  // not claim it too, or the key is ambiguous and does nothing.
  void documentFrameLeavesCtrlWToTheDocument() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    // The fake window needs no real file, so a.swf is never written.
    main->SetSwfWindowFactory([] { return new FakeSwfWindow; });
    main->OpenFile(dir.File("a.swf"));
    QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
    QVERIFY(sub && sub->systemMenu());
    const QKeySequence wrap(Qt::CTRL | Qt::Key_W);
    // No item in the document frame's system menu may carry Ctrl+W.
    for (QAction* action : sub->systemMenu()->actions())
      QVERIFY2(!action->shortcuts().contains(wrap), qPrintable(action->text()));
    bool closes = false;
    // One item of the system menu must still close the window with Ctrl+F4.
    for (QAction* action : sub->systemMenu()->actions())
      closes = closes || action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4));
    QVERIFY(closes);
  }

  void commandsFollowTheActiveDocumentWindow() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    FakeSwfWindow* fake = nullptr;
    // The factory keeps a pointer to the last fake it made, so the test can change what that
    // window reports.
    main->SetSwfWindowFactory([&fake] { return fake = new FakeSwfWindow; });
    main->OpenFile(dir.File("a.swf"));
    QVERIFY(fake);
    main->UpdateActions();
    // With a document window open, the window and file commands are enabled.
    for (const char* c : {"Save &as...", "&Close", "Close A&ll", "&Cascade", "&Minimize All"})
      QVERIFY2(main->Action(c)->isEnabled(), c);
    // These stay disabled until the window reports content: a text report, library symbols or
    // layers.
    for (const char* c : {"Save Swf Data as &Text", "Save All Library &Symbols as Swf...", "Save All &Layers as Swf"})
      QVERIFY2(!main->Action(c)->isEnabled(), c);
    // Any non-zero count is enough: two library symbols and one layer enable the two batch saves.
    fake->Report = true;
    fake->Library = 2;
    fake->Layers = 1;
    main->UpdateActions();
    for (const char* c : {"Save Swf Data as &Text", "Save All Library &Symbols as Swf...", "Save All &Layers as Swf"})
      QVERIFY2(main->Action(c)->isEnabled(), c);
    // SaveFile hands the name to the active document window.
    main->SaveFile(dir.File("out.swf"));
    QCOMPARE(fake->Saved, dir.File("out.swf"));
    // Close removes the document window from the document area.
    main->Action("&Close")->trigger();
    QCOMPARE(main->MdiArea()->subWindowList().size(), 0);
  }

  void secondInstanceEndsAtOnceWhenNotAllowed() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program first;
    // The first program holds the instance lock.
    QVERIFY(first.Start({}));
    // The settings are rewritten after the first start, so only the second program reads that
    // other instances are not allowed.
    qtest::WriteText(SettingsFilePath(), "[Preferences]\nConfirmOnExit=0\nDontAllowMultiInstance=1\n");
    // Records whether any modal dialog appears.
    qtest::NoModal none;
    Program second;
    // Start fails at once, and no main window is created.
    QVERIFY(!second.Start({}));
    QCOMPARE(second.Main(), nullptr);
    // The 150 ms wait gives a delayed dialog time to show.
    QTest::qWait(150);
    QVERIFY(!none.Seen());
    // The global main form still belongs to the first program.
    QCOMPARE(MainForm, first.Main());
  }

  void secondInstanceAsksAndTheBoxTurnsTheQuestionOff() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program first;
    QVERIFY(first.Start({}));
    struct Case {
      bool yes;
      bool runs;
    };
    // No means the second program does not run; Yes means it runs.
    for (Case c : {Case{false, false}, Case{true, true}}) {
      // Settings are reset in each round so the question is asked again.
      qtest::QuietSettings();
      std::string question;
      qtest::OnNextModalOf<ConfirmForm>([&question, c](ConfirmForm* f) {
        question = f->MessageLabel()->text().toStdString();
        // The box is ticked in both cases, so whatever the answer, the question is switched off.
        f->DontShowBox()->setChecked(true);
        (c.yes ? f->YesButton() : f->NoButton())->click();
      });
      {
        Program second;
        // The inner scope ends the second program before the third one starts.
        QCOMPARE(second.Start({}), c.runs);
      }
      QCOMPARE(question, std::string("Quintra 3.0 is already running. Continue?"));
      QCOMPARE(SettingsFile().ReadBool("Preferences", "ConfirmMultiInstance", true), false);
      // The next second instance runs without a question.
      qtest::NoModal none;
      Program third;
      QVERIFY(third.Start({}));
      QTest::qWait(150);
      QVERIFY(!none.Seen());
    }
  }

  void lockOfACrashedInstanceNeverEndsTheNextStart() {
    qtest::TempAppDir dir;
    qtest::QuietSettings("DontAllowMultiInstance=1\n");
    QProcess gone;
    // Runs a process that ends at once, to take its process id.
    gone.start("true", {});
    QVERIFY(gone.waitForFinished());
    // One byte of the buffer is left for the terminating zero.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    qtest::WriteText(dir.File(kInstanceLockName),
                     std::to_string(gone.processId() > 0 ? gone.processId() : 999999) + "\nquintra\n" + host + "\n");
    Program program;
    QVERIFY(program.Start({}));
  }

  void exitQuestionHasThreeOutcomes() {
    qtest::TempAppDir dir;
    {
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    program.Show();
    // No keeps the window open; the box is not taken.
    qtest::OnNextModalOf<ConfirmForm>([](ConfirmForm* f) {
      QCOMPARE(f->MessageLabel()->text(), QString("Exit Quintra 3.0?"));
      f->DontShowBox()->setChecked(true);
      f->NoButton()->click();
    });
    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(SettingsFile().ReadBool("Preferences", "ConfirmOnExit", false), true);
    // Closed from its title bar: the program exits, the value stays.
    qtest::OnNextModalOf<ConfirmForm>([](ConfirmForm* f) {
      f->DontShowBox()->setChecked(true);
      f->close();
    });
    QVERIFY(main->close());
    QCOMPARE(SettingsFile().ReadBool("Preferences", "ConfirmOnExit", false), true);
    }
    // This program was started without QuietSettings, so it asks on exit; Yes with the box ticked
    // stores ConfirmOnExit as false.
    Program again;
    QVERIFY(again.Start({}));
    again.Show();
    qtest::OnNextModalOf<ConfirmForm>([](ConfirmForm* f) {
      f->DontShowBox()->setChecked(true);
      f->YesButton()->click();
    });
    QVERIFY(again.Main()->close());
    QCOMPARE(SettingsFile().ReadBool("Preferences", "ConfirmOnExit", true), false);
  }

  void closeAllAsksThenFreesEveryWindow() {
    qtest::TempAppDir dir;
    // The exit question is off, so only the Close All question appears.
    qtest::WriteText(SettingsFilePath(), "[Preferences]\nConfirmOnExit=0\n");
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    main->SetSwfWindowFactory([] { return new FakeSwfWindow; });
    // Without windows it still asks.
    bool asked = false;
    qtest::OnNextModalOf<ConfirmForm>([&asked](ConfirmForm* f) {
      asked = f->MessageLabel()->text() == "Close all swf windows?";
      f->YesButton()->click();
    });
    main->ActionCloseAllExecute();
    QVERIFY(asked);
    main->OpenFile(dir.File("a.swf"));
    main->OpenFile(dir.File("b.swf"));
    QCOMPARE(main->SwfWindows().size(), size_t(2));
    // No keeps both windows.
    qtest::OnNextModalOf<ConfirmForm>([](ConfirmForm* f) { f->NoButton()->click(); });
    main->ActionCloseAllExecute();
    QCOMPARE(main->SwfWindows().size(), size_t(2));
    // Closing the question itself frees all windows, as Yes does, and leaves ConfirmOnCloseAll on.
    qtest::OnNextModalOf<ConfirmForm>([](ConfirmForm* f) { f->close(); });
    main->ActionCloseAllExecute();
    QCOMPARE(main->SwfWindows().size(), size_t(0));
    QCOMPARE(SettingsFile().ReadBool("Preferences", "ConfirmOnCloseAll", false), true);
  }

  void commandLineFilesOpenOnceTheWindowIsShown() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    std::vector<std::string> files = MakeFiles(dir, 2);
    Program program;
    QVERIFY(program.Start(files));
    // The command line's files are not opened until the window is shown.
    QCOMPARE(program.Main()->SwfWindows().size(), size_t(0));
    program.Show();
    // QTRY_COMPARE waits until both files have been opened.
    QTRY_COMPARE(program.Main()->SwfWindows().size(), size_t(2));
    // The newest file comes first, and files[1] was opened last.
    QCOMPARE(program.Main()->Recent().Entries(), std::vector<std::string>({files[1], files[0]}));
    // The real document window loaded the movie.
    QVERIFY(program.Main()->ActiveSwfWindow() != nullptr);
    QVERIFY(program.Main()->close());
  }

  // A file named relative to the folder the program started in is kept by its
  // whole path, so the next start from elsewhere still finds it.
  void filesAreRecordedByTheirAbsolutePath() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    const std::vector<std::string> files = MakeFiles(dir, 1);
    const fs::path before = fs::current_path();
    // Starts from the file's own folder, so the relative name resolves to it.
    fs::current_path(fs::path(files[0]).parent_path());
    {
      Program program;
      // The command line gives the file as "./m0.swf".
      QVERIFY(program.Start({"./" + fs::path(files[0]).filename().string()}));
      program.Show();
      QTRY_COMPARE(program.Main()->SwfWindows().size(), size_t(1));
      // Both the recent list and the selection keep the whole path.
      QCOMPARE(program.Main()->Recent().Entries(), std::vector<std::string>({files[0]}));
      QCOMPARE(program.Main()->ActiveSwfWindow()->Selection().Name, files[0]);
      QVERIFY(program.Main()->close());
    }
    // Puts the working folder back for the tests that follow.
    fs::current_path(before);
  }

  // A caption holds the file name as the system spells it and the symbol's
  // name as the movie does; the taken-apart form says so.
  void captionsDecodeTheMoviesNames_data() {
    // Each row gives the movie's version, the symbol name's raw bytes, the taken-apart flag and
    // the caption expected.
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("symbolName");
    QTest::addColumn<bool>("specialForm");
    QTest::addColumn<QString>("caption");
    // The file's path in UTF-8.
    const QString file = QString::fromUtf8("/m/\xC3\xA4.swf");
    // The version 5 row gives the name in a single-byte code and the version 6 row gives it in
    // UTF-8; both must give the same caption.
    QTest::newRow("Windows-1252 name") << 5 << QByteArray("Sprite 3 (\xE4)") << false
                                       << file + QString::fromUtf8(" Sprite 3 (\xC3\xA4)");
    QTest::newRow("UTF-8 name") << 6 << QByteArray("Sprite 3 (\xC3\xA4)") << false
                                << file + QString::fromUtf8(" Sprite 3 (\xC3\xA4)");
    // A taken-apart symbol gets " (Special)" after its name.
    QTest::newRow("taken apart") << 6 << QByteArray("Sprite 3") << true << file + " Sprite 3 (Special)";
  }
  void captionsDecodeTheMoviesNames() {
    QFETCH(int, version);
    QFETCH(QByteArray, symbolName);
    QFETCH(bool, specialForm);
    QFETCH(QString, caption);
    // A selection for symbol 3 of the file; the caption is built from the selection and the
    // movie's version.
    auto selection = MakeObj<ExtractionSelection>(nullptr);
    selection->Name = "/m/\xC3\xA4.swf";
    selection->SymbolID = 3;
    selection->SymbolName = symbolName.toStdString();
    selection->SpecialForm = specialForm;
    QCOMPARE(SelectionCaption(*selection, version), caption);
  }

  void droppedFilesOpenAndADoubleClickOnTheFrameAsksForOne() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    program.Show();
    // The main window accepts dropped files.
    QVERIFY(main->acceptDrops());
    // Each dropped name opens one window, counted by FakeSwfWindow::Loads.
    main->OpenDroppedFiles({dir.File("a.swf"), dir.File("b.swf")});
    QCOMPARE(FakeSwfWindow::Loads, 2);
    main->ActionCloseAllExecute();

    QString title;
    // Catches the next modal dialog, keeps its title and rejects it.
    qtest::OnNextModal([&title](QWidget* w) {
      title = w->windowTitle();
      static_cast<QDialog*>(w)->reject();
    });
    // A double-click on the empty document area opens the Open SWF File dialog; since it is
    // rejected, nothing more loads.
    QTest::mouseDClick(main->MdiArea()->viewport(), Qt::LeftButton);
    QCOMPARE(title, QString("Open SWF File"));
    QCOMPARE(FakeSwfWindow::Loads, 2);
  }

  void moreThanFifteenFilesAskFirst() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    std::vector<std::string> names;
    // Sixteen names, one more than can open without a question; the files do not need to exist.
    for (int i = 0; i < 16; ++i) names.push_back(dir.File("f" + std::to_string(i) + ".swf"));
    std::string question;
    qtest::OnNextModalOf<QMessageBox>([&question](QMessageBox* box) {
      question = box->text().toStdString();
      // Answering No opens none of them.
      box->button(QMessageBox::No)->click();
    });
    main->OpenFiles(names);
    QCOMPARE(question, std::string("Opening 16 files may consume system resources. Do you want to continue?"));
    QCOMPARE(FakeSwfWindow::Loads, 0);
    // Fifteen names open without a question.
    names.pop_back();
    qtest::NoModal none;
    main->OpenFiles(names);
    QCOMPARE(FakeSwfWindow::Loads, 15);
    QVERIFY(!none.Seen());
    main->ActionCloseAllExecute();
  }

  void recentFilesKeepTheLastFourAndSkipVanishedFiles() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    std::vector<std::string> files = MakeFiles(dir, 5);
    // The same name as files[0] with an upper-case M, a path never written to disk.
    std::string upper = dir.File("M0.swf");
    {
      Program program;
      QVERIFY(program.Start({}));
      TMainForm* main = program.Main();
      main->SetSwfWindowFactory([] { return new FakeSwfWindow; });
      // An empty list adds no menu items, not even its separators.
      QVERIFY(main->Recent().MenuItems().empty());  // no separators for an empty list
      main->OpenFile(files[0]);
      // Opening the same file twice keeps one entry.
      main->OpenFile(files[0]);
      QCOMPARE(main->Recent().Entries(), std::vector<std::string>({files[0]}));
      main->OpenFile(upper);
      // The upper-case name is kept as a separate entry, so paths are compared with case.
      QCOMPARE(main->Recent().Entries(), std::vector<std::string>({upper, files[0]}));
      for (int i = 1; i < 5; ++i) main->OpenFile(files[i]);
      // After four more opens only the four newest remain, newest first.
      QCOMPARE(main->Recent().Entries(), std::vector<std::string>({files[4], files[3], files[2], files[1]}));
      // Between two separators after "&Preferences...", before the one of "E&xit".
      QList<QAction*> items = main->FileMenu()->actions();
      QCOMPARE(items[7]->text(), QString("&Preferences..."));
      QVERIFY(items[8]->isSeparator());
      QVERIFY(items[9]->text().startsWith("&1 "));
      QVERIFY(items[9]->text().endsWith("m4.swf"));
      QVERIFY(items[12]->text().startsWith("&4 "));
      QVERIFY(items[13]->isSeparator());
      QCOMPARE(items.last()->text(), QString("E&xit"));
      // A click opens the entry and moves it to the top.
      int loads = FakeSwfWindow::Loads;
      // items[11] is entry &3, which is files[2] in the list files[4], files[3], files[2],
      // files[1].
      items[11]->trigger();
      QCOMPARE(FakeSwfWindow::Loads, loads + 1);
      QCOMPARE(QString::fromStdString(main->Recent().Entries()[0]), QString::fromStdString(files[2]));
      main->ActionCloseAllExecute();
      QVERIFY(main->close());
    }
    IniFile ini = SettingsFile();
    // The list written at exit is files[2], files[4], files[3], files[1]; key 1 is the newest and
    // key 4 the oldest.
    QCOMPARE(ini.ReadString("MRUFileList", "1", ""), files[2]);
    QCOMPARE(ini.ReadString("MRUFileList", "4", ""), files[1]);
    // A file that is gone is dropped at the next start; the next exit rewrites the keys.
    fs::remove(files[4]);
    {
      Program program;
      QVERIFY(program.Start({}));
      QCOMPARE(program.Main()->Recent().Entries(), std::vector<std::string>({files[2], files[3], files[1]}));
      QVERIFY(program.Main()->close());
    }
    // At exit the three entries take keys 1 to 3, and key 4 is removed.
    QCOMPARE(ini.ReadString("MRUFileList", "3", ""), files[1]);
    QVERIFY(!ini.HasKey("MRUFileList", "4"));
  }

  void arrangementCommandsTileAndListTheWindows() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    program.Show();
    main->OpenFile(dir.File("a.swf"));
    main->OpenFile(dir.File("b.swf"));
    QList<QMdiSubWindow*> subs = main->MdiArea()->subWindowList();
    QRect area = main->MdiArea()->viewport()->rect();
    // Tile vertically puts the windows side by side, each half the area wide; an area 1000 wide
    // gives two windows 500 wide, the second at x 500.
    main->TileVertically();
    QCOMPARE(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    QCOMPARE(subs[1]->x(), area.width() / 2);
    // Tile horizontally stacks them, the second starting halfway down.
    main->TileHorizontally();
    QCOMPARE(subs[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
    // Emitting aboutToShow makes the Window menu rebuild its list of document windows.
    emit main->WindowMenu()->aboutToShow();
    QStringList list;
    for (QAction* a : main->WindowMenu()->actions())
      if (a->text().startsWith("&1") || a->text().startsWith("&2")) list << a->text();
    // Each entry is "&n " and the window's file path, in opening order.
    QCOMPARE(list, QStringList({"&1 " + QString::fromStdString(dir.File("a.swf")),
                                "&2 " + QString::fromStdString(dir.File("b.swf"))}));
    // Minimize All minimises every document window.
    main->MinimizeAll();
    QVERIFY(subs[0]->isMinimized() && subs[1]->isMinimized());
    main->ActionCloseAllExecute();
  }

  // Over a maximized document window the next one opens maximized, and the
  // first is maximized again when it is brought forward.
  void windowOpenedOverAMaximizedOneIsMaximizedToo() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    QMdiArea* mdi = s.main->MdiArea();
    QVERIFY(s.OpenBytes("a.swf", qtest::SmallMovie(true)));
    QMdiSubWindow* first = mdi->currentSubWindow();
    first->showMaximized();
    QVERIFY(s.OpenBytes("b.swf", qtest::SmallMovie(false)));
    QMdiSubWindow* second = mdi->currentSubWindow();
    QCOMPARE_NE(second, first);
    QVERIFY(second->isMaximized());
    // Bringing the first window forward leaves it maximised.
    mdi->setActiveSubWindow(first);
    QVERIFY(first->isMaximized());
    // Restored, the next window opens restored as well.
    first->showNormal();
    QVERIFY(s.OpenBytes("c.swf", qtest::SmallMovie(false)));
    QVERIFY(!mdi->currentSubWindow()->isMaximized());
    s.main->ActionCloseAllExecute();
  }

  // A file that is no movie opens no window and leaves the maximized ones
  // maximized.
  void failedOpenKeepsTheWindowsMaximized() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    QMdiArea* mdi = s.main->MdiArea();
    QVERIFY(s.OpenBytes("a.swf", qtest::SmallMovie(true)));
    QVERIFY(s.OpenBytes("b.swf", qtest::SmallMovie(false)));
    QMdiSubWindow* active = mdi->currentSubWindow();
    active->showMaximized();
    const QList<QMdiSubWindow*> before = mdi->subWindowList();
    // A hundred bytes of 'x' are no movie.
    qtest::WriteBytes(s.dir.File("notes.txt"), test::Bytes(100, 'x'));
    {
      // An error must come up as a modal while the file is opened.
      qtest::NoModal answers;
      s.main->OpenFile(s.dir.File("notes.txt"));
      QVERIFY(answers.Seen());
    }
    // No window is added, and the maximised one stays active and maximised.
    QCOMPARE(mdi->subWindowList(), before);
    QCOMPARE(mdi->currentSubWindow(), active);
    QVERIFY(active->isMaximized());
    // Activates whichever of the two windows was not active; it must come up maximised too.
    mdi->setActiveSubWindow(before.front() == active ? before.back() : before.front());
    QVERIFY(mdi->currentSubWindow()->isMaximized());
    s.main->ActionCloseAllExecute();
  }

  // A document window opens clear of the preview, which stays above the
  // main window, where the room allows.
  void newWindowsOpenBesideThePreview() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    // A large main window leaves room beside the preview.
    s.main->resize(1200, 900);
    QMdiArea* mdi = s.main->MdiArea();
    s.main->ActionPreviewExecute();
    QVERIFY(PreviewForm);
    // The preview is put over the document area's top left corner, 20 pixels in, at 300 by 250.
    PreviewForm->setGeometry(QRect(mdi->viewport()->mapToGlobal(QPoint(20, 20)), QSize(300, 250)));
    // Each of three new windows must keep clear of the preview and stay inside the document area.
    for (const char* name : {"a.swf", "b.swf", "c.swf"}) {
      QVERIFY(s.OpenBytes(name, qtest::SmallMovie(true)));
      QMdiSubWindow* sub = mdi->currentSubWindow();
      const QRect frame(sub->mapToGlobal(QPoint(0, 0)), sub->size());
      QVERIFY2(!frame.intersects(PreviewForm->frameGeometry()), name);
      QVERIFY(mdi->viewport()->rect().contains(sub->geometry()));
    }
    // Closes the preview and frees the documents for cleanup.
    s.main->ActionPreviewExecute();
    s.main->ActionCloseAllExecute();
  }

  // Every item of the main window's menus has an access key of its own, and
  // the preview's item shows its check mark, not an icon.
  void menuItemsHaveTheirOwnAccessKeys() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    QVERIFY(s.OpenBytes("a.swf", qtest::SmallMovie(true)));
    // Checks the File, Window and Help menus, each on its own.
    for (QMenu* menu : {s.main->FileMenu(), s.main->WindowMenu(), s.main->HelpMenu()}) {
      QMap<QChar, QString> keys;
      for (QAction* a : menu->actions()) {
        const QString text = a->text();
        // The access key is the character after the first '&'.
        const int at = text.indexOf('&');
        // Separators, captions without '&' and captions ending in '&' are skipped.
        if (a->isSeparator() || at < 0 || at + 1 >= text.size()) continue;
        // Keys are compared in lower case, so 'O' and 'o' clash.
        const QChar key = text[at + 1].toLower();
        QVERIFY2(!keys.contains(key), qPrintable(menu->title() + ": " + keys.value(key) + " and " + text));
        keys.insert(key, text);
      }
    }
    QAction* preview = nullptr;
    for (QAction* a : s.main->WindowMenu()->actions())
      if (a->text() == "&Preview Window") preview = a;
    // The preview's item is checkable and shows no icon in the menu.
    QVERIFY(preview && preview->isCheckable());
    QVERIFY(!preview->isIconVisibleInMenu());
    s.main->ActionCloseAllExecute();
  }

  // Save As, Save Swf Data as Text, Save Actionscript and the batches start
  // in the movie's folder; the saves propose the movie's name.
  void saveCommandsStartInTheMoviesFolder() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    // A subfolder that the saves must start in.
    const QString folder = QString::fromStdString(s.dir.File("movies"));
    QVERIFY(QDir().mkpath(folder));
    qtest::WriteBytes(s.dir.File("movies/clip.swf"), qtest::SmallMovie(true));
    auto* w = dynamic_cast<TSwfForm*>(s.Open(s.dir.File("movies/clip.swf")));
    QVERIFY(w);
    QString dir, proposed;
    // Sets up the next file dialog to give its folder and first proposed file, then be rejected.
    auto catchDialog = [&] {
      dir.clear();
      proposed.clear();
      qtest::OnNextModalOf<QFileDialog>([&](QFileDialog* d) {
        dir = d->directory().absolutePath();
        proposed = d->selectedFiles().value(0);
        d->reject();
      });
    };
    catchDialog();
    // Save As proposes the movie's own name.
    s.main->ActionSaveExecute();
    QCOMPARE(dir, folder);
    QCOMPARE(QFileInfo(proposed).fileName(), QString("clip.swf"));
    catchDialog();
    // Saving the data as text proposes the name with .txt.
    s.main->ActionSaveTextExecute();
    QCOMPARE(dir, folder);
    QCOMPARE(QFileInfo(proposed).fileName(), QString("clip.txt"));
    // Save Actionscript: the movie's name as a script, as text for p-code.
    w->View().ScriptObject = w->Movie()->MovieObj->FrameAt(1);
    // The first round proposes .as; the Pcode action then switches to p-code, and the next round
    // proposes .txt.
    for (const char* name : {"clip.as", "clip.txt"}) {
      catchDialog();
      w->Commands().ActionSaveTextExecute();
      QCOMPARE(dir, folder);
      QCOMPARE(QFileInfo(proposed).fileName(), QString(name));
      w->Actions().Pcode->trigger();
    }
    QString batch;
    // Only an extraction form gives a path; any other dialog is just rejected.
    qtest::OnNextModalOf<QDialog>([&](QDialog* d) {
      if (auto* form = dynamic_cast<ExtractFormBase*>(d)) batch = form->PathEdit()->text();
      d->reject();
    });
    s.main->ActionSaveSymbolsExecute();
    // Compared as absolute paths, so a trailing slash or relative form does not matter.
    QCOMPARE(QDir(batch).absolutePath(), folder);
    s.main->ActionCloseAllExecute();
  }

  // While the program runs, sizes show the user's decimal separator.
  void sizesUseTheUsersDecimalSeparator() {
    // The default locale before the test, put back afterwards.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
      qtest::TempAppDir dir;
      Program program;
      // 102912 bytes is 102912 / 1024 = 100.5 KB, shown with two decimals and the German comma
      // while the Program exists.
      QCOMPARE(SizeToText(102912), std::string("100,50 KB"));
    }
    QLocale::setDefault(saved);
    // Once the Program is gone and the default locale is back, the size is shown with a point.
    QCOMPARE(SizeToText(102912), std::string("100.50 KB"));
  }

  void builtMovieOfAnEqualSelectionBringsItsWindowForward() {
    qtest::TempAppDir dir;
    Program program;
    TMainForm* main = qtest::StartQuiet(program);
    QVERIFY(main);
    auto selection = MakeObj<ExtractionSelection>(nullptr);
    selection->Name = "a.swf";
    // From frame 3 to frame 3 gives the caption "a.swf Frame 3".
    selection->FromFrame = selection->ToFrame = 3;
    // Opens an empty movie built for the selection in its own document window.
    main->OpenFlashInWindow(NewObj<Flash>(nullptr), *selection);
    main->OpenFile(dir.File("other.swf"));
    QCOMPARE(main->SwfWindows().size(), size_t(2));
    SwfWindow* first = main->SwfWindows()[0];
    QCOMPARE(first->windowTitle(), QString("a.swf Frame 3"));
    // An equal selection opens no second window: the one already open is made active.
    main->OpenFlashInWindow(NewObj<Flash>(nullptr), *selection);
    QCOMPARE(main->SwfWindows().size(), size_t(2));
    QCOMPARE(main->ActiveSwfWindow(), first);
    QCOMPARE(main->FindSwfWindowFor(*selection), first);
    main->ActionCloseAllExecute();
  }

 private:
  // Object count taken in init and compared in cleanup.
  qtest::ObjectCount count_;
};

// Runs every private slot of the class as a test, with init and cleanup around each one.
QUINTRA_QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
