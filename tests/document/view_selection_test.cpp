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

}  // namespace
}  // namespace quintra::test
