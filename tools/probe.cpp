// quintra-probe: loads and saves movies with no user interface, answering
// every question the same way, and prints what it read in a plain, stable form.
//
//   quintra-probe [--answer yes|no] load FILE
//   quintra-probe [--answer yes|no] save IN OUT
//   quintra-probe [--answer yes|no] resave IN OUT
//   quintra-probe [--answer yes|no] pcode FILE
//   quintra-probe [--answer yes|no] chars FILE
//   quintra-probe [--answer yes|no] layers FILE FRAME
//   quintra-probe [--answer yes|no] as FILE [--version N] [--pcode]
//   quintra-probe [--answer yes|no] extract FILE OUT (--frames A-B [--depths D,...]
//       [--keep-actions] | --frame N [--sprite ID] [--all-layers] | --layer FRAME DEPTH
//       | --symbol ID [--special]) [--no-masking] [--scripts keep|stop|empty]
//   quintra-probe [--answer yes|no] report FILE OUT [--pcode]
//
// Output, one "key: value" per line:
//   version, file-length, frame-size (Xmin Xmax Ymin Ymax in twips),
//   frame-rate (frames per second), frame-count, compressed (yes/no),
//   frames, tags (characters + special tags + frame tags),
//   saved (bytes written, save only),
//   then "log: " + each error-log line and "message: " + each message box.
// pcode prints, for every script of the movie, its sprites and buttons, a line "== "
// naming where the script stands, then its p-code listing; nothing else goes
// to standard output (the log and messages go to standard error).
// as prints, for every object that holds scripts (each frame of the main
// timeline that has scripts, each placement with clip actions, then in
// dictionary order each button with scripts and each sprite with frame
// scripts or init clips, followed by the placements with clip actions in its
// frames), a line "== " naming it ("frame 3", "frame 3, placement at depth
// 5", "button 4", "sprite 7", "sprite 7 frame 2, placement at depth 1") and
// then the decompiled text of the object with its framing lines, uncoloured, and
// nothing else on standard output; --version decompiles for at least that SWF
// version, --pcode lists p-code instead.
// chars prints one line per character in dictionary order: ID, type name,
// bounds in twips (xmin ymin xmax ymax, or "-") and the IDs of the characters
// it uses ("-" for none), separated by tabs (see swf/chars/char_line.h); the
// log and messages go to standard error.
// layers prints the display list after FRAME (1-based; beyond the last frame
// counts as the last) of the main timeline, one line per layer in depth order
// (placement order within one depth), and nothing else on standard output:
//   depth chrid a b c d tx ty cx ratio clipdepth name
// a b c d: the matrix's scale x, rotate-skew 0, rotate-skew 1 and scale y as
// numbers (1 0 0 1 without rotation or scale); tx ty: the translation in
// twips; cx: "-" without a colour transform, else its red, green, blue, alpha
// multipliers and red, green, blue, alpha additions joined by commas (256 and
// 0 where the record leaves a term out); ratio and clipdepth: 0 when unset;
// name: "-" when there is none.
// extract builds a new movie from part of FILE, as the viewer's "Save Selected
// as Swf" does, writes it to OUT (replacing it) and prints the new movie as
// load does, then "saved". --frames: a frame range (A-B, or one frame A);
// --depths: only those layer depths. --frame: one frame of the main movie,
// or of the sprite ID with --sprite (bad usage when ID is no sprite, unless
// an error ended the load: then its log and exit code), only
// the layers it touched unless --all-layers. --layer: the first layer at
// DEPTH after FRAME. A frame beyond the last counts as the last. --symbol:
// the character ID shown in a movie of its own (bad usage when FILE defines
// no such character, as with --sprite), taken apart over the timeline with
// --special. Masks
// keep their clip depth unless --no-masking (not with --symbol).
// report writes the text report of the whole movie to OUT, as the viewer's
// "Save Swf Data as Text" does from the rows its sheets collect (the movie
// decompiled for at least version 5 when it is above 4, as a window shows
// it; --pcode lists p-code), and prints "saved" and the bytes written.
// resave loads IN, writes what a save writes (uncompressed) to OUT, reads that
// back and saves it again, and prints "saved" and "resave: same", or "resave:
// differs at OFFSET" (0-based) when the second save wrote other bytes; a
// first save it cannot write to OUT ends it with an "error" line.
// Exit: 0 loaded (warnings allowed), 1 the load or save was ended by an error
// (running out of memory ends any command so, with a critical error),
// 2 the file could not be opened, 3 an unexpected failure, 4 (resave) the
// second save differs from the first, 5 (resave) a load that logged no
// critical error was not saved, 64 bad usage.
//
// Extracted and temporary files go to $QUINTRA_APPDIR, else the temp folder.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "runtime/appdir.h"
#include "runtime/atomic_file.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/numtext.h"
#include "runtime/options.h"
#include "swf/chars/button.h"
#include "swf/chars/char_line.h"
#include "swf/movie/sprite.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "decompiler/decompile.h"
#include "swf/display/placements.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "builders/extraction_selection.h"
#include "runtime/app_title.h"
#include "document/sheet_rows.h"
#include "document/text_report.h"
#include "decompile_walk.h"
#include "resave_check.h"

