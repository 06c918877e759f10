#include "swf/movie/flash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/options.h"
#include "swf/movie/dict.h"
#include "swf/movie/embedded.h"
#include "swf/movie/frame.h"
#include "swf/core/swf_version.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

constexpr char kAppTitle[] = "Quintra 3.0";
constexpr int32_t kMaxFrames = 65535;
// A stream's size is a signed 32-bit count; the 8 header bytes come on top.
constexpr size_t kMaxInflated = 0x7FFFFFFFu - 16;
// Deflate cannot pack more than about 1032 bytes into one, so no estimate
// beyond that is believed for the first allocation.
constexpr size_t kMaxDeflateRatio = 1032;

// Shows a message with the view timer off and the arrow cursor, as every
// modal box does.
void ShowMessage(const std::string& text) {
  UserHooks& hooks = Hooks();
  const bool timer = hooks.TimerEnabled();
  hooks.SetTimerEnabled(false);
  const Cursor cursor = hooks.GetCursor();
  hooks.SetCursor(Cursor::Arrow);
  hooks.Message(kAppTitle, text);
  hooks.SetCursor(cursor);
  hooks.SetTimerEnabled(timer);
}

bool IsMovieFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  char sig[3] = {};
  if (!in.read(sig, 3)) return false;
  return (sig[0] == 'F' || sig[0] == 'C') && sig[1] == 'W' && sig[2] == 'S';
}

struct Piece {
  const void* Data;
  size_t Length;
};

enum class WriteResult { Ok, CreateFailed, WriteFailed };

// Writes the pieces into a new file beside `name` and then renames it over
// `name`, so that a failed write leaves any earlier file whole.
WriteResult WriteFileReplacing(const std::string& path, std::initializer_list<Piece> pieces) {
  // Through a link the file it names is replaced, not the link.
  std::error_code ec;
  std::string name = path;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) name = target.string();
  }
  struct stat old {};
  const bool existed = ::stat(name.c_str(), &old) == 0;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return WriteResult::CreateFailed;
  if (existed) ::fchmod(fd, old.st_mode & 07777);
  bool ok = true;
  for (const Piece& p : pieces) {
    const auto* at = static_cast<const uint8_t*>(p.Data);
    size_t left = p.Length;
    while (ok && left > 0) {
      const ssize_t n = ::write(fd, at, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      at += n;
      left -= static_cast<size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), name.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return WriteResult::WriteFailed;
  }
  return WriteResult::Ok;
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

}  // namespace

// ---- zlib ----

MallocBlock::~MallocBlock() { std::free(Data); }

uint8_t* MallocBlock::Release() {
  uint8_t* d = Data;
  Data = nullptr;
  Length = 0;
  return d;
}

bool InflateBlock(const uint8_t* data, size_t size, size_t estimate, MallocBlock& out) {
  std::free(out.Data);
  out.Data = nullptr;
  out.Length = 0;

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};

  size_t capacity = estimate;
  const size_t believable =
      size > (kMaxInflated - 1024) / kMaxDeflateRatio ? kMaxInflated : size * kMaxDeflateRatio + 1024;
  if (capacity > believable) capacity = believable;
  if (capacity < 256) capacity = 256;

  void* block = nullptr;
  SafeReallocMem(block, capacity, static_cast<int64_t>(capacity));
  out.Data = static_cast<uint8_t*>(block);

  z.next_in = const_cast<Bytef*>(data);
  size_t inLeft = size;
  for (;;) {
    if (out.Length == capacity) {
      if (capacity >= kMaxInflated) return false;
      size_t grown = capacity < kMaxInflated / 2 ? capacity * 2 : kMaxInflated;
      block = out.Data;
      SafeReallocMem(block, grown, static_cast<int64_t>(grown));
      out.Data = static_cast<uint8_t*>(block);
      capacity = grown;
    }
    // zlib counts in 32 bits; feed it in slices.
    const uInt inSlice = static_cast<uInt>(inLeft < 0x40000000u ? inLeft : 0x40000000u);
    const size_t room = capacity - out.Length;
    const uInt outSlice = static_cast<uInt>(room < 0x40000000u ? room : 0x40000000u);
    z.avail_in = inSlice;
    z.next_out = out.Data + out.Length;
    z.avail_out = outSlice;
    const int rc = inflate(&z, Z_NO_FLUSH);
    inLeft -= inSlice - z.avail_in;
    out.Length += outSlice - z.avail_out;
    if (rc == Z_STREAM_END) return true;
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) continue;  // needs more room
    return false;                                         // damaged, or the input ended before the stream did
  }
}

