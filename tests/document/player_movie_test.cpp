// Stepping movies: loading quietly, the transport, ticks, the timeline actions
// of frame scripts on the main timeline and in sprites.
#include "document/player_movie.h"

#include <gtest/gtest.h>

#include "document/player_fixture.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"

namespace quintra::test {
namespace {

using PlayerMovieTest = PlayerTest;

// A movie of `frames` frames with one square; `scripts[i]` is the script of
// frame i (none when empty), `labels[i]` its label.
Bytes TimelineMovie(int frames, const std::vector<Bytes>& scripts, const std::vector<std::string>& labels = {}) {
  // The header's frame count is `frames`, and the loop below shows exactly that many frames, so
  // header and tag stream agree.
  MovieFileWriter m(static_cast<uint16_t>(frames));
  // Shape 1 is a red square 200 twips on a side, placed at depth 1 in frame 0 only; the transport
  // test counts on it being the only layer.
  m.Tag(TagCode::DefineShape, RectShape(1, 0, 0, 200, 200, SolidFill(255, 0, 0)));
  m.Tag(TagCode::PlaceObject2, Place2(1, 1));
  for (int f = 0; f < frames; ++f) {
    // A frame's label goes before its script, and both go before the Show that closes frame f.
    // Vectors that are shorter than `frames`, or that hold empty entries, leave those frames bare.
    if (f < static_cast<int>(labels.size()) && !labels[f].empty()) m.Tag(TagCode::FrameLabel, Body().S(labels[f]));
    if (f < static_cast<int>(scripts.size()) && !scripts[f].empty()) m.Tag(TagCode::DoAction, scripts[f]);
    m.Show();
  }
  return m.End().Get();
}

// With nothing loaded, every query gives its empty answer and the transport calls do nothing.
// Failed loads leave it that way.
TEST_F(PlayerMovieTest, EmptyPlayerAnswersLikeAnUnloadedControl) {
  PlayerMovie player;
  EXPECT_FALSE(player.IsLoaded());
  EXPECT_EQ(player.CurrentFrame(), -1);
  EXPECT_EQ(player.TotalFrames(), 0);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.FrameLoaded(0));
  player.Play();
  player.Tick();
  player.Forward();
  player.GotoFrame(3);
  EXPECT_EQ(player.CurrentFrame(), -1);
  // Plain text is refused as a movie, as is a path that does not exist. Neither failure moves the
  // frame or calls any hook, so no dialog appears.
  EXPECT_FALSE(player.Load(Write({'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'}, "x.swf")));
  EXPECT_FALSE(player.Load("/no/such/file.swf"));
  EXPECT_EQ(player.CurrentFrame(), -1);
  EXPECT_EQ(hooks.Calls.size(), 0u);
}

TEST_F(PlayerMovieTest, LoadsHeaderFactsAndLoopsWhilePlaying) {
  MovieFileWriter m(3);
  m.Tag(TagCode::SetBackgroundColor, Body().B(0x12).B(0x34).B(0x56));
  // One background tag, then three empty frames. The stage size and rate checked below come from
  // MovieFileWriter's header, not from tags.
  m.Show().Show().Show();
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(m.End().Get())));
  EXPECT_EQ(player.BackgroundColor(), 0x123456u);
  EXPECT_EQ(player.TotalFrames(), 3);
  EXPECT_EQ(player.StageWidth(), 550);
  EXPECT_EQ(player.StageHeight(), 400);
  EXPECT_DOUBLE_EQ(player.FrameRate(), 12.0);
  // The interval is whole milliseconds per frame: 1000 / 12 = 83.3, kept as 83.
  EXPECT_EQ(player.FrameInterval(), 83);
  EXPECT_TRUE(player.FrameLoaded(2));
  EXPECT_FALSE(player.FrameLoaded(3));
  // A loaded movie plays at once, so five ticks visit 0, 1 and 2, wrap to 0, then reach 1.
  EXPECT_TRUE(player.IsPlaying());
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    seen += std::to_string(player.CurrentFrame());
    player.Tick();
  }
  EXPECT_EQ(seen, "01201");
}

