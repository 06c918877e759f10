/*
 * Builds the row lists behind each sheet from a loaded movie: every row kind's Init, Clear and
 * Done set its defaults and own its sub-lists, a UseIndex turns each character's used-ID list into
 * lookups by ID both ways, and one builder per sheet fills an ObjList by replaying the main
 * timeline's frames, walking every timeline's tags or scanning the dictionary. Builders report
 * progress through SetProgress and leave the movie's display list reset after a replay.
 * SheetRowLists keeps one list per sheet and builds it only on first request, except for the
 * Layers sheet, which is rebuilt for the frame asked for each time; the Library build reuses the
 * Frames rows when they exist.
 */
#include "document/sheet_rows.h"

#include <algorithm>

#include "runtime/errors.h"
#include "swf/chars/button.h"
#include "swf/chars/script_carriers.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/core/tag_table.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

// ---- rows ----

void InstanceNameItem::Init() {
  BaseObj::Init();
  ObjID = kInstanceNameItem;
}

void InstanceNameItem::Clear() {
  Owner = nullptr;
  Frame = 0;
  Chr = nullptr;
  // "?" is the name a cleared row shows until a builder sets the real one.
  Name = "?";
}

void FrameLabelItem::Init() {
  BaseObj::Init();
  ObjID = kFrameLabelItem;
}

void FrameLabelItem::Clear() {
  Owner = nullptr;
  Frame = 0;
  Label = "?";
  IsAnchor = 0;
}

void ScriptItem::Init() {
  BaseObj::Init();
  ObjID = kScriptItem;
}

void ScriptItem::Clear() {
  Kind = 0;
  Owner = nullptr;
  Frame = 0;
  Chr = nullptr;
  Button = nullptr;
  PlaceTag = nullptr;
}

void LibraryItem::Init() {
  BaseObj::Init();
  ObjID = kLibraryItem;
}

void LibraryItem::Clear() {
  Tag = nullptr;
  Scripts = 0;
  Uses.clear();
  UsedBy.clear();
}

void SpecialTagItem::Init() {
  BaseObj::Init();
  ObjID = kSpecialTagItem;
}

void SpecialTagItem::Clear() {
  Tag = nullptr;
  Owner = nullptr;
  Frame = 0;
}

void FrameItem::Init() {
  BaseObj::Init();
  ObjID = kFrameItem;
  // The frame's sound IDs live in a list owned by the row; Clear only empties it, and Done frees
  // it.
  SoundIDs = NewObj<WordList>(this);
  SoundIDs->SetDelta(8);
}

void FrameItem::Clear() {
  FrameNo = 0;
  Flags = 0;
  Label.clear();
  Changed = 0;
  SoundFlags = 0;
  if (SoundIDs) SoundIDs->Clear();
}

void FrameItem::Done() {
  FreeObj(SoundIDs, this);
  BaseObj::Done();
}

void LayerItem::Init() {
  BaseObj::Init();
  ObjID = kLayerItem;
  // The row keeps its own copy of the display-list entry, so it stays valid after the movie moves
  // to another frame.
  LayerCopy = NewObj<Layer>(this);
}

void LayerItem::Clear() {
  if (LayerCopy) LayerCopy->Clear();
  Chr = nullptr;
  Scripts = 0;
  Caption.clear();
  // -1 marks a row not yet tied to a frame or depth; the builders set both.
  Frame = -1;
  Depth = -1;
}

void LayerItem::Done() {
  FreeObj(LayerCopy, this);
  BaseObj::Done();
}

// ---- helpers ----

bool IsSpecialTag(uint16_t code) { return KindOf(TagCode{code}).OnSpecialSheet; }

// Gives the row's sound IDs as "3, 7". The list is 1-based, and only the first ID goes in without
// a leading separator.
std::string JoinWordList(const FrameItem& row) {
  std::string out;
  for (int32_t i = 1; i <= row.SoundIDs->Count; ++i) {
    if (i > 1) out += ", ";
    out += std::to_string(row.SoundIDs->GetItem(i));
  }
  return out;
}

