#include "document/player_movie.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <unordered_set>

#include "actions/act_script.h"
#include "actions/actions.h"
#include "actions/push_data.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/lists.h"
#include "swf/movie/sprite.h"
#include "swf/core/records.h"
#include "swf/core/tag.h"
#include "swf/core/tag_table.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// Scripts run and frames reached by script jumps within one transport step or
// tick: movies whose frames jump to each other must not hold the player.
constexpr int32_t kScriptBudget = 64;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Characters fall into three kinds as far as replacing one on the stage
// goes: sprites, buttons, and everything drawn without a timeline of its own
// (only these last can take each other's place).
int ReplaceKind(const Tag* chr) {
  if (!chr) return -1;
  switch (ChrFactsOf(chr->Code).Cell) {
    case kKindSprite: return 1;
    case kKindButton: return 2;
    default: return 0;
  }
}

bool HasMovieSignature(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char sig[3] = {0, 0, 0};
  const size_t n = std::fread(sig, 1, 3, f);
  std::fclose(f);
  return n == 3 && (sig[0] == 'F' || sig[0] == 'C') && sig[1] == 'W' && sig[2] == 'S';
}

}  // namespace

struct PlayerQuietScope::Saved {
  HeadlessHooks Quiet;
  UserHooks* Previous = nullptr;
  std::vector<std::string> Log;
  int32_t MaxErrorValue = 0;
  bool YesToAllValue = false, NoToAllValue = false;
};

PlayerQuietScope::PlayerQuietScope() : saved_(std::make_unique<Saved>()) {
  saved_->Quiet.Record = false;
  saved_->Quiet.DefaultAnswer = Answer::Yes;
  // Moved aside rather than copied: the player steps many times a second.
  saved_->Log = std::move(ErrorLog);
  ErrorLog.clear();
  saved_->MaxErrorValue = MaxError;
  saved_->YesToAllValue = YesToAll;
  saved_->NoToAllValue = NoToAll;
  saved_->Previous = SetHooks(&saved_->Quiet);
}

PlayerQuietScope::~PlayerQuietScope() {
  SetHooks(saved_->Previous);
  ErrorLog = std::move(saved_->Log);
  MaxError = saved_->MaxErrorValue;
  YesToAll = saved_->YesToAllValue;
  NoToAll = saved_->NoToAllValue;
}

// ---------------------------------------------------------------------------

PlayerClip::PlayerClip(Movie* timeline, Dict* dict, DefineSpriteTag* sprite)
    : timeline_(timeline),
      dict_(dict),
      clips_(std::make_shared<int32_t>(1)),
      sprite_(sprite),
      layers_(MakeObj<LayerList>(nullptr)) {}

PlayerClip::PlayerClip(Movie* timeline, Dict* dict, DefineSpriteTag* sprite, const PlayerClip& parent)
    : timeline_(timeline),
      dict_(dict),
      nesting_(parent.nesting_ + 1),
      clips_(parent.clips_),
      sprite_(sprite),
      layers_(MakeObj<LayerList>(nullptr)) {
  ++*clips_;
}

PlayerClip::~PlayerClip() {
  children_.clear();
  --*clips_;
}

int32_t PlayerClip::TotalFrames() const { return timeline_ ? timeline_->Count : 0; }

PlayerClip* PlayerClip::ChildAt(uint16_t depth) const {
  const int32_t at = layers_->IndexOfDepth(depth);
  return at > 0 ? ChildOf(layers_->LayerAt(at)) : nullptr;
}

PlayerClip* PlayerClip::ChildOf(const Layer* layer) const {
  auto it = children_.find(layer);
  return it == children_.end() ? nullptr : it->second.Clip.get();
}

int32_t PlayerClip::FrameOfLabel(const std::string& label) const {
  if (!labelsRead_) {
    labelsRead_ = true;
    for (int32_t f = 1; timeline_ && f <= timeline_->Count; ++f) {
      Frame* frame = timeline_->FrameAt(f);
      for (int32_t i = 1; i <= frame->Count; ++i) {
        auto* tag = dynamic_cast<FrameLabelTag*>(frame->TagAt(i));
        if (tag) labels_.emplace(Lower(tag->Name), f - 1);  // the first of equal names wins
      }
    }
  }
  auto it = labels_.find(Lower(label));
  return it == labels_.end() ? -1 : it->second;
}

