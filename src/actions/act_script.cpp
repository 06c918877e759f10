#include "actions/act_script.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "actions/act_report.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/switch_scope.h"

namespace quintra {

uint8_t ScriptExportMode = 0;

namespace {

bool IsWaitForFrame(uint16_t code) { return code == kActWaitForFrame || code == kActWaitForFrame2; }

uint8_t SkipCountOf(const Act* a) {
  if (a->ActionID == kActWaitForFrame) return static_cast<const WaitForFrameAct*>(a)->SkipCount;
  return static_cast<const WaitForFrame2Act*>(a)->SkipCount;
}

// Position after `count` actions from `pos`, from their headers alone; -1 when
// the block ends first.
int32_t PosAfterActions(const SwfStream& block, int32_t pos, int32_t count) {
  const int64_t size = block.Size;
  int64_t p = pos;
  for (int32_t k = 0; k < count; ++k) {
    if (p > size) return -1;
    uint8_t code = block.Data[p - 1];
    if (code < 0x80) {
      ++p;
      continue;
    }
    if (p + 2 > size) return -1;
    p += 3 + (block.Data[p] | (block.Data[p + 1] << 8));
  }
  return p > size + 1 ? -1 : static_cast<int32_t>(p);
}

// Actions in the block taken one after the other, from their headers alone:
// as many as the reads will hold, near enough to take the room for them once.
size_t LinearActionCount(const SwfStream& block) {
  const int64_t size = block.Size;
  size_t count = 0;
  for (int64_t p = 1; p <= size; ++count) {
    if (block.Data[p - 1] < 0x80) {
      ++p;
      continue;
    }
    if (p + 2 > size) return count + 1;
    p += 3 + (block.Data[p] | (block.Data[p + 1] << 8));
  }
  return count;
}

// Reads the reachable part of a block and marks its bytes in `visited`
// (index = 1-based position). Every position is read at most once: a path ends
// where it meets a visited byte, and the pending branch targets are kept on a
// worklist. The actions read without a word to say (so that a loud read would
// be silent too) go to `kept`, their Pos set, for the second pass to take
// instead of reading them again. Returns false when a reached action is one
// of the block-carrying codes the model does not know, whose bodies no offset
// here describes.
template <class Kept>
bool MarkReachable(ActScript& owner, SwfStream& block, std::vector<uint8_t>& visited, Kept& kept) {
  const int32_t size = block.Size;
  auto open = [&](int64_t t) { return t >= 1 && t <= size && !visited[t]; };
  std::vector<int32_t> pending;
  int64_t pos = 1;
  for (;;) {
    int64_t next = -1;
    if (open(pos)) {
      block.SetPosition(static_cast<int32_t>(pos));
      const size_t dropped = QuietActDropped();
      const size_t logged = ErrorLog.size();
      ObjPtr<Act> a(NewAct(block.ExamineByte(), &owner));
      bool read = true;
      try {
        a->ImportFrom(block);
      } catch (const MyException&) {
        read = false;
      }
      if (read) {
        if (a->ActionID >= 0x80 && !IsKnownActionCode(a->ActionID)) return false;
        const int32_t after = block.Position;
        std::fill(visited.begin() + pos, visited.begin() + after, 1);
        next = after;
        switch (a->ActionID) {
          case kActJump: {
            int64_t t = pos + 5 + static_cast<JumpAct*>(a.get())->BranchOffset;
            if (t >= 1 && t <= size) next = visited[t] ? -1 : t;
            // Just past the last byte is where a missing End action is added:
            // the path ends there as it does at an End that is there, so the
            // code after the jump reads the same once the End is written.
            if (t == size + 1) next = -1;
            break;
          }
          case kActIf: {
            int64_t t = pos + 5 + static_cast<IfAct*>(a.get())->BranchOffset;
            if (open(t)) {
              pending.push_back(after);
              next = t;
            }
            break;
          }
          case kActDefineFunction: {
            int64_t t = pos + a->Length + static_cast<DefineFunctionAct*>(a.get())->CodeSize + 3;
            if (open(t)) {
              pending.push_back(after);
              next = t;
            }
            break;
          }
          case kActWaitForFrame:
          case kActWaitForFrame2: {
            // The frame-loaded path runs on through the skipped actions; the
            // other path starts after them.
            int32_t t = PosAfterActions(block, after, SkipCountOf(a.get()));
            if (open(t)) pending.push_back(t);
            break;
          }
          default:
            break;
        }
        if (QuietActDropped() == dropped && ErrorLog.size() == logged) {
          a->Pos = static_cast<int32_t>(pos);
          const uint16_t code = a->ActionID;
          const bool linking = a->IsLinking();
          kept.push_back({static_cast<int32_t>(pos), after, std::move(a), code, linking});
        }
      }
    }
    while (!open(next)) {
      if (pending.empty()) return true;
      next = pending.back();
      pending.pop_back();
    }
    pos = next;
  }
}

// (position, index in `acts`) in byte order; empty when `acts` are in byte
// order already. The first pass reads mostly forwards, coming back for pending
// branch targets: the longest forward run through the reads is kept as it is,
// only the others are sorted and merged in.
template <class Kept>
std::vector<std::pair<int32_t, uint32_t>> InByteOrder(const Kept& acts) {
  auto later = [](const auto& a, const auto& b) { return a.Pos < b.Pos; };
  if (std::is_sorted(acts.begin(), acts.end(), later)) return {};
  std::vector<std::pair<int32_t, uint32_t>> forward, back;
  forward.reserve(acts.size());
  for (uint32_t i = 0; i < acts.size(); ++i) {
    const int32_t pos = acts[i].Pos;
    if (forward.empty() || pos > forward.back().first)
      forward.emplace_back(pos, i);
    else
      back.emplace_back(pos, i);
  }
  if (back.empty()) return forward;
  std::sort(back.begin(), back.end());
  // Merged where the forward run already is: a second list of every action
  // beside it was the peak of loading a long script.
  const auto middle = static_cast<std::ptrdiff_t>(forward.size());
  forward.insert(forward.end(), back.begin(), back.end());
  std::inplace_merge(forward.begin(), forward.begin() + middle, forward.end());
  return forward;
}

}  // namespace

void ActScript::Init() {
  ObjList::Init();
  ObjID = kActScript;
  SetDelta(128);
}

void ActScript::Clear() {
  ObjList::Clear();
  VersionCache = -1;
  posInOrder_.clear();
  byPos_.clear();
  leastIndexFrom_.clear();
  linking_.clear();
  jumped_.clear();
  InvalidateIndexes();
  ForgetAsRead();
  readPos_.clear();
  readLinking_.clear();
  midActionLink_ = false;
  linksUnset_ = false;
  surplus_.clear();
}

void ActScript::KeepSurplus(const Act* act, const uint8_t* data, size_t length) {
  surplus_[act].assign(data, data + length);
}

const std::vector<uint8_t>* ActScript::SurplusOf(const Act* act) const {
  auto it = surplus_.find(act);
  return it == surplus_.end() ? nullptr : &it->second;
}

void ActScript::ForgetAsRead() {
  if (!keepAsRead_) return;
  keepAsRead_ = false;
  asRead_.clear();
  asRead_.shrink_to_fit();
}

// ---- List edits keep the position index honest ----

void ActScript::DeleteObj(int32_t no) {
  ObjList::DeleteObj(no);
  InvalidateIndexes();
  ForgetAsRead();
}
void ActScript::ItemsDropped(int32_t) {
  InvalidateIndexes();
  ForgetAsRead();
}
void ActScript::AddObj(BaseObj* obj) {
  ObjList::AddObj(obj);
  InvalidateIndexes();
  ForgetAsRead();
}
void ActScript::InsertObj(BaseObj* obj, int32_t no) {
  ObjList::InsertObj(obj, no);
  InvalidateIndexes();
  ForgetAsRead();
}
BaseObj* ActScript::TakeObj(int32_t no) {
  BaseObj* obj = ObjList::TakeObj(no);
  // Surplus bytes stay with the script they were read in.
  if (auto* act = static_cast<Act*>(obj); act && act->SurplusLength > 0) {
    ForgetSurplus(act);
    act->SurplusLength = 0;
  }
  InvalidateIndexes();
  ForgetAsRead();
  return obj;
}
void ActScript::SetObj(int32_t no, BaseObj* obj) {
  ObjList::SetObj(no, obj);
  InvalidateIndexes();
  ForgetAsRead();
}

// ---- Import ----

void ActScript::ClearActions() {
  // The reading tag has set the version the script decodes by.
  const int32_t version = VersionCache;
  Clear();
  VersionCache = version;
}

void ActScript::ImportFrom(SwfStream& s, int32_t length) {
  ClearActions();
  if (length < 0) length = 0;
  if (length > s.Remaining()) {
    Warning("ActScript.ImportFrom:script length exceeds the data");
    length = s.Remaining();
  }
  // Read outside a movie's load (a builder reading a frame back), a script
  // takes an arena of its own only when its bytes fill a good part of a
  // block: a block for each of many small scripts would cost many times what
  // they hold.
  ObjArena* arena = CurrentObjArena;
  if (!arena && static_cast<size_t>(length) >= kOwnArenaBytes) arena = &arena_;
  SwitchScope useArena(CurrentObjArena, arena);
  ObjPtr<SwfStream> block = MakeObj<SwfStream>(this);
  block->SetDelta(length);
  block->CopyFrom(s, length);
  block->SetPosition(1);
  int32_t read = block->Size;
  if (SafeASImport)
    read = ImportFollowingFlow(*block);
  else
    ImportLinear(*block);
  if ((midActionLink_ || linksUnset_) && Count > 0) {
    asRead_.assign(block->Data, block->Data + read);
    keepAsRead_ = true;
  }
}

namespace {

void BindConstants(PushAct* push, ConstantPoolAct* pool) {
  for (int32_t i = 1; i <= push->ValueCount(); ++i) {
    PushData* v = push->GetValue(i);
    if (v->ValueType == kPushConstant8 || v->ValueType == kPushConstant16)
      static_cast<PushDataConstant*>(v)->Pool = pool;
  }
}

}  // namespace

void ActScript::AppendRead(KeptAct read, PoolsInEffect& pools) {
  // AddObj without touching the action: its parent is this script already.
  Grow();
  Act* act = read.A.release();
  Items[Count++] = act;
  InvalidateIndexes();
  ForgetAsRead();
  readPos_.push_back(read.Pos);
  if (read.Linking()) readLinking_.push_back(Count);
  while (!pools.Bodies.empty() && read.Pos >= pools.Bodies.back().first) {
    pools.Pool = pools.Bodies.back().second;
    pools.Bodies.pop_back();
  }
  ConstantPoolAct*& pool = pools.Pool;
  if (read.Code() == kActDefineFunction) {
    const int64_t end = static_cast<int64_t>(act->Pos) + act->Length + static_cast<DefineFunctionAct*>(act)->CodeSize + 3;
    pools.Bodies.emplace_back(static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX)), pool);
  }
  if (read.Code() == kActConstantPool) {
    pool = static_cast<ConstantPoolAct*>(act);
  } else if (pool && read.Code() == kActPush) {
    BindConstants(static_cast<PushAct*>(act), pool);
  }
}

