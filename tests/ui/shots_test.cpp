// The screenshot driver walks every window of the program, and the
// document window on each sheet, and saves each.
#include <QDir>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/qt_test_support.h"
#include "ui_test_support.h"

using namespace quintra;

class ShotsTest : public QObject {
  Q_OBJECT

 private slots:
  // Writes a small movie into a temporary folder and runs quintra-shots on it with an output
  // folder, forwarding its error output; it waits up to two minutes and expects exit code 0.
  void everyWindowIsSavedAsAPicture() {
    QTemporaryDir dir;
    std::string movie = dir.filePath("movie.swf").toStdString();
    qtest::WriteBytes(movie, qtest::SmallMovie(true));
    QString out = dir.filePath("shots");
    QProcess shots;
    shots.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shots.start(QString(QUINTRA_TOOLS_DIR) + "/quintra-shots", {QString::fromStdString(movie), out});
    QVERIFY(shots.waitForFinished(120000));
    QCOMPARE(shots.exitCode(), 0);
    // Each named window must produce a picture at least 150 by 80 pixels.
    const char* names[] = {"main-window", "error-log", "confirmation", "preferences-general",
                           "preferences-swf-window", "about", "select-swf-file", "question",
                           "movie-information", "modify-movie", "hex-view", "hex-view-decimal",
                           "save-all-library-symbols", "save-all-layers", "folder-browser"};
    for (const char* name : names) {
      QImage image(out + "/" + name + ".png");
      QVERIFY2(!image.isNull(), name);
      QVERIFY2(image.width() >= 150 && image.height() >= 80, name);
    }
    // One picture per sheet the movie fills; the Frames sheet always shows.
    const QStringList sheets = QDir(out).entryList({"sheet-*.png"});
    // Sheet pictures exist only for the sheets the movie fills, so the set varies; each one must
    // be a known sheet and at least 400 by 300 pixels.
    const QStringList known = {"sheet-timeline.png",       "sheet-frames.png",       "sheet-library.png",
                               "sheet-instance-names.png", "sheet-frame-labels.png", "sheet-actionscripts.png",
                               "sheet-special-tags.png"};
    QVERIFY(sheets.contains("sheet-frames.png"));
    for (const QString& sheet : sheets) {
      QVERIFY2(known.contains(sheet), qPrintable(sheet));
      QImage image(out + "/" + sheet);
      QVERIFY2(image.width() >= 400 && image.height() >= 300, qPrintable(sheet));
    }
    // The count of PNGs must equal the fixed windows plus the sheet pictures, so no unexpected
    // picture is written.
    QCOMPARE(QDir(out).entryList({"*.png"}).size(), int(std::size(names)) + int(sheets.size()));
  }
};

QUINTRA_QTEST_MAIN(ShotsTest)
#include "shots_test.moc"
