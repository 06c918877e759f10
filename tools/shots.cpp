// quintra-shots: starts the program offscreen, opens a movie, opens each
// window and dialog in turn and saves a picture of each into a folder, named
// after the window ("main-window.png", "error-log.png", ...; the compression
// details only for a compressed movie), and the document window once per
// sheet the movie fills, with a row of that sheet selected
// ("sheet-timeline.png", "sheet-frames.png", ...).
//
//   quintra-shots FILE OUTDIR
//
// The settings and temporary files go to a fresh temporary folder, so the
// pictures show the program as it first comes up. Prints one line per
// picture written. Exit: 0 all written, 1 a window did not appear, a
// picture could not be saved or memory ran out, 64 bad usage.
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/confirm.h"
#include "platform/error_guard.h"
#include "platform/folder_browse.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/document/swf_window.h"
#include "ui/document/deferred_update.h"
#include "document/sheet_rows.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/views/sheet_model.h"
#include "ui/views/timeline_pane.h"
#include "ui/dialogs/about_form.h"
#include "ui/dialogs/anim_logo.h"
#include "ui/preview/player_widget.h"
#include "ui/dialogs/error_form.h"
#include "ui/dialogs/movie_forms.h"
#include "ui/dialogs/pref_form.h"
#include "ui/dialogs/selswf_form.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/views/hex_view.h"
#include "document/timeline_model.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

using namespace quintra;

namespace {

QString outDir;
int failures = 0;

void Save(QWidget* w, const char* name) {
  QApplication::processEvents();
  QString path = outDir + "/" + name + ".png";
  if (!w || !w->grab().save(path)) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    ++failures;
    return;
  }
  std::printf("%s\n", qPrintable(path));
}

// Runs `act` on the next modal window to appear, once it has been painted.
void OnModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr, int tries = 200) {
  QTimer::singleShot(20, [act, notThis, tries] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w != notThis && w->isVisible()) {
      act(w);
    } else if (tries > 0) {
      OnModal(act, notThis, tries - 1);
    } else {
      std::fprintf(stderr, "no modal window appeared\n");
      ++failures;
    }
  });
}

// While one lives, questions (a later version, damaged data, a movie of more
// than 5 MB) are answered Yes, and the error log after them is closed.
class AnswerQuestions {
 public:
  AnswerQuestions() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        // A damaged script can ask every hundred warnings; Yes to All, where
        // the box has it, answers the rest of them at once.
        QAbstractButton* answer = box->defaultButton();
        for (QAbstractButton* b : box->buttons())
          if (b->text() == "Yes to &All") answer = b;
        if (box->isVisible() && answer) answer->click();
      } else if (w && w == ErrorForm && w->isVisible()) {
        ErrorForm->accept();
      }
    });
    timer_.start(50);
  }

 private:
  QTimer timer_;
};