void ActScript::ImportLinear(SwfStream& block) { ImportLinear(block, nullptr); }

void ActScript::ImportLinear(SwfStream& block, ReadAlready* already) {
  ClearActions();
  const int32_t size = block.Size;
  block.SetPosition(1);
  PoolsInEffect pools;
  try {
    while (block.Position <= size) {
      const uint8_t code = block.ExamineByte();
      KeptAct a;
      try {
        a = ReadActAt(block, already);
      } catch (const MyException&) {
        ActAsk("Script.ImportFrom:Error importing action");
        continue;
      }
      AppendRead(std::move(a), pools);
      if (code == kActEnd && block.Position <= size && !ActAskYes("tActScript.ImportFrom:unexpected end action"))
        break;
    }
  } catch (const MyException&) {
    if (!ActAskYes("tActScript.ImportFrom:error importing actions")) Clear();
  }
  try {
    FinishRead();
  } catch (const MyException&) {
    if (ActAskYes("tActScript.ImportFrom:error with imported actions"))
      linksUnset_ = true;
    else
      Clear();
  }
  if (block.Position != size + 1) {
    block.SetPosition(size + 1);
    if (!ActAskYes("tActScript.ImportFrom:error with script length")) Clear();
  }
}

int32_t ActScript::ImportFollowingFlow(SwfStream& block) {
  int32_t cut = ReadFollowingFlow(block);
  // A No ended the reading there: what is kept is what the bytes before it
  // hold, read as they will be read once saved, so that no action stays that
  // only the part not read led to (the body of a loop whose If was not read),
  // which the next load would drop. Every question before the cut was
  // answered Yes: reading them again quietly goes on as the answers did. Each
  // round reads a shorter head, so damage that cut a quiet read too ends the
  // loop all the same, with no call nested per round.
  ObjPtr<SwfStream> head;
  while (cut > 0) {
    ObjPtr<SwfStream> shorter = MakeObj<SwfStream>(this);
    shorter->SetDelta(cut);
    shorter->WriteBytes((head ? *head : block).Data, cut - 1);
    shorter->SetPosition(1);
    head = std::move(shorter);
    QuietActReading quiet;
    cut = ReadFollowingFlow(*head);
  }
  return head ? head->Size : block.Size;
}