namespace {

// The start list of flat lists by ID (see UseIndex) counted from `counts`
// (slot id + 1 holds the number of entries of id); the end of each ID's
// entries written so far goes into `next`.
void StartsFromCounts(std::vector<int32_t>& starts, std::vector<int32_t>& next) {
  // Turns the counts into running totals. Counts [0, 2, 0, 1] give starts [0, 2, 2, 3], so ID 0
  // owns entries 0..1, ID 1 has none and ID 2 owns entry 2. next then copies every start but the
  // last as the write cursor of each ID.
  for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  next.assign(starts.begin(), starts.end() - 1);
}

template <class T>
std::span<const T> EntriesOf(const std::vector<T>& list, const std::vector<int32_t>& starts, uint16_t id) {
  // An ID beyond every counted slot has no entries, so no index past the table is read.
  if (static_cast<size_t>(id) + 1 >= starts.size()) return {};
  return std::span<const T>(list.data() + starts[id], static_cast<size_t>(starts[id + 1] - starts[id]));
}

template <class Row>
Row* AddRow(ObjList* rows) {
  auto row = MakeObj<Row>(nullptr);
  Row* p = row.get();
  rows->AddObj(std::move(row));
  return p;
}

bool Ready(Flash* flash, ObjList* rows) {
  if (!rows) return false;
  // The list is emptied before the movie is checked, so a movie without a dictionary or timeline
  // yields an empty sheet, not the previous rows.
  rows->Clear();
  return flash && flash->DictObj && flash->MovieObj;
}

// Walks the main movie, then every sprite of the dictionary in dictionary
// order, calling `visit(owner, frameNo, tag)` for every frame tag; `sprite`
// is called once per sprite before its frames. Nested sprites are reached as
// dictionary characters, so each timeline is walked once.
template <class Visit, class SpriteStart, class DictStep>
void WalkTimelines(Flash* flash, bool progressBeforeMain, Visit&& visit, SpriteStart&& sprite, DictStep&& dictStep) {
  // Frames and their tags are both 1-based.
  auto walk = [&](Tag* owner, Movie* movie) {
    for (int32_t f = 1; f <= movie->Count; ++f) {
      const quintra::Frame* frame = movie->FrameAt(f);
      for (int32_t i = 1; i <= frame->Count; ++i) visit(owner, f, frame->TagAt(i));
    }
  };
  // Progress runs 25 while the main timeline is walked, then 50 to 100 over the dictionary.
  if (progressBeforeMain) SetProgress(25);
  walk(nullptr, flash->MovieObj);
  Dict* dict = flash->DictObj;
  const int32_t n = dict->ChrList->Count;
  for (int32_t i = 1; i <= n; ++i) {
    Tag* chr = dict->ChrTag(i);
    dictStep(chr);
    if (chr->Code == TagCode::DefineSprite) {
      if (auto* s = dynamic_cast<DefineSpriteTag*>(chr); s && s->Frames) {
        sprite(s);
        walk(s, s->Frames);
      }
    }
    // Progress is computed in 64 bits so that i * 50 cannot overflow on a large dictionary.
    SetProgress(50 + static_cast<int>(static_cast<int64_t>(i) * 50 / n));
  }
}

auto NoSprite = [](DefineSpriteTag*) {};
auto NoDictStep = [](Tag*) {};

// After a replayed frame: a layer shows a character of its own only from the
// frame that placed or replaced it, at that tag's depth (the other layers
// were seen before), and that character is on the timeline.
void MarkShownCharacters(LayerList& list, Dict* dict) {
  // Only the depths the current frame touched are visited, so each frame marks just what it placed
  // or replaced.
  for (uint16_t depth : list.FrameDepths())
    for (Layer* layer : list.LayersAtDepth(depth))
      if (Tag* shown = layer->GetChrTag(dict)) shown->OnTimeline = true;
}

Tag* PlacedCharacter(PlaceObject2Tag& place, Dict* dict) {
  // A PlaceObject2 that only moves or alters an existing instance names no character, so nullptr
  // is returned.
  if (!(place.Flags & kPlaceHasCharacter)) return nullptr;
  return dict->FindChrTag(place.PlacedChr, place.PlacedID);
}

}  // namespace

