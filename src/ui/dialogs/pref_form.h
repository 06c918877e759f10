// The preferences dialog: the option values and the confirmation values as
// check boxes on two tabs, the second only while a document window is active.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace quintra {

// The check boxes, in the order of the tabs.
enum class PrefBox {
  ReverseLayerOrder,
  SafeASImport,
  SupressErrorLog,
  DontAllowMultiInstance,
  ConfirmMultiInstance,
  ConfirmOnCloseAll,
  ConfirmOnExit,
  SaveCompressed,
  MaxCompress,
  // "&Swf Window" tab
  EnableASNativeComments,
  EnableOtherComments,
  MXColors,
  F5ModeDefault,
  DEBUGACT1,
  DEBUGACT2,
  Support0KeyFrame,
};
constexpr int kPrefBoxCount = 16;

struct PrefValues {
  std::array<bool, kPrefBoxCount> Checked{};
  bool& operator[](PrefBox b) { return Checked[static_cast<size_t>(b)]; }
  bool operator[](PrefBox b) const { return Checked[static_cast<size_t>(b)]; }
};

class PrefForm : public QDialog {
 public:
  // `swfWindowActive`: the "&Swf Window" tab is shown and selected.
  explicit PrefForm(bool swfWindowActive, QWidget* parent = nullptr);

  // Setting a box applies its interlock at once, as a click does.
  void SetValues(const PrefValues& values);
  PrefValues Values() const;

  QCheckBox* Box(PrefBox b) const { return boxes_[static_cast<size_t>(b)]; }
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* SaveLayoutButton() const { return saveLayout_; }
  QPushButton* LoadLayoutButton() const { return loadLayout_; }

  // What the two layout buttons run (on the active document window).
  std::function<void()> OnSaveLayout;
  std::function<void()> OnLoadLayout;

 private:
  void ApplyInterlocks();
  std::array<QCheckBox*, kPrefBoxCount> boxes_{};
  QTabWidget* tabs_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* saveLayout_;
  QPushButton* loadLayout_;
};

}  // namespace quintra