int32_t ActScript::ReadFollowingFlow(SwfStream& block) {
  ClearActions();
  std::vector<uint8_t> visited(static_cast<size_t>(block.Size) + 2, 0);
  std::vector<KeptAct> kept;
  const size_t expected = LinearActionCount(block);
  kept.reserve(expected);
  readPos_.reserve(expected + 1);
  bool flowKnown = true;
  try {
    QuietActReading quiet;
    flowKnown = MarkReachable(*this, block, visited, kept);
  } catch (const MyException&) {
    Warning("Possible error in actionscript parsing");
  }
  ReadAlready already{kept, InByteOrder(kept), 0};
  if (!flowKnown) {
    // Cutting out what no known offset reaches would drop the bodies of such
    // actions; keep every byte instead.
    ImportLinear(block, &already);
    return 0;
  }
  const int32_t cut = ReadFlowPass2(block, visited, already);
  try {
    FinishRead();
  } catch (const MyException&) {
    linksUnset_ = true;
  }
  return cut;
}

ActScript::KeptAct ActScript::ReadActAt(SwfStream& block, ReadAlready* already) {
  const int32_t pos = block.Position;
  if (already) {
    const auto& order = already->Order;
    size_t& next = already->Next;
    KeptAct* kept = nullptr;
    if (order.empty()) {
      std::vector<KeptAct>& acts = already->Acts;
      while (next < acts.size() && acts[next].Pos < pos) ++next;
      if (next < acts.size() && acts[next].Pos == pos) kept = &acts[next++];
    } else {
      while (next < order.size() && order[next].first < pos) ++next;
      if (next < order.size() && order[next].first == pos) kept = &already->Acts[order[next++].second];
    }
    if (kept) {
      block.SetPosition(kept->End());
      return std::move(*kept);
    }
  }
  ObjPtr<Act> a(NewAct(block.ExamineByte(), this));
  a->Pos = pos;
  a->ImportFrom(block);
  const uint16_t code = a->ActionID;
  const bool linking = a->IsLinking();
  return {pos, block.Position, std::move(a), code, linking};
}

