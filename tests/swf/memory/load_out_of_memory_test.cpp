// Loading and saving under a memory limit. This program replaces the global
// operator new with one that can refuse one allocation, as a process limit
// does. Whatever runs out of room, a load either reads the whole movie or
// ends with its out-of-memory error and keeps nothing; a save either writes
// the whole movie or ends so and writes nothing. Running out of memory is
// never taken for damaged data that the reader goes on past.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "refused_allocation.h"
#include "runtime/appdir.h"
#include "support/test_support.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/embedded.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using heap::RefuseScope;

// Allocations `run` makes.
template <class Fn>
int64_t AllocationsOf(Fn&& run) {
  const int64_t before = heap::allocations;
  run();
  return heap::allocations - before;
}

// A movie with a script, shapes, a sprite with a script of its own, a
// special tag and a placement whose clip action is cut short: every reader of
// the load makes room somewhere, the damaged one too.
Bytes MixedMovie(bool earlyVideoFrame = false) {
  using enum TagCode;
  Body script;
  for (int i = 0; i < 200; ++i) script.B(0x96).W(5).B(0).S("ab" + std::to_string(i % 10));  // Push "abN"
  script.B(0x07).B(0);  // Stop, End
  Body sprite;
  sprite.W(3).W(1).Raw(Record(DoAction, Body().B(0x07).B(0))).Raw(Record(ShowFrame)).Raw(Record(End));
  MovieFileWriter m(2);
  // A video frame read before its stream is given to it once the frames are read.
  if (earlyVideoFrame) m.Tag(VideoFrame, Body().W(9).W(0).B(0xEE)).Tag(DefineVideoStream, Body().W(9).W(2).W(32).W(24).B(0).B(2));
  return m.Tag(SetBackgroundColor, Body().B(1).B(2).B(3))
      .Tag(DefineShape, Shape(1))
      .Tag(DefineShape, Shape(2, 0xBB))
      .Tag(DefineSprite, sprite)
      .Tag(PlaceObject, Place(1))
      .Tag(PlaceObject2, Body().B(0x82).W(3).W(2).W(0).W(1).W(0).W(1).W(0).W(5))
      .Tag(DoAction, script)
      .Show()
      .Tag(PlaceObject, Place(3, 2))
      .Show()
      .End()
      .Get();
}

using LoadOutOfMemory = ModelTest;

TEST_F(LoadOutOfMemory, ALoadReadsTheWholeMovieOrEndsWithItsErrorKeepingNothing) {
  // The second asks a question on the way (its signature says compressed),
  // answered Yes: running out of memory while asking is no answer either.
  // The third is cut short in its last record, answered No: what the No left
  // is read, or the load runs out of memory, never the No's end instead, also
  // when memory runs out in the steps after the frames (its early video frame).
  Bytes asking = MixedMovie();
  asking[0] = 'C';
  Bytes cut = MixedMovie(true);
  cut.resize(cut.size() - 3);
  const Bytes mixed = MixedMovie();
  for (const Bytes* each : std::initializer_list<const Bytes*>{&mixed, &asking, &cut}) {
    const Bytes& movie = *each;
    const bool answeredNo = each == &cut;
    hooks.DefaultAnswer = answeredNo ? Answer::No : Answer::Yes;
    Bytes whole;
    const int64_t total = AllocationsOf([&] {
      auto flash = MakeObj<Flash>(nullptr);
      auto s = StreamOf(movie);
      try {
        flash->ImportFrom(*s, false, 0);
      } catch (const MyException&) {
      }
      whole = SaveBytes(*flash);
    });
    ASSERT_GT(total, 50);
    int ended = 0;
    for (int64_t at = 1; at <= total; ++at) {
      SCOPED_TRACE(std::string(1, static_cast<char>(movie[0])) + " " + std::to_string(at));
      ClearErrorLog();
      auto flash = MakeObj<Flash>(nullptr);
      auto s = StreamOf(movie);
      bool outOfMemory = false;
      {
        RefuseScope refuse(at);
        try {
          flash->ImportFrom(*s, false, 0);
        } catch (const OutOfMemoryError&) {
          outOfMemory = true;
        } catch (const MyException&) {
          EXPECT_TRUE(answeredNo) << "only the No ends a load but running out of memory";
        }
      }
      if (!outOfMemory) {
        // The refusal fell after the load, or on room it can do without.
        EXPECT_EQ(SaveBytes(*flash), whole);
        continue;
      }
      ++ended;
      EXPECT_EQ(LogCount("Flash.ImportFrom: out of memory. [Critical Error]"), 1);
      if (!answeredNo) {
        EXPECT_EQ(LogCount("Error importing"), 0);
      }
      EXPECT_EQ(flash->DictObj->ChrList->Count, 0);
      EXPECT_EQ(flash->DictObj->SpeList->Count, 0);
      EXPECT_EQ(flash->MovieObj->Count, 0);
    }
    EXPECT_GT(ended, 0);
  }
}

