#include "swf/movie/flash.h"

#include <filesystem>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "actions/act_script.h"
#include "runtime/atomic_file.h"
#include "runtime/errors.h"
#include "runtime/file_open.h"
#include "runtime/hooks.h"
#include "runtime/options.h"
#include "runtime/switch_scope.h"
#include "swf/movie/dict.h"
#include "swf/movie/embedded.h"
#include "swf/movie/frame.h"
#include "swf/movie/zlib_block.h"
#include "swf/core/record_header.h"
#include "swf/core/swf_version.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

constexpr char kAppTitle[] = "Quintra 3.0";
constexpr int32_t kMaxFrames = 65535;

// Shows a message as every modal box does.
void ShowMessage(const std::string& text) {
  ModalScope modal;
  Hooks().Message(kAppTitle, text);
}

bool IsMovieFile(const std::string& name) {
  std::FILE* f = OpenToRead(name.c_str());
  if (!f) return false;
  char sig[3] = {};
  const size_t got = std::fread(sig, 1, 3, f);
  std::fclose(f);
  return got == 3 && (sig[0] == 'F' || sig[0] == 'C') && sig[1] == 'W' && sig[2] == 'S';
}

// Finds, while a compressed body is inflated, where reading it will stop: the
// first End record of the main timeline that ends at or past the declared
// length. A wrong declared length still yields the whole movie; what lies after
// that End is never read, so a body that inflates far beyond it costs nothing.
class MainEndFinder {
 public:
  explicit MainEndFinder(size_t declared) : declared_(declared) {}

  // The length to keep once it is known, else 0.
  size_t operator()(const uint8_t* data, size_t length) {
    if (pos_ == 0) {
      // Frame rectangle (its bit count in the top 5 bits), rate and count.
      if (length < 1) return 0;
      const size_t rectBits = 5 + 4 * static_cast<size_t>(data[0] >> 3);
      pos_ = (rectBits + 7) / 8 + 4;
    }
    for (;;) {
      if (pos_ >= length) return 0;
      const RecordHeader h = ReadRecordHeader(data + pos_, length - pos_);
      if (!h.Whole) return 0;
      const uint64_t end = pos_ + static_cast<uint64_t>(h.RecordSize());
      if (end > length) return 0;
      pos_ = static_cast<size_t>(end);
      if (h.Code == TagCode::End && pos_ >= declared_) return pos_;
    }
  }

 private:
  size_t declared_;
  size_t pos_ = 0;  // where the next record starts, 0 before the header is passed
};

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

}  // namespace

// ---- Flash ----

uint8_t FlashSwfVersion(const BaseObj* flash) {
  if (!flash || flash->ObjID != kFlash) return 5;
  const auto* f = static_cast<const Flash*>(flash);
  return f->DictObj ? f->DictObj->Header->Version : 5;
}

namespace {

// Scripts ask their movie's version through the actions layer.
const bool versionReaderSet = (SetMovieVersionReader(FlashSwfVersion), true);

}  // namespace

void Flash::Init() {
  BaseObj::Init();
  ObjID = kFlash;
  DictObj = NewObj<Dict>(this);
  MovieObj = NewObj<Movie>(this);
  Xmin = 0;
  Xmax = 11000;
  Ymin = 0;
  Ymax = 8000;
  FrameRate = 0x0C00;
  BkgRed = BkgGreen = BkgBlue = 255;
  WasCompressed = false;
  CompressedSize = 0;
  UncompressedSize = 0;
  ZlibFlags = 0;
}

void Flash::Clear() {
  DictObj->Clear();
  MovieObj->Clear();
}

void Flash::ReleaseExtracted() {
  if (!extractedFile_.empty()) ReleaseExtractedSwf(extractedFile_);
  extractedFile_.clear();
  ExtractedFrom.clear();
  ExtractedNo = ExtractedOf = 0;
}

void Flash::Done() {
  ReleaseExtracted();
  FreeObj(DictObj, this);
  FreeObj(MovieObj, this);
  BaseObj::Done();
}

void Flash::LoadFromFile(std::string& name, bool& failed) {
  try {
    ReadFile(name, failed);
  } catch (const std::bad_alloc&) {
    Clear();
    OutOfMemory("Flash.LoadFromFile:out of memory");
  }
}

