// The dialogs: error log, preferences, About, the chooser among embedded
// movies, Movie Information and Modify Movie.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "platform/cursor.h"
#include "platform/modal.h"
#include "platform/qt_hooks.h"
#include "platform/settings.h"
#include "runtime/hooks.h"
#include "support/qt_test_support.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/movie/dict.h"
#include "swf/movie/embedded.h"
#include "swf/movie/frame.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/about_form.h"
#include "ui/dialogs/anim_logo.h"
#include "ui/dialogs/error_form.h"
#include "ui/dialogs/movie_forms.h"
#include "ui/dialogs/pref_form.h"
#include "ui/dialogs/selswf_form.h"
#include "ui/preview/player_fixture.h"
#include "ui/preview/player_widget.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;

namespace {

// Opens the Modify Movie dialog of `info`, lets `act` work on it, and
// returns whether the movie was modified.
bool ModifyWith(MovieInfoForm& info, std::function<void(ModifyMovieForm*)> act) {
  // The handler is registered before Modify() opens its dialog modally, so it runs on that dialog;
  // registered afterwards, Modify() would wait for a user. The result is what Modify() returns:
  // true only when the dialog wrote its values to the movie.
  qtest::OnNextModalOf<ModifyMovieForm>(act);
  return info.Modify();
}

// Types into an edit of the dialog as a user does.
void Type(QLineEdit* edit, const QString& text) {
  // Selecting all and deleting first makes the keystrokes replace the field's text instead of
  // adding to it, so the edit's change handlers see exactly what a user would after retyping the
  // field.
  edit->selectAll();
  edit->del();
  QTest::keyClicks(edit, text);
}

// Clicks OK expecting a refusal: returns the message shown.
QString OkRefused(ModifyMovieForm* form) {
  QString message;
  // The message box is opened by the OK click, so its handler must be in place before the click;
  // accepting it lets the click return while the refused form stays open for the next attempt.
  qtest::OnNextModalOf<QMessageBox>([&message](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  form->OkButton()->click();
  return message;
}

}  // namespace

// Each slot runs between init() and cleanup(), which check that the test leaves no objects, no
// modal dialog and no changed options behind.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // FreshStart() records the live object count; cleanup() compares against it, so anything a test
  // creates must be gone by its end.
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() {
    QVERIFY(count_.Same());
    QCOMPARE(ModalCount, 0);
    // Tests change global options such as SupressErrorLog and LayerOrder, so they are reset here
    // before the next test runs.
    SetDefaultOptions();
    ClearErrorLog();
  }

  void errorLogCountsItsEntriesAndListsAtMostAThousand() {
    ErrorLogForm form;
    ErrorForm = &form;
    struct Case {
      int entries;
      const char* count;
      int rows;
    };
    // Worked case: 1500 entries give the label "1500 errors" but only 1000 rows, the last numbered
    // 1000 and reading "Entry 1000. [Warning]".
    for (Case c : {Case{1, "1 error", 1}, Case{2, "2 errors", 2}, Case{1500, "1500 errors", 1000}}) {
      for (int i = 0; i < c.entries; ++i) ErrorLog.push_back("Entry " + std::to_string(i + 1) + ". [Warning]");
      QString count, lastNo, lastText;
      int rows = -1, modal = 0;
      // Everything is read while the dialog is up, because after ShowErrorLog() returns the log is
      // empty and the list cleared, as the last two checks of each case show.
      qtest::OnNextModalOf<ErrorLogForm>([&](ErrorLogForm* f) {
        count = f->CountLabel()->text();
        rows = f->List()->topLevelItemCount();
        QTreeWidgetItem* last = f->List()->topLevelItem(rows - 1);
        lastNo = last->text(0);
        lastText = last->text(1);
        // ModalCount of 1 inside the handler shows the log is shown modally, and only once per
        // call.
        modal = ModalCount;
        QTest::keyClick(f, Qt::Key_Escape);
      });
      ShowErrorLog();
      QCOMPARE(count, QString(c.count));
      QCOMPARE(rows, c.rows);
      QCOMPARE(lastNo, QString::number(c.rows));
      QCOMPARE(lastText, QString("Entry %1. [Warning]").arg(c.rows));
      QCOMPARE(modal, 1);
      QCOMPARE(ErrorCount(), 0);
      QCOMPARE(form.List()->topLevelItemCount(), 0);
    }
    ErrorForm = nullptr;
  }

  void errorLogKeepsTheCursorAndHonoursSuppression() {
    ErrorLogForm form;
    ErrorForm = &form;
    // Cursor changes go through the installed hooks; the previous hooks are kept so they can be
    // put back at the end.
    QtHooks hooks;
    UserHooks* old = SetHooks(&hooks);
    // An empty log shows nothing and changes nothing.
    SetAppCursor(Cursor::Hourglass);
    {
      // NoModal notices any modal dialog; the short wait gives a dialog posted for later the
      // chance to appear before the check.
      qtest::NoModal none;
      ShowErrorLog();
      QTest::qWait(50);
      QVERIFY(!none.Seen());
    }
    QCOMPARE(AppCursor(), Cursor::Hourglass);
    SetAppCursor(Cursor::Arrow);
    // Shown inside a busy operation: the arrow while up, the hourglass after.
    StartBusy("Loading SWF");
    ErrorLog.push_back("x. [Warning]");
    Cursor during = Cursor::Hourglass;
    qtest::OnNextModalOf<ErrorLogForm>([&during](ErrorLogForm* f) {
      during = AppCursor();
      f->CloseButton()->click();
    });
    ShowErrorLog();
    QCOMPARE(during, Cursor::Arrow);
    QCOMPARE(AppCursor(), Cursor::Hourglass);
    EndBusy();
    QCOMPARE(AppCursor(), Cursor::Arrow);
    // Suppressed: dropped unseen.
    SupressErrorLog = true;
    ErrorLog.push_back("y. [Warning]");
    {
      qtest::NoModal none;
      ShowErrorLog();
      QTest::qWait(50);
      QVERIFY(!none.Seen());
    }
    QCOMPARE(ErrorCount(), 0);
    // The hooks object lives on this stack frame, so it must not stay installed; if SetHooks had
    // returned it, nullptr is installed instead.
    SetHooks(old == &hooks ? nullptr : old);
    ErrorForm = nullptr;
  }

  // With the log on, the escaped error becomes one log row, reformatted with a space after the
  // colon and a "[Critical Error]" suffix; with the log suppressed, a plain message box shows the
  // raw text. Either way the log is left empty.
  void escapedErrorIsShownOnceEvenWithTheLogSuppressed() {
    ErrorLogForm form;
    ErrorForm = &form;
    QString row;
    qtest::OnNextModalOf<ErrorLogForm>([&row](ErrorLogForm* f) {
      row = f->List()->topLevelItem(0)->text(1);
      f->accept();
    });
    ShowEscapedError("Dict.GetChr:broken");
    QCOMPARE(row, QString("Dict.GetChr: broken. [Critical Error]"));
    SupressErrorLog = true;
    QString text;
    qtest::OnNextModalOf<QMessageBox>([&text](QMessageBox* box) {
      text = box->text();
      box->accept();
    });
    ShowEscapedError("Dict.GetChr:broken");
    QCOMPARE(text, QString("Dict.GetChr:broken"));
    QCOMPARE(ErrorCount(), 0);
    ErrorForm = nullptr;
  }

  void preferencesShowTheValuesAndOkWritesThem() {
    // The temporary application folder and quiet settings keep this test's settings file apart
    // from others.
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    // Without a document window only the first tab shows.
    qtest::OnNextModalOf<PrefForm>([](PrefForm* f) {
      QVERIFY(f->Tabs()->isTabVisible(0));
      QVERIFY(!f->Tabs()->isTabVisible(1));
      QCOMPARE(f->Tabs()->currentIndex(), 0);
      QVERIFY(f->Box(PrefBox::SafeASImport)->isChecked());
      QVERIFY(!f->Box(PrefBox::ConfirmOnExit)->isChecked());  // from the settings file
      QVERIFY(f->Box(PrefBox::MXColors)->isChecked());
      // Interlocks apply at once.
      QVERIFY(f->Box(PrefBox::ConfirmMultiInstance)->isEnabled());
      // Interlocks react to the click itself, before OK: checking DontAllowMultiInstance disables
      // ConfirmMultiInstance, and clicking SaveCompressed (checked at first) unchecks it and
      // disables MaxCompress.
      f->Box(PrefBox::DontAllowMultiInstance)->click();
      QVERIFY(!f->Box(PrefBox::ConfirmMultiInstance)->isEnabled());
      QVERIFY(f->Box(PrefBox::MaxCompress)->isEnabled());
      f->Box(PrefBox::SaveCompressed)->click();
      QVERIFY(!f->Box(PrefBox::MaxCompress)->isEnabled());
      f->Box(PrefBox::ReverseLayerOrder)->click();
      f->Box(PrefBox::SupressErrorLog)->click();
      // This box is on the hidden tab, so it is set directly rather than clicked; OK still writes
      // it.
      f->Box(PrefBox::DEBUGACT1)->setChecked(true);  // on the hidden tab
      f->OkButton()->click();
    });
    main->ActionPrefExecute();
    // Checking ReverseLayerOrder shows up as LayerOrder -1.
    QCOMPARE(LayerOrder, -1);
    QCOMPARE(SupressErrorLog, true);
    QCOMPARE(SaveCompressed, false);
    QCOMPARE(DEBUGACT1, true);
    QCOMPARE(main->Confirm.DontAllowMultiInstance, true);
    // Each default passed to ReadBool is the opposite of the expected value, so a missing key
    // fails the check.
    IniFile ini = SettingsFile();
    QCOMPARE(ini.ReadBool("Preferences", "LayerSortingReversed", false), true);
    QCOMPARE(ini.ReadBool("Preferences", "SupressErrorLog", false), true);
    QCOMPARE(ini.ReadBool("Preferences", "SaveCompressed", true), false);
    QCOMPARE(ini.ReadBool("Preferences", "DontAllowMultiInstance", false), true);
    QVERIFY(!ini.HasKey("Main", "Top"));  // the window's place is not written here

    // Cancel changes nothing; the boxes show what OK wrote.
    qtest::OnNextModalOf<PrefForm>([](PrefForm* f) {
      QVERIFY(f->Box(PrefBox::ReverseLayerOrder)->isChecked());
      QVERIFY(f->Box(PrefBox::DEBUGACT1)->isChecked());
      f->Box(PrefBox::SafeASImport)->click();
      f->CancelButton()->click();
    });
    main->ActionPrefExecute();
    QCOMPARE(SafeASImport, true);
  }

  void preferencesWithADocumentWindowOpenOnItsTab() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    qtest::FakeSwfWindow* fake = nullptr;
    // The factory hands out a fake document window and keeps its pointer, so OpenFile needs no
    // real movie and the refreshes can be inspected afterwards.
    main->SetSwfWindowFactory([&fake] { return fake = new qtest::FakeSwfWindow; });
    main->OpenFile(dir.File("a.swf"));
    qtest::OnNextModalOf<PrefForm>([](PrefForm* f) {
      QVERIFY(f->Tabs()->isTabVisible(1));
      QCOMPARE(f->Tabs()->currentIndex(), 1);
      QCOMPARE(f->Tabs()->tabText(1), QString("&Swf Window"));
      f->Box(PrefBox::EnableOtherComments)->click();
      f->OkButton()->click();
    });
    main->ActionPrefExecute();
    QCOMPARE(EnableOtherComments, false);
    // The preference change triggers exactly one refresh of the open window, recorded with the
    // value 0.
    QCOMPARE(fake->Refreshes, std::vector<int>({0}));
    main->ActionCloseAllExecute();
  }