int32_t ActScript::ReadFlowPass2(SwfStream& block, const std::vector<uint8_t>& visited, ReadAlready& already) {
  const int32_t size = block.Size;
  PoolsInEffect pools;
  int32_t skip = 0;
  std::vector<SkipRange> ranges;
  bool warned = false;
  block.SetPosition(1);
  int32_t pos = 1;
  try {
    while (block.Position <= size) {
      pos = block.Position;
      if (skip < 1 && !visited[pos]) {
        block.SetPosition(pos + 1);
        if (!warned) {
          warned = true;
          ActWarning("Possible errors in actionscript data");
        }
        continue;
      }
      if (skip > 0) --skip;
      KeptAct a;
      try {
        a = ReadActAt(block, &already);
      } catch (const MyException&) {
        skip = 0;
        ActAsk("Script.ImportFrom:Error importing action");
        continue;
      }
      // The skipped actions belong to the frame-loaded path: read them
      // whether a path reached them or not.
      if (IsWaitForFrame(a.Code())) {
        skip = SkipCountOf(a.A.get());
        const int32_t end = PosAfterActions(block, block.Position, skip);
        if (end > 0) ranges.push_back({Count + 1, end});
      }
      AppendRead(std::move(a), pools);
    }
  } catch (const MyException&) {
    LowerSkipCounts(ranges, pos);
    return pos;
  }
  LowerSkipCounts(ranges, size + 1);
  return 0;
}

// A nested WaitForFrame ends the reading's skip range, so an outer range may
// lose actions no path reaches. The player counts the actions it skips: each
// range must count only those kept, or it runs on over the actions after it.
void ActScript::LowerSkipCounts(const std::vector<SkipRange>& ranges, int32_t readTo) {
  for (const SkipRange& r : ranges) {
    if (r.End > readTo) continue;
    const auto from = readPos_.begin() + r.Index;  // the actions after the WaitForFrame
    const auto kept = std::lower_bound(from, readPos_.end(), r.End) - from;
    Act* a = GetAct(r.Index);
    uint8_t& count = a->ActionID == kActWaitForFrame ? static_cast<WaitForFrameAct*>(a)->SkipCount
                                                     : static_cast<WaitForFrame2Act*>(a)->SkipCount;
    if (kept < count) count = static_cast<uint8_t>(kept);
  }
}

// ---- Links ----

Act* ActScript::TargetOf(int32_t i, const char* who) {
  Act* a = GetAct(i);
  switch (a->ActionID) {
    case kActWaitForFrame:
    case kActWaitForFrame2: {
      int64_t t = static_cast<int64_t>(i) + SkipCountOf(a) + 1;
      if (t > Count) {
        ActAsk(std::string(who) +
               (a->ActionID == kActWaitForFrame ? ":WaitForFrame link error" : ":WaitForFrame2 link error"));
        t = Count;
      }
      return GetAct(static_cast<int32_t>(t));
    }
    case kActWith:
      return ActAtPos(static_cast<int64_t>(a->Pos) + a->Length + static_cast<WithAct*>(a)->BlockSize + 3);
    case kActJump:
      return ActAtPos(static_cast<int64_t>(a->Pos) + 5 + static_cast<JumpAct*>(a)->BranchOffset);
    case kActIf:
      return ActAtPos(static_cast<int64_t>(a->Pos) + 5 + static_cast<IfAct*>(a)->BranchOffset);
    case kActDefineFunction:
      return ActAtPos(static_cast<int64_t>(a->Pos) + a->Length + static_cast<DefineFunctionAct*>(a)->CodeSize + 3);
    default:
      return nullptr;
  }
}

void ActScript::FinishRead() {
  EnsureEndAct();
  // Every action came through AppendRead, in byte order, but for an End added
  // after them, which stands after the last.
  if (static_cast<int32_t>(readPos_.size()) + 1 == Count) readPos_.push_back(LastAct()->Pos);
  if (static_cast<int32_t>(readPos_.size()) != Count || !std::is_sorted(readPos_.begin(), readPos_.end())) {
    readPos_.clear();
    readLinking_.clear();
    FixLinksAfterImport();
    BindConstantsByFlow();
    return;
  }
  UsePositionsInOrder(std::move(readPos_));
  readPos_ = {};
  std::vector<int32_t> linking = std::move(readLinking_);
  readLinking_.clear();
  for (const int32_t i : linking) {
    auto* a = static_cast<LinkingAct*>(GetAct(i));
    a->Link = TargetOf(i, "ActScript.FixLinksAfterImport");
  }
  // Every action just made: none is flagged yet.
  linking_ = std::move(linking);
  jumped_.clear();
  linkingKnown_ = true;
  BindConstantsByFlow();
}

