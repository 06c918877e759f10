// A movie's dictionary: every character tag and special tag, the header, and
// the bookkeeping that writes each tag once, characters before their first use.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "runtime/switch_scope.h"
#include "swf/core/char_dict.h"
#include "swf/core/records.h"
#include "swf/core/tag_codes.h"

namespace quintra {

class DefineVideoStreamTag;
class Tag;

// An owning list that counts the changes other than appending, so that the
// lookup indexes over it know when they must be rebuilt.
class TrackedObjList : public ObjList {
 public:
  uint32_t Changes = 0;

  void DeleteObj(int32_t no) override;
  void ItemsDropped(int32_t count) override;
  void InsertObj(BaseObj* obj, int32_t no) override;
  BaseObj* TakeObj(int32_t no) override;
  void SetObj(int32_t no, BaseObj* obj) override;
};

// The one implementation of CharacterDict: a tag's DictRef is always a Dict.
class Dict final : public BaseObj, public CharacterDict {
 public:
  // The dictionary behind a tag's DictRef.
  static Dict* Of(CharacterDict* dict) { return static_cast<Dict*>(dict); }
  static const Dict* Of(const CharacterDict* dict) { return static_cast<const Dict*>(dict); }

  TrackedObjList* ChrList = nullptr;  // character tags, in the order read
  TrackedObjList* SpeList = nullptr;  // special tags, in the order read
  // Header: the movie's header, a field of CharacterDict.
  // Nesting of the export routines now running: the question at
  // MaxRecursion guards it, as a chain of characters may be as long as the
  // file holds.
  int32_t Depth = 0;
  int32_t MaxRecursion = 50;
  // Index (1-based) of the first character not yet swept by
  // ExportPrecedingChrsTo during the current export.
  int32_t SweepMark = 1;

  void Init() override;
  void Clear() override;
  void Done() override;

  Tag* ChrTag(int32_t n) const;
  Tag* SpeTag(int32_t n) const;

  // Take ownership. Critical errors for nil, a non-tag and ChrID 0xFFFF. The
  // handle forms keep the tag until the list has taken it, so that a failure
  // on the way frees it.
  void AddChrTag(Tag* tag);
  void AddSpeTag(Tag* tag);
  Tag* AddChrTag(ObjPtr<Tag> tag);
  Tag* AddSpeTag(ObjPtr<Tag> tag);

  Tag* FindChrTag(const Tag* chr) override;
  // The same, first asking the tag that `id` names: a placement or a layer
  // knows the ID its character was found by, and the ID's slot is read
  // without hashing the pointer. Any ID gives the same answer.
  Tag* FindChrTag(const Tag* chr, uint16_t id) override;
  uint16_t GetChrID(const Tag* chr) override;
  Tag* GetChr(uint16_t id) override;
  Tag* FindSpeTag(TagCode code);
  // The tags whose reading logged a line: written back alone, they may log
  // it again when read back, so what they use is never taken as known
  // without that reading. (A tag freed since may still be counted.)
  void NoteNoisyRead(const Tag* tag) { noisyReads_.insert(tag); }
  bool ReadNoisily(const Tag* tag) const { return noisyReads_.count(tag) != 0; }
  Tag* FindRelatedTag(TagCode code, const Tag* chr);

  // Clears every export mark before an export; while a MarkLog runs, only
  // the marks set since the last reset.
  void ResetExportMarks();
  // Marks a tag of this dictionary as written by the running export.
  void MarkExported(Tag* tag);

  // A run of exports of single characters, one after the other with nothing
  // edited between them (the cross references of the library, every symbol
  // saved as a movie of its own): the dictionary notes the marks each export
  // sets, so that the reset before the next one clears those instead of every
  // tag of the movie. Video frames are not written while it runs unless
  // asked for (the cross references need none); their marks are then cleared
  // stream by stream.
  class MarkLog {
   public:
    explicit MarkLog(Dict& dict, bool videoFrames = false);
    ~MarkLog();
    MarkLog(const MarkLog&) = delete;
    MarkLog& operator=(const MarkLog&) = delete;

