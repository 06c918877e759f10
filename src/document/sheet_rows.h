// The rows behind the document window's list sheets: Frames (with the layers
// of the selected frame), Library, Instance names, Frame Labels,
// Actionscripts and Special Tags. Each row is a small data object that
// remembers where its thing lives in the movie (which timeline, which frame,
// which tag); it refers to tags and frames without owning them, so a row list
// must be cleared whenever the movie is.
//
// Plain C++ (no Qt): the list models, the property list, the trace command
// and the text report read the rows back.
//
// Usage:
//   auto rows = MakeObj<ObjList>(nullptr);
//   BuildLibraryList(flash, rows.get());          // once per loaded movie
//   auto* row = rows->Get<LibraryItem>(1);
//   SheetCell c = SheetCellOf(Sheet::Library, row, 0, ctx);  // sheet_columns.h
//
// Every builder first empties its list, then appends; with a nil movie the
// list stays empty. Builders that walk timelines report progress through
// SetProgress inside the caller's busy caption and open none of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/lists.h"
#include "swf/movie/script_walk.h"

namespace quintra {

class Dict;
class Flash;
class Layer;
class Tag;

// Owner of a row: the DefineSprite whose timeline holds it, nil for the main
// timeline. Frame numbers are 1-based in that timeline.

// One named placement (a PlaceObject2 with a name).
class InstanceNameItem : public BaseObj {
 public:
  Tag* Owner = nullptr;
  int32_t Frame = 0;
  Tag* Chr = nullptr;  // the character placed; nil when the tag names none
  std::string Name = "?";

  void Init() override;
  void Clear() override;
};

// One FrameLabel tag.
class FrameLabelItem : public BaseObj {
 public:
  Tag* Owner = nullptr;
  int32_t Frame = 0;
  std::string Label = "?";
  uint8_t IsAnchor = 0;

  void Init() override;
  void Clear() override;
};

// Kinds of a script row.
enum ScriptKind : uint8_t { kScriptFrame = 1, kScriptClip = 2, kScriptButton = 4 };

// One script-carrying place: a frame's DoActions (or a sprite's InitClip), a
// placement with clip actions, or a button with actions.
class ScriptItem : public BaseObj {
 public:
  uint8_t Kind = 0;
  Tag* Owner = nullptr;     // frame and clip rows; nil for the main timeline and buttons
  int32_t Frame = 0;        // frame and clip rows
  Tag* Chr = nullptr;       // clip rows: the character placed, when named
  Tag* Button = nullptr;    // button rows
  Tag* PlaceTag = nullptr;  // clip rows: the PlaceObject2 carrying the clip actions

  void Init() override;
  void Clear() override;
};

// One dictionary character.
class LibraryItem : public BaseObj {
 public:
  quintra::Tag* Tag = nullptr;
  uint8_t Scripts = 0;
  std::string Uses;    // "3 7 ": the IDs this character uses, each followed by a blank
  std::string UsedBy;  // "5 9  Timeline": users, then "Timeline" when the main movie places it

  void Init() override;
  void Clear() override;
};

// One special tag, from the dictionary or from a frame.
class SpecialTagItem : public BaseObj {
 public:
  quintra::Tag* Tag = nullptr;
  quintra::Tag* Owner = nullptr;  // sprite whose frame holds it; nil for the main timeline and the dictionary
  int32_t Frame = 0;     // for a dictionary tag the frame that read it, 0 for none

  void Init() override;
  void Clear() override;
};

// Frame flag bits of a frame row (LayerList::GetFrameFlags).
enum FrameRowFlag : uint8_t { kRowChanged = 1, kRowNotEmpty = 2, kRowRestarted = 4, kRowDoAction = 8 };

// One frame of the main movie with its display-list facts.
class FrameItem : public BaseObj {
 public:
  int32_t FrameNo = 0;
  uint8_t Flags = 0;
  std::string Label;  // labels joined by ", ", then a blank and the named anchors
  uint8_t Changed = 0;
  uint16_t SoundFlags = 0;  // 0x100 StartSound, 0x200 stream head, 0x400 stream block
  WordList* SoundIDs = nullptr;  // owned; sounds started, filled only with 0x100

  void Init() override;
  void Clear() override;
  void Done() override;
};

// One display-list entry of one frame of the main movie.
class LayerItem : public BaseObj {
 public:
  Layer* LayerCopy = nullptr;  // owned copy of the entry
  Tag* Chr = nullptr;          // the character shown; nil when none or not in the dictionary
  uint8_t Scripts = 0;         // ScriptFlag bits; kScriptsClip also for the entry's own clip actions
  std::string Caption;         // "[name] " for a named entry
  int32_t Frame = -1;
  int32_t Depth = -1;

