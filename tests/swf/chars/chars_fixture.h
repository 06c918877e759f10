// Scaffolding of the character tests: a dictionary, tags read from record
// bytes into it, and tags written back.
#pragma once

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"

namespace quintra::test {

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
    Tag* tag = NewTag(static_cast<uint16_t>(s->ExamineWord() >> 6), parent);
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
  T* AddChr(uint16_t code, const Bytes& body) {
    Tag* tag = ReadRecord(Record(code, body), dict->ChrList);
    dict->AddChrTag(tag);
    auto* typed = dynamic_cast<T*>(tag);
    EXPECT_NE(typed, nullptr);
    return typed;
  }
  Tag* AddSpe(uint16_t code, const Bytes& body) {
    Tag* tag = ReadRecord(Record(code, body), dict->SpeList);
    dict->AddSpeTag(tag);
    return tag;
  }
  // A tag owned by the test.
  template <class T>
  ObjPtr<T> Read(uint16_t code, const Bytes& body) {
    ObjPtr<Tag> tag(ReadRecord(Record(code, body), nullptr));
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
    tag.GetBounds(r.get());
    return r;
  }
  static std::vector<int32_t> Corners(const SwfRect& r) { return {r.Xmin, r.Ymin, r.Xmax, r.Ymax}; }

  ObjPtr<Dict> dict;
};

}  // namespace quintra::test
