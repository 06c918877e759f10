// The timeline grid and pane on a hand-made model: clicks, keys, drags with
// auto-scroll, the selection text, the legend, paging and painting.
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "document/timeline_model.h"
#include "support/qt_test_support.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"

using namespace quintra;

namespace {

// 30 rows (depths 300, 290, .. 10), 200 frames; row r spans frames r .. r + 20
// with keyframes at its first frame and ten frames later, moves in between.
std::unique_ptr<ttimelineinfo> MakeModel(int32_t rows = 30, int32_t frames = 200) {
  auto model = std::make_unique<ttimelineinfo>();
  model->FrameCount = frames;
  // Every frame starts with no flags, so only frames 0 and 4 carry flags.
  model->FrameFlags.assign(static_cast<size_t>(frames), 0);
  model->FrameFlags[0] = kFrameLabel | kFrameDoAction;
  model->FrameFlags[4] = kFrameStartSound;
  for (int32_t r = 1; r <= rows; ++r) {
    auto row = std::make_unique<ttlLayer>();
    // Depth falls as the row number rises: with 30 rows, row 2 gets (30 - 2 + 1) * 10 = 290 and
    // row 3 gets 280, which is what the selection text prints.
    row->Depth = (rows - r + 1) * 10;
    row->FirstFrame = r;
    // Twenty-one cells, so row r covers frames r .. r + 20; i % 10 == 0 holds for i = 0, 10 and
    // 20, so row 2 has keyframes at frames 2, 12 and 22.
    for (int i = 0; i <= 20; ++i) row->AddCell(static_cast<uint16_t>(0x120 | (i % 10 == 0 ? kCellKeyframe : kCellMatrix)));
    model->AddLayer(std::move(row));
  }
  return model;
}

QPoint CellPoint(const TFrames& g, int32_t frame, int32_t row) {
  // Cells are 8 px wide from x = 80 and 19 px tall from y = 44; the +3 and +9 put the point inside
  // the cell. With the view at frame 1 and row 1, frame 3 of row 2 lands at (99, 72).
  return {(frame - g.FirstVisibleFrame) * 8 + 80 + 3, (row - g.FirstVisibleLayer) * 19 + 44 + 9};
}

void DragTo(TFrames& g, QPoint pos) {
  // The button is NoButton but the held buttons include LeftButton, as in a real drag; sendEvent
  // delivers the move at once, before the next line runs.
  QMouseEvent move(QEvent::MouseMove, pos, g.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&g, &move);
}

// model is declared before pane, so members are destroyed in reverse order and the pane goes
// first; it is never left pointing at a freed model through Timeline.
struct Pane {
  std::unique_ptr<ttimelineinfo> model;
  std::unique_ptr<TtlForm> pane;
  TFrames* g;
  explicit Pane(std::unique_ptr<ttimelineinfo> m, QSize size = {400, 300}) : model(std::move(m)) {
    pane = std::make_unique<TtlForm>();
    pane->resize(size);
    // The model is handed over before Show, so the first layout and paint already see its rows and
    // frames.
    pane->Timeline = model.get();
    pane->Show();
    // g is a non-owning pointer into the pane's grid and is valid only while pane lives.
    g = pane->Frames1();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
  }
};

}  // namespace

class TimelineTest : public QObject {
  Q_OBJECT