// The movie's bytes packed as a compressed movie file holds them.
Bytes Packed(const Bytes& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size() - 8));
  Bytes out(8 + size);
  std::copy(plain.begin(), plain.begin() + 8, out.begin());
  out[0] = 'C';
  EXPECT_EQ(compress2(out.data() + 8, &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8), 9), Z_OK);
  out.resize(8 + size);
  return out;
}

TEST_F(LoadOutOfMemory, AFileReadsWholeOrEndsWithItsErrorKeepingNothing) {
  // Reading the file and inflating it make room before the movie's own
  // reading does: running out there is no damage either, and no error other
  // than the out-of-memory one leaves the load.
  TempDir dir;
  hooks.DefaultAnswer = Answer::Yes;
  for (const bool packed : {false, true}) {
    const std::string path = dir.File(packed ? "packed.swf" : "plain.swf");
    {
      const Bytes bytes = packed ? Packed(MixedMovie()) : MixedMovie();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string name;
    name.reserve(path.size() + 1);
    auto load = [&](Flash& flash) {
      name = path;
      bool failed = false;
      flash.LoadFromFile(name, failed);
      EXPECT_FALSE(failed);
    };
    Bytes whole;
    const int64_t total = AllocationsOf([&] {
      auto flash = MakeObj<Flash>(nullptr);
      load(*flash);
      whole = SaveBytes(*flash);
    });
    ASSERT_GT(total, 50);
    int ended = 0;
    for (int64_t at = 1; at <= total; ++at) {
      SCOPED_TRACE(std::string(packed ? "packed " : "plain ") + std::to_string(at));
      ClearErrorLog();
      auto flash = MakeObj<Flash>(nullptr);
      bool outOfMemory = false;
      {
        RefuseScope refuse(at);
        try {
          load(*flash);
        } catch (const OutOfMemoryError&) {
          outOfMemory = true;
        } catch (const std::bad_alloc&) {
          ADD_FAILURE() << "ran out of memory with no error of its own";
        } catch (const MyException& e) {
          ADD_FAILURE() << "taken for damage: " << e.what();
        }
      }
      if (!outOfMemory) {
        EXPECT_EQ(SaveBytes(*flash), whole);
        continue;
      }
      ++ended;
      EXPECT_EQ(LogCount("out of memory. [Critical Error]"), 1);
      EXPECT_EQ(flash->DictObj->ChrList->Count, 0);
      EXPECT_EQ(flash->MovieObj->Count, 0);
    }
    EXPECT_GT(ended, 0);
  }
}

TEST_F(LoadOutOfMemory, ASaveWritesTheWholeMovieOrNothing) {
  // The compressed one is packed again: zlib's room runs out too, and that
  // is no compression error.
  TempDir dir;
  const std::string path = dir.File("out.swf");
  for (const bool packed : {false, true}) {
    auto flash = MakeObj<Flash>(nullptr);
    {
      const std::string in = dir.File("in.swf");
      const Bytes bytes = packed ? Packed(MixedMovie()) : MixedMovie();
      std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      std::string name = in;
      bool failed = false;
      flash->LoadFromFile(name, failed);
      ASSERT_FALSE(failed);
    }
    ASSERT_EQ(flash->WasCompressed, packed);
    flash->SaveToFile(path, true);
    const Bytes whole = ReadFileBytes(path);
    ASSERT_EQ(whole[0], packed ? 'C' : 'F');
    const int64_t total = AllocationsOf([&] { flash->SaveToFile(path, true); });
    int ended = 0;
    for (int64_t at = 1; at <= total; ++at) {
      SCOPED_TRACE(std::string(packed ? "packed " : "plain ") + std::to_string(at));
      ClearErrorLog();
      std::filesystem::remove(path);
      bool outOfMemory = false;
      {
        RefuseScope refuse(at);
        try {
          flash->SaveToFile(path, true);
        } catch (const OutOfMemoryError&) {
          outOfMemory = true;
        } catch (const std::exception& e) {
          ADD_FAILURE() << "taken for another error: " << e.what();
        }
      }
      if (!outOfMemory) {
        EXPECT_EQ(ReadFileBytes(path), whole);
        continue;
      }
      ++ended;
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(LogCount("Flash.SaveToFile: out of memory. [Critical Error]"), 1);
    }
    EXPECT_GT(ended, 0);
  }
}

// Names of the files in `dir`, sorted.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(LoadOutOfMemory, AMovieFoundInAnotherFileLoadsWholeOrEndsWithItsErrorLeavingNoTemporaryFile) {
  // A file holding two movies, with a movie extracted before still in the
  // program folder: the file is searched, the first movie copied to its
  // temporary file and over the old one, and read back. Running out of
  // memory anywhere there is no "no movie found" and no search error, and
  // taking the search down leaves no temporary file behind.
  TempDir dir;
  const std::string oldAppDir = AppDir;
  SetAppDir(dir.File("app"));
  std::filesystem::create_directory(AppDir);
  const std::string holder = dir.File("holder.bin");
  {
    Bytes bytes = {'j', 'u', 'n', 'k'};
    const Bytes movie = MixedMovie();
    for (int i = 0; i < 2; ++i) {
      bytes.insert(bytes.end(), movie.begin(), movie.end());
      bytes.push_back('-');
    }
    std::ofstream(holder, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  hooks.DefaultAnswer = Answer::Yes;
  hooks.Record = true;
  auto prefill = [] { std::ofstream(ExtractedSwfPath(), std::ios::binary) << "old"; };
  // The name is made beforehand: the load writes the extracted file's name
  // into it.
  std::string name;
  name.reserve(ExtractedSwfPath().size() + holder.size());
  auto load = [&](Flash& flash) {
    name = holder;
    bool failed = false;
    flash.LoadFromFile(name, failed);
    EXPECT_FALSE(failed);
  };
  Bytes whole;
  prefill();
  const int64_t total = AllocationsOf([&] {
    auto flash = MakeObj<Flash>(nullptr);
    load(*flash);
    whole = SaveBytes(*flash);
  });
  ASSERT_EQ(FilesIn(AppDir), std::vector<std::string>{"extracted.swf"});
  ASSERT_GT(whole.size(), 8u);
  int ended = 0;
  for (int64_t at = 1; at <= total; ++at) {
    SCOPED_TRACE(at);
    ClearErrorLog();
    hooks.Calls.clear();
    prefill();
    auto flash = MakeObj<Flash>(nullptr);
    bool outOfMemory = false;
    {
      RefuseScope refuse(at);
      try {
        load(*flash);
      } catch (const OutOfMemoryError&) {
        outOfMemory = true;
      } catch (const std::exception& e) {
        ADD_FAILURE() << "taken for another error: " << e.what();
      }
    }
    for (const std::string& call : hooks.Calls) EXPECT_EQ(call.find("Message"), std::string::npos) << call;
    for (const std::string& name : FilesIn(AppDir)) EXPECT_EQ(name.rfind("tmp_", 0), std::string::npos) << name;
    if (!outOfMemory) {
      EXPECT_EQ(SaveBytes(*flash), whole);
      continue;
    }
    ++ended;
    EXPECT_EQ(LogCount("Flash.LoadFromFile: out of memory. [Critical Error]"), 1);
    EXPECT_EQ(flash->MovieObj->Count, 0);
  }
  EXPECT_GT(ended, 0);
  SetAppDir(oldAppDir);
}

TEST_F(LoadOutOfMemory, ADisplayListIsFreedAlsoWithNoRoomToKeepItsLayers) {
  // Emptied, a display list keeps its layers for the next replay; freed, it
  // runs the same step, where running out of room must not stop the freeing.
  const Bytes movie = MixedMovie();
  auto shown = [&] {
    auto flash = LoadBytes(movie);
    flash->MovieObj->GotoFrame(2, flash->DictObj);
    EXPECT_GT(flash->MovieObj->Layers->Count, 1);
    return flash;
  };
  for (const bool freed : {true, false}) {
    auto first = shown();
    const int64_t total = AllocationsOf([&] {
      if (freed) first.reset();
      else first->MovieObj->Layers->Clear();
    });
    ASSERT_GT(total, 0);
    for (int64_t at = 1; at <= total; ++at) {
      SCOPED_TRACE(std::string(freed ? "freed " : "emptied ") + std::to_string(at));
      auto flash = shown();
      RefuseScope refuse(at);
      if (freed) {
        flash.reset();
      } else {
        flash->MovieObj->Layers->Clear();
        EXPECT_EQ(flash->MovieObj->Layers->Count, 0);
      }
    }
  }
}

}  // namespace
}  // namespace quintra::test