  void aboutBoxHasItsLinksAndOk() {
    AboutForm about;
    QCOMPARE(about.windowTitle(), QString("About"));
    QCOMPARE(about.MailLink()->toolTip(), QString("Send e-mail to us"));
    QCOMPARE(about.WebLink()->toolTip(), QString("Visit our web site"));
    QVERIFY(about.OkButton()->isDefault());
  }

  // The logo plays in its own white form at 8, 32 through the program's
  // player: a small tile at first, the whole letter when it stops by itself
  // on its last frame.
  void aboutBoxPlaysTheLogo() {
    // The form must be exposed before the player's output can be grabbed for the pixel checks.
    AboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    TAnimLogo* logo = about.Logo();
    QVERIFY(logo && logo->isVisible() && !logo->isWindow());
    QCOMPARE(logo->pos(), QPoint(8, 32));
    QCOMPARE(logo->size(), QSize(64, 64));
    QCOMPARE(logo->palette().color(QPalette::Window), QColor(Qt::white));
    PlayerWidget* player = logo->Player();
    QCOMPARE(player->BGColor(), QColor(Qt::white));
    QVERIFY(player->TotalFrames() > 10);
    // The two links together must lie clear of the logo's area.
    const QRect text = about.MailLink()->geometry().united(about.WebLink()->geometry());
    QVERIFY(!text.intersects(logo->geometry()));

    struct Point {
      int X, Y;  // pixels of the logo
      const char* First;
      const char* Last;
    };
    // Outside the rounded tile; the tile's lower left; the ring's hole; the
    // ring; the tile beyond the ring; the tail beyond the ring.
    const Point points[] = {{1, 1, "FFFFFF", "FFFFFF"},  {8, 56, "FFFFFF", "C82828"},
                            {30, 30, "C82828", "C82828"}, {46, 30, "FFFFFF", "FFFFFF"},
                            {53, 30, "FFFFFF", "C82828"}, {47, 50, "FFFFFF", "FFFFFF"}};
    QStringList first, last;
    for (const Point& p : points) {
      first << p.First;
      last << p.Last;
    }
    // Grabs what the player currently shows and reads every point in order, so one comparison
    // checks them all.
    auto seen = [player, &points] {
      const QImage image = player->grab().toImage();
      QStringList out;
      for (const Point& p : points) out << QString::fromStdString(test::PixelText(image, p.X, p.Y));
      return out;
    };
    player->GotoFrame(0);
    QCOMPARE(seen(), first);
    player->Play();
    // Waits up to five seconds for the player to stop by itself; it must then rest on its last
    // frame.
    QTRY_VERIFY_WITH_TIMEOUT(!player->IsPlaying(), 5000);
    QCOMPARE(player->FrameNum(), player->TotalFrames() - 1);
    QCOMPARE(seen(), last);
    QVERIFY(ErrorLog.empty());
  }

