// Readable dump of a statement tree, one node per line, indented two blanks
// per level: the action's name (or "block" / "dummy"), then kind, aux and mark
// when set, then the value of a push item or the name of a function.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "actions/action_names.h"
#include "decompiler/expr/exp.h"
#include "decompiler/expr/exp_queries.h"

namespace quintra::test {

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
      out += " k" + std::to_string(node->Kind);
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