// Saves the next modal window and closes it with `close`.
void ShootModal(const char* name, std::function<void(QWidget*)> close = nullptr) {
  OnModal([name, close](QWidget* w) {
    Save(w, name);
    if (close) close(w);
    else if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
}

// The hex view of the movie's longest tag record, the two
// batch extraction dialogs and their folder browser, over a copy of the
// movie of their own.
void ShootHexAndExtraction(QWidget* owner, const std::string& movie) {
  auto flash = MakeObj<Flash>(nullptr);
  std::string name = movie;
  bool failed = false;
  // Loading and copying out records of a big movie ask before taking more
  // than 5 MB.
  AnswerQuestions answer;
  try {
    flash->LoadFromFile(name, failed);
  } catch (const MyException&) {
  }
  ClearErrorLog();
  if (failed || !flash->DictObj) {
    std::fprintf(stderr, "the movie did not load for the hex view\n");
    ++failures;
    return;
  }
  // The longest record of the dictionary, so that the view fills and scrolls.
  Dict* dict = flash->DictObj;
  int32_t headerSize = 0;
  std::vector<uint8_t> bytes;
  for (int32_t i = 1; i <= dict->ChrList->Count + dict->SpeList->Count; ++i) {
    Tag* tag = i <= dict->ChrList->Count ? dict->ChrTag(i) : dict->SpeTag(i - dict->ChrList->Count);
    int32_t size = 0;
    std::vector<uint8_t> record = TagRecordBytes(tag, size);
    if (record.size() > bytes.size()) {
      bytes.swap(record);
      headerSize = size;
    }
  }
  if (!bytes.empty()) {
    TwHexView view(owner);
    view.resize(556, 330);
    view.SetData(bytes.data(), static_cast<int32_t>(bytes.size()), "QTR Internal Hex Viewer", true);
    for (int32_t i = 0; i < headerSize; ++i) view.ByteClasses()[static_cast<size_t>(i)] = hexlayout::kHeaderClass;
    view.show();
    QApplication::processEvents();
    view.PointerAt(hexlayout::HexX(2) + 5, hexlayout::kRowHeight + 3);
    Save(&view, "hex-view");
    view.DecimalAction()->setChecked(true);
    Save(&view, "hex-view-decimal");
    view.close();
    view.FreeData();
  }

  TExtractSymbolsForm symbols(owner);
  symbols.Setup(flash.get(), AppDir, "?");
  symbols.PathEdit()->setText(QString::fromStdString(AppDir));
  symbols.show();
  Save(&symbols, "save-all-library-symbols");
  symbols.close();

  ttimelineinfo timeline;
  try {
    BuildTimelineInfo(flash.get(), &timeline);
  } catch (const MyException&) {
  }
  ClearErrorLog();
  TExtractLayForm layers(owner);
  layers.Setup(flash.get(), AppDir, &timeline, "?");
  layers.PathEdit()->setText(QString::fromStdString(AppDir));
  layers.show();
  Save(&layers, "save-all-layers");
  layers.close();

  FolderBrowseDialog browser;
  browser.Folder = AppDir;
  OnModal([](QWidget* w) {
    // The tree reads folders in the background; the shot waits until it
    // could reach the chosen folder and bring it into view.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 800) QApplication::processEvents(QEventLoop::AllEvents, 50);
    Save(w, "folder-browser");
    static_cast<QDialog*>(w)->reject();
  });
  browser.Execute(owner);
}

// The script pane of the selected script as p-code and decompiled (in the
// Flash 4 wording too where the movie is older than version 5), in colour
// and not, and scrolled to its end.
void ShootScriptPane(TSwfForm* w) {
  const SwfActions& a = w->Actions();
  const bool wasF5 = a.F5Mode->isChecked();
  const auto set = [](QAction* option, bool on) {
    if (option->isChecked() != on) option->trigger();
    FlushDeferredUpdate();
  };
  for (const bool f5 : {true, false}) {
    set(a.F5Mode, f5);
    if (!f5 && a.F5Mode->isChecked()) break;  // version 5 on: no other wording
    for (const bool pcode : {false, true}) {
      if (!f5 && pcode) continue;  // p-code reads the same in both
      set(a.Pcode, pcode);
      for (const bool colour : {true, false}) {
        set(a.Colorize, colour);
        const std::string name = std::string("script-") + (pcode ? "pcode" : f5 ? "as" : "flash4") +
                                 (colour ? "-colour" : "-plain");
        Save(w->ScriptPane(), name.c_str());
        QScrollBar* bar = w->ScriptPane()->verticalScrollBar();
        bar->setValue(bar->maximum());
        Save(w->ScriptPane(), (name + "-end").c_str());
      }
    }
  }
  set(a.F5Mode, wasF5);
  set(a.Pcode, false);
  set(a.Colorize, true);
}

// The document window on each of its sheets that has rows, with a row
// selected: a script where the sheet lists one, a frame that places
// something, the first row otherwise.
void ShootSheets(TMainForm* main) {
  auto* w = dynamic_cast<TSwfForm*>(main->ActiveSwfWindow());
  if (!w) {
    std::fprintf(stderr, "no document window for the sheets\n");
    ++failures;
    return;
  }
  QWidget* frame = w->Frame();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) sub->showMaximized();
  struct Page {
    Sheet Of;
    const char* Name;
  };
  const Page pages[] = {{Sheet::Timeline, "sheet-timeline"},
                        {Sheet::Frames, "sheet-frames"},
                        {Sheet::Library, "sheet-library"},
                        {Sheet::InstanceNames, "sheet-instance-names"},
                        {Sheet::FrameLabels, "sheet-frame-labels"},
                        {Sheet::ActionScripts, "sheet-actionscripts"},
                        {Sheet::SpecialTags, "sheet-special-tags"}};
  for (const Page& page : pages) {
    if (!w->Tabs()->isTabVisible(TabOf(page.Of))) {
      std::printf("(%s: the movie has nothing for this sheet)\n", page.Name);
      continue;
    }
    w->SetActivePage(page.Of);
    SheetModel* model = w->ListModel(page.Of);  // nil on the Timeline
    if (page.Of == Sheet::Timeline) {
      w->TimelinePane()->SetSelection(1, 1, 1, 1, false, false);
    } else if (page.Of == Sheet::Frames) {
      // Each selection fills the layers list: a long movie that places
      // nothing is not walked frame by frame to its end.
      const int tries = std::min(model->Count(), 1000);
      bool placed = false;
      for (int i = 0; i < tries && !placed; ++i) {
        w->SelectRowIn(Sheet::Frames, model->RowAt(i));
        placed = w->ListModel(Sheet::Layers)->Count() > 0;
      }
      if (!placed) w->SelectRowIn(Sheet::Frames, model->RowAt(0));
      w->SelectRowIn(Sheet::Layers, w->ListModel(Sheet::Layers)->RowAt(0));
    } else {
      BaseObj* row = model->RowAt(0);
      for (int i = 0; i < model->Count(); ++i) {
        auto* script = dynamic_cast<ScriptItem*>(model->RowAt(i));
        auto* symbol = dynamic_cast<LibraryItem*>(model->RowAt(i));
        if ((script && script->Kind == kScriptFrame) || (symbol && !symbol->Uses.empty())) {
          row = model->RowAt(i);
          break;
        }
      }
      w->SelectRowIn(page.Of, row);
    }
    FlushDeferredUpdate();
    Save(main, page.Name);
    if (page.Of == Sheet::ActionScripts) ShootScriptPane(w);
  }
  w->SetActivePage(Sheet::Frames);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) sub->showNormal();
}

}  // namespace

