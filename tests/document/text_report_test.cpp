#include "document/text_report.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builders/extraction_selection.h"
#include "sheet_fixture.h"
#include "swf/display/display_test_util.h"
#include "decompiler/decompile.h"
#include "decompiler/text/mytext.h"
#include "swf/movie/sprite.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The report of `bytes` as a freshly opened window writes it.
class TextReport : public ModelTest {
 protected:
  std::string Report(const Bytes& bytes, uint8_t minVersion = 5) {
    flash_ = LoadBytes(bytes);
    return ReportOf(flash_.get(), "movie.swf", minVersion);
  }
  std::string ReportOf(Flash* flash, const std::string& name, uint8_t minVersion) {
    selection_ = MakeObj<ExtractionSelection>(nullptr);
    selection_->Name = name;
    selection_->AllLayers = true;
    rows_.ClearAll();
    const ReportInput in = MakeReportInput("Quintra 3.0", flash, selection_.get(), {.version = minVersion}, rows_);
    const std::string path = dir_.File("report.txt");
    WriteSwfDataAsText(path, in);
    return ReadText(path);
  }
  void TearDown() override {
    rows_.ClearAll();
    selection_.reset();
    flash_.reset();
    ModelTest::TearDown();
  }

  TempDir dir_;
  SheetRowLists rows_;
  ObjPtr<ExtractionSelection> selection_;
  ObjPtr<Flash> flash_;
};

// Version 6, 550 x 400 pixels at 12.5 frames per second, two frames: a
// background colour, Protect, shape 1, sprite 2 whose frame 1 says stop();
// frame 1 places sprite 2 as "hero" with a load handler and shape 1 unnamed,
// has the anchor "intro" and a frame script; frame 2 has the label "end".
Bytes PinnedMovie() {
  using enum TagCode;
  const Bytes stop = Body().B(0x07).B(0);
  const Bytes onLoadStop = Body().W(0).W(1).W(0).W(1).W(0).W(2).W(0).B(0x07).B(0).W(0).W(0);
  const Bytes sprite2 =
      Body().W(2).W(1).Raw(Record(DoAction, stop)).Raw(Record(ShowFrame)).Raw(Record(End));
  Bytes bytes = MovieFileWriter(2, 6)
                    .Tag(SetBackgroundColor, Body().B(0x33).B(0x66).B(0x99))
                    .Tag(Protect)
                    .Tag(DefineShape, Shape(1))
                    .Tag(DefineSprite, sprite2)
                    .Tag(PlaceObject2, Po2(0xA2, 1).Id(2).S("hero").Raw(onLoadStop))
                    .Tag(PlaceObject2, Po2(0x02, 2).Id(1))
                    .Tag(FrameLabel, Body().S("intro").B(1))
                    .Tag(DoAction, stop)
                    .Show()
                    .Tag(FrameLabel, Body().S("end"))
                    .Show()
                    .End()
                    .Get();
  // The frame rate, 8.8 fixed point after the 9-byte frame rectangle: 12.5.
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(bytes[18], 12);
  bytes[17] = 0x80;
  return bytes;
}

// What the decompiler writes for `object`, as report lines: the report
// places it under its heading and does not judge it.
std::string Decompiled(BaseObj* object, Dict* dict, uint8_t version = 5) {
  StringListOutput out;
  DecompileObjTo(object, &out, {.version = version}, dict);
  std::string text;
  for (const std::string& line : out.Lines) text += line + "\r\n";
  return text;
}