  void chooserPicksTheSecondOfTwoEmbeddedMovies() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    test::Bytes first = qtest::SmallMovie(true, 6);
    test::Bytes second = test::MovieFileWriter(2, 5).Show().Show().End().Get();
    // Worked layout: 100 'x' bytes, the first movie at offset 100, 37 'y' bytes, then the second
    // at 100 + first.size() + 37, then 5 zero bytes the chooser must not list.
    test::Bytes container = test::Cat({test::Bytes(100, 'x'), first, test::Bytes(37, 'y'), second, test::Bytes(5, 0)});
    std::string file = dir.File("projector.exe");
    qtest::WriteBytes(file, container);

    Program program;
    QVERIFY(program.Start({}));
    TMainForm* main = program.Main();
    bool previewWasEnabled = false;
    QStringList rows;
    QString field;
    qtest::OnNextModalOf<SelSwfForm>([&](SelSwfForm* f) {
      field = f->FileField()->text();
      for (int i = 0; i < f->List()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = f->List()->topLevelItem(i);
        rows << QString("%1 %2 %3 %4").arg(it->text(0), it->text(1), it->text(2), it->text(3));
      }
      // Open and Preview start enabled; clearing the selection disables both, and reselecting row
      // 1 lets Open take the second movie.
      previewWasEnabled = f->OpenButton()->isEnabled() && f->PreviewButton()->isEnabled();
      f->List()->setCurrentItem(f->List()->topLevelItem(1));
      QVERIFY(f->OpenButton()->isEnabled());
      f->List()->clearSelection();
      QVERIFY(!f->OpenButton()->isEnabled() && !f->PreviewButton()->isEnabled());
      f->List()->topLevelItem(1)->setSelected(true);
      f->OpenButton()->click();
    });
    main->OpenFile(file);
    QCOMPARE(field, QString::fromStdString(file));
    QVERIFY(previewWasEnabled);
    QCOMPARE(rows, QStringList({QString("1 6 %1 100").arg(first.size()),
                                QString("2 5 %1 %2").arg(second.size()).arg(100 + first.size() + 37)}));
    auto* window = main->ActiveSwfWindow();
    QVERIFY(window && window->Movie());
    // Version 5 and two frames are those of the second movie (MovieFileWriter(2, 5) with two
    // ShowFrame records), so the opened movie is the chosen one.
    QCOMPARE(int(window->Movie()->DictObj->Header->Version), 5);
    QCOMPARE(window->Movie()->MovieObj->Count, 2);
    // The extracted file holds exactly the second movie's bytes, and no candidate file for either
    // movie is left behind.
    QCOMPARE(test::ReadFileBytes(ExtractedSwfPath()), second);
    QVERIFY(!fs::exists(SwfCandidatePath(0)) && !fs::exists(SwfCandidatePath(1)));
    // The caption names the file the movie came from and which one it is.
    QCOMPARE(window->windowTitle(), QString::fromStdString(file) + " (movie 2 of 2)");
    // Taking the first from the same file while the window is open: a file
    // of its own, no question about the other's.
    qtest::OnNextModalOf<SelSwfForm>([](SelSwfForm* f) {
      f->List()->topLevelItem(0)->setSelected(true);
      f->OpenButton()->click();
    });
    main->OpenFile(file);
    QCOMPARE(main->SwfWindows().size(), size_t(2));
    QCOMPARE(main->ActiveSwfWindow()->windowTitle(), QString::fromStdString(file) + " (movie 1 of 2)");
    QCOMPARE(test::ReadFileBytes(ExtractedSwfPath()), second);
    // The second opening writes to its own path, index 2, leaving the open window's extracted file
    // unchanged.
    QCOMPARE(test::ReadFileBytes(ExtractedSwfPath(2)), first);
    main->ActionCloseAllExecute();