   private:
    Dict& dict_;
    SwitchScope<bool> skipVideo_;
    bool saved_;
    bool savedVideo_ = false;
  };
  // Within a MarkLog, with neither list changed since its last reset: every
  // tag marked now is among `MarkedTags` (a tag may be there twice).
  bool MarksLogged() const;
  const std::vector<Tag*>& MarkedTags() const { return loggedMarks_; }
  // Clears the marks of MarkedTags and marks `tags` instead (MarksLogged).
  void RestoreMarks(const std::vector<Tag*>& tags);
  // The video streams among the characters, in list order.
  const std::vector<DefineVideoStreamTag*>& VideoStreamTags() override;
  Tag* ShownAtDepth(Frame* frame, uint16_t depth) override;
  // The routines of an export, as its work list holds them; Write is a tag
  // with its dependencies and followers.
  enum class ExportKind : uint8_t { Virtual, Special, Specials, Related, RelatedPre, Named, Sweep, Write };
  // The export routines. However deep the characters lead, they nest on a
  // work list of their own, not on the call stack: called while the
  // dependencies or followers of a tag are being gathered, they note what is
  // to be done, and it is done once the gathering ends, in the order noted.
  void ExportVirtualTagTo(Tag* chr, SwfStream& s) override;
  void ExportSpecialTagTo(TagCode code, SwfStream& s, bool warn) override;
  // For ExportAssets, each name comes in list order after its character: the
  // characters written for one name do not bring their own names before it,
  // so that the names keep their order and a second save writes the same.
  void ExportSpecialTagsTo(TagCode code, SwfStream& s);
  // The same for the names whose character is in this dictionary: a name for
  // a character the dictionary lacks would name one never defined.
  void ExportNamesOfDefinedChrsTo(SwfStream& s);
  void ExportRelatedTagTo(TagCode code, Tag* chr, SwfStream& s) override;
  // `tag` with its dependencies and followers, whatever its mark says.
  void ExportTagTo(Tag* tag, SwfStream& s);
  void ExportRelatedPreTagTo(TagCode code, Tag* chr, SwfStream& s, bool warn) override;
  // What an export name needs before it: its character, without the
  // character's other names, which follow in list order instead of each
  // nesting one level deeper.
  void ExportNamedChrTo(Tag* chr, SwfStream& s) override;
  // Writes, in list order, every character before `chr` in the character list
  // that the current export has not swept yet (for characters whose bodies are
  // kept raw and may refer to any earlier character). Each character is swept
  // at most once per export.
  void ExportPrecedingChrsTo(Tag* chr, SwfStream& s);
  // The same for the first `count` characters of the list.
  void ExportChrsUpTo(int32_t count, SwfStream& s);

  // Writes the video frames not yet written of every stream written in this
  // export, stream by stream: frames no placement shows are not lost.
  void ExportUnshownVideoFramesTo(SwfStream& s);

  void ResolveRelatedTags();
  // Hands each video frame read before its stream to that stream, ahead of
  // the frames read after it, so that a save writes it after the stream.
  void AttachEarlyVideoFrames();
  // Where the lists stand before a tag is read: everything added after it
  // until the tag is done was read inside that tag.
  struct ReadMark {
    int32_t Chrs = 0;
    int32_t Specials = 0;
  };
  ReadMark MarkRead() const;
  // A tag being read (a sprite) is dropped: frees every tag added since
  // `mark` and the video frames read inside `owner` that a stream defined
  // before it took, and unlinks the special tags that were linked to a
  // character freed here, so that no list keeps a tag whose frame is gone.
  void DropReadSince(const ReadMark& mark, const Tag* owner);
  std::string GetBkgColorText();
  std::string GetExportNames(const Tag* chrTag);

  // 1-based position of a character tag in ChrList, 0 when it is not there.
  int32_t ChrIndexOf(const Tag* tag);
  // 1-based position of a special tag in SpeList, 0 when it is not there.
  int32_t SpeIndexOf(const Tag* tag);
  // The special tags of `code` whose RelatedChr is `chr`, in list order.
  const std::vector<Tag*>& RelatedTags(TagCode code, const Tag* chr);
  // Forgets the lookup indexes; needed only after a character's ChrID or a
  // special tag's RelatedChr was changed once the tag was in the dictionary
  // (changes of the lists themselves are noticed).
  void InvalidateIndexes();

