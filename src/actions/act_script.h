// One ActionScript byte-code block: the actions of a DoAction or InitClip tag,
// of a button condition or of a clip event, in byte order, with the branch
// offsets and skip counts turned into links between them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actions/actions.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "runtime/obj_arena.h"
#include "runtime/switch_scope.h"

namespace quintra {

// How ActScript::ExportTo writes: 0 (or anything but 1 and 2) the script as it
// is, 1 the two bytes Stop, End, 2 the single byte End. The movie builders set
// it for one build through a SwitchScope (runtime/switch_scope.h).
extern uint8_t ScriptExportMode;

// Reads the version byte of the header of a movie (an object of kind kFlash)
// for the scripts it holds. The movie model sets it: this layer knows no
// movie. Without it a script takes the version its reader gave it, or 5.
using MovieVersionReader = uint8_t (*)(const BaseObj* flash);
void SetMovieVersionReader(MovieVersionReader reader);

// The list holds Act objects, 1-based (Count, GetAct). Links are plain
// references to sibling actions; actions are freed only with the whole script
// (Clear or the owner's Done), so a link never outlives its target.
class ActScript : public ObjList {
 public:
  int32_t VersionCache = -1;

  void Init() override;
  void Clear() override;

  // Takes exactly `length` bytes from `s` (a negative length counts as 0) and
  // reads them following the control flow when SafeASImport is on, else
  // linearly. Damaged byte code gives warnings and questions, never an
  // exception: a No empties or ends this script only.
  void ImportFrom(SwfStream& s, int32_t length);
  // The two readers on a block of their own (the whole of `block`, from 1).
  void ImportLinear(SwfStream& block);
  // Returns how many bytes from the block's start the actions kept were read
  // from: all of them, or those before a No cut the reading short.
  int32_t ImportFollowingFlow(SwfStream& block);

  // Writes by ScriptExportMode; a full export adds a missing End action,
  // recomputes positions and offsets from the links. Offsets out of range are
  // critical errors.
  void ExportTo(SwfStream& s);

  int32_t ActCount() const { return Count; }
  // 1-based; an invalid index is the list's critical error.
  Act* GetAct(int32_t i) const { return Get<Act>(i); }
  Act* LastAct() const { return Count > 0 ? GetAct(Count) : nullptr; }
  // 1-based index of `act`; 0 for nil or an action not in this script.
  int32_t IndexOfAct(const Act* act);
  // The first action at byte position `pos`; else (with a warning) the first
  // after it; else (with a second warning) the last action. A position before
  // the start counts as past the end.
  Act* ActAtPos(int64_t pos);

  void EnsureEndAct();
  // Positions and lengths as the next export will write them.
  void CalcPositions();
  // The version its reader set; else that of the movie its owners lead to,
  // or 5 outside a movie. Kept once known.
  int GetSwfVersion();
  bool IsEmpty() const;
  // IsJumped on every action that some branching action leads to, computed
  // from positions and counts, not from the links.
  void UpdateIsJumpedFlags();
  void FixLinksAfterImport();
  void FixLinksBeforeExport();

  // Whoever changes Pos of an action directly calls this; list edits and the
  // script's own operations do it themselves.
  void InvalidateIndexes() {
    posIndexValid_ = false;
    linkingKnown_ = false;
  }
  // True while the script is written back as the bytes it was read from: a
  // branch into the middle of an action (as obfuscated scripts have) is linked
  // to the next action, and one outside the script to the last action, for the
  // listing and the decompiler, but written back that way it would do
  // something else. Any change of the list ends it.
  bool KeptAsRead() const { return keepAsRead_; }

  // The body bytes an action of this script held beyond its fields when read.
  void KeepSurplus(const Act* act, const uint8_t* data, size_t length);
  const std::vector<uint8_t>* SurplusOf(const Act* act) const;
  void ForgetSurplus(const Act* act) { surplus_.erase(act); }

  void DeleteObj(int32_t no) override;
  void ItemsDropped(int32_t count) override;
  using ObjList::AddObj;
  void AddObj(BaseObj* obj) override;
  void InsertObj(BaseObj* obj, int32_t no) override;
  BaseObj* TakeObj(int32_t no) override;
  void SetObj(int32_t no, BaseObj* obj) override;

 private:
  // Clear, keeping the version that the reader set before reading.
  void ClearActions();
  // Where the i-th action leads, from its position and counts; `who` names the
  // caller in the link questions.
  Act* TargetOf(int32_t i, const char* who);
  void RenumberActs();
  void BuildPosIndex();
  void UsePositionsInOrder(std::vector<int32_t> positions);
  // Actions the control-flow reader has read already, in byte order, and the
  // first one not yet taken.
  // What the appending needs of an action is noted down beside it: taken up
  // again after the whole block was read, the action itself has long left the
  // cache, and a script holds up to a million of them.
  // Sixteen bytes: the length, the linking flag and the code (a byte) share
  // one word, as a long script keeps one of these per action while it loads.
  struct KeptAct {
    int32_t Pos = 0;  // where it was read
    uint32_t Packed = 0;  // length (low 23 bits), linking (bit 23), code (high byte)
    ObjPtr<Act> A;

