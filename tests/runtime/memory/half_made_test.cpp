// Objects made while memory runs out. This program replaces the global
// operator new with one that can refuse one allocation: an object whose Init
// runs out of room making its parts is taken down again with what it had
// made, nothing of it left counted, and without touching a part it never
// made.
#include <functional>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "refused_allocation.h"
#include "support/test_support.h"
#include "swf/chars/button.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/chars/styles.h"
#include "swf/core/records.h"
#include "swf/chars/text.h"
#include "swf/core/tag.h"
#include "swf/display/clip_actions.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

using heap::RefuseScope;

struct Maker {
  std::string Name;
  std::function<BaseObj*()> Make;
};

std::vector<Maker> Makers() {
  std::vector<Maker> makers = {
      {"Flash", [] { return NewObj<Flash>(nullptr); }},
      {"Dict", [] { return NewObj<Dict>(nullptr); }},
      {"SwfHeader", [] { return NewObj<SwfHeader>(nullptr); }},
      {"Movie", [] { return NewObj<Movie>(nullptr); }},
      {"Frame", [] { return NewObj<Frame>(nullptr); }},
      {"LayerList", [] { return NewObj<LayerList>(nullptr); }},
      {"Layer", [] { return NewObj<Layer>(nullptr); }},
      {"ShapeWithStyle", [] { return NewShapeWithStyle(nullptr, true); }},
      {"FillStyle gradient", [] { return NewFillStyle(0x10, nullptr, true); }},
      {"FillStyle bitmap", [] { return NewFillStyle(0x40, nullptr, false); }},
      {"LineStyle", [] { return NewLineStyle(nullptr, true); }},
      {"TextRec", [] { return NewTextRec(true, nullptr, true); }},
      {"ButRec", [] { return NewObj<ButRec>(nullptr); }},
      {"ButRec2", [] { return NewObj<ButRec2>(nullptr); }},
      {"ClipActionRecord", [] { return NewObj<ClipActionRecord>(nullptr); }},
      {"SoundInfoRec", [] { return NewObj<SoundInfoRec>(nullptr); }},
      {"ActScript", [] { return NewObj<ActScript>(nullptr); }},
  };
  // Every class of the tag table (codes past it share the raw tag's row).
  for (int code = 0; code <= 100; ++code)
    makers.push_back({"tag " + std::to_string(code), [code] { return NewTag(static_cast<TagCode>(code), nullptr); }});
  return makers;
}

using HalfMadeObjects = ModelTest;

TEST_F(HalfMadeObjects, AnObjectThatRunsOutOfMemoryWhileMadeIsTakenDownWithWhatItMade) {
  for (const Maker& maker : Makers()) {
    const int64_t before = heap::allocations;
    BaseObj* whole = maker.Make();
    FreeObjRaw(whole, nullptr);
    const int64_t total = heap::allocations - before;
    for (int64_t at = 1; at <= total; ++at) {
      SCOPED_TRACE(maker.Name + ", allocation " + std::to_string(at));
      const int32_t objs = NumBaseObjs, inits = NumInits;
      BaseObj* made = nullptr;
      bool refused = false;
      {
        RefuseScope refuse(at);
        try {
          made = maker.Make();
        } catch (const std::bad_alloc&) {
          refused = true;
        }
      }
      if (made) FreeObjRaw(made, nullptr);
      EXPECT_TRUE(refused) << "every allocation of the making is needed";
      EXPECT_EQ(NumBaseObjs, objs);
      EXPECT_EQ(NumInits, inits);
      EXPECT_EQ(ErrorCount(), 0) << (ErrorLog.empty() ? "" : ErrorLog[0]);
      ClearErrorLog();
    }
  }
}

}  // namespace
}  // namespace quintra::test
