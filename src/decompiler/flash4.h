// The statement wording of the Flash 4 authoring tool ("Go to and Play (5)",
// "Set Variable: ..."), in which scripts of SWF versions 1 to 4 are shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "decompiler/text/mytext.h"

namespace quintra {

// A stack of operand texts. Popping an empty stack gives "?POP?" and a warning
// and still counts down, so that the pushes that follow only bring the count
// back up and are not kept until it is positive again.
class StrStack {
 public:
  static constexpr int32_t kSlots = 2048;
  int32_t Count = 0;

  void Push(const std::string& s);
  std::string Pop();

 private:
  std::vector<std::string> slots_;
};

// The same for block kinds; an empty pop gives 0.
class LongStack {
 public:
  static constexpr int32_t kSlots = 2048;
  int32_t Count = 0;

  void Push(int32_t n);
  int32_t Pop();

 private:
  std::vector<int32_t> slots_;
};

// Block flags kept in each action's Mark while the wording is made.
enum Flash4Mark : int32_t {
  kF4GotoAndPlay = 1,  // a goto followed directly by Play
  kF4PlayTaken = 2,    // that Play, written not at all
  kF4OpensBlock = 4,   // If or If Frame Is Loaded: the lines after it go one level in
  kF4Else = 8,         // the Jump that stands for Else
  kF4LoopWhile = 16,   // the If that opens Loop While
  kF4BlockEnds = 32,   // BlockEnds blocks end after this action
  kF4JumpTarget = 64,  // target of a plain Jump: gets a label line
  kF4JumpImplied = 128,  // a Jump the block stands for: the one back that
                         // closes a Loop While, or one to the action after it
  kF4FrameLoadedJumps = 256,  // If Frame Is Loaded crossing another one: its
                              // two ways written as jumps to labels
};

// Property index text (0..18) to its name ("_x") and its title ("X Position");
// another number gives the "unknown" form, a text that is no number comes back
// unchanged. `global` tells the three movie-wide properties.
std::string GetPropName4(const std::string& text);
std::string GetPropTitle4(const std::string& text, bool& global);

// The text helpers of the wording.
std::string QuoteIfNeeded(const std::string& s);
std::string StripParens(const std::string& s);
std::string MakeEval(const std::string& s);
std::string MakeNot(const std::string& s);
std::string StripDepthOffset(const std::string& s);

// Colour of a bracket at nesting `depth`: eight colours in turn, 0 black.
int32_t DepthColor(int32_t depth);

// Colours the wording written into a rich-text output, characters `from` to
// `to` counted from 1 (both clamped to the text): strings between double
// quotes in one colour, brackets outside strings by their depth. A bracket
// inside a string is part of the string.
void ColorizeBrackets(TextOutput& control, int32_t from, int32_t to);

// Writes the wording of `script` into `text`. Uses and resets the actions'
// Mark and BlockEnds. Raises MyException when more than 2048 texts or block
// kinds are pending.
void Decompile4(ActScript& script, MyText& text);

}  // namespace quintra
