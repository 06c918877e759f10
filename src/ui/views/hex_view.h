// The modal hex view: the bytes of one tag as offset, sixteen bytes in hex
// and the same bytes as characters, coloured by class; the byte under the
// pointer is framed in both columns and described in the status bar. The
// layout and everything it shows come from HexViewModel; this only draws.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>
#include <QImage>

#include "document/hex_layout.h"

class QAction;
class QLabel;
class QScrollBar;

namespace quintra {

class TwHexView : public QDialog {
 public:
  explicit TwHexView(QWidget* parent = nullptr);
  ~TwHexView() override;

  // `data` stays the caller's; it must live until FreeData. A size of 0 is
  // never handed over (the caller shows nothing then).
  void SetData(const uint8_t* data, int32_t size, const std::string& caption, bool withClasses);
  void FreeData();
  // One colour class per byte, empty unless SetData asked for classes.
  std::vector<uint8_t>& ByteClasses() { return model_.ByteClasses(); }

  HexViewModel& Model() { return model_; }
  QWidget* PaintBox() const { return pb_; }
  QScrollBar* ScrollBar() const { return sbar_; }
  QLabel* StatusLabel() const { return stat_; }
  QAction* SaveAction() const { return saveAs_; }
  QAction* CloseAction() const { return close_; }
  QAction* DecimalAction() const { return opt1_; }

  // Draws the whole paint box into the back buffer and returns it.
  const QImage& Render();
  // "&Save as File": asks for a name and writes the bytes.
  void SaveAsFile();
  // Moves the hover to a paint-box position and refreshes the status text.
  void PointerAt(int x, int y);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  class PaintBoxWidget;
  friend class PaintBoxWidget;

  void SyncScrollBar();
  void ScrollBarMoved(int value);
  void RefreshHover();
  void PaintBoxResized();

  HexViewModel model_;
  QImage back_;
  QWidget* pb_;  // the paint box
  QScrollBar* sbar_;
  QLabel* stat_;
  QAction* saveAs_;
  QAction* close_;
  QAction* opt1_;
  int lastX_ = -1, lastY_ = -1;
  bool syncing_ = false;
};

// Shows `size` bytes of `data` in a hex view modally, the first `headerSize`
// bytes in the record-header colour. Nothing happens for an empty block.
void ShowHexView(QWidget* parent, const uint8_t* data, int32_t size, int32_t headerSize);
// The hex view of one tag's whole record, its header marked; nothing when the
// tag writes no bytes.
void ShowTagHexView(QWidget* parent, Tag* tag);

}  // namespace quintra