static int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quintra-shots FILE OUTDIR\n");
    return 64;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  GuardedApplication app(argc, argv);
  const std::string movie = QFileInfo(argv[1]).absoluteFilePath().toStdString();
  outDir = QFileInfo(argv[2]).absoluteFilePath();
  QDir().mkpath(outDir);
  QTemporaryDir settings;
  SetAppDir(settings.path().toStdString());

  int result = 0;
  {
    Program program;
    if (!program.Start({})) return 1;
    TMainForm* main = program.Main();
    main->show();
    QApplication::processEvents();
    {
      // Selecting a row of a damaged movie can log errors, and the log then
      // shows itself; it is closed as after opening.
      AnswerQuestions answer;
      main->OpenFile(movie);
      // The views as they are once the selection's update has run.
      FlushDeferredUpdate();
      Save(main, "main-window");
      main->resize(1000, 720);
      ShootSheets(main);
      main->resize(696, 480);
      FlushDeferredUpdate();
      QApplication::processEvents();
      ClearErrorLog();
    }

    // The error log, with a few entries.
    ErrorLog.push_back("SwfStream.ReadUI16: read beyond end of stream. [Warning]");
    ErrorLog.push_back("DefineShape: unknown fill style type 0x55. [Warning]");
    ErrorLog.push_back("Tag.ImportFrom: Tag length exceeds file size. Do you want to continue? [Yes]");
    ShootModal("error-log");
    ShowErrorLog();

    ShootModal("confirmation");
    ShowConfirm("Exit " + std::string(kAppTitle));

    // Preferences, with a document window active: both tabs.
    OnModal([](QWidget* w) {
      auto* form = dynamic_cast<PrefForm*>(w);
      if (!form) {
        ++failures;
        w->close();
        return;
      }
      form->Tabs()->setCurrentIndex(0);
      Save(form, "preferences-general");
      form->Tabs()->setCurrentIndex(1);
      Save(form, "preferences-swf-window");
      form->reject();
    });
    main->ActionPrefExecute();

    // The About box once its logo has played to the end.
    OnModal([](QWidget* w) {
      if (auto* about = dynamic_cast<AboutForm*>(w)) {
        QElapsedTimer clock;
        clock.start();
        while (about->Logo()->Player()->IsPlaying() && clock.elapsed() < 5000) {
          QApplication::processEvents();
          QThread::msleep(10);
        }
      }
      Save(w, "about");
      static_cast<QDialog*>(w)->reject();
    });
    main->ActionAboutExecute();

    // The chooser with two movies found in one file.
    ShootModal("select-swf-file", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    {
      std::vector<EmbeddedCandidate> rows(2);
      rows[0] = {1, 6, 43210, 1024};
      rows[1] = {2, 5, 1866, 88000};
      SelSwfForm form(main);
      form.Fill("/home/user/movies/projector.exe", rows);
      ExecModal(form);
    }

    // A question of the model, as the hooks ask it.
    ShootModal("question");
    try {
      AskContinue("Tag.ImportFrom:Tag length exceeds file size");
    } catch (const MyException&) {
    }
    ClearErrorLog();

    // Movie Information and the Modify Movie dialog it opens.
    auto* window = main->ActiveSwfWindow();
    if (window && window->Movie()) {
      MovieInfoForm info(main);
      info.ShowMovie(window->Movie(), window->Selection().Name, "");
      OnModal([&info](QWidget* w) {
        Save(w, "movie-information");
        if (!info.DetailsLink()->isHidden()) {
          ShootModal("compression-details");
          emit info.DetailsLink()->linkActivated("#");
        }
        ShootModal("modify-movie");
        info.ModifyButton()->click();
        info.reject();
      });
      ExecModal(info);
    } else {
      std::fprintf(stderr, "the movie did not load\n");
      ++failures;
    }

    ShootHexAndExtraction(main, movie);

    program.Main()->Confirm.ConfirmOnExit = false;
    WriteConfirmPrefs(program.Main()->Confirm);
    main->close();
    result = failures ? 1 : 0;
  }
  FinalizeStatus();
  return result;
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc& e) {
    // Running out of memory ends the run with its critical error.
    std::fprintf(stderr, "%s: %s\n", "quintra-shots", e.what());
    return 1;
  }
}