    KeptAct() = default;
    KeptAct(int32_t pos, int32_t end, ObjPtr<Act> act, uint16_t code, bool linking)
        : Pos(pos),
          Packed(static_cast<uint32_t>(end - pos) | (linking ? 1u << 23 : 0u) | static_cast<uint32_t>(code & 0xFF) << 24),
          A(std::move(act)) {}
    int32_t End() const { return Pos + static_cast<int32_t>(Packed & 0x7FFFFF); }  // the position after it
    uint16_t Code() const { return static_cast<uint16_t>(Packed >> 24); }
    bool Linking() const { return (Packed >> 23) & 1; }
  };
  struct ReadAlready {
    std::vector<KeptAct>& Acts;  // in the order they were read
    // (Pos, index in Acts) by Pos; empty when Acts stand in byte order already.
    std::vector<std::pair<int32_t, uint32_t>> Order;
    size_t Next;  // in Order, else in Acts
  };
  // The action at the stream's position, taken from `already` when it was
  // read there, else read now (and its Pos set).
  KeptAct ReadActAt(SwfStream& block, ReadAlready* already);
  void ImportLinear(SwfStream& block, ReadAlready* already);
  // Returns the position where a No ended the reading, 0 when it read on to
  // the end.
  // Reads once, following the flow; the position a No cut the reading at, or 0.
  int32_t ReadFollowingFlow(SwfStream& block);
  int32_t ReadFlowPass2(SwfStream& block, const std::vector<uint8_t>& visited, ReadAlready& already);
  // A WaitForFrame read (its index) and the position just past the actions
  // its count covers in the bytes.
  struct SkipRange {
    int32_t Index;
    int32_t End;
  };
  void LowerSkipCounts(const std::vector<SkipRange>& ranges, int32_t readTo);
  // The ConstantPool in effect as the reader goes: a function's own pool
  // holds to the end of its body, where the one in effect at the function
  // holds again.
  struct PoolsInEffect {
    ConstantPoolAct* Pool = nullptr;
    // (position after the body, the pool in effect at the function)
    std::vector<std::pair<int32_t, ConstantPoolAct*>> Bodies;
  };
  // Appends an action this script's reader made (so already its own).
  void AppendRead(KeptAct read, PoolsInEffect& pools);
  // Links and the position index of a script just read, from what the read
  // noted down, so that the actions are not visited again for them.
  void FinishRead();
  // Binds each constant again to the pool that runs before it on every path
  // that reaches it, once the links are known.
  void BindConstantsByFlow();

  // Actions sorted by (Pos, index), with the least index from each entry on,
  // so that "first in list order" lookups by position take a binary search.
  // A script whose positions grow with the index (every script as read) needs
  // only the positions, the k-th for the action at index k + 1.
  std::vector<int32_t> posInOrder_;
  std::vector<std::pair<int32_t, int32_t>> byPos_;
  std::vector<int32_t> leastIndexFrom_;
  bool posIndexValid_ = false;
  bool inOrder_ = false;  // the index is posInOrder_
  // While the list is as it was (linkingKnown_): the indices of the linking
  // actions, and the actions UpdateIsJumpedFlags flagged last, so that a
  // listing does not go over every action of a long script to clear and find
  // them.
  std::vector<int32_t> linking_;
  std::vector<Act*> jumped_;
  bool linkingKnown_ = false;
  void FlagTargets(const std::vector<int32_t>& linking);
  std::unordered_map<const Act*, std::vector<uint8_t>> surplus_;
  std::vector<uint8_t> asRead_;
  // While reading: the position of every action appended, and the indices of
  // the linking ones.
  std::vector<int32_t> readPos_;
  std::vector<int32_t> readLinking_;
  // Where the actions come from when the script is read on its own; read as
  // part of a movie, they come from the movie's arena.
  ObjArena arena_;
  bool keepAsRead_ = false;
  bool midActionLink_ = false;  // a branch was linked to an action it does not name
  // A No to a link question ended the linking: what was read is written back
  // as it was, so that the save neither asks again nor writes links never set.
  bool linksUnset_ = false;
  // Bytes from which a script read outside a movie's load takes its own arena.
  static constexpr size_t kOwnArenaBytes = arena_internal::kBlockSize / 4;
  void ForgetAsRead();
};

}  // namespace quintra