std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, bool maxLevel) {
  uLongf length = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(length);
  const int rc = compress2(out.data(), &length, data, static_cast<uLong>(size),
                           maxLevel ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw std::runtime_error("Compression error!");
  out.resize(length);
  return out;
}

// ---- Flash ----

uint8_t FlashSwfVersion(const BaseObj* flash) {
  if (!flash || flash->ObjID != kFlash) return 5;
  const auto* f = static_cast<const Flash*>(flash);
  return f->DictObj ? f->DictObj->Header->Version : 5;
}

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
  WasCompressed = 0;
  CompressedSize = 0;
  UncompressedSize = 0;
  ZlibFlags = 0;
}

void Flash::Clear() {
  DictObj->Clear();
  MovieObj->Clear();
}

void Flash::Done() {
  FreeObj(DictObj, this);
  FreeObj(MovieObj, this);
  BaseObj::Done();
}

void Flash::LoadFromFile(std::string& name, bool& failed) {
  failed = false;
  if (!FileExists(name)) {
    ShowMessage("File not found : " + name);
    failed = true;
    return;
  }
  if (!IsMovieFile(name)) {
    UserHooks& hooks = Hooks();
    const bool timer = hooks.TimerEnabled();
    hooks.SetTimerEnabled(false);
    const Cursor cursor = hooks.GetCursor();
    hooks.SetCursor(Cursor::Arrow);
    int result;
    try {
      EmbeddedSearch search;
      result = FindEmbeddedSwf(search, name);
    } catch (...) {
      result = kEmbeddedError;
    }
    hooks.SetCursor(cursor);
    hooks.SetTimerEnabled(timer);
    if (result == kEmbeddedError) {
      ShowMessage("Error while searching for embedded SWFs in file " + name);
      failed = true;
      return;
    }
    if (result != kEmbeddedFound) {
      failed = true;
      return;
    }
    name = ExtractedSwfPath();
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
      bool use = InflateBlock(s->Data + 8, static_cast<size_t>(s->Size - 8), static_cast<size_t>(expected), inflated);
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
        WasCompressed = 1;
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
  Clear();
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
  // first failure is the one that goes on.
  auto keepFirst = [&failure] {
    if (!failure) failure = std::current_exception();
  };
  try {
    DictObj->ResolveRelatedTags();
  } catch (const std::exception&) {
    try {
      Warning("Internal error oFL131");
    } catch (...) {
      keepFirst();
    }
  }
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

void Flash::ExportTo(SwfStream& s) {
  if (MovieObj->Count > kMaxFrames) {
    AskContinue("Flash.ExportTo:Frame count>65535");
    MovieObj->TruncateFrames(kMaxFrames, DictObj);
  }
  SwfHeader* header = DictObj->Header;
  header->FrameCount = static_cast<uint16_t>(MovieObj->Count);
  header->ExportTo(s);
  DictObj->ResetExportMarks();
  DictObj->ExportSpecialTagTo(TagCode::SetBackgroundColor, s, false);
  DictObj->ExportSpecialTagTo(TagCode::Protect, s, false);
  DictObj->ExportSpecialTagTo(TagCode::EnableDebugger, s, false);
  DictObj->ExportSpecialTagsTo(TagCode::ExportAssets, s);
  MovieObj->ExportTo(s, DictObj);
  header->FileLength = static_cast<uint32_t>(s.Size);
  header->PatchLength(s);
}

void Flash::SaveToFile(const std::string& name, bool noQuestion) {
  auto s = MakeObj<SwfStream>(this);
  s->SetDelta(32768);
  BusyGuard busy("Saving SWF");
  ExportTo(*s);
  if (!noQuestion && FileExists(name)) AskContinue("Overwrite existing file " + name);

  if (SaveCompressed && WasCompressed == 1) {
    const size_t bodySize = s->Size > 8 ? static_cast<size_t>(s->Size - 8) : 0;
    std::vector<uint8_t> packed = DeflateBlock(s->Data + 8, bodySize, MaxCompress);
    s->Data[0] = 'C';
    if (WriteFileReplacing(name, {{s->Data, 8}, {packed.data(), packed.size()}}) != WriteResult::Ok)
      throw std::runtime_error("File write error: " + name);
    return;
  }
  switch (WriteFileReplacing(name, {{s->Data, static_cast<size_t>(s->Size)}})) {
    case WriteResult::Ok:
      return;
    case WriteResult::CreateFailed:
      CriticalError("BitStream.SaveFile:Error creating " + name);
    case WriteResult::WriteFailed:
      CriticalError("BitStream.SaveFile:Error saving " + name);
  }
}

}  // namespace quintra