// Tick reports a move when any timeline changes frame, the main one or a placed sprite's. A
// one-frame movie, or a stopped one with no sprite, reports none.
TEST_F(PlayerMovieTest, TickTellsWhetherTheFrameMoved) {
  // Sprite 2 has two frames of its own; the main timeline shows it or not.
  const Bytes sprite = Sprite(2, 2, Cat({Record(TagCode::ShowFrame), Record(TagCode::ShowFrame)}));
  struct Case {
    const char* name;
    int frames;
    bool placeSprite, stop;
    bool moved;
  } cases[] = {
      {"one frame", 1, false, false, false},
      {"three frames playing", 3, false, false, true},
      {"three frames stopped", 3, false, true, false},
      {"a playing sprite in a stopped movie", 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieFileWriter m(static_cast<uint16_t>(c.frames));
    // The sprite is defined in every case but placed only when placeSprite is set, so a definition
    // alone adds no moving timeline.
    m.Tag(TagCode::DefineSprite, sprite);
    if (c.placeSprite) m.Tag(TagCode::PlaceObject2, Place2(2, 1));
    for (int f = 0; f < c.frames; ++f) m.Show();
    PlayerMovie player;
    ASSERT_TRUE(player.Load(Write(m.End().Get())));
    if (c.stop) player.Stop();
    // This is checked on two ticks in a row, so the answer holds beyond the first step; the
    // sprite, for example, goes 0→1→0.
    EXPECT_EQ(player.Tick(), c.moved);
    EXPECT_EQ(player.Tick(), c.moved);
  }
  PlayerMovie empty;
  EXPECT_FALSE(empty.Tick());
}

TEST_F(PlayerMovieTest, TransportMovesAndStops) {
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(TimelineMovie(4, {}))));
  // Forward steps one frame and also stops playback, so the next Tick stays on frame 1 until Play.
  player.Forward();
  EXPECT_EQ(player.CurrentFrame(), 1);
  EXPECT_FALSE(player.IsPlaying());
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 1);
  player.Play();
  player.Tick();
  EXPECT_EQ(player.CurrentFrame(), 2);
  player.Back();
  EXPECT_EQ(player.CurrentFrame(), 1);
  // Out-of-range targets clamp: 99 in a four-frame movie lands on frame 3. Forward from the last
  // frame stays put, as Back does at frame 0.
  player.GotoFrame(99);
  EXPECT_EQ(player.CurrentFrame(), 3);
  player.Forward();
  EXPECT_EQ(player.CurrentFrame(), 3);
  // Rewind returns to frame 0 and stops, like Forward.
  player.Rewind();
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_FALSE(player.IsPlaying());
  player.Back();
  EXPECT_EQ(player.CurrentFrame(), 0);
  player.GotoFrame(2);
  player.GotoFrame(1);  // back again: the display list is rebuilt from frame 0
  // Going backwards still leaves exactly one layer at depth 1, so the square is neither lost nor
  // placed twice.
  ASSERT_EQ(player.Root()->Layers()->Count, 1);
  EXPECT_EQ(player.Root()->Layers()->LayerAt(1)->Depth, 1);
}

// One main-timeline case. The ticks come after the load, and the load has already run frame 0's
// script.
struct ScriptCase {
  const char* name;
  int frames;
  std::vector<Bytes> scripts;
  std::vector<std::string> labels;
  int ticks;
  int frame;     // where the movie stands after the ticks
  bool playing;  // and whether it plays on
};

