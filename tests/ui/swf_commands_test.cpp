// The document commands of a window in the program: the script font, the
// copy commands of the name lists and the property list, and the questions
// of loading and saving the options (a No changes nothing).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "document/sheet_fixture.h"
#include "platform/settings.h"
#include "support/qt_test_support.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/views/sheet_model.h"
#include "ui_test_support.h"

using namespace quintra;

namespace {

// Answers the next question with `button`; the text asked lands in `asked`.
void AnswerNext(QMessageBox::StandardButton button, std::shared_ptr<QString> asked) {
  qtest::OnNextModal([button, asked](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      w->close();
      return;
    }
    *asked = box->text();
    box->button(button)->click();
  });
}

}  // namespace

class SwfCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  // The chosen font goes to the script pane and to the layout, which keeps
  // it for the next window; a cancelled choice changes nothing.
  void scriptFontIsChosenAndKept() {
    qtest::TempAppDir dir;
    {
      TSwfForm w;
      w.Commands().ChooseFont = [](QFont&) { return false; };
      w.Actions().ChangeFont->trigger();
      QCOMPARE(w.Layout().FontName(), std::string("MS Sans Serif"));
      QCOMPARE(w.ScriptPane()->font().pixelSize(), 11);
      w.Commands().ChooseFont = [](QFont& font) {
        font = ScriptView::FontOf("Serif", -20, 2);
        return true;
      };
      w.Actions().ChangeFont->trigger();
      QCOMPARE(w.ScriptPane()->font().pixelSize(), 20);
      QVERIFY(w.ScriptPane()->font().italic());
      QCOMPARE(w.ScriptPane()->LineCount(), 0);
      QCOMPARE(w.Layout().FontName(), std::string("Serif"));
      QCOMPARE(w.Layout().FontHeight(), -20);
      w.SaveSettings();
    }
    QCOMPARE(SettingsFile().ReadInteger(kSectionSwf, "FontStyle", -1), 2);
    TSwfForm next;
    QCOMPARE(next.ScriptPane()->font().pixelSize(), 20);
    QVERIFY(next.ScriptPane()->font().italic());
  }

  // Copy Name copies the selected instance name or frame label as the movie
  // spells it, and nothing for another row; Copy Value the property's value.
  void copyCommandsTakeTheSelectedText() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("names.swf", test::SheetMovie());
    QVERIFY(w);
    struct Case {
      Sheet sheet;
      QAction* copy;
      const char* text;
    } cases[] = {{Sheet::InstanceNames, w->Actions().CopyInsNam, "clip"},
                 {Sheet::FrameLabels, w->Actions().CopyFrLab, "start"}};
    for (const Case& c : cases) {
      w->SetActivePage(c.sheet);
      SheetModel* model = w->ListModel(c.sheet);
      for (int i = 0; i < model->Count(); ++i) {
        BaseObj* row = model->RowAt(i);
        auto* name = dynamic_cast<InstanceNameItem*>(row);
        auto* label = dynamic_cast<FrameLabelItem*>(row);
        if ((name && name->Name == c.text) || (label && label->Label == c.text)) QVERIFY(w->SelectRowIn(c.sheet, row));
      }
      QApplication::clipboard()->setText("before");
      w->ActionListUpdate();
      QVERIFY2(c.copy->isEnabled(), c.text);
      c.copy->trigger();
      QCOMPARE(QApplication::clipboard()->text(), QString(c.text));
    }
    w->SetActivePage(Sheet::Library);
    w->SelectRowIn(Sheet::Library, w->ListModel(Sheet::Library)->RowAt(0));
    QApplication::clipboard()->setText("before");
    w->Commands().CopyNameOfRow();
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));

    FlushDeferredUpdate();
    QTreeWidget* info = w->InfoList();
    QVERIFY(info->topLevelItemCount() > 0);
    QTreeWidgetItem* item = info->topLevelItem(0);
    for (int i = 0; i < info->topLevelItemCount() && item->text(1).isEmpty(); ++i) item = info->topLevelItem(i);
    info->setCurrentItem(item);
    w->ActionListUpdate();
    QVERIFY(w->Actions().CopyValue->isEnabled());
    w->Actions().CopyValue->trigger();
    QCOMPARE(QApplication::clipboard()->text(), item->text(1));
  }

  // Saving the options asks first and writes only on Yes; loading them asks
  // too and takes what the file holds only on Yes.
  void optionCommandsAskFirst() {
    qtest::TempAppDir dir;
    TSwfForm w;
    auto asked = std::make_shared<QString>();
    w.Actions().Pcode->setChecked(true);
    AnswerNext(QMessageBox::No, asked);
    w.Actions().SaveOptions->trigger();
    QCOMPARE(*asked, QString("Save options and layout as default?"));
    QVERIFY(!SettingsFile().HasKey(kSectionSwf, "PcodeMode"));
    AnswerNext(QMessageBox::Yes, asked);
    w.Actions().SaveOptions->trigger();
    QVERIFY(SettingsFile().ReadBool(kSectionSwf, "PcodeMode", false));

    IniFile ini = SettingsFile();
    ini.WriteBool(kSectionSwf, "PcodeMode", false);
    AnswerNext(QMessageBox::No, asked);
    w.Actions().LoadOptions->trigger();
    QCOMPARE(*asked, QString("Load default options and layout?"));
    QVERIFY(w.Actions().Pcode->isChecked());
    AnswerNext(QMessageBox::Yes, asked);
    w.Actions().LoadOptions->trigger();
    QVERIFY(!w.Actions().Pcode->isChecked());
    QCOMPARE(w.View().PcodeMode, uint8_t(0));
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(SwfCommandsTest)
#include "swf_commands_test.moc"