namespace {

// The pools in effect on the paths that reach an action, pools named by their
// action's index (0 for none): up to four of them, sorted, else `Many`.
// `Surely` is the latest pool that every path ran.
struct PoolsOnPaths {
  static constexpr int32_t kMost = 4;
  bool Reached = false;
  bool Many = false;
  int32_t Count = 0;
  std::array<int32_t, kMost> Pools{};
  int32_t Surely = 0;
  bool operator==(const PoolsOnPaths&) const = default;

  static PoolsOnPaths Start() { return Only(0); }
  static PoolsOnPaths Only(int32_t pool) {
    PoolsOnPaths p;
    p.Reached = true;
    p.Count = 1;
    p.Pools[0] = pool;
    p.Surely = pool;
    return p;
  }
  bool Holds(int32_t pool) const { return std::find(Pools.begin(), Pools.begin() + Count, pool) != Pools.begin() + Count; }
};

// Each pool's latest pool run before it on every path, and how many lie
// before it so.
struct PoolChain {
  std::vector<int32_t> Before, Depth;

  // The latest pool that ran before both `a` and `b`; none when that is not
  // found within a few steps (the chain is only a guide where paths disagree).
  int32_t Common(int32_t a, int32_t b) const {
    for (int32_t steps = 0; a != b; ++steps) {
      if (a == 0 || b == 0 || steps > 64) return 0;
      if (Depth[static_cast<size_t>(a)] >= Depth[static_cast<size_t>(b)])
        a = Before[static_cast<size_t>(a)];
      else
        b = Before[static_cast<size_t>(b)];
    }
    return a;
  }
  PoolsOnPaths Join(const PoolsOnPaths& a, const PoolsOnPaths& b) const {
    if (!a.Reached) return b;
    if (!b.Reached) return a;
    PoolsOnPaths j = a;
    j.Many = a.Many || b.Many;
    for (int32_t k = 0; k < b.Count && !j.Many; ++k) {
      const int32_t pool = b.Pools[static_cast<size_t>(k)];
      if (j.Holds(pool)) continue;
      if (j.Count == PoolsOnPaths::kMost) {
        j.Many = true;
        break;
      }
      // Sorted, so that the same pools compare equal whatever path came first.
      int32_t at = j.Count++;
      for (; at > 0 && j.Pools[static_cast<size_t>(at - 1)] > pool; --at)
        j.Pools[static_cast<size_t>(at)] = j.Pools[static_cast<size_t>(at - 1)];
      j.Pools[static_cast<size_t>(at)] = pool;
    }
    if (j.Many) {
      j.Count = 0;
      j.Pools = {};
    }
    j.Surely = Common(a.Surely, b.Surely);
    return j;
  }
};

// A constant reads the one pool every path leaves in effect; where paths
// leave different pools, the string they all give, else the latest pool every
// path ran where some path may still have it in effect; else it stays bound
// as read.
void BindConstantsOnPaths(ActScript& script, PushAct* push, const PoolsOnPaths& on) {
  auto poolAt = [&](int32_t k) { return static_cast<ConstantPoolAct*>(script.GetAct(k)); };
  if (!on.Many && on.Count == 1) {
    if (on.Pools[0] > 0) BindConstants(push, poolAt(on.Pools[0]));
    return;
  }
  for (int32_t k = 1; k <= push->ValueCount(); ++k) {
    PushData* v = push->GetValue(k);
    if (v->ValueType != kPushConstant8 && v->ValueType != kPushConstant16) continue;
    auto* c = static_cast<PushDataConstant*>(v);
    bool same = !on.Many && on.Pools[0] > 0;
    for (int32_t m = 0; m < on.Count && same; ++m) {
      const auto& strings = poolAt(on.Pools[static_cast<size_t>(m)])->Pool;
      same = c->Index < strings.size() && strings[c->Index] == poolAt(on.Pools[0])->Pool[c->Index];
    }
    if (same)
      c->Pool = poolAt(on.Pools[0]);
    else if (on.Surely > 0 && (on.Many || on.Holds(on.Surely)))
      c->Pool = poolAt(on.Surely);
  }
}

// 1 or 0 when `before`, the action before an If, pushes a boolean or a number
// last, which the If tests: the If then always or never jumps; else -1.
int32_t KnownTest(const Act* before) {
  if (before->ActionID != kActPush) return -1;
  const auto* push = static_cast<const PushAct*>(before);
  if (push->ValueCount() < 1) return -1;
  const PushData* v = push->GetValue(push->ValueCount());
  switch (v->ValueType) {
    case kPushBoolean:
    case kPushInteger:
    case kPushFloat:
    case kPushDouble: {
      const double d = v->AsDouble();
      return d != 0 && d == d ? 1 : 0;
    }
    default: return -1;
  }
}

}  // namespace