TEST_F(PlayerMovieTest, FrameScriptsSteerTheMainTimeline) {
  // Goto takes a zero-based frame and stops the movie unless kPlay follows. GotoFrame2 counts from
  // 1: pushing 4 lands on index 3 when the first tick reaches frame 1, and the second tick steps
  // on to 4. Labels match regardless of case, so END finds end.
  const ScriptCase cases[] = {
      {"stop stops a looping movie", 3, {{}, Script({act::kStop})}, {}, 5, 1, false},
      {"stop in frame 0 holds at once", 3, {Script({act::kStop})}, {}, 4, 0, false},
      {"gotoAndPlay loops back", 4, {{}, {}, Script({act::Goto(1), act::kPlay})}, {}, 3, 1, true},
      {"gotoAndStop holds there", 4, {{}, Script({act::Goto(3)})}, {}, 1, 3, false},
      {"goto beyond the end is passed over", 3, {{}, Script({act::Goto(9)})}, {}, 1, 1, false},
      {"label jump", 4, {{}, Script({act::GotoLabel("END")})}, {"", "", "", "end"}, 1, 3, false},
      {"unknown label", 3, {{}, Script({act::GotoLabel("nowhere")})}, {}, 1, 1, false},
      {"GotoFrame2 by number plays", 5, {{}, Script({act::PushNumber(4), act::GotoFrame2(true)})}, {}, 2, 4, true},
      {"GotoFrame2 by label stops", 5, {Script({act::PushText("here"), act::GotoFrame2(false)})}, {"", "", "here"}, 3,
       2, false},
      {"GotoFrame2 by number text", 5, {Script({act::PushText("4"), act::GotoFrame2(false)})}, {}, 0, 3, false},
      {"nextFrame steps and stops", 4, {Script({act::kNext})}, {}, 2, 1, false},
      {"prevFrame steps back and stops", 4, {{}, {}, Script({act::kPrev})}, {}, 2, 1, false},
      {"play after stop goes on", 3, {Script({act::kStop, act::kPlay})}, {}, 1, 1, true},
      {"actions for another clip are passed over", 3,
       {{}, Script({act::SetTarget("/clip"), act::kStop, act::SetTarget(""), act::kPlay})}, {}, 2, 2, true},
      {"nothing after a branch runs", 3, {{}, Script({act::IfTrue(), act::kStop})}, {}, 2, 2, true},
      {"frames that jump to each other end", 3, {Script({act::Goto(1), act::kPlay}), Script({act::Goto(0), act::kPlay})},
       {}, 0, -2, true},
  };
  // A target past the end leaves frame 1 stopped. After SetTarget to another clip, actions are
  // skipped until SetTarget("") again. An If ends what runs, so the stop after it never acts. Two
  // frames jumping to each other must still let the load finish.
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerMovie player;
    // Load runs frame 0's script at once, so zero-tick cases test that script alone; for example,
    // PushText("4") with GotoFrame2 leaves the movie on frame 3.
    ASSERT_TRUE(player.Load(Write(TimelineMovie(c.frames, c.scripts, c.labels))));
    for (int i = 0; i < c.ticks; ++i) player.Tick();
    // A negative frame, as in the mutual-jump case, pins no end frame and checks only that the
    // movie is still playing.
    if (c.frame >= 0) {
      EXPECT_EQ(player.CurrentFrame(), c.frame);
    }
    EXPECT_EQ(player.IsPlaying(), c.playing);
  }
}