void Flash::ReadFile(std::string& name, bool& failed) {
  failed = false;
  ReleaseExtracted();
  if (!FileExists(name)) {
    ShowMessage("File not found : " + name);
    failed = true;
    return;
  }
  if (!IsMovieFile(name)) {
    int result;
    {
      ModalScope modal;
      try {
        EmbeddedSearch search;
        result = FindEmbeddedSwf(search, name);
        if (result == kEmbeddedFound) {
          extractedFile_ = search.Extracted;
          ExtractedFrom = name;
          ExtractedNo = search.Chosen + 1;
          ExtractedOf = search.Found;
        }
      } catch (const std::bad_alloc&) {
        throw;
      } catch (...) {
        result = kEmbeddedError;
      }
    }
    if (result == kEmbeddedError) {
      ShowMessage("Error while searching for embedded SWFs in file " + name);
      failed = true;
      return;
    }
    if (result != kEmbeddedFound) {
      failed = true;
      return;
    }
    name = extractedFile_;
  }

  auto s = MakeObj<SwfStream>(this);
  BusyGuard busy("Loading SWF");
  s->LoadFile(name);

  bool unpacked = false;
  uint8_t version = 0;
  if (s->Size >= 8 && s->Data[0] == 'C' && s->Data[1] == 'W' && s->Data[2] == 'S') {
    version = s->Data[3];
    const uint32_t fileLength = static_cast<uint32_t>(s->Data[4]) | (static_cast<uint32_t>(s->Data[5]) << 8) |
                                (static_cast<uint32_t>(s->Data[6]) << 16) | (static_cast<uint32_t>(s->Data[7]) << 24);
    const int64_t expected = static_cast<int64_t>(fileLength) - 8;
    // A file of 8 or 9 bytes has no flags byte.
    const int32_t flags = s->Size >= 10 ? s->Data[9] : 0;
    if (expected >= 4) {
      MallocBlock inflated;
      MainEndFinder finder(static_cast<size_t>(expected));
      bool use = InflateBlock(s->Data + 8, static_cast<size_t>(s->Size - 8), static_cast<size_t>(expected), inflated,
                              std::ref(finder));
      if (!use) {
        try {
          AskContinue("Error decompressing SWF");
          use = true;
        } catch (const MyException&) {
          // The data are read as they are; their signature raises its own question.
        }
      }
      if (use) {
        unpacked = true;
        WasCompressed = true;
        CompressedSize = s->Size;
        UncompressedSize = static_cast<int32_t>(inflated.Length + 8);
        ZlibFlags = flags;
        const int32_t length = static_cast<int32_t>(inflated.Length);
        s->AdoptBuffer(inflated.Release(), length);
      }
    }
  }
  ImportFrom(*s, unpacked, version);
}

void Flash::ImportFrom(SwfStream& s, bool unpacked, uint8_t version) {
  try {
    ImportMovie(s, unpacked, version);
  } catch (const std::bad_alloc&) {
    // What was read is no whole movie, and the room it holds is wanted back.
    Clear();
    OutOfMemory("Flash.ImportFrom:out of memory");
  }
}

