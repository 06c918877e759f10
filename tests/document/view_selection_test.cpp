// A row's selection taken into the document window's view selection.
#include "document/view_selection.h"

#include <gtest/gtest.h>

#include "document/selection.h"
#include "document/sheet_fixture.h"

namespace quintra::test {
namespace {

using SelectionFromRows = SheetRowsTest;

// Applied to the window's view selection, every field is taken, also those
// a row leaves empty.
TEST_F(SelectionFromRows, AppliedToTheViewSelection) {
  auto view = MakeObj<ViewSelection>(nullptr);
  ApplyRowSelection(SelectionFromRow(Sheet::Layers, Row(Sheet::Layers, 2), flash.get()), *view);
  EXPECT_EQ(view->PreviewKind, kPreviewLayer);
  EXPECT_EQ(view->RowDepth, 2);
  EXPECT_EQ(view->SaveObject, static_cast<LayerItem*>(Row(Sheet::Layers, 2))->LayerCopy);
  ApplyRowSelection(SelectionFromRow(Sheet::Library, Row(Sheet::Library, 2), flash.get()), *view);
  EXPECT_EQ(view->PreviewKind, kPreviewTag);
  EXPECT_EQ(view->LayerObj, nullptr);
  EXPECT_EQ(view->RowDepth, -1);
  EXPECT_EQ(ObjName(view->TagObj), "DefineSprite 2");
  EXPECT_EQ(view->SelectedRow, Row(Sheet::Library, 2));
}

// Lines a window's views logged before are dropped when the same data is
// read again; what is new stays as often as it was logged: a question asked
// twice in a row (each reallocation above the bound asks) is two answers.
TEST(ShownLinesTest, DropOnlyWhatWasShownBefore) {
  const std::string question = "More than 5 MB memory will be allocated. Do you want to continue? [Yes]";
  const std::string warning = "Exp.Pop: empty stack. [Warning]";
  const int owner = 0;
  ShownLines shown;
  shown.Note({warning});
  std::vector<std::string> log = {"kept before", warning, question, question, warning};
  shown.Filter(log, 1, &owner);
  EXPECT_EQ(log, (std::vector<std::string>{"kept before", warning, question, question, warning}));
  // Read again: everything was shown for this owner.
  log = {warning, question, question};
  shown.Filter(log, 0, &owner);
  EXPECT_TRUE(log.empty());
  // For the whole window only the noted warning was shown.
  log = {question, warning, question};
  shown.Filter(log, 0, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{question, question}));
}

}  // namespace
}  // namespace quintra::test