TEST_F(PlayerMovieTest, FirstFrameScriptsCanWaitUntilTheHostHasSetPlaying) {
  // The host loads the movie and sets it playing before its first frame's
  // scripts run: a stop there must still hold the movie.
  enum Before { kNothing, kJump, kRunWaiting };
  struct Case {
    const char* name;
    Bytes firstScript;
    Before before;
    int ticks;
    int frame;
    bool playing;
  } cases[] = {
      {"a stop waits for the first tick", Script({act::kStop}), kNothing, 1, 0, false},
      {"a stop run on its own", Script({act::kStop}), kRunWaiting, 0, 0, false},
      {"a jump by the host drops the waiting stop", Script({act::kStop}), kJump, 1, 2, true},
      // Frame 2 is shown for a tick of its own before frame 3 follows.
      {"a jump in the first frame's script", Script({act::Goto(2), act::kPlay}), kNothing, 1, 2, true},
      {"then the timeline goes on", Script({act::Goto(2), act::kPlay}), kNothing, 2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerMovie player;
    // Passing true holds frame 0's scripts back instead of running them during the load, so the
    // movie sits on frame 0 whatever the script says.
    ASSERT_TRUE(player.Load(Write(TimelineMovie(4, {c.firstScript})), true));
    EXPECT_EQ(player.CurrentFrame(), 0);
    // Play is set before the held scripts run. A held stop still wins on the first Tick or on
    // RunWaitingScripts.
    player.Play();
    // A host GotoFrame discards the held scripts and keeps the movie playing, so one tick steps
    // from 1 to 2.
    if (c.before == kJump) player.GotoFrame(1);
    if (c.before == kRunWaiting) player.RunWaitingScripts();
    // A held jump to frame 2 takes up the first tick itself, so reaching frame 3 needs a second
    // tick.
    for (int i = 0; i < c.ticks; ++i) player.Tick();
    EXPECT_EQ(player.CurrentFrame(), c.frame);
    EXPECT_EQ(player.IsPlaying(), c.playing);
  }
}

// Sprite timelines step on every tick even though the main timeline stops in frame 0 at load.
TEST_F(PlayerMovieTest, SpritesStepTheirOwnTimelines) {
  // Sprite 2: three frames, stops in its last; sprite 3: two frames, loops.
  const Bytes sprite2 = Sprite(2, 3,
                               Cat({Record(TagCode::PlaceObject2, Place2(1, 1)), Record(TagCode::ShowFrame),
                                    Record(TagCode::ShowFrame),
                                    Record(TagCode::DoAction, Script({act::kStop})), Record(TagCode::ShowFrame)}));
  const Bytes sprite3 = Sprite(3, 2, Cat({Record(TagCode::ShowFrame), Record(TagCode::ShowFrame)}));
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, RectShape(1, 0, 0, 200, 200, SolidFill(255, 0, 0)));
  m.Tag(TagCode::DefineSprite, sprite2).Tag(TagCode::DefineSprite, sprite3);
  m.Tag(TagCode::PlaceObject2, Place2(2, 1)).Tag(TagCode::PlaceObject2, Place2(3, 2));
  // Frame 0 places sprite 2 at depth 1 and sprite 3 at depth 2, then stops the main timeline.
  // Frame 1 adds another sprite 3 at depth 3.
  m.Tag(TagCode::DoAction, Script({act::kStop})).Show();
  m.Tag(TagCode::PlaceObject2, Place2(3, 3)).Show();
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(m.End().Get())));
  PlayerClip* root = player.Root();
  ASSERT_NE(root->ChildAt(1), nullptr);
  ASSERT_NE(root->ChildAt(2), nullptr);
  EXPECT_EQ(root->ChildAt(3), nullptr);  // placed only in frame 1
  // Sprite 2's own frame 0 has already placed the square, so its layer list has one entry before
  // any tick.
  EXPECT_EQ(root->ChildAt(1)->Layers()->Count, 1);
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    player.Tick();
    seen += std::to_string(root->ChildAt(1)->CurrentFrame()) + std::to_string(root->ChildAt(2)->CurrentFrame()) + " ";
  }
  // Tick by tick, sprite 2 goes 1 then 2, where its stop holds it. Sprite 3 goes 1, 0, 1, 0,
  // wrapping after its second frame.
  EXPECT_EQ(seen, "11 20 21 20 ");
  EXPECT_EQ(player.CurrentFrame(), 0);  // the main timeline stopped in frame 0
  EXPECT_FALSE(root->ChildAt(1)->IsPlaying());
  EXPECT_TRUE(root->ChildAt(2)->IsPlaying());

  // Reaching frame 1 places a second instance of sprite 3 that starts at 0.
  player.Forward();
  ASSERT_NE(root->ChildAt(3), nullptr);
  EXPECT_EQ(root->ChildAt(3)->CurrentFrame(), 0);
  // This is a fresh instance, not the depth-2 one, so the two copies of sprite 3 keep separate
  // frames.
  EXPECT_NE(root->ChildAt(3), root->ChildAt(2));
  player.Tick();
  // The new instance steps on the next tick even though the main timeline is stopped.
  EXPECT_EQ(root->ChildAt(3)->CurrentFrame(), 1);
}

