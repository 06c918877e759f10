// The document window's side of its sheets: which list the selection comes
// from and what it puts into the view selection. The rows and the list
// fillers come from the sheet rows.
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTreeView>

#include "runtime/errors.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/app/deferred_update.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/swf_form.h"
#include "ui/views/timeline_model.h"

namespace quintra {

void TSwfForm::ClearSheets() {}
void TSwfForm::ClearRows() {}
void TSwfForm::UpdateFrames() {}
void TSwfForm::UpdateLayers(int32_t) {}
void TSwfForm::UpdateLibrary() {}
void TSwfForm::UpdateInstanceNames() {}
void TSwfForm::UpdateFrameLabels() {}
void TSwfForm::UpdateActionScripts() {}
void TSwfForm::UpdateSpecialTags() {}
void TSwfForm::RefillFramesKeepingPlace() {}
void TSwfForm::FramesListViewSelectItem() {}
void TSwfForm::FocusFirstFrame(bool) {}
void TSwfForm::TraceSelected(BaseObj*, bool) {}
void TSwfForm::CopyNameOfRow() {}
bool TSwfForm::IsTagRow(BaseObj* row) const { return TagOfRow(row) != nullptr; }
Tag* TSwfForm::TagOfRow(BaseObj*) const { return nullptr; }
void TSwfForm::PopupMenuASPopup() {}
bool TSwfForm::HasReportRows() const { return false; }
int TSwfForm::LibraryRowCount() const { return 0; }
void TSwfForm::SelectionFromList(int) {}

void TSwfForm::UpdateSelection(int mask) {
  if (!view_) return;
  try {
    int source = 0;
    QWidget* focus = QApplication::focusWidget();
    for (int i = kFramesList; i <= kSpecialTagsList; ++i)
      if (focus && focus == lists_[i]) source = i + 1;
    if (source == 0) {
      const int page = tabs_->currentIndex();
      if (page == kPageTimeline)
        source = 8;
      else if (page == kPageFrames)
        source = LastList < 0 ? 0 : LastList;
      else if (page >= kPageLibrary && page <= kPageSpecialTags)
        source = page + 1;
    }
    view_->PreviewKind = -1;
    view_->ScriptObject = view_->SaveObject = view_->SelectedRow = nullptr;
    if (source == 8)
      UpdateTimelineSelection();
    else if (source != 0)
      SelectionFromList(source);
    view_->UpdateMask = static_cast<uint8_t>(mask);
    RequestViewUpdate(view_);
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

}  // namespace quintra