// ---- cross references ----

void UseIndex::Build(Dict* dict, bool reportProgress) {
  users_.clear();
  userStart_.clear();
  withId_.clear();
  withIdStart_.clear();
  built_ = false;
  if (!dict) return;
  const int32_t n = dict->ChrList->Count;
  {
    // Each character's export clears the marks the one before it set, not
    // every mark of the movie: the whole reset made this quadratic.
    Dict::MarkLog log(*dict);
    // The used IDs are collected through a scratch stream that grows in steps of 2048; only each
    // character's UsedChrIDs is kept afterwards.
    auto scratch = MakeObj<SwfStream>(nullptr);
    scratch->SetDelta(2048);
    for (int32_t i = 1; i <= n; ++i) {
      Tag* chr = dict->ChrTag(i);
      chr->CollectUsedChrIDs(*scratch);
      // When reporting, this pass covers progress 0 to 30.
      if (reportProgress) SetProgress(static_cast<int>(static_cast<int64_t>(i) * 30 / n));
    }
  }
  // Counted by ID, then placed by ID in dictionary order.
  size_t slots = 1;
  for (int32_t i = 1; i <= n; ++i) {
    const Tag* chr = dict->ChrTag(i);
    // ID + 2 slots let slot id + 1 hold that ID's count and leave slot 0 as the zero start. With a
    // highest ID of 5, slots becomes 7.
    slots = std::max(slots, static_cast<size_t>(chr->ChrID) + 2);
    const WordList& used = *chr->UsedChrIDs;
    for (int32_t k = 1; k <= used.Count; ++k) slots = std::max(slots, static_cast<size_t>(used.GetItem(k)) + 2);
  }
  userStart_.assign(slots, 0);
  withIdStart_.assign(slots, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const Tag* chr = dict->ChrTag(i);
    // A character ID can occur more than once, so withId_ groups the characters by ID instead of
    // mapping one to one.
    ++withIdStart_[chr->ChrID + 1];
    const WordList& used = *chr->UsedChrIDs;
    for (int32_t k = 1; k <= used.Count; ++k) ++userStart_[used.GetItem(k) + 1];
  }
  std::vector<int32_t> nextUser, nextWithId;
  StartsFromCounts(userStart_, nextUser);
  StartsFromCounts(withIdStart_, nextWithId);
  users_.resize(static_cast<size_t>(userStart_.back()));
  withId_.resize(static_cast<size_t>(withIdStart_.back()));
  for (int32_t i = 1; i <= n; ++i) {
    Tag* chr = dict->ChrTag(i);
    withId_[static_cast<size_t>(nextWithId[chr->ChrID]++)] = chr;
    const WordList& used = *chr->UsedChrIDs;
    // users_ groups, under each used ID, the IDs of the characters using it, in dictionary order,
    // because each cursor advances only forward.
    for (int32_t k = 1; k <= used.Count; ++k) users_[static_cast<size_t>(nextUser[used.GetItem(k)]++)] = chr->ChrID;
  }
  // built_ stays false on the early return for a null dictionary.
  built_ = true;
}

std::span<const uint16_t> UseIndex::UsersOf(uint16_t id) const { return EntriesOf(users_, userStart_, id); }

std::span<Tag* const> UseIndex::CharactersWithID(uint16_t id) const { return EntriesOf(withId_, withIdStart_, id); }

// ---- builders ----

