// The main window: a frame of document windows (one per opened movie), its
// menus, tool bar and status bar, the single-instance rule, the files of the
// command line and of drag and drop, the settings, and the order of closing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QMargins>
#include <QMenu>
#include <QPointer>

#include "platform/file_dialogs.h"
#include "platform/qt_hooks.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "ui/app/mru.h"
#include "ui/document/document_host.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;

namespace quintra {

class ExtractionSelection;
class Flash;
class PreviewHost;
class SwfWindow;

class TMainForm : public QMainWindow, public DocumentHost {
 public:
  TMainForm();
  ~TMainForm() override;

  // The creation steps after the window exists: single instance, recent
  // files, bars, caption, settings. False when this instance is to end
  // (nothing is shown and no other setting is written then).
  bool Create();

  // The fields of the confirmation questions, as last read or written.
  ConfirmPrefs Confirm;
  // Called on each tick of the main timer (set by the deferred update).
  std::function<void()> TimerProc;
  QTimer* MainTimer() const override { return mainTimer_; }
  void SetTimerProc(std::function<void()> proc) override { TimerProc = std::move(proc); }

  // Document windows: made by the factory (a TSwfForm unless set).
  using SwfWindowFactory = std::function<SwfWindow*()>;
  void SetSwfWindowFactory(SwfWindowFactory factory) { factory_ = std::move(factory); }
  void SetPreviewHost(PreviewHost* host) { preview_ = host; }

  void OpenFile(const std::string& fileName);
  // Takes over `flash`; the selection stays the caller's.
  void OpenFlashInWindow(Flash* flash, const ExtractionSelection& selection) override;
  void SaveFile(const std::string& fileName);
  void PrepareActiveSwfWindow();
  SwfWindow* FindSwfWindowFor(const ExtractionSelection& selection);
  void SaveSwfWindowLayout();
  void LoadSwfWindowLayout();
  // Opens files as the command line and drag and drop do: more than 15 ask first.
  void OpenFiles(const std::vector<std::string>& names);
  // What a drop of files does once the drop has ended.
  void OpenDroppedFiles(const std::vector<std::string>& names);

  // Settings of [Main] and [Preferences].
  void LoadSettings(bool prefsOnly);
  void SaveSettings(bool restore, bool prefsOnly);
  void ReadConfirmPrefs();
  void WriteConfirmPrefs();
  // False when another instance runs and this one is to end.
  bool CheckSingleInstance();

  // Enabling of the commands (run whenever the program is idle).
  void UpdateActions();

  SwfWindow* ActiveSwfWindow() const;
  std::vector<SwfWindow*> SwfWindows() const;
  QMdiArea* MdiArea() const { return mdi_; }
  RecentFiles& Recent() { return recent_; }
  FileDialog& OpenDialog() { return openDialog_; }
  FileDialog& SaveDialog() override { return saveDialog_; }
  void RepaintNow() override { repaint(); }
  QLabel* StatusPanel(int i) const { return panels_[i]; }
  QProgressBar* ProgressBar() const { return progress_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* WindowMenu() const { return windowMenu_; }
  QMenu* HelpMenu() const { return helpMenu_; }
  QAction* Action(const std::string& caption) const;

  // Commands.
  void ActionOpenExecute();
  void ActionSaveExecute();
  void ActionSaveTextExecute() override;
  void ActionCloseExecute();
  void ActionCloseAllExecute();
  void ActionSaveSymbolsExecute() override;
  void ActionSaveLayersExecute() override;
  void ActionPrefExecute();
  void ActionExitExecute();
  void ActionPreviewExecute();
  void ActionHelpExecute();
  void ActionAboutExecute();
  void Cascade();
  void TileHorizontally();
  void TileVertically();
  void MinimizeAll();

  // The two posted steps of the first showing, and of a drop.
  void OpenCommandLineFiles(const std::vector<std::string>& names);
  void SetCommandLine(std::vector<std::string> names) { commandLine_ = std::move(names); }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;

 private:
  // The controls, the bars' hooks and the idle work: what the constructor makes.
  void Build();
  void BuildActions();
  void BuildMenus();
  void BuildBars();
  // Sized so that one document window fits the document area whole, and in
  // the middle of the screen.
  void FitOneDocumentWindow();
  void RebuildWindowList();
  bool CloseQuery();
  void FormClose();
  void FreeSwfWindow(QMdiSubWindow* sub);
  // Moves a document window that is not maximized out from under the
  // preview, which stays above the main window.
  void KeepClearOfToolWindows(QMdiSubWindow* sub);
  // Puts the active document window's menus into the menu bar.
  void MergeMenus();
  void UnmergeMenus();
  QMdiSubWindow* AddSwfWindow(SwfWindow* window);
  // Runs a command that reaches into a document window: an ended operation
  // shows the log; the log is shown at the end in any case.
  void RunCommand(const std::function<void()>& body);

  QMdiArea* mdi_;
  QTimer* mainTimer_;
  QLabel* panels_[4]{};
  QProgressBar* progress_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  std::vector<QAction*> windowListItems_;
  std::vector<QPointer<QMenu>> mergedMenus_;
  std::vector<std::pair<std::string, QAction*>> actions_;
  QAction* aOpen_ = nullptr;
  QAction* aSave_ = nullptr;
  QAction* aSaveText_ = nullptr;
  QAction* aClose_ = nullptr;
  QAction* aCloseAll_ = nullptr;
  QAction* aSaveSymbols_ = nullptr;
  QAction* aSaveLayers_ = nullptr;
  QAction* aPref_ = nullptr;
  QAction* aExit_ = nullptr;
  QAction* aPreview_ = nullptr;
  QAction* aCascade_ = nullptr;
  QAction* aTileH_ = nullptr;
  QAction* aTileV_ = nullptr;
  QAction* aMinimizeAll_ = nullptr;
  QAction* aHelp_ = nullptr;
  QAction* aAbout_ = nullptr;

  QtHooks hooks_;
  UserHooks* oldHooks_ = nullptr;
  TMainForm* previousMain_ = nullptr;
  std::unique_ptr<IdleWork> idle_;
  InstanceLock instance_;
  RecentFiles recent_;
  FileDialog openDialog_;
  FileDialog saveDialog_;
  SwfWindowFactory factory_;
  PreviewHost* preview_ = nullptr;
  std::vector<std::string> commandLine_;
  // The frame around the normal window, as the system last drew it: what
  // lies between the normal place kept (the frame's corner) and the client
  // area Qt keeps for a maximised window. A system draws a maximised window
  // with thinner borders, and may tell of the new state only after drawing
  // the new frame, so the largest margins seen on the normal window count.
  QMargins normalFrame_;
  void NoteNormalFrame();
  bool shownOnce_ = false;
  bool closing_ = false;
};

// The one main window; null while there is none.
extern TMainForm* MainForm;

// More files than this at once ask first.
constexpr int kFilesWithoutQuestion = 15;

}  // namespace quintra
