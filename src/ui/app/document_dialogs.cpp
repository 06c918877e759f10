/*
 * Sets the document window's four static command hooks to lambdas. Each lambda hands that window's
 * movie, timeline, selection, view settings and file place to the batch extraction dialogs, the
 * text report's save question, or the hex view.
 */
#include "ui/app/document_dialogs.h"

#include "document/text_report.h"
#include "runtime/app_title.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/dialogs/save_report.h"
#include "ui/document/swf_form.h"
#include "ui/views/hex_view.h"

namespace quintra {

void InstallDocumentDialogs() {
  TSwfForm::ExtractSymbolsDialog = [](TSwfForm& w) {
    RunExtractSymbolsDialog(&w, w.Movie(), w.FilePlace().Folder);
  };
  TSwfForm::ExtractLayersDialog = [](TSwfForm& w) {
    RunExtractLayersDialog(&w, w.Movie(), &w.Timeline(), w.FilePlace().Folder);
  };
  TSwfForm::SwfDataAsTextReport = [](TSwfForm& w) {
    const PrintOptions print{.pcode = w.View().PcodeMode != 0, .version = w.View().DecompileVersion()};
    const ReportInput in = MakeReportInput(kAppTitle, w.Movie(), &w.Selection(), print, w.Rows());
    const MovieFilePlace place = w.FilePlace();
    RunSaveSwfDataAsText(&w, in, w.SaveASDialog(), place.Folder, place.Stem);
  };
  TSwfForm::HexViewDialog = [](TSwfForm& w, Tag* tag) { ShowTagHexView(&w, tag); };
}

}  // namespace quintra