void BuildFrameList(Flash* flash, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  Movie* movie = flash->MovieObj;
  Dict* dict = flash->DictObj;
  const int32_t m = movie->Count;
  try {
    // The replay starts from an empty display list so that frame 1 is shown as the movie begins.
    movie->ResetDisplayList();
    for (int32_t i = 1; i <= m; ++i) {
      auto* row = AddRow<FrameItem>(rows);
      row->FrameNo = i;
      movie->GotoFrame(i, dict);
      MarkShownCharacters(*movie->Layers, dict);
      const LayerList& list = *movie->Layers;
      row->Label = list.GetLabelText();
      row->Flags = list.GetFrameFlags();
      row->SoundFlags = list.SoundFlags;
      // The IDs are copied only for frames that start a sound; other frames keep the empty list
      // that Clear left.
      if (list.SoundFlags & kFrameSoundStart) row->SoundIDs->Assign(*list.SoundIDs);
      row->Changed = list.Changed ? 1 : 0;
      SetProgress(static_cast<int>(static_cast<int64_t>(i) * 100 / m));
    }
  } catch (...) {
    // On any failure the display list is reset before rethrowing, so the movie is not left on a
    // half-replayed frame.
    movie->ResetDisplayList();
    throw;
  }
  movie->ResetDisplayList();
}

void BuildLayerList(Flash* flash, int32_t frame, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  Movie* movie = flash->MovieObj;
  Dict* dict = flash->DictObj;
  // A frame outside 1..Count leaves the list empty, since Ready already cleared it.
  if (frame < 1 || frame > movie->Count) return;
  movie->GotoFrame(frame, dict);
  const LayerList& list = *movie->Layers;
  std::vector<LayerItem*> made;
  made.reserve(static_cast<size_t>(list.Count));
  for (int32_t i = 1; i <= list.Count; ++i) {
    const Layer* entry = list.LayerAt(i);
    auto* row = AddRow<LayerItem>(rows);
    row->Frame = frame;
    row->Depth = entry->Depth;
    // The entry is copied before the character is looked up, so Chr and Scripts come from the
    // row's own copy.
    row->LayerCopy->Assign(*entry);
    row->Chr = row->LayerCopy->GetChrTag(dict);
    row->Scripts = CharacterScriptFlags(row->Chr);
    // A flag set, not a sum: a clip with clip actions of its own placed with
    // clip actions is still "clip actions", never read as another kind.
    if (row->LayerCopy->ClipActions) row->Scripts |= kScriptsClip;
    // A named placement is shown as "[name] " ahead of the rest of the caption.
    if (row->LayerCopy->Has(kPlaceHasName)) row->Caption = "[" + row->LayerCopy->Name + "] ";
    made.push_back(row);
  }
  // Ascending depth; entries at one depth keep their display-list order.
  std::stable_sort(made.begin(), made.end(), [](const LayerItem* a, const LayerItem* b) { return a->Depth < b->Depth; });
  // made holds the same rows as the list, so this only reorders the list's pointers into depth
  // order; ownership does not change.
  for (size_t i = 0; i < made.size(); ++i) rows->Items[i] = made[i];
}

void BuildLibraryList(Flash* flash, ObjList* rows) { BuildLibraryList(flash, rows, nullptr); }

