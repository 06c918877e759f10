// The property list beside the script pane: the information caption (a 16 x
// 16 symbol icon and a bold caption on the workspace colour) above a
// two-column list, "Property" and "Value". It only shows what
// BuildPropertyList (document/property_rows.h) made; nothing is editable.
//
//   auto* panel = new PropertyPanel(parent);
//   panel->ShowList(BuildPropertyList(query), swfVersion);
#pragma once

#include <QWidget>

#include "document/property_rows.h"

class QLabel;
class QTableWidget;

namespace quintra {

class PropertyPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyPanel(QWidget* parent = nullptr);

  // Caption, rows and icon; texts decoded for the movie's SWF version.
  void ShowList(const PropertyList& list, int swfVersion);
  void Clear();

  QLabel* Icon() const { return icon_; }          // "Image1"
  QLabel* Caption() const { return caption_; }    // "PanelInfoCap"
  QTableWidget* List() const { return list_; }    // "ObjInfoListView"
  // The value of the selected row, empty when none ("Copy Value to
  // Clipboard").
  QString SelectedValue() const;

 private:
  QLabel* icon_;
  QLabel* caption_;
  QTableWidget* list_;
};

}  // namespace quintra
