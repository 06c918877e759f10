// The probe's extract command, as other tools drive it.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_support.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// Write and Extract both use fixed file names in the fixture's temporary directory. Each Write
// replaces in.swf, and every run writes its movie to out.swf.
class ExtractProbe : public ModelTest {
 protected:
  // Runs `quintra-probe extract IN OUT <options>`; standard output in `out`.
  int Extract(const std::string& in, const std::string& options, std::string& out) {
    // The options go to the shell unquoted, so it splits them at blanks. Standard error is
    // discarded, so `out` holds only what the tool printed to standard output.
    const std::string command = std::string(QUINTRA_TOOLS_DIR "/quintra-probe extract ") + in + " " +
                                dir.File("out.swf") + " " + options + " 2>/dev/null";
    out.clear();
    // Opened for reading, the pipe carries the command's standard output. A null pipe means
    // nothing could be started, and that is reported as -1.
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose gives a wait status. Only a normal exit yields the tool's exit code, and a run ended
    // by a signal gives -1, the same value as a failed popen.
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Write(const Bytes& movie) {
    const std::string file = dir.File("in.swf");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its name is returned.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()),
                                                static_cast<std::streamsize>(movie.size()));
    return file;
  }
  TempDir dir;
};

// Shapes 1 and 2, and sprite 3 of one frame placing shape 1. The main timeline has four frames:
// both shapes placed, a frame script, depth 2 removed, and a frame with no records.
Bytes FourFrames() {
  MovieFileWriter m(4);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::DefineSprite, Body().W(3).W(1).Raw(Record(TagCode::PlaceObject, Place(1, 1)))
                                   .Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End)));
  m.Tag(TagCode::PlaceObject, Place(1, 1)).Tag(TagCode::PlaceObject, Place(2, 2)).Show();
  m.Tag(TagCode::DoAction, Body().B(0x06).B(0x00)).Show();
  m.Tag(TagCode::RemoveObject2, Body().W(2)).Show();
  m.Show().End();
  return m.Get();
}

// Each row pairs options with the frame count the tool must print, for example "--frames 2-4"
// gives 3 frames. Every run must exit 0, report where it saved, and print no "log: " line.
TEST_F(ExtractProbe, EachKindOfExtractionWritesAMovie) {
  const std::string in = Write(FourFrames());
  struct Case {
    std::string Options;
    std::string Frames;
  };
  for (const Case& c : {Case{"--frames 2-4 --depths 2 --scripts stop", "frames: 3"},
                        Case{"--frames 3", "frames: 1"}, Case{"--frame 2 --all-layers", "frames: 1"},
                        Case{"--frame 1 --sprite 3", "frames: 1"},
                        Case{"--layer 1 2 --no-masking --scripts empty", "frames: 1"},
                        Case{"--symbol 3 --scripts stop", "frames: 1"}, Case{"--symbol 2 --special", "frames: 2"}}) {
    SCOPED_TRACE(c.Options);
    std::string out;
    EXPECT_EQ(Extract(in, c.Options, out), 0);
    EXPECT_NE(out.find(c.Frames + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("saved: "), std::string::npos) << out;
    EXPECT_EQ(out.find("log: "), std::string::npos) << out;
  }
}

// Each malformed or conflicting set of options must exit with 64, and an input file that does not
// exist with 2.
TEST_F(ExtractProbe, BadUsageAndMissingFilesHaveTheirExitCodes) {
  const std::string in = Write(FourFrames());
  std::string out;
  for (const char* bad : {"", "--frames", "--frames x-2", "--frames 1-2 --frame 1", "--frame 1 --depths 1",
                          "--layer 1", "--frames 1 --scripts all", "--frame 1 --sprite 1", "--frames 1 --sprite 3",
                          "--symbol 9", "--symbol 1 --frames 1", "--symbol 1 --no-masking", "--frames 1 --special",
                          "--symbol x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Extract(in, bad, out), 64);
  }
  EXPECT_EQ(Extract(dir.File("missing.swf"), "--frames 1-2", out), 2);
}

TEST_F(ExtractProbe, ACharacterALoadEndedEarlyLeftOutIsNoBadUsage) {
  // Version 7 asks first, and the No ends the load before the sprite is
  // read: the load's log says why the sprite is missing, and its code stays.
  Bytes movie = FourFrames();
  // Byte 3 of a movie file's header is its version.
  movie[3] = 7;
  const std::string in = Write(movie);
  for (const char* options : {"--symbol 3", "--frame 1 --sprite 3"}) {
    SCOPED_TRACE(options);
    std::string out;
    // Answered No, the load ends early and the run exits 1 without saving. The same options
    // answered Yes must succeed with 0.
    EXPECT_EQ(Extract(in, std::string(options) + " --answer no", out), 1);
    EXPECT_NE(out.find("log: SWF version greater than 6. Do you want to continue? [No]\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("saved"), std::string::npos) << out;
    EXPECT_EQ(Extract(in, std::string(options) + " --answer yes", out), 0) << out;
  }
}

}  // namespace
}  // namespace quintra::test