void Flash::ImportMovie(SwfStream& s, bool unpacked, uint8_t version) {
  Clear();
  SwitchScope useArena(CurrentObjArena, &arena_);
  SwfHeader* header = DictObj->Header;
  header->ImportFrom(s, unpacked, version);
  Xmin = header->FrameSize->Xmin;
  Xmax = header->FrameSize->Xmax;
  Ymin = header->FrameSize->Ymin;
  Ymax = header->FrameSize->Ymax;
  FrameRate = header->FrameRate;

  std::exception_ptr failure;
  try {
    MovieObj->ImportFrom(s, DictObj, header->FrameCount);
  } catch (...) {
    failure = std::current_exception();
  }

  BkgRed = BkgGreen = BkgBlue = 255;
  if (auto* bkg = dynamic_cast<SetBkgColorTag*>(DictObj->FindSpeTag(TagCode::SetBackgroundColor)); bkg && bkg->Color) {
    BkgRed = bkg->Color->R;
    BkgGreen = bkg->Color->G;
    BkgBlue = bkg->Color->B;
  }

  // A No from here on still leaves the frames and their count consistent; the
  // first failure is the one that goes on, unless memory ran out after it.
  auto keepFirst = [&failure] {
    if (!failure || !IsDamage(std::current_exception())) failure = std::current_exception();
  };
  try {
    DictObj->ResolveRelatedTags();
  } catch (const std::exception&) {
    if (!IsDamage(std::current_exception())) throw;
    try {
      Warning("Internal error oFL131");
    } catch (...) {
      keepFirst();
    }
  }
  try {
    DictObj->AttachEarlyVideoFrames();
  } catch (...) {
    keepFirst();
  }
  // Characters defined after their first use are found now, so that a save
  // writes each before the tag that needs it.
  for (TrackedObjList* list : {DictObj->ChrList, DictObj->SpeList})
    for (int32_t i = 0; i < list->Count; ++i) static_cast<Tag*>(list->Items[i])->ResolveReferences();
  MovieObj->ResolveReferences();
  if (MovieObj->Count > kMaxFrames) {
    try {
      AskContinue("Flash.ImportFrom:Frame count>65535");
    } catch (...) {
      keepFirst();
    }
    MovieObj->TruncateFrames(kMaxFrames, DictObj);
  }
  header->FrameCount = static_cast<uint16_t>(MovieObj->Count);
  if (failure) std::rethrow_exception(failure);
}

namespace {

// An InitClip is written after its sprite: one whose character is no sprite,
// or is missing, has no place in the movie, and the log says it was left out.
void WarnInitClipsLeftOut(Dict& dict) {
  for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
    Tag* t = dict.SpeTag(i);
    if (t->Code != TagCode::DoInitAction || t->Exported || !t->Enabled) continue;
    const Tag* chr = dict.FindChrTag(t->RelatedChr);
    if (chr && chr->Code == TagCode::DefineSprite) continue;
    Warning("Flash.ExportTo:InitClip of character " + std::to_string(t->ChrID) + " left out, it is no sprite");
  }
}

}  // namespace

void Flash::ExportTo(SwfStream& s) {
  if (MovieObj->Count > kMaxFrames) {
    AskContinue("Flash.ExportTo:Frame count>65535");
    MovieObj->TruncateFrames(kMaxFrames, DictObj);
  }
  SwfHeader* header = DictObj->Header;
  header->FrameCount = static_cast<uint16_t>(MovieObj->Count);
  header->ExportTo(s);
  DictObj->ResetExportMarks();
  InitClipPlaces initClips(MovieObj);
  DictObj->ExportSpecialTagTo(TagCode::SetBackgroundColor, s, false);
  DictObj->ExportSpecialTagTo(TagCode::Protect, s, false);
  DictObj->ExportSpecialTagTo(TagCode::EnableDebugger, s, false);
  DictObj->ExportSpecialTagsTo(TagCode::ExportAssets, s);
  MovieObj->ExportTo(s, DictObj, true);
  WarnInitClipsLeftOut(*DictObj);
  header->FileLength = static_cast<uint32_t>(s.Size);
  header->PatchLength(s);
}

void Flash::SaveToFile(const std::string& name, bool noQuestion) {
  try {
    SaveMovie(name, noQuestion);
  } catch (const std::bad_alloc&) {
    OutOfMemory("Flash.SaveToFile:out of memory");
  }
}

void Flash::SaveMovie(const std::string& name, bool noQuestion) {
  auto s = MakeObj<SwfStream>(this);
  s->SetDelta(32768);
  BusyGuard busy("Saving SWF");
  ExportTo(*s);
  if (!noQuestion && FileExists(name)) AskContinue("Overwrite existing file " + name);

  if (SaveCompressed && WasCompressed) {
    const size_t bodySize = s->Size > 8 ? static_cast<size_t>(s->Size - 8) : 0;
    std::vector<uint8_t> packed = DeflateBlock(s->Data + 8, bodySize, MaxCompress);
    s->Data[0] = 'C';
    if (WriteFileReplacing(name, {{s->Data, 8}, {packed.data(), packed.size()}}) != WriteResult::Ok)
      throw std::runtime_error("File write error: " + name);
    return;
  }
  s->SaveFile(name, true);
}

}  // namespace quintra
