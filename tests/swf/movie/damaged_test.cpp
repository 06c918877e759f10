// Damaged movies: every corpus movie cut short and with bytes changed, each
// loaded and saved by quintra-probe in a process of its own, under a time and
// a memory limit. Nothing may crash, hang, grow without bound or trip a
// sanitizer; an error that ends the load is fine. What a save writes, read
// back and saved again, must be the same bytes, and a load that logged no
// critical error must save.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "support/bit_writer.h"
#include "support/test_support.h"
#include "swf/chars/media_movie.h"
#include "swf/movie/flash.h"
#include "swf/movie_builder.h"
#include "swf/movie/zlib_block.h"

extern char** environ;

namespace quintra::test {
namespace {

const std::string kProbe = QUINTRA_TOOLS_DIR "/quintra-probe";
constexpr int kParallel = 8;
constexpr auto kTimeLimit = std::chrono::seconds(20);
constexpr int64_t kMemoryLimitKb = 2 * 1024 * 1024;
// Sanitizer reports get exit codes of their own, apart from the probe's 0 to 3.
constexpr int kAsanExit = 86;
constexpr int kUbsanExit = 87;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Resident memory of a running process in KB, 0 when unknown.
int64_t ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
  return 0;
}

std::string WithOption(const char* name, const std::string& extra) {
  const char* old = std::getenv(name);
  return std::string(name) + "=" + (old && *old ? std::string(old) + ":" : "") + extra;
}

struct ProbeRun {
  std::string Label;
  std::vector<std::string> Args;
  std::string Folder;  // its own folder: output files and QUINTRA_APPDIR
  // Filled when it ends:
  int ExitCode = -1;  // -1: killed or ended by a signal
  int Signal = 0;
  std::string Why;  // "timeout", "memory", or empty
  std::string Out, Err;
};

// Runs every probe, `kParallel` at a time, killing those past the limits.
void RunAll(std::vector<ProbeRun>& runs, const std::string& program = kProbe,
            std::chrono::milliseconds timeLimit = kTimeLimit, int64_t memoryLimitKb = kMemoryLimitKb) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0 &&
        std::strncmp(*e, "QUINTRA_APPDIR=", 15) != 0)
      env.emplace_back(*e);
  }
  env.push_back(WithOption("ASAN_OPTIONS", "exitcode=" + std::to_string(kAsanExit) +
                                               ":allocator_may_return_null=0:max_allocation_size_mb=2048"));
  env.push_back(WithOption("UBSAN_OPTIONS", "exitcode=" + std::to_string(kUbsanExit)));

  struct Running {
    pid_t Pid;
    ProbeRun* Run;
    std::chrono::steady_clock::time_point Start;
  };
  std::vector<Running> running;
  size_t next = 0;
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && static_cast<int>(running.size()) < kParallel) {
      ProbeRun& r = runs[next++];
      std::vector<std::string> args = {program};
      args.insert(args.end(), r.Args.begin(), r.Args.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<std::string> runEnv = env;
      runEnv.push_back("QUINTRA_APPDIR=" + r.Folder);
      std::vector<char*> envp;
      for (auto& e : runEnv) envp.push_back(e.data());
      envp.push_back(nullptr);

      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, (r.Folder + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 2, (r.Folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      pid_t pid = 0;
      int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        r.Why = std::string("spawn failed: ") + std::strerror(rc);
        continue;
      }
      running.push_back({pid, &r, std::chrono::steady_clock::now()});
    }

    bool anyEnded = false;
    for (size_t i = 0; i < running.size();) {
      Running& p = running[i];
      int status = 0;
      pid_t got = waitpid(p.Pid, &status, WNOHANG);
      if (got == p.Pid) {
        if (WIFEXITED(status)) p.Run->ExitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) p.Run->Signal = WTERMSIG(status);
        p.Run->Out = ReadText(p.Run->Folder + "/out.txt");
        p.Run->Err = ReadText(p.Run->Folder + "/err.txt");
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        anyEnded = true;
        continue;
      }
      if (p.Run->Why.empty()) {
        if (std::chrono::steady_clock::now() - p.Start > timeLimit)
          p.Run->Why = "timeout";
        else if (ResidentKb(p.Pid) > memoryLimitKb)
          p.Run->Why = "memory";
        if (!p.Run->Why.empty()) kill(p.Pid, SIGKILL);
      }
      ++i;
    }
    if (!anyEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The movie as a plain file: a compressed body is inflated first.
std::vector<uint8_t> PlainMovie(const std::vector<uint8_t>& file) {
  if (file.size() < 8 || file[0] != 'C' || file[1] != 'W' || file[2] != 'S') return file;
  uint32_t length = file[4] | file[5] << 8 | file[6] << 16 | static_cast<uint32_t>(file[7]) << 24;
  size_t estimate = length > 8 && length < (64u << 20) ? length - 8 : file.size() * 4;
  MallocBlock body;
  InflateBlock(file.data() + 8, file.size() - 8, estimate, body);
  std::vector<uint8_t> plain(file.begin(), file.begin() + 8);
  plain[0] = 'F';
  plain.insert(plain.end(), body.Data, body.Data + body.Length);
  return plain;
}

// The damaged variants of one movie, each with a label.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Damage(const std::vector<uint8_t>& movie, uint32_t seed) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  size_t n = movie.size();
  for (size_t cut : {size_t{9}, size_t{20}, n / 3, 2 * n / 3, n - 1}) {
    if (cut == 0 || cut >= n) continue;
    out.emplace_back("cut at " + std::to_string(cut), std::vector<uint8_t>(movie.begin(), movie.begin() + cut));
  }
  if (n <= 8) return out;
  // Raw engine output (not a distribution) keeps the positions the same everywhere.
  std::mt19937 rng(seed);
  for (int variant = 0; variant < 3; ++variant) {
    std::vector<uint8_t> m = movie;
    size_t pos = 8 + rng() % (n - 8);
    m[pos] ^= 0xFF;
    out.emplace_back("byte " + std::to_string(pos) + " inverted", std::move(m));
  }
  // The signature stays: without it the file is no movie and is not read.
  std::vector<uint8_t> m = movie;
  std::string label = "bytes changed at";
  for (int k = 0; k < 16; ++k) {
    size_t pos = 3 + rng() % (n - 3);
    m[pos] = static_cast<uint8_t>(rng());
    label += " " + std::to_string(pos);
  }
  out.emplace_back(label, std::move(m));
  return out;
}

std::string Describe(const ProbeRun& r) {
  std::string d = r.Label + ": ";
  if (!r.Why.empty())
    d += r.Why;
  else if (r.Signal)
    d += "signal " + std::to_string(r.Signal);
  else
    d += "exit " + std::to_string(r.ExitCode);
  // A resave that failed tells why on standard output.
  std::string err = (r.ExitCode == 4 || r.ExitCode == 5 ? r.Out : r.Err).substr(0, 2000);
  return d + (err.empty() ? "" : "\n" + err);
}

bool Sound(const ProbeRun& r) {
  return r.Why.empty() && r.Signal == 0 && (r.ExitCode == 0 || r.ExitCode == 1) &&
         r.Err.find("Sanitizer") == std::string::npos && r.Err.find("runtime error") == std::string::npos;
}

// Runs every probe and fails for each run that crashed, hung, grew too large
// or had the sanitizer speak (the first 20 are shown).
void RunAllSoundly(std::vector<ProbeRun>& runs) {
  RunAll(runs);
  int bad = 0;
  for (const ProbeRun& r : runs) {
    if (Sound(r)) continue;
    if (++bad <= 20) ADD_FAILURE() << Describe(r);
  }
  EXPECT_EQ(bad, 0) << "of " << runs.size() << " runs";
}

TEST(DamagedTest, DamagedCorpusMoviesNeitherCrashNorHang) {
  auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  TempDir dir;
  std::vector<ProbeRun> runs;
  for (size_t f = 0; f < files.size(); ++f) {
    auto variants = Damage(PlainMovie(ReadFileBytes(files[f])), static_cast<uint32_t>(f) * 7919u + 17u);
    for (size_t v = 0; v < variants.size(); ++v) {
      ProbeRun r;
      r.Folder = dir.File(std::to_string(f) + "_" + std::to_string(v));
      std::filesystem::create_directories(r.Folder);
      WriteFile(r.Folder + "/in.swf", variants[v].second);
      r.Label = files[f] + ", " + variants[v].first;
      r.Args = {"resave", r.Folder + "/in.swf", r.Folder + "/saved.swf"};
      // The movies with bytes changed all over are listed as p-code instead,
      // which also reads the scripts inside sprites.
      if (v + 1 == variants.size()) r.Args = {"pcode", r.Folder + "/in.swf"};
      // The ones cut at a third list their characters, which measures and
      // resolves each of them.
      if (v == 2) r.Args = {"chars", r.Folder + "/in.swf"};
      // The first movie with a byte inverted also replays its display list to
      // the last frame.
      if (variants[v].first.rfind("byte", 0) == 0 && (v == 0 || variants[v - 1].first.rfind("byte", 0) != 0)) {
        ProbeRun layers = r;
        layers.Label += ", layers";
        layers.Folder += "l";
        std::filesystem::create_directories(layers.Folder);
        layers.Args = {"layers", r.Folder + "/in.swf", "65535"};
        runs.push_back(std::move(layers));
      }
      // Some also with every question answered No, which ends the load early.
      if (v % 3 == 1) {
        ProbeRun no = r;
        no.Label += ", answer no";
        no.Folder += "n";
        std::filesystem::create_directories(no.Folder);
        no.Args = {"--answer", "no", "resave", r.Folder + "/in.swf", no.Folder + "/saved.swf"};
        runs.push_back(std::move(no));
      }
      runs.push_back(std::move(r));
    }
  }
  RunAllSoundly(runs);
}

// The corpus has few fonts, texts and sounds: a movie with one character of
// every such kind is cut at every few bytes and has bytes inverted all over,
// and each copy is saved or its characters listed.
TEST(DamagedTest, DamagedMediaMoviesNeitherCrashNorHang) {
  const std::vector<uint8_t> movie = MediaMovie();
  TempDir dir;
  std::vector<ProbeRun> runs;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> variants;
  for (size_t at = 9; at < movie.size(); at += 5) {
    variants.emplace_back("cut at " + std::to_string(at), std::vector<uint8_t>(movie.begin(), movie.begin() + at));
    std::vector<uint8_t> m = movie;
    m[at] ^= 0xFF;
    variants.emplace_back("byte " + std::to_string(at) + " inverted", std::move(m));
    m = movie;
    m[at - 1] = 0xFF;
    m[at] = 0xFF;
    variants.emplace_back("bytes " + std::to_string(at - 1) + " and " + std::to_string(at) + " 0xFF", std::move(m));
  }
  for (size_t v = 0; v < variants.size(); ++v) {
    ProbeRun r;
    r.Folder = dir.File(std::to_string(v));
    std::filesystem::create_directories(r.Folder);
    WriteFile(r.Folder + "/in.swf", variants[v].second);
    r.Label = "media movie, " + variants[v].first;
    r.Args = {"resave", r.Folder + "/in.swf", r.Folder + "/saved.swf"};
    if (v % 2 == 1) r.Args = {"chars", r.Folder + "/in.swf"};
    if (v % 5 == 2) r.Args.insert(r.Args.begin(), {"--answer", "no"});
    runs.push_back(std::move(r));
  }
  RunAllSoundly(runs);
}

// A compressed movie whose header says 30 bytes and whose stream inflates to
// 512 MB of zeros after its End tag is read in a process kept under 160 MB.
TEST(DamagedTest, CompressionBombIsReadInLittleMemory) {
  TempDir dir;
  WriteFile(dir.File("bomb.swf"), CompressionBomb(30, size_t{512} << 20));
  std::vector<ProbeRun> runs(1);
  runs[0].Folder = dir.Path();
  runs[0].Label = "compression bomb";
  runs[0].Args = {"load", dir.File("bomb.swf")};
  RunAll(runs, kProbe, kTimeLimit, 160 * 1024);
  EXPECT_TRUE(Sound(runs[0])) << Describe(runs[0]);
  EXPECT_EQ(runs[0].ExitCode, 0);
  EXPECT_NE(runs[0].Out.find("frames: 1\n"), std::string::npos) << runs[0].Out;
}

// The probe itself: exit codes and its output format.
class ProbeTest : public ::testing::Test {
 protected:
  ProbeRun Run(std::vector<std::string> args) {
    ProbeRun r;
    r.Folder = dir.Path();
    r.Label = args.empty() ? "" : args.back();
    r.Args = std::move(args);
    std::vector<ProbeRun> runs = {r};
    RunAll(runs);
    return runs[0];
  }
  TempDir dir;
};

TEST_F(ProbeTest, PrintsTheMovieAndItsLog) {
  std::vector<uint8_t> bytes = BitWriter()
                                   .Raw({'F', 'W', 'S', 5, 0, 0, 0, 0})
                                   .U(6, 5)  // rectangle: 1 20 2 10 in 6-bit fields
                                   .U(1, 6)
                                   .U(20, 6)
                                   .U(2, 6)
                                   .U(10, 6)
                                   .W(0x0C80)  // 12.5 fps
                                   .W(3)       // declares 3 frames, holds 1
                                   .W(0x0040)
                                   .W(0x0000)
                                   .Get();
  bytes[4] = static_cast<uint8_t>(bytes.size());
  WriteFile(dir.File("tiny.swf"), bytes);

  ProbeRun r = Run({"load", dir.File("tiny.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "version: 5\n"
            "file-length: " + std::to_string(bytes.size()) + "\n"
            "frame-size: 1 20 2 10\n"
            "frame-rate: 12.5\n"
            "frame-count: 1\n"
            "compressed: no\n"
            "frames: 1\n"
            "tags: 0\n"
            "log: Movie.ImportFrom: Frame count changed. [Warning]\n");

  r = Run({"--answer", "no", "save", dir.File("tiny.swf"), dir.File("out.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("saved: " + std::to_string(bytes.size()) + "\n"), std::string::npos) << r.Out;
}

TEST_F(ProbeTest, ListsEveryScriptUnderItsPlace) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0);       // empty rectangle
  s->WriteWord(0x0C00);
  s->WriteWord(1);
  s->WriteWord(12 << 6 | 7);  // DoAction: Jump to the next action, Stop, End
  s->WriteBytes("\x99\x02\x00\x00\x00\x07\x00", 7);
  s->WriteWord(0x0040);
  s->WriteWord(0x0000);
  std::vector<uint8_t> bytes = BytesOf(*s);
  bytes[4] = static_cast<uint8_t>(bytes.size());
  WriteFile(dir.File("script.swf"), bytes);

  ProbeRun r = Run({"pcode", dir.File("script.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "== frame 1, DoAction 1\n"
            " \tbranch @2\n"
            " @2\tstop\n"
            " \tend\n");
}

TEST_F(ProbeTest, ListsSpriteAndButtonScriptsUnderTheirPlaces) {
  // Sprite 2 with a Stop in its second frame; button 3 with a Play on press
  // and a Stop on the key A.
  const Bytes sprite = Body().W(2).W(2).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::DoAction, {0x07, 0}))
                           .Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
  const Bytes button = Body().W(3).B(0).W(3).B(0).W(6).W(0x0004).B(0x06).B(0).W(0).W(65 << 9).B(0x07).B(0);
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineSprite, sprite)
                          .Tag(TagCode::DefineButton2, button)
                          .Tag(TagCode::PlaceObject, Place(2))
                          .Show()
                          .End()
                          .Get();
  WriteFile(dir.File("chars.swf"), movie);
  ProbeRun r = Run({"pcode", dir.File("chars.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "== sprite 2 frame 2, DoAction 1\n"
            " \tstop\n"
            " \tend\n"
            "== button 3 on (press)\n"
            " \tplay\n"
            " \tend\n"
            "== button 3 on (keyPress \"A\")\n"
            " \tstop\n"
            " \tend\n");
}

TEST_F(ProbeTest, ListsEveryCharacterWithBoundsAndUsedCharacters) {
  WriteFile(dir.File("media.swf"), MediaMovie());
  ProbeRun r = Run({"chars", dir.File("media.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out,
            "1\tDefineFont\t-1600 -1600 1600 1600\t-\n"
            "2\tDefineFont2\t-1600 -1600 1600 1600\t-\n"
            "3\tDefineText2\t0 0 200 100\t2\n"
            "4\tDefineEditText\t0 0 200 100\t2\n"
            "5\tDefineBits\t0 0 400 200\t-\n"
            "6\tDefineBitsJpeg2\t0 0 400 200\t-\n"
            "7\tDefineBitsJpeg3\t0 0 400 200\t-\n"
            "8\tDefineBitsLossless\t0 0 2000 1000\t-\n"
            "9\tDefineBitsLossless2\t0 0 20 20\t-\n"
            "10\tDefineSound\t-\t-\n");
}

TEST_F(ProbeTest, ResaveWritesTheFirstSaveAndComparesTheSecond) {
  // The shape is placed before it is defined; the save puts it first.
  const Bytes place = Record(TagCode::PlaceObject, Place(1));
  const Bytes shape = Record(TagCode::DefineShape, Shape(1));
  MovieFileWriter m(1);
  m.Raw(place).Raw(shape).Show().End();
  WriteFile(dir.File("late.swf"), m.Get());
  ProbeRun r = Run({"resave", dir.File("late.swf"), dir.File("out.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("saved: " + std::to_string(m.Get().size()) + "\nresave: same\n"), std::string::npos) << r.Out;
  MovieFileWriter expected(1);
  expected.Raw(shape).Raw(place).Show().End();
  EXPECT_EQ(ReadFileBytes(dir.File("out.swf")), expected.Get());
}

TEST_F(ProbeTest, ResaveReadsTheFirstSaveAsALoadOfItsOwn) {
  // 60 unknown actions log 60 warnings at each load: the second load is not
  // asked about the log's length sooner for the first one's lines, so a No
  // does not end it early.
  Body script;
  for (int i = 0; i < 60; ++i) script.B(0xA5).W(1).B(0x33);
  script.B(0);
  WriteFile(dir.File("warns.swf"), MovieFileWriter(1).Tag(TagCode::DoAction, script).Show().End().Get());
  ProbeRun r = Run({"--answer", "no", "resave", dir.File("warns.swf"), dir.File("out.swf")});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("resave: same\n"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("MaxError"), std::string::npos) << r.Out;
}

TEST_F(ProbeTest, ResaveThatCannotWriteItsFileSaysSo) {
  WriteFile(dir.File("in.swf"), MovieFileWriter(1).Show().End().Get());
  ProbeRun r = Run({"resave", dir.File("in.swf"), dir.File("no-such-folder/out.swf")});
  EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("error: File write error: " + dir.File("no-such-folder/out.swf") + "\n"), std::string::npos)
      << r.Out;
  EXPECT_EQ(r.Out.find("saved"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("resave: "), std::string::npos) << r.Out;
}

TEST_F(ProbeTest, RunsPastTheTimeLimitAreKilled) {
  std::vector<ProbeRun> runs(1);
  runs[0].Folder = dir.Path();
  runs[0].Args = {"-c", "sleep 30"};
  auto start = std::chrono::steady_clock::now();
  RunAll(runs, "/bin/sh", std::chrono::milliseconds(300));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(runs[0].Why, "timeout");
  EXPECT_EQ(runs[0].Signal, SIGKILL);
  EXPECT_FALSE(Sound(runs[0]));
}

TEST_F(ProbeTest, ExitCodes) {
  EXPECT_EQ(Run({"load", dir.File("missing.swf")}).ExitCode, 2);
  EXPECT_EQ(Run({"frobnicate"}).ExitCode, 64);
  EXPECT_EQ(Run({"--answer", "maybe", "load", "x"}).ExitCode, 64);

  // Version 7 asks; No ends the load, Yes reads on.
  WriteFile(dir.File("v7.swf"), {'F', 'W', 'S', 7, 15, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00});
  ProbeRun no = Run({"--answer", "no", "load", dir.File("v7.swf")});
  EXPECT_EQ(no.ExitCode, 1) << no.Out << no.Err;
  EXPECT_NE(no.Out.find("log: SWF version greater than 6. Do you want to continue? [No]\n"), std::string::npos)
      << no.Out;
  EXPECT_EQ(Run({"load", dir.File("v7.swf")}).ExitCode, 0);

  // A movie behind other bytes is extracted into the probe's program folder.
  std::vector<uint8_t> wrapped(5000, 0x90);
  auto v7 = ReadFileBytes(dir.File("v7.swf"));
  v7[3] = 5;
  wrapped.insert(wrapped.end(), v7.begin(), v7.end());
  WriteFile(dir.File("wrapped.exe"), wrapped);
  ProbeRun found = Run({"load", dir.File("wrapped.exe")});
  EXPECT_EQ(found.ExitCode, 0) << found.Out << found.Err;
  EXPECT_NE(found.Out.find("version: 5\n"), std::string::npos) << found.Out;
  EXPECT_EQ(ReadFileBytes(dir.File("extracted.swf")), v7);

  // Not a movie and nothing inside: the search tells the user.
  WriteFile(dir.File("text.txt"), std::vector<uint8_t>(100, 'x'));
  ProbeRun none = Run({"load", dir.File("text.txt")});
  EXPECT_EQ(none.ExitCode, 2);
  EXPECT_EQ(none.Out, "message: QTR SWF Extraction Module: Could not find any SWF file!\n");
}

}  // namespace
}  // namespace quintra::test
