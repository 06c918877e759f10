// The hex view window and the two batch extraction dialogs, driven as a user
// drives them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QObject>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "document/selection.h"
#include "document/timeline_model.h"
#include "platform/modal.h"
#include "platform/screen_place.h"
#include "platform/settings.h"
#include "runtime/hooks.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/document/swf_form.h"
#include "ui/views/hex_view.h"
#include "ui_test_support.h"

using namespace quintra;
namespace fs = std::filesystem;

namespace {

// Runs `act` on the next message box that comes up; the batch dialog, up
// while its files are written, is left alone.
void OnNextMessageBox(const std::function<void(QMessageBox*)>& act, int tries = 600) {
  QTimer::singleShot(5, [act, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible())
      act(box);
    else if (tries > 0)
      OnNextMessageBox(act, tries - 1);
    else
      qWarning("no message box appeared");
  });
}

// Clicks OK of an extraction dialog and returns the message box texts shown.
QStringList OkMessages(ExtractFormBase& form) {
  QStringList texts;
  OnNextMessageBox([&texts](QMessageBox* box) {
    texts << box->text();
    box->accept();
  });
  form.OkButton()->click();
  return texts;
}

// Answers the batch dialog of type `Form` that `open` brings up: points it at
// folder `to` and clicks OK. `offered` gets the folder the dialog started in;
// returns the messages shown, or "no dialog".
template <class Form>
QStringList RunBatch(const std::function<void()>& open, const std::string& to, std::string& offered) {
  bool shown = false;
  QStringList said;
  qtest::OnNextModalOf<Form>([&](Form* form) {
    shown = true;
    offered = form->PathEdit()->text().toStdString();
    form->PathEdit()->setText(QString::fromStdString(to));
    said = OkMessages(*form);
    form->reject();
  });
  open();
  return shown ? said : QStringList({"no dialog"});
}

}  // namespace

class HexExtractTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    SetHooks(&hooks_);
    count_ = qtest::FreshStart();
  }
  void cleanup() {
    QVERIFY(count_.Same());
    QCOMPARE(ModalCount, 0);
    SetHooks(nullptr);
    ClearErrorLog();
  }

  void hexViewFramesTheHoveredByteAndDescribesIt() {
    std::vector<uint8_t> bytes(17, 0x20);
    bytes[0] = 'A';
    TwHexView view;
    view.SetData(bytes.data(), 17, "QTR Internal Hex Viewer", true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.width(), 556);
    QCOMPARE(view.windowTitle(), QString("QTR Internal Hex Viewer"));
    QCOMPARE(view.ByteClasses().size(), size_t{17});

    QTest::mouseMove(view.PaintBox(), QPoint(75, 5));
    QCOMPARE(view.StatusLabel()->text(), QString("[00000000h] 41h \"A\" Word:2041h Long:20202041h"));
    view.DecimalAction()->trigger();
    QCOMPARE(view.StatusLabel()->text(),
             QString("[00000000h=0] 41h=65  \"A\" Word:2041h=8257  Long:20202041h=538976321"));
    view.DecimalAction()->trigger();
    // The second row holds one byte: no word, no long.
    QTest::mouseMove(view.PaintBox(), QPoint(402, 20));
    QCOMPARE(view.StatusLabel()->text(), QString("[00000010h] 20h     "));
    QCOMPARE(view.Model().HoverRow(), 1);
    QTest::mouseMove(view.PaintBox(), QPoint(95, 20));
    QCOMPARE(view.StatusLabel()->text(), QString());

    // The frames invert the paint box where the hovered byte is.
    QTest::mouseMove(view.PaintBox(), QPoint(75, 5));
    const QImage framed = view.PaintBox()->grab().toImage();
    const QImage plain = view.Render();
    QCOMPARE_NE(framed.pixel(68, 7), plain.pixel(68, 7));
    QCOMPARE_NE(framed.pixel(399, 7), plain.pixel(399, 7));

    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!view.isVisible());
    view.FreeData();
    QVERIFY(view.ByteClasses().empty());
  }

  // A menu opened and closed by Esc leaves the menu bar holding the keys;
  // the next Esc still closes the window, while an open menu takes its Esc.
  void hexViewClosesOnEscapeAfterItsMenu_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Actions") << static_cast<int>(Qt::Key_A);
    QTest::newRow("Options") << static_cast<int>(Qt::Key_O);
  }
  void hexViewClosesOnEscapeAfterItsMenu() {
    QFETCH(int, key);
    std::vector<uint8_t> bytes(40, 0x41);
    TwHexView view;
    view.SetData(bytes.data(), 40, "QTR Internal Hex Viewer", false);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, static_cast<Qt::Key>(key), Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(view.isVisible());
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&view), Qt::Key_Escape);
    QTRY_VERIFY(!view.isVisible());
    QCOMPARE(view.result(), static_cast<int>(QDialog::Rejected));
    view.FreeData();
  }

  void hexViewScrollsByKeysAndKeepsItsTopRowOnResize() {
    std::vector<uint8_t> bytes(100000);
    TwHexView view;
    view.resize(556, 200);
    view.SetData(bytes.data(), 100000, "x", false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.Model().TopOffset(), 32);
    QCOMPARE(view.ScrollBar()->value(), 3);
    QTest::keyClick(&view, Qt::Key_PageDown);
    const int32_t top = view.Model().TopOffset();
    QCOMPARE(top, 32 + 16 * view.Model().PageSize());
    view.resize(556, 400);
    QTest::qWait(20);
    QCOMPARE(view.Model().TopOffset(), top);
    QTest::keyClick(&view, Qt::Key_End);
    const int32_t last = view.Model().TopOffset();
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.Model().TopOffset(), last);
    QCOMPARE(view.ScrollBar()->value(), view.ScrollBar()->maximum());
    view.ScrollBar()->setValue(1);
    QCOMPARE(view.Model().TopOffset(), 0);
    view.FreeData();
  }

  void hexViewDrawsEveryByteAndNothingBeyond_data() {
    QTest::addColumn<int>("size");
    for (int size : {1, 15, 16, 17, 100000}) QTest::newRow(QByteArray::number(size)) << size;
  }

  // The drawn picture against the block: on the last row shown, an offset
  // and exactly the bytes the block has there, in both columns.
  void hexViewDrawsEveryByteAndNothingBeyond() {
    QFETCH(int, size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 'A');
    TwHexView view;
    view.resize(556, 250);
    view.SetData(bytes.data(), size, "x", false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_End);
    const int rows = (size + 15) / 16;
    const int shown = std::min(rows, view.Model().PageSize());
    QCOMPARE(view.Model().TopOffset(), (rows - shown) * 16);
    const QImage& image = view.Render();
    // Whether anything but the row's stripe is drawn in a cell.
    auto inked = [&image](int x, int width, int row) {
      const QRgb stripe = image.pixel(x, row * hexlayout::kRowHeight);
      for (int y = row * hexlayout::kRowHeight; y < (row + 1) * hexlayout::kRowHeight; ++y)
        for (int i = x; i < x + width; ++i)
          if (image.pixel(i, y) != stripe) return true;
      return false;
    };
    const int last = shown - 1;
    const int inLastRow = (size - 1) % 16 + 1;
    QVERIFY(inked(hexlayout::kOffsetX, hexlayout::kLeftRule - 2, last));
    for (int c = 0; c < 16; ++c) {
      QCOMPARE(inked(hexlayout::HexX(c), 16, last), c < inLastRow);
      QCOMPARE(inked(hexlayout::CharX(c), hexlayout::kCharStep, last), c < inLastRow);
    }
    if ((last + 2) * hexlayout::kRowHeight <= image.height()) {
      QVERIFY(!inked(hexlayout::kOffsetX, hexlayout::kLeftRule - 2, last + 1));
      QVERIFY(!inked(hexlayout::HexX(0), 16, last + 1));
    }
    view.FreeData();
  }

  void symbolsDialogEnablesOkByItsBoxesAndKeepsTheFolder() {
    qtest::TempAppDir app;
    auto flash = test::LoadBytes(qtest::SmallMovie(true));
    {
      TExtractSymbolsForm form;
      QCOMPARE(form.windowTitle(), QString("Save All Library Symbols as Swf"));
      for (int i = 0; i < kSymbolBoxCount; ++i) QVERIFY(form.Box(i)->isChecked());
      form.Setup(flash.get(), app.Path(), SettingsFilePath());
      QCOMPARE(form.PathEdit()->text().toStdString(), app.Path());  // the default folder
      form.NoneButton()->click();
      QVERIFY(!form.OkButton()->isEnabled());
      form.Box(kBoxVideo)->click();
      QVERIFY(form.OkButton()->isEnabled());
      form.Box(kBoxVideo)->click();
      form.AllButton()->click();
      QVERIFY(form.OkButton()->isEnabled());

      // An empty folder field is refused with its message; nothing written.
      form.PathEdit()->clear();
      QCOMPARE(OkMessages(form), QStringList({"Invalid folder name\n"}));

      std::vector<std::string> saved;
      form.Saver = [&saved](Tag*, const std::string& file, uint8_t) { saved.push_back(file); };
      form.PathEdit()->setText(QString::fromStdString(app.File("out")));
      QCOMPARE(OkMessages(form), QStringList({"No symbol extracted"}));
      QVERIFY(fs::is_directory(app.File("out")));
      form.reject();
    }
    // The folder of the last use comes back.
    TExtractSymbolsForm again;
    again.Setup(flash.get(), "/elsewhere", SettingsFilePath());
    QCOMPARE(again.PathEdit()->text().toStdString(), app.File("out"));
    again.PathEdit()->clear();
    again.reject();
    TExtractSymbolsForm third;
    third.Setup(flash.get(), "/elsewhere", SettingsFilePath());
    QCOMPARE(third.PathEdit()->text().toStdString(), app.File("out"));  // an empty field is not kept
    // Without a settings file nothing is read.
    TExtractSymbolsForm none;
    none.Setup(flash.get(), "/elsewhere", "?");
    QCOMPARE(none.PathEdit()->text(), QString());
  }

  void layersDialogCountsWhatItWrote() {
    qtest::TempAppDir app;
    test::MovieFileWriter bytes(2);
    bytes.Tag(TagCode::DefineShape, test::Shape(1))
        .Tag(TagCode::PlaceObject2, test::Body().B(0x02).W(1).W(1))
        .Tag(TagCode::PlaceObject2, test::Body().B(0x02).W(2).W(1))
        .Show()
        .Show()
        .End();
    auto flash = test::LoadBytes(bytes.Get());
    ttimelineinfo model;
    BuildTimelineInfo(flash.get(), &model);
    QCOMPARE(model.LayerCount(), 2);

    TExtractLayForm form;
    QVERIFY(!form.OnlyVisibleBox()->isChecked());
    QVERIFY(!form.ActionsBox()->isChecked());
    form.Setup(flash.get(), app.Path(), &model, SettingsFilePath());
    form.PathEdit()->setText(QString::fromStdString(app.File("layers")));
    QCOMPARE(OkMessages(form), QStringList({"2 Layers extracted"}));
    // The front layer (the highest depth) first.
    QVERIFY(fs::exists(app.File("layers/Layer00001_00002.swf")));
    QVERIFY(fs::exists(app.File("layers/Layer00002_00001.swf")));

    for (int32_t i = 1; i <= model.LayerCount(); ++i) model.LayerAt(i)->Visible = 0;
    form.OnlyVisibleBox()->click();
    QCOMPARE(OkMessages(form), QStringList({"No layer extracted"}));
    form.reject();
  }

  // While the layers are written, Esc, Cancel and the title bar's close stop
  // the batch after the file being written: the count says how many were
  // written, and the dialog stays open for another run.
  void layersBatchStopsWhenAsked() {
    qtest::TempAppDir app;
    test::MovieFileWriter bytes(2);
    bytes.Tag(TagCode::DefineShape, test::Shape(1));
    for (uint16_t depth = 1; depth <= 3; ++depth) bytes.Tag(TagCode::PlaceObject2, test::Body().B(0x02).W(depth).W(1));
    auto flash = test::LoadBytes(bytes.Show().End().Get());
    ttimelineinfo model;
    BuildTimelineInfo(flash.get(), &model);
    QCOMPARE(model.LayerCount(), 3);
    struct Way {
      const char* name;
      std::function<void(TExtractLayForm&)> stop;
    };
    const Way ways[] = {
        {"Esc", [](TExtractLayForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"Cancel", [](TExtractLayForm& f) { f.CancelButton()->click(); }},
        {"title bar", [](TExtractLayForm& f) { f.close(); }},
    };
    int run = 0;
    for (const Way& way : ways) {
      TExtractLayForm form;
      form.Setup(flash.get(), app.Path(), &model, SettingsFilePath());
      const std::string folder = app.File("layers" + std::to_string(++run));
      form.PathEdit()->setText(QString::fromStdString(folder));
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // The user's key or click comes while the first file is written.
      auto stop = way.stop;
      QTimer::singleShot(0, &form, [&form, stop] { stop(form); });
      QCOMPARE(OkMessages(form), QStringList({"1 layer extracted"}));
      QVERIFY2(form.isVisible(), way.name);
      QVERIFY2(form.OkButton()->isEnabled() && form.PathEdit()->isEnabled(), way.name);
      QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
      form.reject();
      QVERIFY2(!form.isVisible(), way.name);
    }
  }

  // The hex view is centred on its document window, but never beyond the
  // screen's edges, whatever the window's size and place.
  void hexViewOpensWhollyOnTheScreen() {
    qtest::DocumentSession s;
    test::MovieFileWriter bytes(1);
    bytes.Tag(TagCode::DefineShape, test::Shape(1)).Tag(TagCode::PlaceObject, test::Place(1, 1)).Show();
    TSwfForm* w = s.OpenBytes("movie.swf", bytes.End().Get());
    QVERIFY(w);
    s.program.Show();
    TMainForm* main = s.main;
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QRect screen = main->screen()->availableGeometry();
    QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
    Tag* shape = TagOfRow(w->Sheets().Rows().List(Sheet::Library)->Get<BaseObj>(1));
    QVERIFY(shape);
    struct Case {
      const char* Name;
      QPoint MainAt;  // from the screen's top left (negative: from its right or bottom)
      QRect Document;  // inside the document area
      bool Centred;    // room enough to centre the view on the document
    };
    const Case cases[] = {
        {"narrow, at the left edge", {0, 0}, {0, 0, 330, 300}, false},
        {"narrow, at the right edge", {-1, 0}, {360, 0, 330, 300}, false},
        {"low on the screen", {0, -1}, {0, 250, 600, 150}, false},
        {"wide, in the middle", {0, 0}, {20, 40, 650, 420}, true},
    };
    main->resize(700, 500);
    for (const Case& c : cases) {
      main->move(c.MainAt.x() < 0 ? screen.right() + 1 - main->frameGeometry().width() : screen.left() + c.MainAt.x(),
                 c.MainAt.y() < 0 ? screen.bottom() + 1 - main->frameGeometry().height() : screen.top() + c.MainAt.y());
      sub->setGeometry(c.Document);
      QRect seen;
      qtest::OnNextModalOf<TwHexView>([&seen](TwHexView* view) {
        seen = view->frameGeometry();
        view->reject();
      });
      ShowTagHexView(w, shape);
      QVERIFY2(screen.contains(seen), c.Name);
      if (c.Centred) QVERIFY2(std::abs(seen.center().x() - GlobalRectOf(w).center().x()) <= 1, c.Name);
    }
  }

  // The document window's commands open the hex view on the selected tag's
  // record and both batch dialogs on its movie, and ask for the report's file.
  void documentWindowOpensTheHexViewTheBatchDialogsAndTheReport() {
    qtest::DocumentSession s;
    test::MovieFileWriter bytes(2);
    bytes.Tag(TagCode::DefineShape, test::Shape(1)).Tag(TagCode::PlaceObject, test::Place(1, 1)).Show();
    bytes.Tag(TagCode::DefineShape, test::Shape(2)).Tag(TagCode::PlaceObject, test::Place(2, 2)).Show();
    TSwfForm* w = s.OpenBytes("movie.swf", bytes.End().Get());
    QVERIFY(w);
    const std::string file = s.dir.File("movie.swf");
    ObjList* library = w->Sheets().Rows().List(Sheet::Library);
    QVERIFY(library);
    QCOMPARE(library->Count, 2);

    // The hex view: the whole record of the selected symbol, its header marked.
    w->View().SelectedRow = library->Get<BaseObj>(2);
    Tag* shape = TagOfRow(w->View().SelectedRow);
    QVERIFY(shape);
    int32_t headerSize = 0;
    const std::vector<uint8_t> record = TagRecordBytes(shape, headerSize);
    QCOMPARE(headerSize, 2);
    bool shown = false;
    qtest::OnNextModalOf<TwHexView>([&](TwHexView* view) {
      shown = true;
      QCOMPARE(view->windowTitle(), QString("QTR Internal Hex Viewer"));
      QCOMPARE(view->Model().Size(), int32_t(record.size()));
      QVERIFY(std::equal(record.begin(), record.end(), view->Model().Data()));
      std::vector<uint8_t> classes(record.size(), 0);
      classes[0] = classes[1] = hexlayout::kHeaderClass;
      QCOMPARE(view->ByteClasses(), classes);
      view->reject();
    });
    w->Commands().ActionHexViewExecute();
    QVERIFY(shown);

    // The symbols batch, first in the program folder, writes both shapes.
    std::string offered;
    QCOMPARE(RunBatch<TExtractSymbolsForm>([w] { w->ShowExtractSymbols(); }, s.dir.File("symbols"), offered),
             QStringList({"2 symbols extracted"}));
    QCOMPARE(offered, s.dir.Path());
    for (const char* name : {"symbols/Symbol00001_Graphic.swf", "symbols/Symbol00002_Graphic.swf"}) {
      auto again = test::LoadBytes(test::ReadFileBytes(s.dir.File(name)));
      QCOMPARE(again->DictObj->ChrList->Count, 1);
    }

    // The layers batch starts in the folder the symbols batch kept.
    QCOMPARE(RunBatch<TExtractLayForm>([w] { w->ShowExtractLayers(); }, s.dir.File("layers"), offered),
             QStringList({"2 Layers extracted"}));
    QCOMPARE(offered, s.dir.File("symbols"));
    QVERIFY(fs::exists(s.dir.File("layers/Layer00001_00002.swf")));
    QVERIFY(fs::exists(s.dir.File("layers/Layer00002_00001.swf")));

    // The report: the window's text dialog, titled for it, then the file.
    const std::string report = s.dir.File("report.txt");
    shown = false;
    qtest::OnNextModalOf<QFileDialog>([&](QFileDialog* dialog) {
      shown = true;
      QCOMPARE(dialog->windowTitle(), QString("Save Swf Data"));
      dialog->selectFile(QString::fromStdString(report));
      static_cast<QDialog*>(dialog)->accept();  // runs the file dialog's own accept
    });
    w->SaveSwfDataAsText();
    QVERIFY(shown);
    const std::vector<uint8_t> text = test::ReadFileBytes(report);
    const std::string head = "Quintra 3.0\r\n" + file + "\r\n";
    QVERIFY(text.size() > head.size());
    QCOMPARE(std::string(text.begin(), text.begin() + static_cast<long>(head.size())), head);
    QCOMPARE(w->Commands().SaveASDialog().InitialDir, s.dir.Path());
    s.main->ActionCloseAllExecute();
  }

 private:
  HeadlessHooks hooks_;
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(HexExtractTest)
#include "hex_extract_test.moc"