// A pool the bytes skip, or one in a branch, holds only where the paths from
// it lead, whatever the reading order: the pools in effect are followed along
// the links, a function's body starting with the pool in effect at the
// function and the code after the body going on with it too, and an If whose
// test is a constant pushed right before it going one way only (where paths
// with different pools join, BindConstantsOnPaths chooses). Each loop is followed
// again until what its Jumps back carry holds still: a few rounds at most,
// else the reading order's binding stays, so the work stays linear.
void ActScript::BindConstantsByFlow() {
  const int32_t n = Count;
  int32_t pools = 0;
  for (int32_t i = 1; i <= n && pools < 2; ++i)
    if (GetAct(i)->ActionID == kActConstantPool) ++pools;
  if (pools < 2) return;
  // Where a Jump back leads: its slot among `backIn`.
  std::vector<int32_t> backSlot(static_cast<size_t>(n) + 2, -1);
  std::vector<uint8_t> bodyEnd(static_cast<size_t>(n) + 2, 0);
  std::vector<PoolsOnPaths> backIn;
  auto targetOf = [&](int32_t i) -> int32_t {
    Act* a = GetAct(i);
    switch (a->ActionID) {
      case kActJump:
      case kActIf:
      case kActDefineFunction:
      case kActWaitForFrame:
      case kActWaitForFrame2: return IndexOfAct(a->GetLink());
      default: return -1;
    }
  };
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t t = targetOf(i);
    if (t == 0) return;  // a link that leads nowhere: the flow is not known
    if (t < 0) continue;
    if (GetAct(i)->ActionID == kActDefineFunction && t > i + 1) bodyEnd[static_cast<size_t>(t)] = 1;
    if (t <= i && backSlot[static_cast<size_t>(t)] < 0) {
      backSlot[static_cast<size_t>(t)] = static_cast<int32_t>(backIn.size());
      backIn.emplace_back();
    }
  }
  PoolChain chain{std::vector<int32_t>(static_cast<size_t>(n) + 1, 0), std::vector<int32_t>(static_cast<size_t>(n) + 1, 0)};
  std::vector<PoolsOnPaths> forwardIn(static_cast<size_t>(n) + 2);
  // Follows the flow once, with what the Jumps back carried the last time;
  // binds the constants when `bind`. Returns what the Jumps back carry now.
  auto follow = [&](bool bind) {
    std::vector<PoolsOnPaths> backOut(backIn.size());
    std::fill(forwardIn.begin(), forwardIn.end(), PoolsOnPaths{});
    PoolsOnPaths fall = PoolsOnPaths::Start();
    for (int32_t i = 1; i <= n; ++i) {
      const auto at = static_cast<size_t>(i);
      if (bodyEnd[at]) fall = {};
      PoolsOnPaths in = chain.Join(fall, forwardIn[at]);
      if (backSlot[at] >= 0) in = chain.Join(in, backIn[static_cast<size_t>(backSlot[at])]);
      Act* a = GetAct(i);
      const uint16_t code = a->ActionID;
      if (!in.Reached) {
        fall = {};
        continue;
      }
      PoolsOnPaths out = in;
      if (code == kActConstantPool) {
        chain.Before[at] = in.Surely;
        chain.Depth[at] = chain.Depth[static_cast<size_t>(in.Surely)] + 1;
        out = PoolsOnPaths::Only(i);
      } else if (bind && code == kActPush) {
        BindConstantsOnPaths(*this, static_cast<PushAct*>(a), in);
      }
      // An If that only the Push of its test reaches goes one way.
      const int32_t taken = code == kActIf && i > 1 && !bodyEnd[at] && !forwardIn[at].Reached && backSlot[at] < 0
                                ? KnownTest(GetAct(i - 1))
                                : -1;
      const int32_t t = taken == 0 ? -1 : targetOf(i);
      if (t > i) {
        forwardIn[static_cast<size_t>(t)] = chain.Join(forwardIn[static_cast<size_t>(t)], out);
      } else if (t > 0) {
        PoolsOnPaths& b = backOut[static_cast<size_t>(backSlot[static_cast<size_t>(t)])];
        b = chain.Join(b, out);
      }
      fall = (code == kActJump || code == kActReturn || taken == 1) ? PoolsOnPaths{} : out;
    }
    return backOut;
  };
  for (int32_t round = 0;; ++round) {
    std::vector<PoolsOnPaths> backOut = follow(false);
    if (backOut == backIn) break;
    if (round == 4) return;
    backIn = std::move(backOut);
  }
  follow(true);
}

void ActScript::FixLinksAfterImport() {
  for (int32_t i = 1; i <= Count; ++i) {
    Act* a = GetAct(i);
    if (a->IsLinking()) static_cast<LinkingAct*>(a)->Link = TargetOf(i, "ActScript.FixLinksAfterImport");
  }
}

void ActScript::UpdateIsJumpedFlags() {
  if (linkingKnown_) {
    for (Act* a : jumped_) a->IsJumped = false;
    FlagTargets(linking_);
    return;
  }
  // Only the linking kinds lead anywhere: one pass clears the flags and notes
  // them down, the targets of those few are looked up after.
  std::vector<int32_t> linking;
  for (int32_t i = 0; i < Count; ++i) {
    Act* a = static_cast<Act*>(Items[i]);
    a->IsJumped = false;
    if (a->IsLinking()) linking.push_back(i + 1);
  }
  FlagTargets(linking);
  // Known from here on (a question answered No above leaves it unknown).
  linking_ = std::move(linking);
  linkingKnown_ = true;
}

