// Scaffolding of the character tests: a dictionary, tags read from record
// bytes into it, and tags written back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "swf/chars/text.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"

namespace quintra::test {

// Every field of every record, for comparing what was read with what a
// written copy reads back as.
inline std::string DescribeRecords(const TextRecXList& list) {
  std::string out;
  for (int32_t i = 1; i <= list.Count; ++i) {
    const TextRec* rec = list.GetItem(i);
    if (const auto* s = dynamic_cast<const TextRec1X*>(rec)) {
      out += "style " + std::to_string(s->Flags) + " font " + std::to_string(s->FontID) + " colour " +
             std::to_string(s->Color->R) + "," + std::to_string(s->Color->G) + "," + std::to_string(s->Color->B) +
             "," + std::to_string(s->Color->A) + " x " + std::to_string(s->XOffset) + " y " +
             std::to_string(s->YOffset) + " height " + std::to_string(s->TextHeight) + "\n";
    } else {
      const auto* g = static_cast<const TextRec0*>(rec);
      out += "glyphs";
      for (int32_t j = 1; j <= g->Glyphs->Count; ++j)
        out += " " + std::to_string(g->Glyphs->GetItem(j).First) + ":" + std::to_string(g->Glyphs->GetItem(j).Second);
      out += "\n";
    }
  }
  return out;
}

class CharsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dict = MakeObj<Dict>(nullptr);
  }
  void TearDown() override {
    dict.reset();
    ModelTest::TearDown();
  }

  // Reads one record into a new tag of its code owned by `parent`; the stream
  // ends after the record.
  Tag* ReadRecord(const Bytes& record, BaseObj* parent) {
    auto s = StreamOf(record);
    Tag* tag = NewTag(PeekRecordHeader(*s).Code, parent);
    try {
      tag->ImportFrom(*s, dict.get());
    } catch (...) {
      FreeObj(tag, parent);
      throw;
    }
    EXPECT_EQ(s->Position, s->Size + 1);
    return tag;
  }
  // A character of the dictionary.
  template <class T = Tag>
  T* AddChr(TagCode code, const Bytes& body) {
    Tag* tag = ReadRecord(Record(code, body), dict->ChrList);
    dict->AddChrTag(tag);
    auto* typed = dynamic_cast<T*>(tag);
    EXPECT_NE(typed, nullptr);
    return typed;
  }
  Tag* AddSpe(TagCode code, const Bytes& body) {
    Tag* tag = ReadRecord(Record(code, body), dict->SpeList);
    dict->AddSpeTag(tag);
    return tag;
  }
  // A tag owned by the test, from its body or from its whole record.
  template <class T>
  ObjPtr<T> Read(TagCode code, const Bytes& body) {
    return ReadAs<T>(Record(code, body));
  }
  template <class T>
  ObjPtr<T> ReadAs(const Bytes& record) {
    ObjPtr<Tag> tag(ReadRecord(record, nullptr));
    EXPECT_NE(dynamic_cast<T*>(tag.get()), nullptr);
    return ObjPtr<T>(static_cast<T*>(tag.release()));
  }
  // The record as the tag writes it.
  static Bytes Written(Tag& tag) {
    auto out = MakeObj<SwfStream>(nullptr);
    tag.ExportTo(*out);
    return BytesOf(*out);
  }
  // What a whole export of `tag` writes: its dependencies, itself, its followers.
  Bytes Exported(Tag& tag) {
    auto out = MakeObj<SwfStream>(nullptr);
    dict->ResetExportMarks();
    if (tag.ChrID != kNoChrID && dict->ChrIndexOf(&tag))
      dict->ExportVirtualTagTo(&tag, *out);
    else
      tag.ExportWithDependenciesTo(*out);
    return BytesOf(*out);
  }
  static ObjPtr<SwfRect> BoundsOf(Tag& tag) {
    auto r = MakeObj<SwfRect>(nullptr);
    tag.GetBounds(*r);
    return r;
  }
  static std::vector<int32_t> Corners(const SwfRect& r) { return {r.Xmin, r.Ymin, r.Xmax, r.Ymax}; }

  ObjPtr<Dict> dict;
};

}  // namespace quintra::test