using namespace quintra;

namespace {

constexpr int kExitLoaded = 0;
constexpr int kExitEnded = 1;
constexpr int kExitNotOpened = 2;
constexpr int kExitUnexpected = 3;
constexpr int kExitResaveDiffers = 4;
constexpr int kExitCleanLoadNotSaved = 5;
constexpr int kExitUsage = 64;

// Answers every question the same way and keeps the message boxes to print.
class ProbeHooks : public HeadlessHooks {
 public:
  std::vector<std::string> Messages;
  void Message(const std::string& caption, const std::string& text) override {
    Messages.push_back(caption.empty() ? text : caption + ": " + text);
  }
};

// Made in main, where running out of memory making it ends as any other
// running out of memory does.
std::optional<ProbeHooks> hooks;

// One line per value: line breaks inside a message become blanks.
// Writes the line in pieces, making no copy: the log is printed after a
// file was saved, and running out of room there would fail a command whose
// work is done.
void PrintLine(std::FILE* out, const std::string& key, const std::string& value) {
  std::fwrite(key.data(), 1, key.size(), out);
  std::fputs(": ", out);
  size_t from = 0;
  for (size_t at = 0; at <= value.size(); ++at) {
    if (at < value.size() && value[at] != '\r' && value[at] != '\n') continue;
    std::fwrite(value.data() + from, 1, at - from, out);
    if (at < value.size()) std::fputc(' ', out);
    from = at + 1;
  }
  std::fputc('\n', out);
}

void PrintLine(const std::string& key, const std::string& value) { PrintLine(stdout, key, value); }

void PrintMovie(const Flash& flash) {
  const SwfHeader& h = *flash.DictObj->Header;
  PrintLine("version", std::to_string(h.Version));
  PrintLine("file-length", std::to_string(h.FileLength));
  const SwfRect& r = *h.FrameSize;
  PrintLine("frame-size", std::to_string(r.Xmin) + " " + std::to_string(r.Xmax) + " " + std::to_string(r.Ymin) + " " +
                              std::to_string(r.Ymax));
  PrintLine("frame-rate", FloatToDotStr(h.FrameRate / 256.0));
  PrintLine("frame-count", std::to_string(h.FrameCount));
  PrintLine("compressed", flash.WasCompressed ? "yes" : "no");
  const Movie& movie = *flash.MovieObj;
  int64_t tags = flash.DictObj->ChrList->Count + flash.DictObj->SpeList->Count;
  for (int32_t i = 1; i <= movie.Count; ++i) tags += movie.FrameAt(i)->Count;
  PrintLine("frames", std::to_string(movie.Count));
  PrintLine("tags", std::to_string(tags));
}

// Where the log and the messages go: pcode keeps standard output for listings.
std::FILE* reportOut = stdout;

void PrintReports(std::FILE* out = reportOut) {
  for (const std::string& line : ErrorLog) PrintLine(out, "log", line);
  if (hooks)
    for (const std::string& text : hooks->Messages) PrintLine(out, "message", text);
}

// The movie a command works on. The process ends with the command, and
// nothing counts the objects after it: taking a big model apart object by
// object was a quarter of the run of loading 100,000 shapes, so the model is
// left to the end of the process. A sanitized build frees it, for its leak
// check.
struct LeftToExit {
  void operator()([[maybe_unused]] Flash* flash) const {
#if defined(__SANITIZE_ADDRESS__)
    ObjDeleter()(flash);
#endif
  }
};
using Model = std::unique_ptr<Flash, LeftToExit>;

Model NewModel() { return Model(NewObj<Flash>(nullptr)); }

// Loads `name` into `flash`. Returns an exit code.
int Open(Flash& flash, std::string name) {
  bool failed = false;
  int code = kExitLoaded;
  try {
    flash.LoadFromFile(name, failed);
  } catch (const OutOfMemoryError&) {
    // Nothing was read that a command could go on with.
    throw;
  } catch (const MyException&) {
    code = kExitEnded;
  }
  return failed ? kExitNotOpened : code;
}

// Loads `name` into `flash` and prints it. Returns an exit code.
int Load(Flash& flash, const std::string& name) {
  int code = Open(flash, name);
  if (code != kExitNotOpened) PrintMovie(flash);
  return code;
}

// Runs `write`, which makes the file `path`, and prints the file's size.
// Returns what `write` returns, or kExitEnded when the model ended the work or
// the file could not be written (compression and write failures are ordinary
// exceptions). Anything else, such as a usage error, passes through.
int WriteAndReport(const std::string& path, const std::function<int()>& write) {
  try {
    const int code = write();
    std::error_code ec;
    PrintLine("saved", std::to_string(std::filesystem::file_size(path, ec)));
    return code;
  } catch (const OutOfMemoryError&) {
    throw;
  } catch (const MyException&) {
    return kExitEnded;
  } catch (const std::runtime_error& e) {
    PrintLine("error", e.what());
    return kExitEnded;
  }
}

int CmdLoad(const std::vector<std::string>& args) {
  Model flash = NewModel();
  int code = Load(*flash, args[0]);
  PrintReports();
  return code;
}

// Saves what was read, also after an error ended the load, as the user can.
int CmdSave(const std::vector<std::string>& args) {
  Model flash = NewModel();
  int code = Load(*flash, args[0]);
  if (code != kExitNotOpened) {
    const int written = WriteAndReport(args[1], [&] {
      flash->SaveToFile(args[1], true);
      return kExitLoaded;
    });
    if (written != kExitLoaded) code = written;
  }
  PrintReports();
  return code;
}

int CmdResave(const std::vector<std::string>& args) {
  Model flash = NewModel();
  const size_t logStart = ErrorLog.size();
  int code = Load(*flash, args[0]);
  if (code != kExitNotOpened) {
    const bool clean = code == kExitLoaded && NoCriticalErrorSince(logStart);
    ResaveResult r = Resave(*flash);
    if (!r.Saved) {
      code = clean ? kExitCleanLoadNotSaved : kExitEnded;
    } else {
      if (WriteFileReplacing(args[1], {{r.First.data(), r.First.size()}}) != WriteResult::Ok) {
        PrintLine("error", "File write error: " + args[1]);
        code = kExitEnded;
      } else if (PrintLine("saved", std::to_string(r.First.size())); r.Same) {
        PrintLine("resave", "same");
      } else {
        PrintLine("resave", "differs at " + std::to_string(r.FirstDifference));
        code = kExitResaveDiffers;
      }
    }
  }
  PrintReports();
  return code;
}

// Lines go straight into the block written for one script, and the block
// goes out in pieces of 64 KB: a listing of a million lines makes no string
// per line and never holds its whole text.
class BlockOutput : public TextOutput {
 public:
  void AddLine(const std::string& line) override {
    Block += line;
    Block += '\n';
    if (Block.size() >= kPiece) Flush();
  }
  bool IsRichText() const override { return false; }
  int32_t TextLength() const override {
    return static_cast<int32_t>(std::min<size_t>(written_ + Block.size(), INT32_MAX));
  }
  // A new block: its first line is `header`.
  void Begin(const std::string& header) {
    Block.clear();
    written_ = 0;
    Block += header;
    Block += '\n';
  }
  void Flush() {
    std::fwrite(Block.data(), 1, Block.size(), stdout);
    written_ += Block.size();
    Block.clear();
  }