void ActScript::FlagTargets(const std::vector<int32_t>& linking) {
  jumped_.clear();
  for (const int32_t i : linking) {
    Act* t = TargetOf(i, "ActScript.UpdateIsJumpedFlags");
    if (t && !t->IsJumped) {
      t->IsJumped = true;
      jumped_.push_back(t);
    }
  }
}

namespace {

struct LinkRule {
  uint16_t Code;
  const char* LinkQuestion;
  const char* RangeError;
  int32_t Least;
  int32_t Most;
};

constexpr LinkRule kLinkRules[] = {
    {kActWaitForFrame, "ActScript.FixLinksBeforeExport:Waitforframe link error",
     "ActScript.FixLinksBeforeExport:Waitforframe relative jump error", 0, 255},
    {kActWaitForFrame2, "ActScript.FixLinksBeforeExport:Waitforframe2 link error",
     "ActScript.FixLinksBeforeExport:Waitforframe2 relative jump error", 0, 255},
    {kActWith, "ActScript.FixLinksBeforeExport:WithAction link error",
     "ActScript.FixLinksBeforeExport:WithAction relative jump error", 0, 65535},
    {kActJump, "ActScript.FixLinksBeforeExport:JumpAct link error",
     "ActScript.FixLinksBeforeExport:JumpAction relative jump error", -32768, 32767},
    {kActDefineFunction, "ActScript.FixLinksBeforeExport:DefineFunction link error",
     "ActScript.FixLinksBeforeExport:DefineFunction relative jump error", 0, 65535},
    {kActIf, "ActScript.FixLinksBeforeExport:IfAct link error",
     "ActScript.FixLinksBeforeExport:IfAction relative jump error", -32768, 32767},
};

const LinkRule* RuleFor(uint16_t code) {
  for (const LinkRule& r : kLinkRules)
    if (r.Code == code) return &r;
  return nullptr;
}

}  // namespace

void ActScript::FixLinksBeforeExport() {
  for (int32_t i = 1; i <= Count; ++i) {
    Act* a = GetAct(i);
    const LinkRule* rule = RuleFor(a->ActionID);
    if (!rule || !a->IsLinking()) continue;
    Act* link = a->GetLink();
    int32_t t = IndexOfAct(link);
    if (t == 0) {
      AskContinue(rule->LinkQuestion);
      t = Count;
      link = GetAct(t);
      a->SetLink(link);
    }
    int64_t v;
    switch (a->ActionID) {
      case kActWaitForFrame:
      case kActWaitForFrame2: v = static_cast<int64_t>(t) - (i + 1); break;
      case kActWith:
      case kActDefineFunction: v = static_cast<int64_t>(link->Pos) - (static_cast<int64_t>(a->Pos) + a->Length + 3); break;
      default: v = static_cast<int64_t>(link->Pos) - (static_cast<int64_t>(a->Pos) + 5); break;
    }
    if (v < rule->Least || v > rule->Most) CriticalError(rule->RangeError);
    switch (a->ActionID) {
      case kActWaitForFrame: static_cast<WaitForFrameAct*>(a)->SkipCount = static_cast<uint8_t>(v); break;
      case kActWaitForFrame2: static_cast<WaitForFrame2Act*>(a)->SkipCount = static_cast<uint8_t>(v); break;
      case kActWith: static_cast<WithAct*>(a)->BlockSize = static_cast<uint16_t>(v); break;
      case kActJump: static_cast<JumpAct*>(a)->BranchOffset = static_cast<int16_t>(v); break;
      case kActDefineFunction: static_cast<DefineFunctionAct*>(a)->CodeSize = static_cast<int32_t>(v); break;
      case kActIf: static_cast<IfAct*>(a)->BranchOffset = static_cast<int16_t>(v); break;
      default: break;
    }
  }
}

// ---- Lookups ----

void ActScript::RenumberActs() {
  for (int32_t i = 1; i <= Count; ++i) GetAct(i)->Index = i;
}

int32_t ActScript::IndexOfAct(const Act* act) {
  if (!act || act->Parent != this) return 0;
  auto holds = [&](int32_t k) { return k >= 1 && k <= Count && Items[k - 1] == act; };
  if (holds(act->Index)) return act->Index;
  RenumberActs();
  return holds(act->Index) ? act->Index : 0;
}

void ActScript::UsePositionsInOrder(std::vector<int32_t> positions) {
  // Kept for the life of the script: no room to spare.
  if (positions.capacity() - positions.size() > positions.size() / 16) positions.shrink_to_fit();
  posInOrder_ = std::move(positions);
  std::vector<std::pair<int32_t, int32_t>>().swap(byPos_);
  std::vector<int32_t>().swap(leastIndexFrom_);
  inOrder_ = true;
  posIndexValid_ = true;
}