// Every part of the report once, line by line, the decompiled text included.
TEST_F(TextReport, SmallMoviePinnedLineByLine) {
  const std::string report = Report(PinnedMovie());
  const std::string sep(70, '-');
  const std::vector<std::string> expected = {
      "Quintra 3.0",
      "movie.swf",
      "",
      "SWF version : 6",
      "Compressed  : No",
      "Width       : 550",
      "Height      : 400",
      "Frame rate  : 12.5",
      "Frame count : 2",
      "Background color   : #336699",
      "Bounding rectangle : (0,0) (550,400)",
      "Center             : (275,200)",
      "",
      sep,
      "Instance of Symbol 2 MovieClip \"hero\" in Frame 1",
      sep,
      "onClipEvent (load) {",
      "    stop();",
      "}",
      sep,
      "Frame 1",
      sep,
      "    stop();",
      sep,
      "Symbol 2 MovieClip Frame 1",
      sep,
      "    stop();",
      "",
      sep,
      "Frame Labels",
      sep,
      "#\"intro\"\tFrame 1",
      "\"end\"\tFrame 2",
      "",
      sep,
      "Instance Names",
      sep,
      "\"hero\"\tFrame 1\tSymbol 2 MovieClip",
      "",
      sep,
      "Library",
      sep,
      "Symbol 1 Graphic\tUsed by:Timeline\t",
      "Symbol 2 MovieClip\tUsed by:Timeline\t",
      "",
      sep,
      "Special Tags",
      sep,
      "SetBkgColor\tTimeline Frame 1\t#336699",
      "Protect\tTimeline Frame 1\t0 bytes \"\"",
  };
  std::string text;
  for (const std::string& line : expected) text += line + "\r\n";
  EXPECT_EQ(report, text);
  EXPECT_EQ(ErrorLog, std::vector<std::string>{});
}

// Nothing but a shape: the header, then one empty line per table and only
// the library's table.
TEST_F(TextReport, MovieWithoutScriptsLabelsOrInstances) {
  const std::string report = Report(MovieFileWriter(1).Tag(TagCode::DefineShape, Shape(1)).Show().End().Get());
  const std::string sep(70, '-');
  const std::string tail = "Center             : (275,200)\r\n\r\n\r\n\r\n\r\n" + sep + "\r\nLibrary\r\n" + sep +
                           "\r\nSymbol 1 Graphic\t\r\n\r\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_NE(report.find("Background color   : unknown\r\n"), std::string::npos);
  size_t lines = 0;
  for (char c : report) lines += c == '\n';
  EXPECT_EQ(lines, 13u + 4u + 4u);
}

