// The folder browser of the extraction dialogs: the short path over its
// tree, the captions by language, making a new folder, choosing a folder.
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "platform/folder_browse.h"
#include "platform/modal.h"
#include "support/qt_test_support.h"

using namespace quintra;
namespace fs = std::filesystem;

class FolderBrowseTest : public QObject {
  Q_OBJECT

 private slots:
  // ShortenPath keeps the first and last parts and puts "..." between them. For example,
  // "C:\a\b\c\d\e\file" with n 12 gives "C:\...\file", which is 11 characters.
  void shortPathsKeepTheirFirstAndLastParts() {
    struct Case {
      const char* path;
      int n;
      char sep;
      const char* shortened;
    };
    for (const Case& c : {
             Case{"C:\\a\\b\\c\\d\\e\\file", 12, '\\', "C:\\...\\file"},
             Case{"C:\\a\\b\\file", 11, '\\', "C:\\a\\b\\file"},         // exactly n: whole
             Case{"C:\\a\\b\\c\\d\\e\\file", 5, '\\', "C:\\a\\"},        // n below 6: cut
             Case{"C:\\abcdefghijklmnop", 8, '\\', "C:\\abcde"},           // one separator: cut
             Case{"\\\\server\\share\\a\\b\\file", 20, '\\', "\\\\server\\...\\b\\file"},
             Case{"/home/user/projects/movies/out", 20, '/', "/.../movies/out"},
             Case{"/home/user/averyveryverylongname", 12, '/', "/.../aver..."},
         }) {
      const std::string got = ShortenPath(c.path, c.n, c.sep);
      QVERIFY2(got == c.shortened, (std::string(c.path) + " gave " + got).c_str());
      // Every result, whether cut or shortened, fits within n characters.
      QVERIFY(got.size() <= static_cast<size_t>(c.n));
    }
  }

  // Captions are "language=caption" lines. The lookup takes the line for the language, then the
  // Default line, then the first line; an empty list gives an empty string.
  void captionsFollowTheLanguage() {
    const auto& folders = DefaultNewFolderCaptions();
    const auto& labels = DefaultLabelCaptions();
    QCOMPARE(folders.size(), size_t{29});
    QCOMPARE(folders.front(), std::string("Default=New folder"));
    QCOMPARE(CaptionForLanguage(folders, "0407"), std::string("Neuer Ordner"));
    QCOMPARE(CaptionForLanguage(labels, "040C"), std::string("Dossier Courant:"));
    QCOMPARE(CaptionForLanguage(labels, "0415"), std::string("Bieżący folder"));
    QCOMPARE(CaptionForLanguage(labels, "0411"), std::string("Current folder:"));  // the Default line for others
    QCOMPARE(CaptionForLanguage({"0407=Neu", "0409=New"}, "0411"), std::string("Neu"));  // else the first line
    QCOMPARE(CaptionForLanguage({}, "0409"), std::string());

    FolderBrowseDialog browser;
    QCOMPARE(browser.Version(), std::string("4.00.00.00"));
    browser.SetNewFolderCaptions({"Default=Make one"});
    // The only line given is the Default line, so it is the caption returned.
    QCOMPARE(browser.NewFolderCaption(), std::string("Make one"));
  }

  // A relative name is created under the base, and nested names are made in full. An absolute name
  // ignores the base, and a base that is a file gives an empty result.
  void newFoldersAreMadeInsideTheSelectionOrWhereNamed() {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    QCOMPARE(FolderBrowseDialog::MakeNewFolder(base, "one"), base + "/one");
    QVERIFY(fs::is_directory(base + "/one"));
    QCOMPARE(FolderBrowseDialog::MakeNewFolder(base + "/", "two/three"), base + "/two/three");
    QCOMPARE(FolderBrowseDialog::MakeNewFolder("/ignored", base + "/four"), base + "/four");
    std::ofstream(base + "/file") << "x";
    QCOMPARE(FolderBrowseDialog::MakeNewFolder(base + "/file", "sub"), std::string());
  }

  // Execute shows the dialog modally. Accepting returns true with Folder as chosen, and the status
  // label shows the start folder shortened to 50. Rejecting returns false and leaves Folder
  // unchanged.
  void browserStartsOnTheFolderAndReturnsTheChoice() {
    QTemporaryDir dir;
    const std::string start = dir.path().toStdString();
    FolderBrowseDialog browser;
    browser.Folder = start;
    std::string seen;
    browser.OnSelectionChanged = [&seen](const std::string& path) { seen = path; };
    QString status;
    qtest::OnNextModal([&status](QWidget* w) {
      QTest::qWait(50);
      // The second label of the dialog is read as the status line.
      status = w->findChildren<QLabel*>().at(1)->text();
      static_cast<QDialog*>(w)->accept();
    });
    QVERIFY(browser.Execute(nullptr));
    QCOMPARE(browser.Folder, start);
    QCOMPARE(seen, start);
    QCOMPARE(status.toStdString(), ShortenPath(start, 50));
    QCOMPARE(ModalCount, 0);

    qtest::OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    browser.Folder = start;
    QVERIFY(!browser.Execute(nullptr));
    QCOMPARE(browser.Folder, start);
  }
};

QUINTRA_QTEST_MAIN(FolderBrowseTest)
#include "folder_browse_test.moc"