  void Init() override;
  void Clear() override;
  void Done() override;
};

// Whether a tag code is listed on the Special Tags sheet.
bool IsSpecialTag(uint16_t code);
// A frame row's started sounds in decimal joined by ", ".
std::string JoinWordList(const FrameItem& row);

// Cross references of one movie's dictionary, computed once: who uses whom
// and which characters carry an ID. Building it runs CollectUsedChrIDs on
// every character (the used-ID lists are the source of truth); lookups are
// constant time, so listing n characters costs O(n + references) and never
// n x n. Must be rebuilt when the dictionary changes.
class UseIndex {
 public:
  void Build(Dict* dict, bool reportProgress);
  // The IDs of the characters whose used-ID lists hold `id`, in dictionary
  // order, once per occurrence.
  std::span<const uint16_t> UsersOf(uint16_t id) const;
  // Every dictionary character carrying `id`, in dictionary order.
  std::span<Tag* const> CharactersWithID(uint16_t id) const;
  bool Built() const { return built_; }

 private:
  // Each list holds the entries of every ID one after the other, in ID
  // order; the ID's slot of its start list says where its entries begin,
  // the next slot where they end (one slot past the highest ID).
  std::vector<uint16_t> users_;
  std::vector<int32_t> userStart_;
  std::vector<Tag*> withId_;
  std::vector<int32_t> withIdStart_;
  bool built_ = false;
};

// The builders. `rows` is emptied first.
// Also sets OnTimeline on every character the main movie places.
void BuildFrameList(Flash* flash, ObjList* rows);
// Layers of `frame` of the main movie sorted by depth; empty outside
// 1 .. frame count (the window passes -1 when no frame is selected). The
// display list is left at that frame.
void BuildLayerList(Flash* flash, int32_t frame, ObjList* rows);
// Also sets OnTimeline on every character the main movie places or starts.
// With `frameRows`, the rows BuildFrameList made of the same movie as it
// stands, the timeline is not replayed again: that build marked what it
// places, and its rows name the sounds started.
void BuildLibraryList(Flash* flash, ObjList* rows);
void BuildLibraryList(Flash* flash, ObjList* rows, const ObjList* frameRows);
void BuildInstanceNameList(Flash* flash, ObjList* rows);
void BuildFrameLabelList(Flash* flash, ObjList* rows);
void BuildScriptList(Flash* flash, ObjList* rows);
void BuildSpecialTagList(Flash* flash, ObjList* rows);

// The sheets of a document window. The seven that list rows come first, in
// the order their list views' settings keys are stored; the Timeline sheet
// shows the timeline model and has no rows, no columns and no list view.
enum class Sheet : uint8_t { Frames, Layers, Library, InstanceNames, FrameLabels, ActionScripts, SpecialTags, Timeline };
constexpr int kRowSheetCount = 7;
constexpr bool HasRows(Sheet sheet) { return static_cast<int>(sheet) < kRowSheetCount; }
// The sheets that list rows, in order.
constexpr Sheet kRowSheets[kRowSheetCount] = {Sheet::Frames,      Sheet::Layers,        Sheet::Library,
                                              Sheet::InstanceNames, Sheet::FrameLabels, Sheet::ActionScripts,
                                              Sheet::SpecialTags};

// The row lists of one window and the marks that say which were collected
// from the current movie. A convenience for the document window and the
// tools; the rows may equally live in lists of the caller's own.

class SheetRowLists {
 public:
  SheetRowLists();
  ~SheetRowLists();
  SheetRowLists(const SheetRowLists&) = delete;
  SheetRowLists& operator=(const SheetRowLists&) = delete;

  // Nil for the Timeline, which lists no rows.
  ObjList* List(Sheet sheet) const { return HasRows(sheet) ? lists_[static_cast<int>(sheet)].get() : nullptr; }
  // Runs the sheet's builder unless it already ran for this movie (Layers:
  // always, for `frame`). The mark is set only after the builder returned.
  // Nothing for the Timeline.
  void Collect(Sheet sheet, Flash* flash, int32_t frame = -1);
  bool Collected(Sheet sheet) const { return HasRows(sheet) && collected_[static_cast<int>(sheet)]; }
  // Every list emptied and every mark cleared: run when the movie goes.
  void ClearAll();

 private:
  ObjPtr<ObjList> lists_[kRowSheetCount];
  bool collected_[kRowSheetCount] = {};
};

}  // namespace quintra