  std::string Block;

 private:
  static constexpr size_t kPiece = 64 * 1024;
  size_t written_ = 0;
};

// Loads quietly (the header goes nowhere) and lists every script.
int CmdPcode(const std::vector<std::string>& args) {
  reportOut = stderr;
  Model flash = NewModel();
  int code = Open(*flash, args[0]);
  if (code != kExitNotOpened) {
    BlockOutput out;
    ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      out.Begin("== " + where);
      try {
        WritePCode(script, *text);
      } catch (const MyException&) {
        code = kExitEnded;
      }
      out.Flush();
    });
  }
  PrintReports();
  return code;
}

// Loads quietly and lists every character of the dictionary.
int CmdChars(const std::vector<std::string>& args) {
  reportOut = stderr;
  Model flash = NewModel();
  int code = Open(*flash, args[0]);
  if (code != kExitNotOpened) {
    Dict& dict = *flash->DictObj;
    // One export per character: each clears only the marks of the one before.
    Dict::MarkLog log(dict);
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
      std::string line;
      try {
        line = CharLine(*dict.ChrTag(i)) + "\n";
      } catch (const MyException&) {
        code = kExitEnded;
        break;
      }
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
  }
  PrintReports();
  return code;
}

std::string LayerLine(const Layer& l) {
  const SwfMatrix& m = *l.Matrix;
  auto fixed = [](int32_t v) { return FloatToDotStr(v / 65536.0); };
  std::string line = std::to_string(l.Depth) + " " + std::to_string(l.ChrID) + " " + fixed(m.EffScaleX()) + " " +
                     fixed(m.EffSkew0()) + " " + fixed(m.EffSkew1()) + " " + fixed(m.EffScaleY()) + " " +
                     std::to_string(m.TranslateX) + " " + std::to_string(m.TranslateY) + " ";
  if (l.Has(kPlaceHasCXForm)) {
    int32_t terms[8];
    l.CXFormObj->EffectiveTerms(terms);
    for (int i = 0; i < 8; ++i) line += (i ? "," : "") + std::to_string(terms[i]);
  } else {
    line += "-";
  }
  line += " " + std::to_string(l.Has(kPlaceHasRatio) ? l.Ratio : 0);
  line += " " + std::to_string(l.Has(kPlaceHasClipDepth) ? l.ClipDepth : 0);
  line += " " + (l.Has(kPlaceHasName) && !l.Name.empty() ? l.Name : std::string("-"));
  return line + "\n";
}