void BuildLibraryList(Flash* flash, ObjList* rows, const ObjList* frameRows) {
  if (!Ready(flash, rows)) return;
  Dict* dict = flash->DictObj;
  Movie* movie = flash->MovieObj;
  UseIndex index;
  // The index build reports progress 0 to 30; the rows take 30 to 60.
  index.Build(dict, true);
  const int32_t n = dict->ChrList->Count;
  for (int32_t i = 1; i <= n; ++i) {
    Tag* chr = dict->ChrTag(i);
    auto* row = AddRow<LibraryItem>(rows);
    row->Tag = chr;
    row->Scripts = CharacterScriptFlags(chr);
    const WordList& used = *chr->UsedChrIDs;
    // Uses and UsedBy are space-terminated ID runs such as "3 7 ".
    for (int32_t k = 1; k <= used.Count; ++k) row->Uses += std::to_string(used.GetItem(k)) + " ";
    for (uint16_t user : index.UsersOf(chr->ChrID)) row->UsedBy += std::to_string(user) + " ";
    SetProgress(30 + static_cast<int>(static_cast<int64_t>(i) * 30 / n));
  }
  auto markSounds = [&](const WordList& ids) {
    for (int32_t k = 1; k <= ids.Count; ++k)
      for (Tag* sound : index.CharactersWithID(ids.GetItem(k))) sound->OnTimeline = true;
  };
  if (frameRows) {
    // The frames' replay marked the characters shown and kept the sounds.
    for (int32_t f = 1; f <= frameRows->Count; ++f) markSounds(*frameRows->Get<FrameItem>(f)->SoundIDs);
  } else {
    const int32_t m = movie->Count;
    try {
      movie->ResetDisplayList();
      for (int32_t f = 1; f <= m; ++f) {
        movie->GotoFrame(f, dict);
        MarkShownCharacters(*movie->Layers, dict);
        markSounds(*movie->Layers->SoundIDs);
        // This fallback replay covers progress 60 to 90, and the final pass covers 90 to 100.
        SetProgress(60 + static_cast<int>(static_cast<int64_t>(f) * 30 / m));
      }
    } catch (...) {
      movie->ResetDisplayList();
      throw;
    }
  }
  const int32_t r = rows->Count;
  for (int32_t i = 1; i <= r; ++i) {
    auto* row = rows->Get<LibraryItem>(i);
    // "Timeline" is appended after any user IDs, with a space only when UsedBy is not empty.
    if (row->Tag->OnTimeline) row->UsedBy += row->UsedBy.empty() ? "Timeline" : " Timeline";
    SetProgress(90 + static_cast<int>(static_cast<int64_t>(i) * 10 / r));
  }
}

void BuildInstanceNameList(Flash* flash, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  Dict* dict = flash->DictObj;
  WalkTimelines(
      flash, true,
      [&](Tag* owner, int32_t f, Tag* tag) {
        if (tag->Code != TagCode::PlaceObject2) return;
        auto* place = dynamic_cast<PlaceObject2Tag*>(tag);
        // Only placements that carry an instance name produce a row; the character may be nullptr
        // when the placement names none.
        if (!place || !(place->Flags & kPlaceHasName)) return;
        auto* row = AddRow<InstanceNameItem>(rows);
        row->Owner = owner;
        row->Frame = f;
        row->Name = place->Name;
        row->Chr = PlacedCharacter(*place, dict);
      },
      NoSprite, NoDictStep);
}

void BuildFrameLabelList(Flash* flash, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  WalkTimelines(
      flash, true,
      [&](Tag* owner, int32_t f, Tag* tag) {
        if (tag->Code != TagCode::FrameLabel) return;
        auto* label = dynamic_cast<FrameLabelTag*>(tag);
        if (!label) return;
        auto* row = AddRow<FrameLabelItem>(rows);
        row->Owner = owner;
        row->Frame = f;
        row->Label = label->Name;
        // IsAnchor is stored as 0 or 1.
        row->IsAnchor = label->IsNamedAnchor() ? 1 : 0;
      },
      NoSprite, NoDictStep);
}

void BuildScriptList(Flash* flash, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  Dict* dict = flash->DictObj;
  // The timeline and frame of the last frame row, so that further DoActions
  // of that frame (and frame 1 after an InitClip row) add none.
  Tag* lastOwner = nullptr;
  int32_t lastFrame = 0;
  bool any = false;
  auto frameRow = [&](Tag* owner, int32_t f) {
    // Consecutive DoActions of one timeline frame produce a single frame row. Because a sprite's
    // InitClip row for frame 1 is added just before that sprite's frames are walked, a DoAction in
    // its frame 1 adds none either.
    if (any && lastOwner == owner && lastFrame == f) return;
    auto* row = AddRow<ScriptItem>(rows);
    row->Kind = kScriptFrame;
    row->Owner = owner;
    row->Frame = f;
    lastOwner = owner;
    lastFrame = f;
    any = true;
  };
  WalkTimelines(
      flash, true,
      [&](Tag* owner, int32_t f, Tag* tag) {
        if (tag->Code == TagCode::DoAction) {
          frameRow(owner, f);
        } else if (tag->Code == TagCode::PlaceObject2) {
          auto* place = dynamic_cast<PlaceObject2Tag*>(tag);
          if (!place || !(place->Flags & kPlaceHasClipActions)) return;
          auto* row = AddRow<ScriptItem>(rows);
          row->Kind = kScriptClip;
          row->Owner = owner;
          row->Frame = f;
          row->PlaceTag = place;
          row->Chr = PlacedCharacter(*place, dict);
        }
      },
      [&](DefineSpriteTag* sprite) {
        // The sprite callback runs before that sprite's frames are walked, so the InitClip row
        // comes ahead of its clip rows.
        if (sprite->HasInitClip()) frameRow(sprite, 1);
      },
      [&](Tag* chr) {
        // Button rows come from the dictionary step and have no owner or frame; they appear among
        // the sprite rows, in dictionary order.
        if (!IsButtonWithActions(chr)) return;
        auto* row = AddRow<ScriptItem>(rows);
        row->Kind = kScriptButton;
        row->Button = chr;
      });
}

