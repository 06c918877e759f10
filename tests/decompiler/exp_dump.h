// Readable dump of a statement tree, one node per line, indented two blanks
// per level: the action's name (or "block" / "dummy"), then kind (by name), aux
// and mark when set, then the value of a push item or the name of a function.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "actions/action_names.h"
#include "decompiler/expr/exp.h"
#include "decompiler/expr/exp_queries.h"

namespace quintra::test {

// The kind as the enum spells it; a value outside the enum as "k" and its
// number, so that a stray kind still shows.
inline std::string ExpKindName(int32_t kind) {
  switch (static_cast<ExpKind>(kind)) {
    case kExpNoKind:
      return "kExpNoKind";
    case kExpGotoAndPlay:
      return "kExpGotoAndPlay";
    case kExpTellBegin:
      return "kExpTellBegin";
    case kExpTellEnd:
      return "kExpTellEnd";
    case kExpAssignValue:
      return "kExpAssignValue";
    case kExpAssignOld:
      return "kExpAssignOld";
    case kExpMemberValue:
      return "kExpMemberValue";
    case kExpMemberOld:
      return "kExpMemberOld";
    case kExpForInVariable:
      return "kExpForInVariable";
    case kExpDoHead:
      return "kExpDoHead";
    case kExpDoEnd:
      return "kExpDoEnd";
    case kExpIf:
      return "kExpIf";
    case kExpBreakWhenHolds:
      return "kExpBreakWhenHolds";
    case kExpBreakWhenFails:
      return "kExpBreakWhenFails";
    case kExpIfElse:
      return "kExpIfElse";
    case kExpWhile:
      return "kExpWhile";
    case kExpTestHolds:
      return "kExpTestHolds";
    case kExpFor:
      return "kExpFor";
    case kExpForIn:
      return "kExpForIn";
    case kExpForInLocal:
      return "kExpForInLocal";
    case kExpConditional:
      return "kExpConditional";
    case kExpStrictForm:
      return "kExpStrictForm";
    case kExpAnd:
      return "kExpAnd";
    case kExpOr:
      return "kExpOr";
    case kExpSwitch:
      return "kExpSwitch";
    case kExpCase:
      return "kExpCase";
    case kExpDefaultCase:
      return "kExpDefaultCase";
    case kExpDefaultFirst:
      return "kExpDefaultFirst";
    case kExpNothingLeft:
      return "kExpNothingLeft";
    case kExpBreak:
      return "kExpBreak";
    case kExpContinue:
      return "kExpContinue";
    case kExpJumpToSelf:
      return "kExpJumpToSelf";
    case kExpJumpToNext:
      return "kExpJumpToNext";
    case kExpJumpLoop:
      return "kExpJumpLoop";
    case kExpKeepRead:
      return "kExpKeepRead";
    case kExpKeptRead:
      return "kExpKeptRead";
  }
  return "k" + std::to_string(kind);
}

inline void DumpExpTo(const Exp* root, int level, std::string& out) {
  // Walked with a list of pending nodes: trees from flat scripts can be as
  // deep as the script is long.
  std::vector<std::pair<const Exp*, int>> pending{{root, level}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (!node) {
      out += "nil\n";
      continue;
    }
    if (!node->Act) {
      out += node->SubCount() == 0 ? "dummy" : "block";
    } else {
      out += ActionName(node->Act->ActionID);
    }
    if (node->Kind != kExpNoKind && !(node->Act && node->Act->ActionID == kActPush))
      out += " " + ExpKindName(node->Kind);
    if (node->Aux != -1) out += " aux" + std::to_string(node->Aux);
    if (node->Mark != kMarkNone) out += " m" + std::to_string(node->Mark);
    if (PushData* d = ExpPushData(node)) out += " " + d->ToQuotedText();
    if (node->Act && node->Act->ActionID == kActDefineFunction)
      out += " '" + static_cast<const DefineFunctionAct*>(node->Act)->Name + "'";
    out += "\n";
    for (int32_t k = node->SubCount(); k >= 1; --k) pending.emplace_back(node->Sub(k), depth + 1);
  }
}

inline std::string DumpExp(const Exp* node) {
  std::string out;
  DumpExpTo(node, 0, out);
  return out;
}

}  // namespace quintra::test
