// Readable dump of a statement tree, one node per line, indented two blanks
// per level: the action's name (or "block" / "dummy"), then kind, aux and mark
// when set, then the value of a push item or the name of a function.
#pragma once

#include <string>

#include "actions/action_names.h"
#include "decompiler/expr/exp.h"
#include "decompiler/expr/exp_queries.h"

namespace quintra::test {

inline void DumpExpTo(const Exp* node, int level, std::string& out) {
  out.append(static_cast<size_t>(level) * 2, ' ');
  if (!node) {
    out += "nil\n";
    return;
  }
  if (!node->Act) {
    out += node->SubCount() == 0 ? "dummy" : "block";
  } else {
    out += ActionName(node->Act->ActionID);
  }
  if (node->Kind != kExpNoKind && !(node->Act && node->Act->ActionID == kActPush)) out += " k" + std::to_string(node->Kind);
  if (node->Aux != -1) out += " aux" + std::to_string(node->Aux);
  if (node->Mark != kMarkNone) out += " m" + std::to_string(node->Mark);
  if (PushData* d = ExpPushData(node)) out += " " + d->ToQuotedText();
  if (node->Act && node->Act->ActionID == kActDefineFunction)
    out += " '" + static_cast<const DefineFunctionAct*>(node->Act)->Name + "'";
  out += "\n";
  for (int32_t k = 1; k <= node->SubCount(); ++k) DumpExpTo(node->Sub(k), level + 1, out);
}

inline std::string DumpExp(const Exp* node) {
  std::string out;
  DumpExpTo(node, 0, out);
  return out;
}

}  // namespace quintra::test