void PlayerClip::ShowFrame(int32_t n, std::vector<PlayerClip*>& started) {
  const int32_t total = TotalFrames();
  if (total == 0) {
    frame_ = -1;
    layers_->Clear();
    children_.clear();
    return;
  }
  n = std::clamp(n, 0, total - 1);
  int32_t first = frame_ + 1;
  if (n < frame_ || frame_ < 0) {
    // Going back (or starting) replays from the first frame, as the display
    // list holds only what the frames before built up.
    layers_->Clear();
    first = 0;
  }
  for (int32_t f = first; f <= n; ++f) {
    Frame* frame = timeline_->FrameAt(f + 1);
    layers_->ClearFrameLists();
    layers_->ResetChangeMarks();
    for (int32_t i = 1; i <= frame->Count; ++i) {
      try {
        Apply(frame->TagAt(i));
      } catch (const std::exception&) {
        // A placement the display list refuses is left out; the frame goes on.
      }
    }
  }
  frame_ = n;
  SyncChildren(started);
}

void PlayerClip::Apply(Tag* tag) {
  auto* place = dynamic_cast<PlaceObject2Tag*>(tag);
  if (!place || !(place->Flags & kPlaceHasCharacter)) {
    layers_->ApplyTag(tag, dict_);
    return;
  }
  if (!(place->Flags & kPlaceMove)) {
    // From version 6 on a depth holds one character: a second placement
    // there is passed over (earlier movies show both, the first on top).
    if (dict_ && dict_->Header && dict_->Header->Version >= 6 && layers_->IndexOfDepth(place->Depth) > 0) return;
    layers_->ApplyTag(tag, dict_);
    return;
  }
  // A move that brings another character keeps the one shown unless both
  // are drawn without a timeline of their own: a sprite or a button stays
  // what it is, and a shape does not turn into one.
  const int32_t at = layers_->IndexOfDepth(place->Depth);
  Layer* before = at > 0 ? layers_->LayerAt(at) : nullptr;
  Tag* oldChr = before ? before->Chr : nullptr;
  const uint16_t oldId = before ? before->ChrID : kNoChrID;
  const uint8_t oldFlags = before ? before->PlaceFlags : 0;
  const Tag* oldTag = before ? before->GetChrTag(dict_) : nullptr;
  layers_->ApplyTag(tag, dict_);
  if (!before || !oldTag) return;
  const int32_t now = layers_->IndexOfDepth(place->Depth);
  Layer* after = now > 0 ? layers_->LayerAt(now) : nullptr;
  if (after != before) return;
  if (ReplaceKind(after->GetChrTag(dict_)) != 0 || ReplaceKind(oldTag) != 0) {
    after->Chr = oldChr;
    after->ChrID = oldId;
    after->PlaceFlags = static_cast<uint8_t>((after->PlaceFlags & ~kPlaceHasCharacter) | (oldFlags & kPlaceHasCharacter));
  }
}

void PlayerClip::SyncChildren(std::vector<PlayerClip*>& started) {
  std::unordered_set<const Layer*> seen;
  for (int32_t i = 1; i <= layers_->Count; ++i) {
    Layer* layer = layers_->LayerAt(i);
    Tag* chr = layer->GetChrTag(dict_);
    auto* sprite = dynamic_cast<DefineSpriteTag*>(chr);
    if (!sprite || !sprite->Frames) continue;
    auto found = children_.find(layer);
    if (found != children_.end() && found->second.Clip && found->second.Chr == chr &&
        found->second.PlacingTag == layer->PlacingTag) {
      seen.insert(layer);
      continue;
    }
    if (found != children_.end()) children_.erase(found);
    // Past the limits a sprite shows nothing of its own.
    if (nesting_ + 1 >= kMostNesting || *clips_ >= kMostClips) continue;
    seen.insert(layer);
    Child& child = children_[layer];
    child.Chr = chr;
    child.PlacingTag = layer->PlacingTag;
    child.Clip.reset(new PlayerClip(sprite->Frames, dict_, sprite, *this));
    child.Clip->ShowFrame(0, started);
    started.push_back(child.Clip.get());
  }
  for (auto it = children_.begin(); it != children_.end();) {
    if (seen.count(it->first))
      ++it;
    else
      it = children_.erase(it);
  }
}

// ---------------------------------------------------------------------------

