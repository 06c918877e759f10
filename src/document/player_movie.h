// The preview's player: a movie file loaded with our own loader and stepped
// frame by frame, main timeline and every placed sprite on a timeline of its
// own. Nothing here draws (see player_draw.h) and nothing here needs Qt.
//
// Frames are counted from 0, as the preview's slider and transport buttons
// count them; CurrentFrame() is -1 while nothing is loaded.
//
// Of ActionScript only the timeline actions of frame scripts run: stop, play,
// go to a frame or a label (GotoFrame, GotoLabel, GotoFrame2 with its play
// flag), next frame and previous frame, each on the timeline whose frame holds
// the script. Actions addressed to another clip, branches and everything else
// are passed over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/baseobj.h"

namespace quintra {

class ActScript;
class DefineSpriteTag;
class Dict;
class Flash;
class Layer;
class LayerList;
class Movie;
class Tag;

// While alive, the model's reports reach nobody: every question is taken as
// answered Yes without being shown, and the error log with its counters is
// left as it was found. The player loads, steps and draws inside one.
class PlayerQuietScope {
 public:
  PlayerQuietScope();
  ~PlayerQuietScope();
  PlayerQuietScope(const PlayerQuietScope&) = delete;
  PlayerQuietScope& operator=(const PlayerQuietScope&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// One running timeline: the main movie or one placed instance of a sprite.
// Its display list is its own, so two instances of one sprite step apart.
class PlayerClip {
 public:
  // Sprite instances nest at most this deep, and one movie runs at most this
  // many at once: a sprite that places itself must not take the player down.
  static constexpr int32_t kMostNesting = 16;
  static constexpr int32_t kMostClips = 4096;

  PlayerClip(Movie* timeline, Dict* dict, DefineSpriteTag* sprite);
  ~PlayerClip();
  PlayerClip(const PlayerClip&) = delete;
  PlayerClip& operator=(const PlayerClip&) = delete;

  DefineSpriteTag* Sprite() const { return sprite_; }  // nil for the main timeline
  int32_t TotalFrames() const;
  int32_t CurrentFrame() const { return frame_; }  // 0-based, -1 before the first
  bool IsPlaying() const { return playing_; }
  // The display list of the frame shown (layers in list order).
  LayerList* Layers() const { return layers_.get(); }
  // The instance of the sprite a layer of Layers() shows; nil when it shows
  // no sprite. ChildAt takes the first layer at `depth`.
  PlayerClip* ChildOf(const Layer* layer) const;
  PlayerClip* ChildAt(uint16_t depth) const;
  // 0-based frame of a label (compared without regard to case); -1 when none.
  int32_t FrameOfLabel(const std::string& label) const;

 private:
  friend class PlayerMovie;

  // Shows frame `n` (clamped), replaying the display list, and brings the
  // sprite instances in line with it. Runs no script.
  void ShowFrame(int32_t n, std::vector<PlayerClip*>& started);
  // The sprite instances follow the display list: new placements start their
  // own timelines at frame 0, removed ones are dropped.
  void SyncChildren(std::vector<PlayerClip*>& started);
  // One display-list tag of the frame being replayed.
  void Apply(Tag* tag);

  // A sprite instance below `parent`, sharing its count of running clips.
  PlayerClip(Movie* timeline, Dict* dict, DefineSpriteTag* sprite, const PlayerClip& parent);

  Movie* timeline_;
  Dict* dict_;
  int32_t nesting_ = 0;
  std::shared_ptr<int32_t> clips_;
  DefineSpriteTag* sprite_;
  ObjPtr<LayerList> layers_;
  int32_t frame_ = -1;
  bool playing_ = true;
  bool jumped_ = false;  // a script of the frame shown jumped to another frame
  struct Child {
    Tag* Chr = nullptr;
    Tag* PlacingTag = nullptr;
    std::unique_ptr<PlayerClip> Clip;
  };
  // Keyed by layer: two layers may share a depth.
  std::map<const Layer*, Child> children_;
  mutable std::unordered_map<std::string, int32_t> labels_;
  mutable bool labelsRead_ = false;
};

class PlayerMovie {
 public:
  PlayerMovie();
  ~PlayerMovie();
  PlayerMovie(const PlayerMovie&) = delete;
  PlayerMovie& operator=(const PlayerMovie&) = delete;

  // Loads a movie file quietly: no line reaches the error log, no question is
  // put to the user (each is taken as answered Yes). What the loader read
  // before a damaged part is kept. False when nothing could be read; the
  // player is then empty. A loaded movie starts playing at frame 0, after that
  // frame's script has run; with `scriptsLater` that script waits for
  // RunWaitingScripts or the first Tick, so that what its host sets right
  // after loading (playing or not) comes before it, as with a movie that
  // loads while its host goes on. A jump before then drops the waiting
  // script.
  bool Load(const std::string& file, bool scriptsLater = false);
  // Runs the scripts of the first frame when they still wait.
  void RunWaitingScripts();
  void Unload();
  bool IsLoaded() const { return root_ != nullptr; }
  // Counts the loads, so that a drawing cache can tell a new movie apart.
  uint64_t Generation() const { return generation_; }

  int32_t TotalFrames() const;  // 0 when nothing is loaded
  int32_t CurrentFrame() const;  // 0-based; -1 when nothing is loaded
  bool IsPlaying() const;
  bool FrameLoaded(int32_t frame) const;  // any frame of the loaded movie

  // Transport, as the preview's buttons and slider use it. Each frame reached
  // runs its frame script's timeline actions.
  void GotoFrame(int32_t frame);  // clamped; keeps the playing state
  void Play();
  void Stop();
  void Back();     // one frame back and stop
  void Forward();  // one frame forward and stop
  void Rewind();   // frame 0 and stop
  // One step at the movie's rate: the main timeline moves on when it plays
  // (after the last frame it starts again at 0), and so does every sprite
  // instance that plays. When the first frame's scripts still wait, the step
  // runs them first, and ends there when they jump. False when no timeline
  // moved, so the frame shown is the one before.
  bool Tick();

  // 0xRRGGBB: the first SetBackgroundColor; white without one.
  uint32_t BackgroundColor() const { return bgColor_; }
  // Frames per second from the header (8.8 fixed point); 12 for a rate of 0.
  double FrameRate() const;
  // Milliseconds between two ticks, at least 1.
  int32_t FrameInterval() const;
  // The frame rectangle in twips and the stage size in whole pixels.
  int32_t StageXmin() const { return xmin_; }
  int32_t StageYmin() const { return ymin_; }
  int32_t StageXmax() const { return xmax_; }
  int32_t StageYmax() const { return ymax_; }
  int32_t StageWidth() const;
  int32_t StageHeight() const;
  int SwfVersion() const { return version_; }

  // For drawing: the movie and its running main timeline; nil when empty.
  Flash* FlashObj() const { return flash_.get(); }
  Dict* DictObj() const;
  PlayerClip* Root() const { return root_.get(); }

 private:
  // Shows `frame` on `clip` and runs the scripts of every frame so reached.
  void Arrive(PlayerClip& clip, int32_t frame);
  void RunArrived(const std::vector<PlayerClip*>& arrived);
  void RunFrameScripts(PlayerClip& clip, int32_t& budget);
  void RunScript(PlayerClip& clip, ActScript& script, int32_t& budget);

  ObjPtr<Flash> flash_;
  std::unique_ptr<PlayerClip> root_;
  uint32_t bgColor_ = 0xFFFFFF;
  uint16_t rate_ = 0x0C00;
  int32_t xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
  int version_ = 0;
  uint64_t generation_ = 0;
  int64_t jumps_ = 0;  // jumps made by scripts so far
  // The clips whose first frame's scripts wait for the first tick.
  std::vector<PlayerClip*> waiting_;
};

}  // namespace quintra