 private:
  // Over ChrList items 1..chrIndexed_: first tag per ChrID and each tag's
  // ListedAt. Over items 1..chrHashed_, made only when a tag is asked for
  // that its ListedAt does not find (one of another list, or changed): first
  // tag per Chr, each tag's position.
  std::vector<Tag*> byId_;  // by ID, as far as the highest ID indexed
  std::unordered_map<const Tag*, Tag*> byChr_;
  std::unordered_map<const Tag*, int32_t> position_;
  int32_t chrIndexed_ = 0;
  int32_t chrHashed_ = 0;
  uint32_t chrChanges_ = 0;
  std::vector<DefineVideoStreamTag*> streams_;
  // Over SpeList items 1..speIndexed_: first tag per code, tags per (code,
  // RelatedChr), export tags per asset ID.
  struct RelatedKey {
    TagCode Code;
    const Tag* Chr;
    bool operator==(const RelatedKey&) const = default;
  };
  struct RelatedKeyHash {
    size_t operator()(const RelatedKey& k) const;
  };
  std::unordered_map<TagCode, Tag*> firstByCode_;
  struct RelatedEntry {
    std::vector<Tag*> Tags;
    // Leading tags seen marked exported; a mark stays until the next
    // ResetExportMarks, which drops the index.
    size_t Written = 0;
  };
  std::unordered_map<RelatedKey, RelatedEntry, RelatedKeyHash> related_;
  std::unordered_map<uint16_t, std::vector<Tag*>> exportsById_;
  std::unordered_map<const Tag*, int32_t> spePosition_;
  int32_t speIndexed_ = 0;
  uint32_t speChanges_ = 0;
  // While a MarkLog runs: the tags marked and the related entries whose
  // written count moved since the last reset, and the list changes then.
  bool logging_ = false;
  bool logVideo_ = false;  // video frames may be marked: streams are reset
  std::vector<Tag*> loggedMarks_;
  std::vector<RelatedKey> loggedRelated_;
  uint32_t loggedChrChanges_ = 0;
  uint32_t loggedSpeChanges_ = 0;
  // Characters whose export names are being written now.
  std::unordered_set<const Tag*> namesBusy_;
  // Passes over the export names in list order now running.
  int32_t namesInOrder_ = 0;

  // One export routine asked for.
  struct ExportCall {
    ExportKind What;
    TagCode Code = TagCode::End;
    bool Warn = false;
    bool DefinedOnly = false;  // Specials: only names whose character is here
    Tag* Target = nullptr;     // the character, or the tag to write
    int32_t Count = 0;         // Sweep: the characters up to this one
    SwfStream* Stream = nullptr;
  };
  // One routine under way on the work list.
  struct ExportFrame {
    ExportCall Call;
    uint8_t Phase = 0;
    bool Counted = false;       // holds a level of Depth
    bool NamesEntered = false;  // put Call.Target into namesBusy_
    bool InOrder = false;       // holds a level of namesInOrder_
    int32_t Index = 0;          // the next tag to look at
    std::vector<Tag*> Tags;     // Related: the tags to write
    std::vector<ExportCall> Pending;  // gathered, run in order
    size_t Next = 0;
  };
  std::vector<ExportFrame> exportStack_;
  // While the dependencies or followers of a tag are gathered: where the
  // routines asked for are noted.
  std::vector<ExportCall>* gathering_ = nullptr;

  // Runs `call` now, or notes it while gathering.
  void Export(const ExportCall& call);
  void RunExport(const ExportCall& call);
  void PushExport(const ExportCall& call);
  void PopExport();
  void StepExport();
  // Runs `gather` noting the routines it asks for as the pending calls of
  // the top frame.
  template <class Fn>
  void Gather(Fn&& gather);
  // Starts the next pending call of the top frame; false when none is left.
  bool RunPending();
  void EnterDepth();
  // Identity of every ExportAssets added, for spotting repeats.
  std::unordered_set<std::string> exportKeys_;
  // Special tags added before the character they belong to, by the ID they
  // carry: linked when a character of that ID is added, so that characters a
  // builder adds after reading find their related tags without a new pass.
  std::unordered_multimap<uint16_t, Tag*> waitingRelated_;
  std::unordered_set<const Tag*> noisyReads_;

  void PrepareChrTag(Tag* tag);
  void PrepareSpeTag(Tag* tag);
  // Links the special tags waiting for a character of `chr`'s ID; files a
  // related special tag whose character is not there yet as waiting.
  void LinkWaitingRelated(Tag* chr);
  void NoteWaitingRelated(Tag* spe);
  void ResetChrIndex();
  void ResetSpeIndex();
  void SyncChrIndex();
  void SyncChrHashes();
  // The 1-based place where `tag` stands in ChrList by its ListedAt (the
  // index in step), 0 when it does not stand there.
  int32_t ListedPlace(const Tag* tag) const;
  void SyncSpeIndex();
};

}  // namespace quintra