PlayerMovie::PlayerMovie() = default;
PlayerMovie::~PlayerMovie() = default;

Dict* PlayerMovie::DictObj() const { return flash_ ? flash_->DictObj : nullptr; }

void PlayerMovie::Unload() {
  waiting_.clear();
  root_.reset();
  flash_.reset();
  bgColor_ = 0xFFFFFF;
  rate_ = 0x0C00;
  xmin_ = ymin_ = xmax_ = ymax_ = 0;
  version_ = 0;
}

bool PlayerMovie::Load(const std::string& file, bool scriptsLater) {
  PlayerQuietScope quiet;
  Unload();
  ++generation_;
  // Only a movie file itself: the search for movies inside other files would
  // write files and ask the user to choose.
  if (!HasMovieSignature(file)) return false;
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = false;
  try {
    std::string name = file;
    flash->LoadFromFile(name, failed);
  } catch (const std::exception&) {
    // What was read before the damage is shown.
  }
  if (failed || !flash->DictObj || !flash->MovieObj) return false;
  flash_ = std::move(flash);
  Dict* dict = flash_->DictObj;
  if (dict->Header) {
    version_ = dict->Header->Version;
    rate_ = dict->Header->FrameRate;
    if (dict->Header->FrameSize) {
      xmin_ = dict->Header->FrameSize->Xmin;
      ymin_ = dict->Header->FrameSize->Ymin;
      xmax_ = dict->Header->FrameSize->Xmax;
      ymax_ = dict->Header->FrameSize->Ymax;
    }
  }
  if (auto* bkg = dynamic_cast<SetBkgColorTag*>(dict->FindSpeTag(TagCode::SetBackgroundColor)); bkg && bkg->Color)
    bgColor_ = (uint32_t{bkg->Color->R} << 16) | (uint32_t{bkg->Color->G} << 8) | bkg->Color->B;
  root_ = std::make_unique<PlayerClip>(flash_->MovieObj, dict, nullptr);
  root_->playing_ = true;
  if (scriptsLater) {
    std::vector<PlayerClip*> started;
    root_->ShowFrame(0, started);
    waiting_.push_back(root_.get());
    waiting_.insert(waiting_.end(), started.begin(), started.end());
  } else {
    Arrive(*root_, 0);
  }
  return true;
}

int32_t PlayerMovie::TotalFrames() const { return root_ ? root_->TotalFrames() : 0; }

int32_t PlayerMovie::CurrentFrame() const {
  if (!root_) return -1;
  return root_->frame_ < 0 ? 0 : root_->frame_;
}

bool PlayerMovie::IsPlaying() const { return root_ && root_->playing_; }

bool PlayerMovie::FrameLoaded(int32_t frame) const { return root_ && frame >= 0 && frame < TotalFrames(); }

double PlayerMovie::FrameRate() const { return rate_ == 0 ? 12.0 : rate_ / 256.0; }

int32_t PlayerMovie::FrameInterval() const {
  const double ms = 1000.0 / FrameRate();
  return std::max<int32_t>(1, static_cast<int32_t>(ms + 0.5));
}

int32_t PlayerMovie::StageWidth() const { return std::abs(xmax_ - xmin_) / 20; }
int32_t PlayerMovie::StageHeight() const { return std::abs(ymax_ - ymin_) / 20; }

void PlayerMovie::GotoFrame(int32_t frame) {
  if (!root_) return;
  waiting_.clear();
  PlayerQuietScope quiet;
  Arrive(*root_, frame);
}

void PlayerMovie::Play() {
  if (root_) root_->playing_ = true;
}

void PlayerMovie::Stop() {
  if (root_) root_->playing_ = false;
}

void PlayerMovie::Back() {
  if (!root_) return;
  root_->playing_ = false;
  if (CurrentFrame() > 0) GotoFrame(CurrentFrame() - 1);
}

void PlayerMovie::Forward() {
  if (!root_) return;
  root_->playing_ = false;
  if (CurrentFrame() + 1 < TotalFrames()) GotoFrame(CurrentFrame() + 1);
}

void PlayerMovie::Rewind() {
  if (!root_) return;
  root_->playing_ = false;
  GotoFrame(0);
}

