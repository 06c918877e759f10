// quintra-timeline-shots: pictures of the timeline pane of movies, taken
// offscreen: for each FILE a picture coloured by animation and one coloured by
// symbol type with a block selected (frames 3 to 9, rows 2 to 4) ("NAME-anim.png", "NAME-types.png"), and
// one of the legend in each mode.
//
//   quintra-timeline-shots OUTDIR FILE...
//
// Prints the size of each timeline and one line per picture. Exit: 0 all written, 1 a movie could not be
// read or a picture not saved, 64 bad usage.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "document/timeline_model.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "swf/movie/flash.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"

using namespace quintra;

namespace {

int failures = 0;

void Save(QWidget* w, const QString& path) {
  if (w->grab().save(path)) {
    std::printf("%s\n", path.toLocal8Bit().constData());
  } else {
    std::fprintf(stderr, "cannot save %s\n", path.toLocal8Bit().constData());
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quintra-timeline-shots OUTDIR FILE...\n");
    return 64;
  }
  QApplication app(argc, argv);
  HeadlessHooks hooks;
  hooks.Record = false;
  SetHooks(&hooks);
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  for (int i = 2; i < argc; ++i) {
    std::string name = argv[i];
    auto flash = MakeObj<Flash>(nullptr);
    ttimelineinfo model;
    try {
      bool failed = false;
      flash->LoadFromFile(name, failed);
      if (failed) throw MyException("cannot open " + name);
      BuildTimelineInfo(flash.get(), &model);
    } catch (const MyException& e) {
      std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
      ++failures;
      continue;
    }
    std::printf("%s: %d rows, %d frames\n", argv[i], model.LayerCount(), model.FrameCount);
    const QString base = out + "/" + QFileInfo(QString::fromLocal8Bit(argv[i])).completeBaseName();
    TtlForm pane;
    pane.resize(760, 330);
    pane.Timeline = &model;
    pane.Show();
    app.processEvents();
    Save(&pane, base + "-anim.png");
    pane.SetColorMode(1);
    pane.SetSelection(3, std::min(2, model.LayerCount()), 9, std::min(4, model.LayerCount()), false, false);
    app.processEvents();
    Save(&pane, base + "-types.png");
    if (i == 2) {
      pane.ViewLegend1Click();
      for (int mode : {0, 1}) {
        pane.SetColorMode(mode);
        app.processEvents();
        if (LegendForm) Save(LegendForm, out + (mode ? "/legend-types.png" : "/legend-anim.png"));
      }
      pane.ViewLegend1Click();
    }
  }
  SetHooks(nullptr);
  return failures ? 1 : 0;
}