// The label record follows the sprite's second ShowFrame, so "last" names frame 2. On the first
// tick the sprite reaches frame 1, whose script jumps to frame 2 and stops it.
TEST_F(PlayerMovieTest, SpriteScriptsSteerOnlyTheirSprite) {
  // The sprite jumps by label within itself; the main timeline plays on.
  const Bytes sprite = Sprite(2, 3,
                              Cat({Record(TagCode::ShowFrame),
                                   Record(TagCode::DoAction, Script({act::GotoLabel("last")})),
                                   Record(TagCode::ShowFrame), Record(TagCode::FrameLabel, Body().S("last")),
                                   Record(TagCode::ShowFrame)}));
  MovieFileWriter m(3);
  m.Tag(TagCode::DefineSprite, sprite).Tag(TagCode::PlaceObject2, Place2(2, 1)).Show().Show().Show();
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(m.End().Get())));
  player.Tick();
  PlayerClip* clip = player.Root()->ChildAt(1);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->CurrentFrame(), 2);
  EXPECT_FALSE(clip->IsPlaying());
  // Label lookup ignores case: LAST finds last.
  EXPECT_EQ(clip->FrameOfLabel("LAST"), 2);
  EXPECT_EQ(player.CurrentFrame(), 1);
  EXPECT_TRUE(player.IsPlaying());
}

