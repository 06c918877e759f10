// Every script of the corpus: read linearly it writes back byte for byte; read
// by control flow every branch links to an action of the script; its p-code
// listing has one line per action and one label per branch operand.
#include <algorithm>
#include <cctype>
#include <map>

#include "actions/act_script.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "support/test_support.h"
#include "swf/core/record_header.h"
#include "swf/movie/flash.h"
#include "swf/movie/zlib_block.h"

namespace quintra::test {
namespace {

using Bytes = std::vector<uint8_t>;

struct RawScript {
  std::string Where;
  Bytes Code;
};

// Walks tag records from `pos` to `end` of `data`, collecting script bodies,
// and going into sprite bodies. Stops at End or at a record that overruns.
void Walk(const Bytes& data, size_t pos, size_t end, const std::string& where, std::vector<RawScript>& out,
          int depth) {
  while (pos + 2 <= end) {
    const RecordHeader h = ReadRecordHeader(data.data() + pos, end - pos);
    if (h.Code == TagCode::End || !h.BodyWithin) return;
    pos += static_cast<size_t>(h.Size);
    const size_t length = static_cast<size_t>(h.Length);
    const std::string here = where + " @" + std::to_string(pos);
    if (h.Code == TagCode::DoAction) out.push_back({here, Bytes(data.begin() + pos, data.begin() + pos + length)});
    if (h.Code == TagCode::DoInitAction && length >= 2)
      out.push_back({here, Bytes(data.begin() + pos + 2, data.begin() + pos + length)});
    if (h.Code == TagCode::DefineSprite && length >= 4 && depth < 8)
      Walk(data, pos + 4, pos + length, here, out, depth + 1);
    pos += length;
  }
}

std::vector<RawScript> ScriptsOf(const std::string& file) {
  Bytes bytes = ReadFileBytes(file);
  std::vector<RawScript> out;
  if (bytes.size() < 9) return out;
  Bytes movie;
  if (bytes[0] == 'C') {
    MallocBlock block;
    InflateBlock(bytes.data() + 8, bytes.size() - 8, 0, block);
    movie.assign(bytes.begin(), bytes.begin() + 8);
    movie.insert(movie.end(), block.Data, block.Data + block.Length);
  } else {
    movie = bytes;
  }
  if (movie.size() < 9) return out;
  // Skip the rectangle (5-bit count, four fields), rate and frame count.
  size_t rectBits = 5 + 4 * (movie[8] >> 3);
  size_t pos = 8 + (rectBits + 7) / 8 + 4;
  Walk(movie, pos, movie.size(), "", out, 0);
  return out;
}

ObjPtr<ActScript> Read(const Bytes& code, bool flow) {
  SafeASImport = flow;
  auto script = MakeObj<ActScript>(nullptr);
  auto s = StreamOf(code);
  script->ImportFrom(*s, static_cast<int32_t>(code.size()));
  return script;
}

using CorpusScripts = ModelTest;

TEST_F(CorpusScripts, EveryScriptReadsWritesAndLists) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  hooks.Record = false;
  int64_t scripts = 0, actions = 0;
  for (const std::string& file : files) {
    for (const RawScript& raw : ScriptsOf(file)) {
      SCOPED_TRACE(file + raw.Where);
      ++scripts;
      ClearErrorLog();
      {
        auto linear = Read(raw.Code, false);
        auto out = MakeObj<SwfStream>(nullptr);
        linear->ExportTo(*out);
        // A script that ends without its End action gets one on export.
        Bytes expect = raw.Code;
        if (linear->ActCount() > 0 && raw.Code.size() + 1 == static_cast<size_t>(out->Size) &&
            (raw.Code.empty() || linear->GetAct(linear->ActCount() - 1)->ActionID != 0))
          expect.push_back(0);
        EXPECT_EQ(BytesOf(*out), expect);
      }
      auto flow = Read(raw.Code, true);
      actions += flow->ActCount();
      for (int32_t i = 1; i <= flow->ActCount(); ++i) {
        Act* act = flow->GetAct(i);
        if (auto* link = dynamic_cast<LinkingAct*>(act)) {
          ASSERT_NE(link->Link, nullptr) << "action " << i;
          EXPECT_GT(flow->IndexOfAct(link->Link), 0) << "action " << i;
        }
      }
      StringListOutput text;
      ObjPtr<MyText> sink(MyText::Create(nullptr, &text, false));
      WritePCode(*flow, *sink);
      ASSERT_EQ(static_cast<int64_t>(text.Lines.size()), flow->ActCount());
      std::map<std::string, int> labels;
      for (const std::string& line : text.Lines) {
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        if (tab > 1) ++labels[line.substr(1, tab - 1)];
        // Control bytes of string operands are written as escapes.
        EXPECT_TRUE(std::none_of(line.begin() + static_cast<std::ptrdiff_t>(tab) + 1, line.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line;
      }
      for (int32_t i = 1; i <= flow->ActCount(); ++i) {
        if (!dynamic_cast<LinkingAct*>(flow->GetAct(i))) continue;
        // The branch operand is the last "@k" of the line (names may hold '@').
        const std::string& line = text.Lines[static_cast<size_t>(i - 1)];
        std::string ops = line.substr(line.find('\t') + 1);
        std::string last;
        for (size_t at = ops.find('@'); at != std::string::npos; at = ops.find('@', at + 1)) {
          size_t end = at + 1;
          while (end < ops.size() && std::isdigit(static_cast<unsigned char>(ops[end]))) ++end;
          if (end > at + 1) last = ops.substr(at, end - at);
        }
        ASSERT_FALSE(last.empty()) << line;
        EXPECT_EQ(labels[last], 1) << line;
      }
    }
  }
  EXPECT_GT(scripts, 100);
  RecordProperty("scripts", std::to_string(scripts));
  RecordProperty("actions", std::to_string(actions));
}

}  // namespace
}  // namespace quintra::test