// Headings and table places that only a particular row shows.
TEST_F(TextReport, HeadingsAndPlacesOfRows) {
  flash_ = LoadBytes(SheetMovie());
  Dict* dict = flash_->DictObj;
  Tag* sprite = dict->GetChr(2);
  auto row = MakeObj<ScriptItem>(nullptr);
  row->Kind = kScriptClip;
  row->Frame = 3;
  EXPECT_EQ(ScriptHeading(*row), "Instance of ? in Frame 3");
  row->Owner = sprite;
  row->Chr = dict->GetChr(1);
  EXPECT_EQ(ScriptHeading(*row), "Instance of Symbol 1 Graphic [dot] in Symbol 2 MovieClip Frame 3");
  row->Kind = kScriptButton;
  row->Button = dict->GetChr(3);
  EXPECT_EQ(ScriptHeading(*row), "Symbol 3 Button");
  EXPECT_EQ(ScriptObjectOf(*row, flash_.get()), dict->GetChr(3));
  row->Kind = kScriptFrame;
  row->Frame = 2;
  EXPECT_EQ(ScriptHeading(*row), "Symbol 2 MovieClip Frame 2");
  EXPECT_EQ(ScriptObjectOf(*row, flash_.get()), static_cast<DefineSpriteTag*>(sprite)->Frames->FrameAt(2));

  // A special tag of the dictionary without a frame: name, tab, nothing, tab, summary.
  auto rows = MakeObj<ObjList>(nullptr);
  auto* special = rows->AddObj(MakeObj<SpecialTagItem>(nullptr));
  special->Tag = dict->FindSpeTag(TagCode::Protect);
  special->Frame = 0;
  ReportLines lines;
  WriteSpecialTagsText(rows.get(), lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Special Tags");
  EXPECT_EQ(lines[3], "Protect\t\t0 bytes \"\"");
  special->Owner = sprite;
  special->Frame = 2;
  lines.clear();
  WriteSpecialTagsText(rows.get(), lines);
  EXPECT_EQ(lines[3], "Protect\tSymbol 2 MovieClip Frame 2\t0 bytes \"\"");

  // A row that cannot be written drops the rest of its table only.
  rows->AddObj(MakeObj<SpecialTagItem>(nullptr));
  rows->AddObj(MakeObj<SpecialTagItem>(nullptr))->Tag = special->Tag;
  lines.clear();
  WriteSpecialTagsText(rows.get(), lines);
  EXPECT_EQ(lines.size(), 4u);

  // No rows, no table.
  lines.clear();
  WriteFrameLabelsText(nullptr, lines);
  WriteInstanceNamesText(nullptr, lines);
  EXPECT_TRUE(lines.empty());
}

// Scripts the decompiler gives up on: the heading, what was printed, and
// "!!!ERROR"; the report goes on with the next section.
TEST_F(TextReport, AFailingScriptShowsTheErrorLine) {
  // Version 4: the Flash 4 wording, whose stack of texts holds 2048 entries.
  Body push;
  for (int i = 0; i < 2049; ++i) push.B(0).S("x");
  const Bytes pushBody = push;
  const Bytes overflow = Body().B(0x96).W(static_cast<uint16_t>(pushBody.size())).Raw(pushBody).B(0);
  // Button 3: on release it stops; the second condition overflows.
  const Bytes button = Body().W(3).B(0).W(3).B(0).W(6).W(8).B(0x07).B(0).W(0).W(4).Raw(overflow);
  const Bytes movie = MovieFileWriter(2, 4)
                          .Tag(TagCode::DefineButton2, button)
                          .Tag(TagCode::DoAction, overflow)
                          .Show()
                          .Tag(TagCode::DoAction, Body().B(0x07).B(0))
                          .Show()
                          .End()
                          .Get();
  const std::string report = Report(movie, 4);
  const std::string sep(70, '-');
  const std::string failed = sep + "\r\nFrame 1\r\n" + sep + "\r\n!!!ERROR\r\n" + sep + "\r\nFrame 2\r\n";
  EXPECT_NE(report.find(failed), std::string::npos) << report.substr(0, 2000);
  EXPECT_NE(report.find("Frame 2\r\n" + sep + "\r\n" + Decompiled(flash_->MovieObj->FrameAt(2), flash_->DictObj, 4)),
            std::string::npos);
  // What the button's section printed before the failure stays above the line.
  const std::string partly = sep + "\r\nSymbol 3 Button\r\n" + sep +
                             "\r\non (release)\r\n    Stop\r\nEnd On\r\non (press)\r\n!!!ERROR\r\n\r\n";
  EXPECT_NE(report.find(partly), std::string::npos) << report;
  ClearErrorLog();
}

// A sprite without frames whose InitClip gives it a row for frame 1 (as
// compilers of classes make them): the section shows the InitClip, and the
// report goes on to its end instead of ending without a file. A frame row
// that names no frame at all has the error line.
TEST_F(TextReport, InitClipOfASpriteWithoutFrames) {
  const Bytes movie = MovieFileWriter(1, 6)
                          .Tag(TagCode::DefineSprite, Body().W(2).W(0).Raw(Record(TagCode::End)))
                          .Tag(TagCode::DoInitAction, Body().W(2).B(0x07).B(0))
                          .Show()
                          .End()
                          .Get();
  const std::string report = Report(movie);
  const std::string sep(70, '-');
  const std::string section = sep + "\r\nSymbol 2 MovieClip Frame 1\r\n" + sep +
                              "\r\n[ Frame 1 ]\r\n    #initclip 1\r\n    stop();\r\n    #endinitclip\r\n"
                              "\r\n\r\n\r\n" +
                              sep + "\r\nLibrary\r\n" + sep + "\r\nSymbol 2 MovieClip\t\r\n\r\n" + sep +
                              "\r\nSpecial Tags\r\n" + sep + "\r\n";
  EXPECT_NE(report.find(section), std::string::npos) << report;

  auto row = MakeObj<ScriptItem>(nullptr);
  row->Kind = kScriptFrame;
  row->Owner = flash_->DictObj->GetChr(2);
  row->Frame = 2;
  ReportInput in;
  in.Movie = flash_.get();
  EXPECT_EQ(ScriptSectionLines(in, *row), (ReportLines{sep, "Symbol 2 MovieClip Frame 2", sep, "!!!ERROR"}));
  row->Owner = nullptr;
  row->Frame = 0;
  EXPECT_EQ(ScriptSectionLines(in, *row), (ReportLines{sep, "Frame 0", sep, "!!!ERROR"}));
  ClearErrorLog();
}

// The file under the chosen name appears only whole, replaces an older one,
// and a file that cannot be made is an error that leaves nothing behind.
TEST_F(TextReport, TheFileIsReplacedOnlyWhenWholeAndFailuresAreErrors) {
  const std::string path = dir_.File("report.txt");
  std::ofstream(path) << "an older report that is much longer than nothing at all";
  const std::string report = Report(PinnedMovie());
  EXPECT_EQ(report.substr(0, 13), "Quintra 3.0\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1)
      << "no file is left beside it";

  ReportInput in;
  in.Title = "Quintra 3.0";
  EXPECT_THROW(WriteSwfDataAsText(dir_.File("missing/report.txt"), in), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir_.File("missing")));
  EXPECT_EQ(BusyCaption(), "") << "the busy state ends also on failure";
}

// The report of every corpus movie that loads: written whole, every script
// row under its own heading and decompiled (compilers of classes leave
// sprites without frames whose InitClips carry all the code), lines ended by
// CR LF, the four tables in their order.
TEST_F(TextReport, CorpusMoviesReportEveryScript) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  size_t reported = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    auto flash = MakeObj<Flash>(nullptr);
    std::string name = files[i];
    bool failed = false;
    try {
      flash->LoadFromFile(name, failed);
    } catch (const MyException&) {
      failed = true;
    }
    ClearErrorLog();
    if (failed) continue;
    const std::string report = ReportOf(flash.get(), files[i], 5);
    ++reported;
    EXPECT_EQ(report.find("Quintra 3.0\r\n" + files[i] + "\r\n"), 0u);
    size_t bare = 0;
    for (size_t k = 0; k < report.size(); ++k) bare += report[k] == '\n' && (k == 0 || report[k - 1] != '\r');
    EXPECT_EQ(bare, 0u) << "every line ends with CR LF";
    ObjList* scripts = rows_.List(Sheet::ActionScripts);
    size_t from = 0;
    for (int32_t r = 1; r <= scripts->Count; ++r) {
      const std::string heading = "\r\n" + ScriptHeading(*scripts->Get<ScriptItem>(r)) + "\r\n";
      const size_t at = report.find(heading, from);
      ASSERT_NE(at, std::string::npos) << heading;
      from = at + heading.size();
    }
    EXPECT_EQ(report.find("\r\n!!!ERROR\r\n"), std::string::npos);
    // The tables follow the scripts in their order, each when it has rows.
    const std::pair<const char*, Sheet> tables[] = {{"Frame Labels", Sheet::FrameLabels},
                                                    {"Instance Names", Sheet::InstanceNames},
                                                    {"Library", Sheet::Library},
                                                    {"Special Tags", Sheet::SpecialTags}};
    for (const auto& [title, sheet] : tables) {
      const size_t at = report.find("\r\n\r\n" + std::string(70, '-') + "\r\n" + title + "\r\n", from);
      EXPECT_EQ(at != std::string::npos, rows_.List(sheet)->Count > 0) << title;
      if (at != std::string::npos) from = at;
    }
    ClearErrorLog();
    rows_.ClearAll();
  }
  EXPECT_GE(reported, files.size() * 9 / 10);
}

// The probe writes the same report as a window that just opened the movie.
TEST_F(TextReport, ProbeWritesTheWindowsReport) {
  const std::string in = dir_.File("in.swf");
  const Bytes movie = PinnedMovie();
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()),
                                            static_cast<std::streamsize>(movie.size()));
  const std::string out = dir_.File("probe.txt");
  const std::string command = std::string(QUINTRA_TOOLS_DIR "/quintra-probe report ") + in + " " + out;
  std::FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string printed;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) printed.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string written = ReadText(out);
  EXPECT_EQ(printed, "saved: " + std::to_string(written.size()) + "\n");
  flash_ = LoadBytes(movie);
  EXPECT_EQ(written, ReportOf(flash_.get(), in, 5));
}

}  // namespace
}  // namespace quintra::test