// Loads quietly and prints the display list after one frame.
int CmdLayers(const std::vector<std::string>& args) {
  reportOut = stderr;
  char* end = nullptr;
  const long frame = std::strtol(args[1].c_str(), &end, 10);
  if (args[1].empty() || *end != '\0' || frame < 1) return kExitUsage;
  Model flash = NewModel();
  int code = Open(*flash, args[0]);
  if (code != kExitNotOpened) {
    Movie& movie = *flash->MovieObj;
    movie.GotoFrame(static_cast<int32_t>(std::min<long>(frame, INT32_MAX)), flash->DictObj);
    std::vector<const Layer*> layers;
    for (int32_t i = 1; i <= movie.Layers->Count; ++i) layers.push_back(movie.Layers->LayerAt(i));
    std::stable_sort(layers.begin(), layers.end(), [](const Layer* a, const Layer* b) { return a->Depth < b->Depth; });
    std::string out;
    for (const Layer* l : layers) out += LayerLine(*l);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  PrintReports();
  return code;
}

// How the as command writes scripts (--version, --pcode); the report takes
// its form from it.
PrintOptions asOptions;

// Loads quietly and decompiles every object that holds scripts.
int CmdAs(const std::vector<std::string>& args) {
  reportOut = stderr;
  Model flash = NewModel();
  int code = Open(*flash, args[0]);
  if (code == kExitNotOpened) {
    PrintReports();
    return code;
  }
  auto emit = [&](const std::string& where, BaseObj* object) {
    StringListOutput out;
    try {
      DecompileObjTo(object, &out, asOptions, flash->DictObj);
    } catch (const MyException&) {
      code = kExitEnded;
    }
    std::string block = "== " + where + "\n";
    for (const std::string& line : out.Lines) block += line + "\n";
    std::fwrite(block.data(), 1, block.size(), stdout);
  };
  ForEachDecompilable(*flash, emit);
  PrintReports();
  return code;
}

// A whole non-negative number that fits an i32; false otherwise.
bool ParseNumber(const std::string& text, int32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

struct ExtractRequest {
  std::string In, Out;
  int Kinds = 0;  // how many of --frames, --frame, --layer, --symbol were given
  bool HasFrames = false;
  bool HasFrame = false;
  int32_t Frame = 1;
  bool AllLayers = false;
  bool HasSprite = false;
  int32_t SpriteID = 0;
  bool HasLayer = false;
  int32_t LayerDepth = 0;
  int32_t From = 1, To = 1;
  bool HasDepths = false;
  tVisibleDepths Depths;
  bool KeepActions = false;
  bool NoMasking = false;
  uint8_t Scripts = kScriptsKeep;
  bool HasSymbol = false;
  int32_t SymbolID = 0;
  bool Special = false;
};

bool ParseExtract(const std::vector<std::string>& args, ExtractRequest& r) {
  if (args.size() < 2) return false;
  r.In = args[0];
  r.Out = args[1];
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--frames" && hasValue) {
      const std::string v = args[++i];
      const size_t dash = v.find('-');
      r.HasFrames = ParseNumber(v.substr(0, dash), r.From);
      r.To = r.From;
      if (dash != std::string::npos) r.HasFrames = r.HasFrames && ParseNumber(v.substr(dash + 1), r.To);
      if (!r.HasFrames) return false;
      ++r.Kinds;
    } else if (a == "--frame" && hasValue) {
      r.HasFrame = ParseNumber(args[++i], r.Frame) && r.Frame >= 1;
      if (!r.HasFrame) return false;
      ++r.Kinds;
    } else if (a == "--sprite" && hasValue) {
      r.HasSprite = ParseNumber(args[++i], r.SpriteID) && r.SpriteID < 0xFFFF;
      if (!r.HasSprite) return false;
    } else if (a == "--all-layers") {
      r.AllLayers = true;
    } else if (a == "--layer" && i + 2 < args.size()) {
      r.HasLayer = ParseNumber(args[i + 1], r.Frame) && r.Frame >= 1 && ParseNumber(args[i + 2], r.LayerDepth) &&
                   r.LayerDepth <= 0xFFFF;
      i += 2;
      if (!r.HasLayer) return false;
      ++r.Kinds;
    } else if (a == "--depths" && hasValue) {
      std::string v = args[++i];
      r.HasDepths = true;
      size_t start = 0;
      for (;;) {
        const size_t comma = v.find(',', start);
        int32_t d = 0;
        if (!ParseNumber(v.substr(start, comma - start), d) || d > 0xFFFF) return false;
        r.Depths.push_back(static_cast<uint16_t>(d));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--symbol" && hasValue) {
      r.HasSymbol = ParseNumber(args[++i], r.SymbolID) && r.SymbolID < 0xFFFF;
      if (!r.HasSymbol) return false;
      ++r.Kinds;
    } else if (a == "--special") {
      r.Special = true;
    } else if (a == "--keep-actions") {
      r.KeepActions = true;
    } else if (a == "--no-masking") {
      r.NoMasking = true;
    } else if (a == "--scripts" && hasValue) {
      const std::string v = args[++i];
      if (v == "keep") r.Scripts = kScriptsKeep;
      else if (v == "stop") r.Scripts = kScriptsStop;
      else if (v == "empty") r.Scripts = kScriptsEmpty;
      else return false;
    } else {
      return false;
    }
  }
  if (r.Kinds != 1) return false;
  // Options of one kind of extraction only.
  if (!r.HasFrames && (r.HasDepths || r.KeepActions)) return false;
  if (!r.HasFrame && (r.AllLayers || r.HasSprite)) return false;
  if (r.HasSymbol ? r.NoMasking : r.Special) return false;
  return true;
}

// A request that names what the movie does not have.
struct UsageError {};

// Builds what `r` asks for from `flash` into r.Out.
void SaveExtract(Flash& flash, const ExtractRequest& r) {
  if (r.HasSymbol) {
    Tag* chr = flash.DictObj->GetChr(static_cast<uint16_t>(r.SymbolID));
    if (!chr) throw UsageError();
    SaveTagAsSwf(chr, r.Out, true, r.Scripts, r.Special ? kSymbolSpecial : kSymbolShown);
    return;
  }
  if (r.HasFrames) {
    SaveFramesAsSwf(&flash, r.From, r.To, r.HasDepths ? &r.Depths : nullptr, r.Out, r.Scripts, r.NoMasking, true,
                    r.KeepActions);
    return;
  }
  BaseObj* owner = &flash;
  Movie* timeline = flash.MovieObj;
  if (r.HasSprite) {
    auto* sprite = dynamic_cast<DefineSpriteTag*>(flash.DictObj->GetChr(static_cast<uint16_t>(r.SpriteID)));
    if (!sprite) throw UsageError();
    owner = sprite;
    timeline = sprite->Frames;
  }
  Movie& movie = *timeline;
  const int32_t frame = std::min(r.Frame, movie.Count);
  if (r.HasFrame) {
    SaveFrameAsSwf(frame > 0 ? movie.FrameAt(frame) : nullptr, owner, r.Out, r.NoMasking, r.Scripts, r.AllLayers, true);
    return;
  }
  movie.GotoFrame(frame, flash.DictObj);
  const int32_t at = movie.Layers->IndexOfDepth(static_cast<uint16_t>(r.LayerDepth));
  Layer* layer = at > 0 ? movie.Layers->LayerAt(at) : nullptr;
  SaveLayerAsSwf(layer, flash.DictObj, flash.DictObj->Header->FrameSize, r.Out, r.NoMasking, r.Scripts, true);
  movie.ResetDisplayList();
}

// Builds part of a movie into OUT and prints what was written, read again.
int CmdExtract(const std::vector<std::string>& args) {
  ExtractRequest r;
  if (!ParseExtract(args, r)) return kExitUsage;
  Model flash = NewModel();
  int code = Open(*flash, r.In);
  if (code == kExitNotOpened) {
    PrintReports();
    return code;
  }
  try {
    const int written = WriteAndReport(r.Out, [&] {
      SaveExtract(*flash, r);
      try {
        ObjPtr<Flash> built = MakeObj<Flash>(nullptr);
        return Load(*built, r.Out);
      } catch (const std::bad_alloc&) {
        // What was written is claimed by nothing: it goes with the step.
        std::error_code ec;
        std::filesystem::remove(r.Out, ec);
        throw;
      }
    });
    if (written != kExitLoaded) code = written;
  } catch (const UsageError&) {
    // A load that ended early may have lost the character: it says why.
    PrintReports();
    return code == kExitLoaded ? kExitUsage : code;
  }
  PrintReports();
  return code;
}

// Writes the report of a movie as a document window that just opened it.
int CmdReport(const std::vector<std::string>& args) {
  Model flash = NewModel();
  int code = Open(*flash, args[0]);
  if (code == kExitNotOpened) {
    PrintReports();
    return code;
  }
  auto selection = MakeObj<ExtractionSelection>(nullptr);
  selection->Name = args[0];
  selection->AllLayers = true;
  const uint8_t version = flash->DictObj->Header->Version;
  const uint8_t minVersion = version > 4 || F5ModeDefault ? 5 : version;
  PrintOptions print = asOptions;
  print.version = minVersion;
  SheetRowLists rows;
  const int written = WriteAndReport(args[1], [&] {
    const ReportInput in = MakeReportInput(kAppTitle, flash.get(), selection.get(), print, rows);
    WriteSwfDataAsText(args[1], in);
    return kExitLoaded;
  });
  if (written != kExitLoaded) code = written;
  rows.ClearAll();
  PrintReports();
  return code;
}

struct Command {
  const char* Name;
  size_t ArgCount;  // SIZE_MAX: at least two, the command checks the rest
  const char* Usage;
  int (*Run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"load", 1, "load FILE", CmdLoad},
    {"save", 2, "save IN OUT", CmdSave},
    {"resave", 2, "resave IN OUT", CmdResave},
    {"pcode", 1, "pcode FILE", CmdPcode},
    {"chars", 1, "chars FILE", CmdChars},
    {"layers", 2, "layers FILE FRAME", CmdLayers},
    {"as", 1, "as FILE [--version N] [--pcode]", CmdAs},
    {"extract", SIZE_MAX,
     "extract FILE OUT (--frames A-B [--depths D,...] [--keep-actions] | --frame N [--sprite ID] [--all-layers] | "
     "--layer FRAME DEPTH | --symbol ID [--special]) [--no-masking] [--scripts keep|stop|empty]",
     CmdExtract},
    {"report", 2, "report FILE OUT [--pcode]", CmdReport},
};

int Usage() {
  std::fprintf(stderr, "usage: quintra-probe [--answer yes|no] COMMAND\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.Usage);
  return kExitUsage;
}

void SetUpAppDir() {
  const char* dir = std::getenv("QUINTRA_APPDIR");
  std::error_code ec;
  SetAppDir(dir && *dir ? std::string(dir) : std::filesystem::temp_directory_path(ec).string());
}

// Runs the command the words name. Returns an exit code.
int Run(int argc, char** argv) {
  hooks.emplace();
  hooks->Record = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--answer") == 0 && i + 1 < argc) {
      std::string a = argv[++i];
      if (a == "yes")
        hooks->DefaultAnswer = Answer::Yes;
      else if (a == "no")
        hooks->DefaultAnswer = Answer::No;
      else
        return Usage();
    } else if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (!end || *end || v < 0 || v > 255) return Usage();
      asOptions.version = static_cast<uint8_t>(v);
    } else if (std::strcmp(argv[i], "--pcode") == 0) {
      asOptions.form = PrintForm::Pcode;
    } else {
      words.emplace_back(argv[i]);
    }
  }
  if (words.empty()) return Usage();
  for (const Command& c : kCommands) {
    if (words[0] != c.Name) continue;
    if (c.ArgCount == SIZE_MAX ? words.size() < 3 : words.size() != c.ArgCount + 1) return Usage();
    SetHooks(&*hooks);
    SetDefaultOptions();
    try {
      SetUpAppDir();
      return c.Run(std::vector<std::string>(words.begin() + 1, words.end()));
    } catch (const std::bad_alloc&) {
      OutOfMemory(std::string(c.Name) + ":out of memory");
    }
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  int code = kExitEnded;
  try {
    try {
      try {
        code = Run(argc, argv);
      } catch (const std::bad_alloc&) {
        // Also before a command ran: the words, the hooks.
        OutOfMemory("quintra-probe:out of memory");
      }
    } catch (const OutOfMemoryError&) {
      // Ended as any error ends a command, with nothing written as if it worked.
      code = kExitEnded;
      PrintReports();
    } catch (const std::exception& e) {
      code = kExitUnexpected;
      PrintReports();
      PrintLine(reportOut, "error", e.what());
    }
  } catch (const std::bad_alloc&) {
    // No room even to tell it all: this line needs none.
    code = kExitEnded;
    std::fputs("log: out of memory. [Critical Error]\n", reportOut);
  }
  std::fflush(stdout);
  SetHooks(nullptr);
  return code;
}
