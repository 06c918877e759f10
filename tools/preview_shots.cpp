// quintra-preview-shots: pictures of the whole preview window, taken
// offscreen, each showing one movie as the preview's player draws it.
//
//   quintra-preview-shots OUTDIR NAME=FILE[@FRAME][#ID] ...
//
// Each NAME.png shows FILE stopped at FRAME (counted from 0, 0 by default);
// with #ID the character ID alone, as the preview shows a selected symbol.
// The settings and the preview's files go to a fresh temporary folder.
// Prints one line per picture written. Exit: 0 all written, 1 a movie could
// not be read, a picture not saved or memory ran out, 64 bad usage.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <string>

#include "builders/frame_range.h"
#include "runtime/appdir.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/preview/player_widget.h"
#include "ui/preview/preview_bridge.h"
#include "ui/preview/preview_form.h"

using namespace quintra;

namespace {

struct Shot {
  std::string Name, File;
  int Frame = 0;
  int Id = -1;
};

bool ReadInt(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v > 65535) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseShot(const std::string& arg, Shot& shot) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  shot.Name = arg.substr(0, eq);
  std::string rest = arg.substr(eq + 1);
  if (const size_t hash = rest.rfind('#'); hash != std::string::npos) {
    if (!ReadInt(rest.substr(hash + 1), shot.Id)) return false;
    rest.resize(hash);
  }
  if (const size_t at = rest.rfind('@'); at != std::string::npos) {
    if (!ReadInt(rest.substr(at + 1), shot.Frame)) return false;
    rest.resize(at);
  }
  shot.File = QFileInfo(QString::fromStdString(rest)).absoluteFilePath().toStdString();
  return !rest.empty();
}

// Shows a movie file, or one character of it through the bridge.
bool Show(TPreviewForm& form, const Shot& shot) {
  if (shot.Id < 0) {
    form.ShowMovie(shot.File, "FFFFFF", false);
  } else {
    auto flash = MakeObj<Flash>(nullptr);
    bool failed = false;
    std::string name = shot.File;
    try {
      flash->LoadFromFile(name, failed);
    } catch (const std::exception&) {
      return false;
    }
    Tag* chr = flash->DictObj->GetChr(static_cast<uint16_t>(shot.Id));
    if (!chr) return false;
    PreviewTag(chr, kScriptsKeep, 0xFFFFFF, false);
  }
  PlayerWidget* player = form.Player();
  if (player->TotalFrames() <= 0) return false;
  player->Stop();
  player->GotoFrame(shot.Frame);
  // The timer shows the frame on the slider as it does while the window runs.
  form.TimerTick();
  return true;
}

}  // namespace

static int Run(int argc, char** argv) {
  std::vector<Shot> shots;
  for (int i = 2; i < argc; ++i) {
    Shot shot;
    if (!ParseShot(argv[i], shot)) {
      shots.clear();
      break;
    }
    shots.push_back(shot);
  }
  if (argc < 3 || shots.empty()) {
    std::fprintf(stderr, "usage: quintra-preview-shots OUTDIR NAME=FILE[@FRAME][#ID] ...\n");
    return 64;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString outDir = QFileInfo(argv[1]).absoluteFilePath();
  QDir().mkpath(outDir);
  QTemporaryDir settings;
  SetAppDir(settings.path().toStdString());

  int failures = 0;
  CreatePreviewForm(nullptr);
  TPreviewForm* form = GetPreviewForm();
  if (!form) return 1;
  form->resize(420, 400);
  for (const Shot& shot : shots) {
    if (!Show(*form, shot)) {
      std::fprintf(stderr, "%s: cannot show\n", shot.File.c_str());
      ++failures;
      continue;
    }
    QApplication::processEvents();
    const QString path = outDir + "/" + QString::fromStdString(shot.Name) + ".png";
    if (!form->grab().save(path)) {
      std::fprintf(stderr, "could not save %s\n", qPrintable(path));
      ++failures;
      continue;
    }
    std::printf("%s: frame %d of %d\n", qPrintable(path), form->Player()->FrameNum(), form->Player()->TotalFrames());
  }
  FreePreviewForm();
  return failures ? 1 : 0;
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc& e) {
    // Running out of memory ends the run with its critical error.
    std::fprintf(stderr, "%s: %s\n", "quintra-preview-shots", e.what());
    return 1;
  }
}
