// The sheets of a document window: the list views of the six sheets with
// rows (Frames and Layers share a tab) and their models, the rows they list,
// collected once per movie, filling them and hiding a sheet without rows,
// which list and row the views' selection comes from, the two search boxes,
// and widening columns whose texts are cut off. The window makes the tabs
// and puts the views this panel makes into them; what a list asks of the
// window (show a new selection, run its double-click command) goes through
// the hooks.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "document/sheet_columns.h"
#include "document/sheet_rows.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"

class QLineEdit;
class QString;
class QTabWidget;
class QTreeView;
class QWidget;

namespace quintra {

class ExtractionSelection;
class Flash;
class SheetModel;
struct SwfActions;

// The window's tab of a sheet, and the sheet a tab shows. The tabs are the
// Timeline, Frames (which shows the Layers list too), Library, Instance
// names, Frame Labels, Actionscripts and Special Tags; none outside them.
int TabOf(Sheet sheet);
std::optional<Sheet> SheetOfTab(int tab);

// The SWF version of a movie, 0 before one was read.
uint8_t MovieVersionOf(const Flash* movie);

class SheetPanel : public QObject {
 public:
  // `tabs` holds the sheets' pages; `options` are the window's commands,
  // of which the panel reads the list options and the library filters;
  // `selection` gives the first frame's number and `answers` the answers
  // the movie's load gave. All outlive the panel.
  SheetPanel(QTabWidget* tabs, const SwfActions& options, const ExtractionSelection& selection,
             const AnswerBook& answers);
  ~SheetPanel() override;

  // The list view of a sheet with its model, made once, and a search box
  // for the Instance names or Frame Labels list.
  QTreeView* MakeList(Sheet sheet, QWidget* parent);
  QLineEdit* MakeSearchEdit(Sheet sheet, QWidget* parent);

  // The movie whose rows are listed.
  void SetMovie(Flash* movie) { movie_ = movie; }

  // What a list asks of the window: show the selection anew (the parts the
  // mask names), and run the command of a row's double click.
  std::function<void(int mask)> SelectionChanged;
  std::function<void(Sheet sheet)> RowActivated;

  // A sheet's list view and model; nil for the Timeline.
  QTreeView* ListView(Sheet sheet) const { return HasRows(sheet) ? views_[Slot(sheet)] : nullptr; }
  SheetModel* ListModel(Sheet sheet) const { return HasRows(sheet) ? models_[Slot(sheet)] : nullptr; }
  QLineEdit* SearchEdit(Sheet sheet) const;
  SheetRowLists& Rows() { return rows_; }
  const SheetRowLists& Rows() const { return rows_; }
  // The row selected in a sheet's list, and selecting one there as a click
  // does, the list taking the focus unless `takeFocus` is off (nil clears
  // the selection; false when the row is not listed).
  BaseObj* SelectedRowOf(Sheet sheet) const;
  bool SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus = true);
  int ShownCount(Sheet sheet) const;

  // Collects a sheet's rows once per movie and lists them; hides a sheet
  // without rows.
  void UpdateFrames();
  void UpdateLayers(int32_t frame);
  void UpdateLibrary();
  void UpdateInstanceNames();
  void UpdateFrameLabels();
  void UpdateActionScripts();
  void UpdateSpecialTags();
  // Refills the frames list and selects the selected frame or the next one
  // listed after it.
  void RefillFramesKeepingPlace();
  // Lists the layers of the selected frame, selects the layer at the depth
  // last chosen there, and shows the selection.
  void FramesListViewSelectItem();
  // Selects the first frame (only when none is selected, unless `always`).
  void FocusFirstFrame(bool always);
  // Widens the columns of a shown list whose texts on screen are cut off;
  // never narrows one.
  void FitColumns(Sheet sheet);

  // The sheet whose selection the views show: the one whose list has the
  // focus, else the one in front (on the Frames sheet, the list of the two
  // that last had the focus); none while that is not known.
  std::optional<Sheet> SelectionSource() const;
  // Notes the list and row whose selection the views are asked to show: a
  // list entered again with that row selected reads nothing new.
  void NoteShown(std::optional<Sheet> source);
  // A list took the focus as the user entered it.
  void ListEntered(Sheet sheet);
  // The depth of the layer row last selected on the Frames sheet; -1 none.
  int32_t SelectedDepth() const { return selectedDepth_; }
  void SetSelectedDepth(int32_t depth) { selectedDepth_ = depth; }

  LibraryFilterSet LibraryFilters() const;
  void SetLibraryFilters(const LibraryFilterSet& set);

  // Forgets what was selected and shown; empties the lists, a search box,
  // and the rows.
  void ForgetSelection();
  void ClearLists();
  void ClearSearch(Sheet sheet);
  void ClearRows() { rows_.ClearAll(); }

 private:
  static size_t Slot(Sheet sheet) { return static_cast<size_t>(sheet); }
  SwitchScope<const AnswerBook*> Answering() const { return {KnownAnswers, &answers_}; }
  // Lists a sheet's collected rows anew with the options in force.
  void ShowRows(Sheet sheet);
  void FillList(Sheet sheet, const char* caption, int32_t frame = -1);
  void ListSelectionChanged(Sheet sheet);
  void SearchList(Sheet sheet, const QString& text);

  QTabWidget* tabs_;
  const SwfActions& options_;
  const ExtractionSelection& selection_;
  const AnswerBook& answers_;
  Flash* movie_ = nullptr;
  std::array<QTreeView*, kRowSheetCount> views_{};
  std::array<SheetModel*, kRowSheetCount> models_{};
  QLineEdit* instanceEdit_ = nullptr;
  QLineEdit* frameLabelsEdit_ = nullptr;
  SheetRowLists rows_;
  int32_t selectedDepth_ = -1;
  // Which list of the Frames sheet last had the focus (Frames or Layers);
  // none before either had it.
  std::optional<Sheet> lastList_;
  std::optional<Sheet> shownSheet_;
  const BaseObj* shownRow_ = nullptr;
};

}  // namespace quintra
