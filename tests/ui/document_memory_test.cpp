// The document window while memory runs out. This program replaces the
// global operator new with one that can refuse one allocation: what the
// window answers about its timeline is either its whole answer or running out
// of memory, which goes on to the command that asked, never an empty answer
// as if there were nothing there.
#include <QObject>
#include <QTest>
#include <functional>
#include <string>

#include "document/timeline_model.h"
#include "document/view_selection.h"
#include "refused_allocation.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "swf/display/layers.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/document/swf_form.h"
#include "ui/document/view_update.h"
#include "ui_test_support.h"

using namespace quintra;
using test::Body;

namespace {

// Two frames, the first labelled, with a shape placed at depth 1.
test::Bytes LabelledMovie() {
  test::MovieFileWriter m(2, 6);
  m.Tag(TagCode::DefineShape, test::Shape(1, 0x40));
  m.Tag(TagCode::PlaceObject, test::Place(1, 1));
  m.Tag(TagCode::FrameLabel, Body().S("the first frame's label")).Show().Show();
  return m.End().Get();
}

}  // namespace

class DocumentMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  void timelineAnswersAreWholeOrRunOutOfMemory() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("labelled.swf", LabelledMovie());
    QVERIFY(w);
    int row = 1;
    while (row < 5 && !(w->Timeline().LayerAt(row) && w->Timeline().LayerAt(row)->Depth == 1)) ++row;
    QVERIFY(w->Timeline().LayerAt(row));
    auto depth = [](const Layer* l) { return l ? std::to_string(l->Depth) : std::string("none"); };
    // The display list is replayed from its start for each answer.
    auto replay = [&] { w->Movie()->MovieObj->ResetDisplayList(); };
    struct Ask {
      const char* Name;
      std::function<std::string()> Run;
    };
    const Ask asks[] = {
        {"OwnedEntryAt", [&] { return depth(w->OwnedEntryAt(1, row)); }},
        {"FrameLabelText", [&] { return w->FrameLabelText(1); }},
    };
    for (const Ask& ask : asks) {
      replay();
      const std::string whole = ask.Run();
      QVERIFY2(whole == "1" || whole == "the first frame's label", ask.Name);
      replay();
      const int64_t before = heap::allocations;
      ask.Run();
      const int64_t total = heap::allocations - before;
      QVERIFY2(total > 0, ask.Name);
      for (int64_t at = 1; at <= total; ++at) {
        std::string got;
        bool outOfMemory = false;
        replay();
        {
          heap::RefuseScope refuse(at);
          try {
            got = ask.Run();
          } catch (const std::bad_alloc&) {
            outOfMemory = true;
          }
        }
        const std::string where = std::string(ask.Name) + " at " + std::to_string(at) + ": " + got;
        QVERIFY2(outOfMemory || got == whole, where.c_str());
      }
    }
  }

  void theInfoListRunningOutOfMemoryEndsTheUpdate() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("labelled.swf", LabelledMovie());
    QVERIFY(w);
    ViewSelection& v = w->View();
    const auto kept = v.InfoUpdater;
    v.InfoUpdater = [](ViewSelection&) { throw std::bad_alloc(); };
    v.UpdateMask = kSkipPreview | kSkipScript;
    bool outOfMemory = false;
    try {
      UpdateViews(&v);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    v.InfoUpdater = kept;
    v.UpdateMask = 0;
    QVERIFY(outOfMemory);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(DocumentMemoryTest)
#include "document_memory_test.moc"