namespace {

// Every clip of the tree, to tell whether a clip met earlier in a step is
// still there after scripts have jumped.
void CollectClips(PlayerClip& clip, std::unordered_set<PlayerClip*>& out) {
  out.insert(&clip);
  for (int32_t i = 1; i <= clip.Layers()->Count; ++i) {
    if (PlayerClip* child = clip.ChildOf(clip.Layers()->LayerAt(i))) CollectClips(*child, out);
  }
}

}  // namespace

void PlayerMovie::Arrive(PlayerClip& clip, int32_t frame) {
  std::vector<PlayerClip*> started;
  clip.ShowFrame(frame, started);
  std::vector<PlayerClip*> arrived{&clip};
  arrived.insert(arrived.end(), started.begin(), started.end());
  RunArrived(arrived);
}

void PlayerMovie::RunArrived(const std::vector<PlayerClip*>& arrived) {
  // A script that jumps may drop clips met earlier in the step: the clips
  // still there are looked up again after each jump.
  int32_t budget = kScriptBudget;
  std::unordered_set<PlayerClip*> live;
  int64_t seenJumps = -1;
  for (PlayerClip* c : arrived) {
    if (seenJumps != jumps_) {
      live.clear();
      CollectClips(*root_, live);
      seenJumps = jumps_;
    }
    if (live.count(c)) RunFrameScripts(*c, budget);
  }
}

void PlayerMovie::RunWaitingScripts() {
  if (waiting_.empty() || !root_) return;
  PlayerQuietScope quiet;
  const std::vector<PlayerClip*> first = std::move(waiting_);
  waiting_.clear();
  RunArrived(first);
}

bool PlayerMovie::Tick() {
  if (!root_) return false;
  PlayerQuietScope quiet;
  if (!waiting_.empty()) {
    // The first frame has been shown; its scripts run before the timelines
    // move on (a stop among them keeps the movie there), and a frame they
    // jump to is shown for a step of its own.
    const int64_t jumpsBefore = jumps_;
    RunWaitingScripts();
    if (jumps_ != jumpsBefore) return true;
  }
  std::vector<PlayerClip*> arrived;
  std::vector<PlayerClip*> started;
  // Each clip that was on the stage before the tick moves on; clips placed
  // during it show their first frame.
  struct Step {
    static void Run(PlayerClip& clip, std::vector<PlayerClip*>& arrived, std::vector<PlayerClip*>& started) {
      std::vector<PlayerClip*> before;
      for (int32_t i = 1; i <= clip.layers_->Count; ++i)
        if (PlayerClip* child = clip.ChildOf(clip.layers_->LayerAt(i))) before.push_back(child);
      if (clip.playing_ && clip.TotalFrames() > 1) {
        const int32_t next = clip.frame_ + 1 >= clip.TotalFrames() ? 0 : clip.frame_ + 1;
        clip.ShowFrame(next, started);
        arrived.push_back(&clip);
      }
      for (PlayerClip* old : before) {
        bool still = false;
        for (auto& [layer, child] : clip.children_) still = still || child.Clip.get() == old;
        if (still) Run(*old, arrived, started);
      }
    }
  };
  Step::Run(*root_, arrived, started);
  if (arrived.empty() && started.empty()) return false;
  arrived.insert(arrived.end(), started.begin(), started.end());
  RunArrived(arrived);
  return true;
}

void PlayerMovie::RunFrameScripts(PlayerClip& clip, int32_t& budget) {
  // Scripts of the frame reached, then of each frame a script jumped to, until
  // no script jumps or the budget is spent.
  while (budget > 0) {
    std::vector<DoActionTag*> scripts;
    for (int32_t i = 1; i <= clip.layers_->DoActions->Count; ++i) {
      auto* tag = dynamic_cast<DoActionTag*>(static_cast<Tag*>(clip.layers_->DoActions->GetItem(i)));
      if (tag && tag->Script) scripts.push_back(tag);
    }
    if (scripts.empty()) return;
    for (DoActionTag* tag : scripts) {
      if (budget <= 0) return;
      --budget;
      RunScript(clip, *tag->Script, budget);
    }
    if (!clip.jumped_) return;
    clip.jumped_ = false;
  }
}