// A move may swap the character only when the old one and the new one are both shapes. A plain
// placement on a taken depth is dropped from version 6 on; before that, it goes in underneath the
// first.
TEST_F(PlayerMovieTest, PlacementsOnAnOccupiedDepth) {
  // Frame 0 places `first` at depth 1; frame 1 places `second` there again,
  // as a move that replaces the character or as a plain placement.
  // Characters: 1 and 2 shapes, 3 and 4 one-frame sprites.
  struct Case {
    const char* name;
    uint8_t version;
    uint16_t first, second;
    bool move;
    std::string shown;  // characters at depth 1 in drawing order, bottom first
  } cases[] = {
      {"shape replaces shape", 6, 1, 2, true, "2"},
      {"sprite does not replace a shape", 6, 1, 3, true, "1"},
      {"shape does not replace a sprite", 6, 3, 1, true, "3"},
      {"sprite does not replace a sprite", 6, 3, 4, true, "3"},
      {"second placement passed over", 6, 1, 2, false, "1"},
      {"second placement shown below the first before version 6", 5, 3, 4, false, "43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument sets the file version, which decides the last case.
    MovieFileWriter m(2, c.version);
    m.Tag(TagCode::DefineShape, RectShape(1, 0, 0, 200, 200, SolidFill(255, 0, 0)));
    m.Tag(TagCode::DefineShape, RectShape(2, 0, 0, 200, 200, SolidFill(0, 255, 0)));
    m.Tag(TagCode::DefineSprite, Sprite(3, 1, Record(TagCode::ShowFrame)));
    m.Tag(TagCode::DefineSprite, Sprite(4, 1, Record(TagCode::ShowFrame)));
    m.Tag(TagCode::PlaceObject2, Place2(c.first, 1)).Show();
    Bytes place = Place2(c.second, 1);
    // The flags are the first byte of Place2's body, so OR-ing kPlaceMove into it turns the
    // placement into a move.
    if (c.move) place[0] |= kPlaceMove;
    m.Tag(TagCode::PlaceObject2, place).Show();
    PlayerMovie player;
    ASSERT_TRUE(player.Load(Write(m.End().Get())));
    player.Forward();
    std::string shown;
    LayerList* layers = player.Root()->Layers();
    // Layers are read from Count down to 1, bottom first, so "43" means 4 is drawn under 3.
    for (int32_t i = layers->Count; i >= 1; --i) {
      Layer* layer = layers->LayerAt(i);
      shown += std::to_string(layer->GetChrTag(player.DictObj())->ChrID);
      // Each sprite layer runs an instance of its own.
      if (layer->GetChrTag(player.DictObj())->Code == TagCode::DefineSprite) {
        // Every sprite layer has its own running child clip, whichever placement kept it.
        EXPECT_NE(player.Root()->ChildOf(layer), nullptr);
      }
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// Counts `clip` and every descendant clip reached through its layers, and raises `deepest` to the
// greatest nesting seen, with the root at depth 0.
int CountClips(const PlayerClip& clip, int depth, int& deepest) {
  deepest = std::max(deepest, depth);
  int n = 1;
  // Layers run from 1 to Count. Layers that run no clip, such as shapes, give null from ChildOf
  // and add nothing.
  for (int32_t i = 1; i <= clip.Layers()->Count; ++i)
    if (const PlayerClip* child = clip.ChildOf(clip.Layers()->LayerAt(i))) n += CountClips(*child, depth + 1, deepest);
  return n;
}

TEST_F(PlayerMovieTest, SpritesPlacedManyTimesOverStayBounded) {
  // Sprite k places sprite k - 1 twice, twenty levels deep: without limits
  // a million instances would run.
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, RectShape(1, 0, 0, 200, 200, SolidFill(255, 0, 0)));
  m.Tag(TagCode::DefineSprite, Sprite(2, 1, Cat({Record(TagCode::PlaceObject2, Place2(1, 1)), Record(TagCode::ShowFrame)})));
  // Ids 3 to 22 make twenty levels, each placing the level below at depths 1 and 2, so instances
  // double per level: 2^20 copies of sprite 2 at the bottom.
  for (uint16_t id = 3; id <= 22; ++id)
    m.Tag(TagCode::DefineSprite,
          Sprite(id, 2,
                 Cat({Record(TagCode::PlaceObject2, Place2(id - 1, 1)), Record(TagCode::PlaceObject2, Place2(id - 1, 2)),
                      Record(TagCode::ShowFrame), Record(TagCode::ShowFrame)})));
  m.Tag(TagCode::PlaceObject2, Place2(22, 1)).Show();
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(m.End().Get())));
  // Three ticks let the sprites step and place again before counting.
  for (int i = 0; i < 3; ++i) player.Tick();
  int deepest = 0;
  const int clips = CountClips(*player.Root(), 0, deepest);
  // The tree must stay within kMostClips clips and nest less deeply than kMostNesting.
  EXPECT_LE(clips, PlayerClip::kMostClips);
  EXPECT_LT(deepest, PlayerClip::kMostNesting);
  EXPECT_GT(clips, 100);  // the limits cut the tree, not the sprite's first levels
  // Unload drops the clip tree, so Root returns null afterwards.
  player.Unload();
  EXPECT_EQ(player.Root(), nullptr);
}

// A movie cut short still loads, keeps the frames it could read, and reports nothing.
TEST_F(PlayerMovieTest, DamagedMovieLoadsQuietlyAsFarAsItReads) {
  Bytes bytes = TimelineMovie(3, {});
  bytes.resize(bytes.size() - 5);  // the last frame and the end cut off
  // A line planted beforehand must come through unchanged: loading and ticking neither add log
  // entries nor clear the log.
  ErrorLog.push_back("earlier line");
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(bytes)));
  EXPECT_GE(player.TotalFrames(), 1);
  player.Tick();
  player.Tick();
  EXPECT_EQ(ErrorLog, std::vector<std::string>{"earlier line"});
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  EXPECT_EQ(hooks.CountCalls("Message"), 0);
  // The log is emptied so the planted line does not stay in it once the test ends.
  ErrorLog.clear();
}

}  // namespace
}  // namespace quintra::test