    // Cancel opens nothing.
    fs::remove(ExtractedSwfPath());
    qtest::OnNextModalOf<SelSwfForm>([](SelSwfForm* f) { f->CancelButton()->click(); });
    main->OpenFile(file);
    QCOMPARE(main->SwfWindows().size(), size_t(0));
    QVERIFY(!fs::exists(ExtractedSwfPath()));
  }

  void movieInformationShowsTheFacts() {
    auto flash = test::LoadBytes(qtest::SmallMovie(true));
    // The compression facts are set by hand, so the details show without loading a compressed
    // file.
    flash->WasCompressed = 1;
    flash->CompressedSize = 120;
    flash->UncompressedSize = 300;
    flash->ZlibFlags = 0xDA;
    MovieInfoForm info;
    info.ShowMovie(flash.get(), "/movies/intro.swf", "Special View");
    // The memo lists folder, file name and view text; a bare file name such as "b.swf" gives "."
    // as its folder.
    QCOMPARE(info.Memo()->toPlainText(), QString("/movies\nintro.swf\nSpecial View"));
    struct Row {
      const char* caption;
      const char* text;
    };
    // Center is the midpoint of the rectangle: (0 + 550) / 2 = 275 and (0 + 400) / 2 = 200.
    const Row rows[] = {{"Swf Version", ": 6"},       {"Width", ": 550"},           {"Height", ": 400"},
                        {"Bounding rectangle", "(0,0) (550,400)"},                    {"Center", "(275,200)"},
                        {"Frame rate", ": 12"},        {"Frame count", ": 1"},       {"Background color", "#336699"},
                        {"Compressed", ": Yes"}};
    for (const Row& r : rows) QCOMPARE(info.Value(r.caption)->text(), QString(r.text));
    QVERIFY(!info.DetailsLink()->isHidden());
    QCOMPARE(info.CompressionDetails(), std::string("Compressed size on disk: 120 bytes\nUncompressed size: 300 bytes\n"
                                                    "Compression algorithm: Best"));
    auto plain = test::LoadBytes(qtest::SmallMovie(false));
    info.ShowMovie(plain.get(), "b.swf", "");
    // A movie without a background tag shows "undefined", is not compressed and has no details
    // link.
    QCOMPARE(info.Value("Background color")->text(), QString("undefined"));
    QCOMPARE(info.Value("Compressed")->text(), QString(": No"));
    QVERIFY(info.DetailsLink()->isHidden());
    QCOMPARE(info.Memo()->toPlainText(), QString(".\nb.swf\n"));
  }

  void modifyMovieWritesTheHeaderAndTheBackground() {
    auto flash = test::LoadBytes(qtest::SmallMovie(true));
    MovieInfoForm info;
    info.ShowMovie(flash.get(), "a.swf", "");
    bool modified = ModifyWith(info, [](ModifyMovieForm* f) {
      QCOMPARE(f->Edit(1)->text(), QString("0"));
      QCOMPARE(f->Edit(3)->text(), QString("550"));
      QCOMPARE(f->Edit(5)->text(), QString("12"));
      QCOMPARE(f->Edit(6)->text(), QString("336699"));
      QVERIFY(f->ColorGroup()->isEnabled());
      // The window need not be active (tests run side by side): ask where its focus goes.
      QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->CancelButton()));
      // A comma is taken as the decimal point: X1 becomes 12.5, so width is 550 - 12.5 = 537.5 and
      // the centre's x is (12.5 + 550) / 2 = 281.25. Unparsable text blanks the labels that depend
      // on it.
      Type(f->Edit(1), "12,5");
      QCOMPARE(f->WidthLabel()->text(), QString("537.5"));
      QCOMPARE(f->CenterLabel()->text(), QString("(281.25,200)"));
      Type(f->Edit(2), "abc");
      QCOMPARE(f->HeightLabel()->text(), QString());
      QCOMPARE(f->CenterLabel()->text(), QString());
      Type(f->Edit(2), "-10");
      Type(f->Edit(5), "253");
      Type(f->Edit(6), "ff 00 80");
      f->OkButton()->click();
    });
    QVERIFY(modified);
    QCOMPARE(MovieInfoModified, uint8_t(1));
    const SwfRect& r = *flash->DictObj->Header->FrameSize;
    // Pixels are stored as twips, twenty per pixel: 12.5 * 20 = 250, -10 * 20 = -200, 550 * 20 =
    // 11000. The frame rate is stored times 256, so 253 becomes 64768.
    QCOMPARE(r.Xmin, 250);
    QCOMPARE(r.Ymin, -200);
    QCOMPARE(r.Xmax, 11000);
    QCOMPARE(int(flash->DictObj->Header->FrameRate), 253 * 256);
    // The colour "ff 00 80" is accepted with spaces and case-insensitive hex, and the shown text
    // is upper case.
    auto* bkg = dynamic_cast<SetBkgColorTag*>(flash->DictObj->FindSpeTag(TagCode::SetBackgroundColor));
    QVERIFY(bkg);
    QCOMPARE(int(bkg->Color->R), 0xFF);
    QCOMPARE(int(bkg->Color->B), 0x80);
    QCOMPARE(info.Value("Background color")->text(), QString("#FF0080"));
    QCOMPARE(info.Value("Bounding rectangle")->text(), QString("(12.5,-10) (550,400)"));
    // Reset puts back the values the movie was loaded with.
    ModifyWith(info, [](ModifyMovieForm* f) {
      f->ResetRectButton()->click();
      f->ResetRateButton()->click();
      f->ResetColorButton()->click();
      QCOMPARE(f->Edit(1)->text(), QString("0"));
      QCOMPARE(f->Edit(5)->text(), QString("12"));
      QCOMPARE(f->Edit(6)->text(), QString("336699"));
      f->CancelButton()->click();
    });
  }

  void modifyMovieRefusesBadFieldsAndAnUnchangedOkCancels() {
    auto flash = test::LoadBytes(qtest::SmallMovie(false));
    MovieInfoForm info;
    info.ShowMovie(flash.get(), "a.swf", "");
    // Nothing changed: closes as cancelled, nothing written.
    QVERIFY(!ModifyWith(info, [](ModifyMovieForm* f) {
      QVERIFY(!f->ColorGroup()->isEnabled());
      QCOMPARE(f->Edit(6)->text(), QString());
      f->OkButton()->click();
    }));
    QCOMPARE(MovieInfoModified, uint8_t(0));
    QCOMPARE(flash->DictObj->FindSpeTag(TagCode::SetBackgroundColor), nullptr);

    QStringList messages;
    bool stayed = true;
    // Fields are checked in order and the first bad one is reported: X1 = 6000 is refused before
    // the rate is read. Rates 254 and 0 are refused and 253 accepted; after each refusal the form
    // stays open.
    QVERIFY(ModifyWith(info, [&messages, &stayed](ModifyMovieForm* f) {
      Type(f->Edit(1), "6000");
      Type(f->Edit(5), "abc");
      messages << OkRefused(f);  // X1 first; the rate is not looked at
      stayed = stayed && f->isVisible();
      Type(f->Edit(1), "10");
      Type(f->Edit(5), "254");
      messages << OkRefused(f);
      stayed = stayed && f->isVisible();
      Type(f->Edit(5), "0");
      messages << OkRefused(f);
      Type(f->Edit(5), "253");
      f->OkButton()->click();
    }));
    QVERIFY(stayed);
    QCOMPARE(messages, QStringList({"Please enter a valid number for X1", "Please enter a valid number for Frame Rate",
                                    "Please enter a valid number for Frame Rate"}));
    // X1 of 10 pixels is 200 twips; the rate 253 is 253 * 256 = 64768.
    QCOMPARE(flash->DictObj->Header->FrameSize->Xmin, 200);
    QCOMPARE(int(flash->DictObj->Header->FrameRate), 64768);
    // OK adds no background tag while the colour group is disabled.
    QCOMPARE(flash->DictObj->FindSpeTag(TagCode::SetBackgroundColor), nullptr);
  }

  void modifyMovieRefusesABadColour() {
    auto flash = test::LoadBytes(qtest::SmallMovie(true));
    MovieInfoForm info;
    info.ShowMovie(flash.get(), "a.swf", "");
    QString message;
    QVERIFY(!ModifyWith(info, [&message](ModifyMovieForm* f) {
      // "12345g" has six characters but one is not a hex digit, so the colour is refused; Cancel
      // then leaves the movie unmodified.
      Type(f->Edit(6), "12345g");
      message = OkRefused(f);
      f->CancelButton()->click();
    }));
    QCOMPARE(message, QString("Please enter a valid RGB code for color"));
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