void PlayerMovie::RunScript(PlayerClip& clip, ActScript& script, int32_t& budget) {
  // What the pushes before a GotoFrame2 left: only the last value counts.
  struct Value {
    bool Known = false;
    bool IsText = false;
    std::string Text;
    double Number = 0;
  };
  Value top;
  bool elsewhere = false;  // a SetTarget points the timeline actions at another clip
  std::vector<PlayerClip*> started;
  auto jump = [&](int32_t frame) {
    if (budget <= 0) return;
    --budget;
    clip.ShowFrame(frame, started);
    clip.jumped_ = true;
    ++jumps_;
  };
  int64_t skipUntil = 0;  // bodies of functions and with-blocks are not run here
  for (int32_t i = 1; i <= script.ActCount(); ++i) {
    Act* act = script.GetAct(i);
    if (!act) continue;
    if (act->Pos < skipUntil) continue;
    const uint16_t code = act->ActionID;
    if (code != kActPush) {
      if (code != kActGotoFrame2) top = Value{};
    }
    switch (code) {
      case kActStop:
        if (!elsewhere) clip.playing_ = false;
        break;
      case kActPlay:
        if (!elsewhere) clip.playing_ = true;
        break;
      case kActNextFrame:
        if (!elsewhere) {
          clip.playing_ = false;
          if (clip.frame_ + 1 < clip.TotalFrames()) jump(clip.frame_ + 1);
        }
        break;
      case kActPrevFrame:
        if (!elsewhere) {
          clip.playing_ = false;
          if (clip.frame_ > 0) jump(clip.frame_ - 1);
        }
        break;
      case kActGotoFrame:
        if (auto* go = dynamic_cast<GotoFrameAct*>(act); go && !elsewhere) {
          clip.playing_ = false;
          if (go->FrameIndex < clip.TotalFrames()) jump(go->FrameIndex);
        }
        break;
      case kActGotoLabel:
        if (auto* go = dynamic_cast<GotoLabelAct*>(act); go && !elsewhere) {
          clip.playing_ = false;
          const int32_t frame = clip.FrameOfLabel(go->Label);
          if (frame >= 0) jump(frame);
        }
        break;
      case kActGotoFrame2:
        if (auto* go = dynamic_cast<GotoFrame2Act*>(act); go && !elsewhere && top.Known) {
          int32_t frame = -1;
          if (top.IsText) {
            const std::string& t = top.Text;
            char* end = nullptr;
            const long n = std::strtol(t.c_str(), &end, 10);
            if (!t.empty() && end && *end == 0)
              frame = static_cast<int32_t>(n) - 1;
            else if (t.find(':') == std::string::npos && t.find('/') == std::string::npos)
              frame = clip.FrameOfLabel(t);
          } else if (top.Number >= 1 && top.Number <= 65536.0) {
            frame = static_cast<int32_t>(top.Number) - 1;
          }
          if (frame >= 0 && go->HasSceneBias()) frame += go->SceneBias;
          clip.playing_ = go->Play();
          if (frame >= 0 && frame < clip.TotalFrames()) jump(frame);
        }
        top = Value{};
        break;
      case kActSetTarget:
        if (auto* target = dynamic_cast<SetTargetAct*>(act)) elsewhere = !target->Target.empty();
        break;
      case kActSetTarget2:
        elsewhere = true;
        break;
      case kActPush:
        if (auto* push = dynamic_cast<PushAct*>(act); push && push->ValueCount() > 0) {
          PushData* v = push->GetValue(push->ValueCount());
          top = Value{};
          if (auto* s = dynamic_cast<PushDataString*>(v)) {
            top = {true, true, s->Text, 0};
          } else if (auto* c = dynamic_cast<PushDataConstant*>(v)) {
            if (c->Pool && c->Index < c->Pool->Pool.size()) top = {true, true, c->Pool->Pool[c->Index], 0};
          } else if (dynamic_cast<PushDataInteger*>(v) || dynamic_cast<PushDataDouble*>(v) ||
                     dynamic_cast<PushDataFloat*>(v)) {
            top = {true, false, {}, v->AsDouble()};
          }
        }
        break;
      case kActDefineFunction:
        if (auto* fn = dynamic_cast<DefineFunctionAct*>(act)) skipUntil = act->Pos + act->StoredSize() + fn->CodeSize;
        break;
      case kActWith:
        if (auto* with = dynamic_cast<WithAct*>(act)) skipUntil = act->Pos + act->StoredSize() + with->BlockSize;
        break;
      case kActIf:
      case kActJump:
        // Which way a branch goes is not known here: nothing after it runs.
        return;
      default:
        break;
    }
  }
}

}  // namespace quintra