void BuildSpecialTagList(Flash* flash, ObjList* rows) {
  if (!Ready(flash, rows)) return;
  Dict* dict = flash->DictObj;
  auto dictRow = [&](Tag* tag) {
    auto* row = AddRow<SpecialTagItem>(rows);
    row->Tag = tag;
    // A tag in the dictionary's lists shows the frame its FrameRef names, or 0 when it has none.
    row->Frame = tag->FrameRef ? tag->FrameRef->GetFrameNo() : 0;
  };
  for (int32_t i = 1; i <= dict->SpeList->Count; ++i) dictRow(dict->SpeTag(i));
  for (int32_t i = 1; i <= dict->ChrList->Count; ++i) {
    Tag* chr = dict->ChrTag(i);
    // The special-tag rows come in a fixed order: the dictionary's special list, then characters
    // of a special kind, then timeline tags, each in walk order.
    if (IsSpecialTag(CodeWord(chr->Code))) dictRow(chr);
  }
  WalkTimelines(
      flash, false,
      [&](Tag* owner, int32_t f, Tag* tag) {
        if (!IsSpecialTag(CodeWord(tag->Code))) return;
        auto* row = AddRow<SpecialTagItem>(rows);
        row->Tag = tag;
        row->Owner = owner;
        row->Frame = f;
      },
      NoSprite, NoDictStep);
}

// ---- the window's lists ----

SheetRowLists::SheetRowLists() {
  // Each sheet has its own list from the start, so List never returns a null list.
  for (auto& list : lists_) list = MakeObj<ObjList>(nullptr);
}

SheetRowLists::~SheetRowLists() = default;

void SheetRowLists::Collect(Sheet sheet, Flash* flash, int32_t frame) {
  if (!HasRows(sheet)) return;
  const int k = static_cast<int>(sheet);
  // A collected sheet is not rebuilt; Layers is the exception, as it depends on the frame passed
  // in.
  if (sheet != Sheet::Layers && collected_[k]) return;
  ObjList* rows = lists_[k].get();
  switch (sheet) {
    case Sheet::Frames: BuildFrameList(flash, rows); break;
    case Sheet::Layers: BuildLayerList(flash, frame, rows); break;
    // The Frames rows are handed over only when that sheet has been collected, letting the Library
    // build skip its own replay.
    case Sheet::Library: BuildLibraryList(flash, rows, collected_[static_cast<int>(Sheet::Frames)] ? List(Sheet::Frames) : nullptr); break;
    case Sheet::InstanceNames: BuildInstanceNameList(flash, rows); break;
    case Sheet::FrameLabels: BuildFrameLabelList(flash, rows); break;
    case Sheet::ActionScripts: BuildScriptList(flash, rows); break;
    case Sheet::SpecialTags: BuildSpecialTagList(flash, rows); break;
    case Sheet::Timeline: break;
  }
  if (sheet != Sheet::Layers) collected_[k] = true;
}

void SheetRowLists::ClearAll() {
  // Every list is emptied and marked uncollected, so the next Collect of any sheet rebuilds it.
  for (int k = 0; k < kRowSheetCount; ++k) {
    lists_[k]->Clear();
    collected_[k] = false;
  }
}

}  // namespace quintra