 private slots:
  void ClicksSelectCellsColumnsRowsAndEverything() {
    Pane p(MakeModel());
    TFrames& g = *p.g;
    QSignalSpy spy(p.pane.get(), &TtlForm::SelChange);
    // The spy counts SelChange emissions from the pane; one click must emit exactly once.
    QTest::mouseClick(&g, Qt::LeftButton, {}, CellPoint(g, 3, 2));
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({3, 2, 3, 2}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.pane->SelText(), QString("F: 3 L: 290"));
    // A shift-click is a click: the grid extends selections with the keys.
    QTest::mouseClick(&g, Qt::LeftButton, Qt::ShiftModifier, CellPoint(g, 6, 4));
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({6, 4, 6, 4}));
    // y = 30 is above the first row at 44, and x = 130 gives (130 - 80) / 8 + 1 = frame 7; Y = -1
    // stands for the whole column.
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(80 + 6 * 8 + 2, 30));  // the ruler
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({7, -1, 7, -1}));
    QCOMPARE(p.pane->SelText(), QString("F: 7 "));
    // x = 20 is left of the cells at 80, and y = 87 gives (87 - 44) / 19 + 1 = row 3, so the whole
    // row 1..200 is selected.
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(20, 44 + 19 * 2 + 5));  // row name of row 3
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({1, 3, 200, 3}));
    QCOMPARE(p.pane->SelText(), QString("F: 1..200 L: 280"));
    // A double click on the row name narrows the selection to the row's own span, frames 3 .. 23.
    QTest::mouseDClick(&g, Qt::LeftButton, {}, QPoint(20, 44 + 19 * 2 + 5));
    QCOMPARE(QList<int32_t>({g.X, g.X2}), QList<int32_t>({3, 23}));
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(10, 10));  // corner
    // The all-rows, all-frames selection is written as four zeros and printed as "All ".
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({0, 0, 0, 0}));
    QCOMPARE(p.pane->SelText(), QString("All "));
    // A double click on a cell selects its keyframe span; on an empty cell nothing.
    QTest::mouseClick(&g, Qt::LeftButton, {}, CellPoint(g, 16, 2));
    QTest::mouseDClick(&g, Qt::LeftButton, {}, CellPoint(g, 16, 2));
    // Frame 16 lies between keyframes 12 and 22 of row 2, so the span ends one frame before the
    // next keyframe.
    QCOMPARE(QList<int32_t>({g.X, g.X2}), QList<int32_t>({12, 21}));
    QTest::mouseClick(&g, Qt::LeftButton, {}, CellPoint(g, 1, 2));
    QTest::mouseDClick(&g, Qt::LeftButton, {}, CellPoint(g, 1, 2));
    // Row 2 starts at frame 2, so frame 1 is empty and the selection stays the single cell.
    QCOMPARE(QList<int32_t>({g.X, g.X2}), QList<int32_t>({1, 1}));
  }

  void RightClicksAndVisibilityIcons() {
    Pane p(MakeModel());
    TFrames& g = *p.g;
    QSignalSpy frames(p.pane.get(), &TtlForm::FrameRightClick);
    QSignalSpy layers(p.pane.get(), &TtlForm::LayerRightClick);
    QTest::mouseClick(&g, Qt::RightButton, {}, CellPoint(g, 5, 3));
    QCOMPARE(frames.count(), 1);
    // Only arguments 6 and 7 are checked; they carry the clicked frame and row.
    QCOMPARE(frames.at(0).at(6).toInt(), 5);
    QCOMPARE(frames.at(0).at(7).toInt(), 3);
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(84, 5));  // marker row
    // y = 5 is above the ruler, and a right click there reports row -1.
    QCOMPARE(frames.at(1).at(7).toInt(), -1);
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(20, 44 + 5));
    QCOMPARE(layers.count(), 1);
    QCOMPARE(layers.at(0).at(6).toInt(), 1);
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(10, 10));  // corner: nothing
    // The corner click added nothing: two frame clicks plus one row click.
    QCOMPARE(frames.count() + layers.count(), 3);
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(60, 30));  // corner button hides all
    // A right click on the corner button at (60, 30) hides every row; a left click shows them all
    // again.
    for (auto& row : p.model->Layers) QCOMPARE(row->Visible, uint8_t{0});
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(60, 30));
    for (auto& row : p.model->Layers) QCOMPARE(row->Visible, uint8_t{1});
    // A left drag over the icons spreads the first row's new value.
    QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(70, 44 + 5));
    for (int r = 2; r <= 4; ++r) DragTo(g, QPoint(70, 44 + (r - 1) * 19 + 5));
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(70, 44 + 3 * 19 + 5));
    for (int r = 1; r <= 5; ++r) QCOMPARE(p.model->LayerAt(r)->Visible, static_cast<uint8_t>(r == 5 ? 1 : 0));
  }

  void KeysMoveAndExtendTheSelection() {
    Pane p(MakeModel());
    TFrames& g = *p.g;
    QTest::mouseClick(&g, Qt::LeftButton, {}, CellPoint(g, 3, 2));
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({4, 2, 4, 2}));
    QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    // X, Y is the moving corner and X2, Y2 the anchor, so Shift moves only X, Y.
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({5, 3, 4, 2}));
    // The text keeps the corner-then-anchor order without sorting: frames 5..4, depths 280 (row 3)
    // then 290 (row 2).
    QCOMPARE(p.pane->SelText(), QString("F: 5..4 L: 280..290"));
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({5, 4, 5, 4}));
    QTest::keyClick(&g, Qt::Key_Insert);
    // Row 4 has keyframes at 4, 14 and 24, so the span around frame 5 is 4..13.
    QCOMPARE(QList<int32_t>({g.X, g.X2}), QList<int32_t>({4, 13}));
    QTest::keyClick(&g, Qt::Key_End);
    // End makes a column selection on the last frame and scrolls fully right.
    QCOMPARE(QList<int32_t>({g.X, g.Y}), QList<int32_t>({200, -1}));
    QCOMPARE(p.pane->hScroll()->value(), p.pane->hScroll()->maximum());
    QVERIFY(g.LastDrawnFrame() >= 200);
    QTest::keyClick(&g, Qt::Key_Home);
    QCOMPARE(g.X, 1);
    // The scroll bar value is the first visible frame, counted from 1.
    QCOMPARE(p.pane->hScroll()->value(), 1);
    QTest::keyClick(&g, Qt::Key_PageUp);  // frame 1 stays, the host is still asked
    QCOMPARE(g.X, 1);
    // Everything selected, Shift+Right: whole columns over every row.
    QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(QList<int32_t>({g.X, g.Y, g.X2, g.Y2}), QList<int32_t>({0, 0, 0, 0}));
    QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
    // From the all-selection, Shift+Right gives whole columns: from -1 (the ruler) to row 30.
    QCOMPARE(QList<int32_t>({g.Y, g.Y2}), QList<int32_t>({-1, 30}));
    // Walking right scrolls the view along.
    QTest::keyClick(&g, Qt::Key_Home);
    for (int i = 0; i < 60; ++i) QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(g.X, 61);
    // Sixty steps from frame 1 end at 61, and the view must have scrolled so that 61 is wholly
    // shown.
    QVERIFY(g.FirstVisibleFrame <= 61 && 61 <= g.LastWholeFrame());
    QTest::keyClick(&g, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(g.ColorMode, 1);
  }

  void DragBeyondTheEdgeScrollsUntilReleased() {
    Pane p(MakeModel());
    TFrames& g = *p.g;
    QTest::mousePress(&g, Qt::LeftButton, {}, CellPoint(g, 3, 2));
    QVERIFY(!p.pane->Timer()->isActive());
    DragTo(g, QPoint(g.width() + 20, CellPoint(g, 3, 2).y()));
    QVERIFY(p.pane->Timer()->isActive());
    // Dragging 20 px past the right edge starts the auto-scroll timer at 70 ms; a bare press does
    // not.
    QCOMPARE(p.pane->Timer()->interval(), 70);
    // The moving corner follows the pointer beyond the view.
    const int32_t last = (g.width() + 20 - 80) / 8 + 1;
    QCOMPARE(g.X, last);
    // Two ticks called directly move the first visible frame from 1 to 5 and the moving corner by
    // the same four frames, while the anchor X2 stays at 3.
    p.pane->TimerTimer();
    p.pane->TimerTimer();
    QCOMPARE(p.pane->hScroll()->value(), 5);
    QCOMPARE(g.FirstVisibleFrame, 5);
    QCOMPARE(g.X, last + 4);
    QCOMPARE(g.X2, 3);
    // The timer goes on by itself.
    QTRY_VERIFY(g.FirstVisibleFrame >= 9);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(g.width() + 20, 50));
    QVERIFY(!p.pane->Timer()->isActive());
    // Back to the left edge: scrolls back until the first frame shows.
    QTest::mousePress(&g, Qt::LeftButton, {}, CellPoint(g, g.FirstVisibleFrame + 1, 2));
    // x = 40 is left of the cells, so each tick scrolls back toward frame 1; 200 ticks are far
    // more than needed, and both the view and X stop at 1.
    DragTo(g, QPoint(40, CellPoint(g, 3, 2).y()));
    for (int i = 0; i < 200; ++i) p.pane->TimerTimer();
    QCOMPARE(g.FirstVisibleFrame, 1);
    QCOMPARE(g.X, 1);
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(40, 50));
  }

  void PagingWorksForAnySize() {
    // Grids from a single partly shown cell to larger than the whole model.
    for (QSize size : {QSize(100, 70), QSize(105, 81), QSize(160, 120), QSize(2000, 900)}) {
      Pane p(MakeModel(), size);
      TFrames& g = *p.g;
      QScrollBar* h = p.pane->hScroll();
      QScrollBar* v = p.pane->vScroll();
      // Page steps stay at least 1 even when no whole cell fits.
      QVERIFY(h->pageStep() >= 1);
      QVERIFY(v->pageStep() >= 1);
      h->setValue(h->maximum());
      v->setValue(v->maximum());
      // At the right end either frame 200 is at least partly drawn or the view starts on it.
      QCOMPARE(g.LastPartialFrame() >= 200 || g.FirstVisibleFrame == 200, true);
      QVERIFY(g.LastPartialLayer() >= 30);
      QVERIFY(g.FirstVisibleLayer <= 30);
      // Painting runs once at each size.
      g.Render();
    }
  }

  void FrameBaseRowlessModelAndSetSelection() {
    auto model = MakeModel();
    model->FirstFrameNo = 20;
    Pane p(std::move(model));
    QTest::mouseClick(p.g, Qt::LeftButton, {}, QPoint(83, 30));
    // With FirstFrameNo 20 the first frame prints as 20, so printed numbers are the index plus 19.
    QCOMPARE(p.pane->SelText(), QString("F: 20 "));
    p.pane->SetSelection(150, 0, 0, 0, true, false);
    QCOMPARE(p.g->X, 150);
    // Selecting frame 150 also scrolls it into full view.
    QVERIFY(p.g->FirstVisibleFrame <= 150 && 150 <= p.g->LastWholeFrame());
    p.pane->SetSelection(15, 6, 0, 0, false, true);
    // This call yields X = 6, X2 = 15 and Y = 6.
    QCOMPARE(QList<int32_t>({p.g->X, p.g->X2, p.g->Y}), QList<int32_t>({6, 15, 6}));

    auto empty = std::make_unique<ttimelineinfo>();
    empty->FrameCount = 3;
    Pane q(std::move(empty));
    // A model with no rows and three frames needs neither scroll bar.
    QVERIFY(!q.pane->hScroll()->isVisible());
    QVERIFY(!q.pane->vScroll()->isVisible());
  }

  void SelectionIsDrawnInverted() {
    Pane p(MakeModel());
    TFrames& g = *p.g;
    const QPoint at = CellPoint(g, 8, 3);
    // copy() takes a separate image, so the next Render cannot change the one kept as before.
    const QImage before = g.Render().copy();
    QTest::mouseClick(&g, Qt::LeftButton, {}, at);
    const QImage after = g.Render().copy();
    // The sample is 2 px left of the click point, off the playhead line drawn on the selected
    // frame.
    const QRgb a = before.pixel(at + QPoint(-2, 0)), b = after.pixel(at + QPoint(-2, 0));  // beside the playhead
    // Each channel becomes 255 minus its old value.
    QCOMPARE(qRed(b), 255 - qRed(a));
    QCOMPARE(qGreen(b), 255 - qGreen(a));
    QCOMPARE(qBlue(b), 255 - qBlue(a));
    // Far from the selection nothing changed.
    QCOMPARE(after.pixel(CellPoint(g, 20, 10)), before.pixel(CellPoint(g, 20, 10)));
  }

  void LegendFollowsTheModeAndClosesOnEsc() {
    Pane p(MakeModel());
    QTest::keyClick(p.g, Qt::Key_G, Qt::AltModifier);
    // LegendForm is a global pointer that is null whenever no legend is open.
    QVERIFY(LegendForm != nullptr);
    QCOMPARE(LegendForm->windowTitle(), QString("Animation Info Legend"));
    QCOMPARE(LegendForm->LabelText(3), QString("Coordinate/Scale change"));
    // In mode 0 label 8 has no text.
    QCOMPARE(LegendForm->LabelText(8), QString());
    p.pane->SetColorMode(1);
    // Changing the mode retitles a legend that is already open.
    QCOMPARE(LegendForm->windowTitle(), QString("Symbol Types Legend"));
    QCOMPARE(LegendForm->LabelText(10), QString("Other"));
    QTest::keyClick(LegendForm, Qt::Key_Escape);
    // Esc closes the legend and clears the global pointer.
    QCOMPARE(LegendForm, nullptr);
    p.pane->ViewLegend1Click();
    QVERIFY(LegendForm != nullptr);
    // A legend opened by the menu takes the pane's current mode, 1.
    QCOMPARE(LegendForm->Mode, 1);
    p.pane->ViewLegend1Click();
    QCOMPARE(LegendForm, nullptr);
    p.pane->ViewLegend1Click();
    QVERIFY(LegendForm != nullptr);
    p.pane.reset();  // the last pane takes the legend with it
    QCOMPARE(LegendForm, nullptr);
  }

  // The legend opens beside the grid, but on the screen when the grid is at
  // its right edge.
  void LegendOpensWhollyOnTheScreen() {
    Pane p(MakeModel());
    const QRect screen = p.pane->screen()->availableGeometry();
    // The pane's frame is placed so its right edge touches the screen's right edge.
    p.pane->move(screen.right() + 1 - p.pane->frameGeometry().width(), screen.top() + 10);
    p.pane->ViewLegend1Click();
    QVERIFY(LegendForm != nullptr);
    QVERIFY(screen.contains(LegendForm->frameGeometry()));
    p.pane->ViewLegend1Click();
  }

  // The legend stays on top of nothing (a modal dialog of the program goes
  // above it), shows each caption whole, and opens beside a tool window (the
  // preview) that stands where it would open.
  void LegendOpensBesideThePreviewAndBelowDialogs() {
    Pane p(MakeModel());
    const QRect screen = p.pane->screen()->availableGeometry();
    p.pane->move(screen.left() + 300, screen.top() + 10);
    for (int mode : {0, 1}) {
      // Both legend modes are checked, since their captions differ.
      p.pane->Frames1()->ColorMode = mode;
      p.pane->ViewLegend1Click();
      QVERIFY(LegendForm != nullptr);
      QVERIFY(!(LegendForm->windowFlags() & Qt::WindowStaysOnTopHint));
      // Each visible, non-empty caption must be at least as wide as its text in the label's font.
      for (QLabel* label : LegendForm->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
          QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
      // Where the legend opens with nothing in the way; the tool window below covers that area
      // plus 10 px, and the reopened legend must avoid it yet stay on the screen.
      const QRect alone = LegendForm->frameGeometry();
      p.pane->ViewLegend1Click();
      QWidget preview(nullptr, Qt::Tool);
      preview.setGeometry(alone.adjusted(-10, -10, 10, 10));
      preview.show();
      p.pane->ViewLegend1Click();
      QVERIFY(LegendForm != nullptr);
      QVERIFY(!LegendForm->frameGeometry().intersects(preview.frameGeometry()));
      QVERIFY(screen.contains(LegendForm->frameGeometry()));
      p.pane->ViewLegend1Click();
    }
  }
};

QUINTRA_QTEST_MAIN(TimelineTest)
#include "timeline_test.moc"