void ActScript::BuildPosIndex() {
  std::vector<int32_t> positions;
  positions.reserve(static_cast<size_t>(Count));
  for (int32_t i = 0; i < Count; ++i) positions.push_back(static_cast<Act*>(Items[i])->Pos);
  // A script as read stands in byte order already.
  if (std::is_sorted(positions.begin(), positions.end())) {
    UsePositionsInOrder(std::move(positions));
    return;
  }
  std::vector<int32_t>().swap(posInOrder_);
  inOrder_ = false;
  byPos_.clear();
  byPos_.reserve(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) byPos_.emplace_back(positions[k], static_cast<int32_t>(k + 1));
  std::sort(byPos_.begin(), byPos_.end());
  leastIndexFrom_.assign(byPos_.size(), 0);
  int32_t least = INT32_MAX;
  for (size_t k = byPos_.size(); k-- > 0;) {
    least = std::min(least, byPos_[k].second);
    leastIndexFrom_[k] = least;
  }
  posIndexValid_ = true;
}

Act* ActScript::ActAtPos(int64_t pos) {
  // A branch before the start is as broken as one past the end; taking the
  // first action would make a loop that the code does not have.
  if (pos >= 1 && pos <= INT32_MAX && Count > 0) {
    if (!posIndexValid_) BuildPosIndex();
    const int32_t p = static_cast<int32_t>(pos);
    // The first action in list order at p, else the first after p.
    int32_t exact = 0, next = 0;
    if (inOrder_) {
      // In byte order the least index from any entry on is its own.
      auto at = std::lower_bound(posInOrder_.begin(), posInOrder_.end(), p);
      if (at != posInOrder_.end()) (*at == p ? exact : next) = static_cast<int32_t>(at - posInOrder_.begin()) + 1;
    } else {
      auto it = std::lower_bound(byPos_.begin(), byPos_.end(), std::make_pair(p, INT32_MIN));
      if (it != byPos_.end() && it->first == p) {
        exact = it->second;
      } else {
        auto after = std::upper_bound(byPos_.begin(), byPos_.end(), std::make_pair(p, INT32_MAX));
        if (after != byPos_.end()) next = leastIndexFrom_[after - byPos_.begin()];
      }
    }
    if (next) {
      midActionLink_ = true;
      ActWarning("ActScript.ActAtPos:exact match not found");
      ActWarning("ActScript.ActAtPos:linked to the next action; the script is saved as read");
    }
    if (const int32_t found = exact ? exact : next) {
      // The listing names a branch target by its index: note it down while
      // the action is at hand.
      Act* act = GetAct(found);
      act->Index = found;
      return act;
    }
  }
  ActWarning("ActScript.ActAtPos:exact match not found");
  // Written back re-linked, the branch would lead somewhere else than the
  // bytes say, and code only it passed over would be lost on the next read.
  midActionLink_ = true;
  ActWarning("ActScript.ActAtPos:no match found, setting link to last action");
  return LastAct();
}

// ---- Export and the rest ----

void ActScript::EnsureEndAct() {
  Act* last = LastAct();
  if (last && last->ActionID == kActEnd) return;
  ActWarning("ActScript:adding EndAct");
  ObjPtr<Act> end(NewAct(kActEnd, this));
  // Where it would stand, so that positions stay in byte order.
  end->Pos = last ? last->Pos + last->StoredSize() : 1;
  AddObj(std::move(end));
}

void ActScript::CalcPositions() {
  ObjPtr<SwfStream> scratch = MakeObj<SwfStream>(this);
  for (int32_t i = 1; i <= Count; ++i) {
    Act* a = GetAct(i);
    a->Pos = scratch->Position;
    a->ExportTo(*scratch);
  }
  InvalidateIndexes();
}

void ActScript::ExportTo(SwfStream& s) {
  if (ScriptExportMode == 1) {
    s.WriteByte(kActStop);
    s.WriteByte(kActEnd);
    return;
  }
  if (ScriptExportMode == 2) {
    s.WriteByte(kActEnd);
    return;
  }
  if (keepAsRead_) {
    s.WriteBytes(asRead_.data(), static_cast<int32_t>(asRead_.size()));
    return;
  }
  EnsureEndAct();
  CalcPositions();
  FixLinksBeforeExport();
  for (int32_t i = 1; i <= Count; ++i) GetAct(i)->ExportTo(s);
}

namespace {

MovieVersionReader movieVersionReader = nullptr;

}  // namespace

void SetMovieVersionReader(MovieVersionReader reader) { movieVersionReader = reader; }

int ActScript::GetSwfVersion() {
  // A script made on its own is taken for the first version with the full
  // ActionScript syntax.
  if (VersionCache == -1) {
    const BaseObj* flash = FindParent(kFlash);
    VersionCache = flash && movieVersionReader ? movieVersionReader(flash) : 5;
  }
  return VersionCache;
}

bool ActScript::IsEmpty() const {
  if (Count == 0) return true;
  const Act* a = GetAct(1);
  return Count == 1 && a->ActionID == kActEnd && a->Length == 0;
}

}  // namespace quintra
