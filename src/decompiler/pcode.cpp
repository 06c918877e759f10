#include "decompiler/pcode.h"

#include "actions/action_names.h"
#include "decompiler/print/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/options.h"

namespace quintra {

namespace {
constexpr int32_t kUnjumpedLabelColor = 0x808080;
}  // namespace

void WritePCode(ActScript& script, MyText& text) {
  StartBusy("Generating p-code");
  try {
    script.UpdateIsJumpedFlags();
    const int32_t n = script.ActCount();
    for (int32_t i = 1; i <= n; ++i) {
      Act* act = script.GetAct(i);
      text.Add(" ", TextColor);
      std::string label = "@" + IntText(i);
      if (act->IsJumped)
        text.Add(label, KeywordColor);
      else if (DEBUGACT2)
        text.Add(label, kUnjumpedLabelColor);
      text.AddLine("\t" + PcodeLine(act), TextColor);
      SetProgress(static_cast<int>(static_cast<int64_t>(i) * 100 / n));
    }
  } catch (...) {
    text.Flush();
    EndBusy();
    throw;
  }
  text.Flush();
  EndBusy();
}

}  // namespace quintra
