/*
 * Writes the p-code listing of a script: one line per action, with the mnemonic followed by its
 * operands. BuildPcodeLine picks the operands by action code, with the operand form depending on
 * the action's kind. PcodeLine passes that line through OneLine, so that control bytes become
 * escapes. It also turns a nil action, or a std::exception thrown while building, into an error
 * text. WritePCode first refreshes the IsJumped flags and then writes each action's label, a tab
 * and its line, reporting progress as it goes.
 */
#include "decompiler/pcode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "actions/action_names.h"
#include "actions/actions.h"
#include "decompiler/print/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/options.h"

namespace quintra {

namespace {

constexpr int32_t kUnjumpedLabelColor = 0x808080;

// 1-based index of the action's link in the action's own script, 0 when the
// link is nil or lies elsewhere.
std::string LinkText(Act* act) {
  Act* link = act->GetLink();
  int32_t index = 0;
  if (link && act->Parent && act->Parent->ObjID == kActScript)
    index = static_cast<ActScript*>(act->Parent)->IndexOfAct(link);
  return "@" + IntText(index);
}

std::string SkipText(uint8_t skipCount) {
  // Skip counts appear only when the DEBUGACT2 option is on; otherwise the text is empty.
  return DEBUGACT2 ? " (skip " + IntText(skipCount) + " actions)" : "";
}

std::string QuotedList(const std::vector<std::string>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ", ";
    text += "'" + list[i] + "'";
  }
  return text;
}

std::string BuildPcodeLine(Act* act) {
  // The mnemonic is looked up once; each case below appends its operands to it and returns.
  const std::string m = PcodeMnemonic(act->ActionID);
  switch (act->ActionID) {
    case kActGotoFrame:
      // FrameIndex counts from 0 while the listing counts frames from 1, so FrameIndex 0 prints as
      // "1".
      return m + " " + IntText(static_cast<GotoFrameAct*>(act)->FrameIndex + 1);
    case kActGetURL: {
      auto* a = static_cast<GetURLAct*>(act);
      return m + " '" + a->URL + "', '" + a->Target + "'";
    }
    case kActStoreRegister:
      return m + " r:" + IntText(static_cast<StoreRegisterAct*>(act)->Register);
    case kActConstantPool:
      return m + " " + QuotedList(static_cast<ConstantPoolAct*>(act)->Pool);
    case kActWaitForFrame: {
      auto* a = static_cast<WaitForFrameAct*>(act);
      return m + " " + IntText(a->FrameIndex + 1) + " continue, else " + LinkText(act) + SkipText(a->SkipCount);
    }
    case kActSetTarget:
      return m + " '" + static_cast<SetTargetAct*>(act)->Target + "'";
    case kActGotoLabel:
      return m + " '" + static_cast<GotoLabelAct*>(act)->Label + "'";
    case kActWaitForFrame2:
      return m + " continue, else " + LinkText(act) + SkipText(static_cast<WaitForFrame2Act*>(act)->SkipCount);
    case kActWith:
    case kActJump:
    case kActIf:
      return m + " " + LinkText(act);
    case kActPush: {
      auto* a = static_cast<PushAct*>(act);
      std::string line = m + " ";
      for (int32_t i = 1; i <= a->ValueCount(); ++i) {
        if (i > 1) line += ", ";
        PushData* v = a->GetValue(i);
        line += DEBUGACT2 ? v->ToDebugText() : v->ToPcodeText();
      }
      return line;
    }
    case kActGetUrl2:
      return m + " (method=" + IntText(static_cast<GetUrl2Act*>(act)->Flags) + ")";
    case kActDefineFunction:
      return m + " '" + static_cast<DefineFunctionAct*>(act)->Name + "' " + LinkText(act);
    case kActGotoFrame2: {
      auto* a = static_cast<GotoFrame2Act*>(act);
      // The play mode is joined to the mnemonic with no blank between them.
      std::string line = m + (a->Play() ? "AndPlay" : "AndStop");
      if (DEBUGACT2) line += " (play=" + IntText(a->Play() ? 1 : 0) + ")";
      return line;
    }
    default:
      break;
  }
  // A known code with no operands is shown as its mnemonic alone. An unknown code is named by the
  // two hex digits of its low byte, so ActionID 0x0E gives "swfAction0x0E".
  if (IsKnownActionCode(act->ActionID)) return m;
  char code[8];
  std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(act->ActionID & 0xFF));
  std::string body;
  // Only a GenericAct has a body to show; any other unknown action leaves the body empty.
  if (auto* g = dynamic_cast<GenericAct*>(act)) body = g->BodyToText();
  return std::string("swfAction0x") + code + " " + body + " // Unknown action";
}

// Strings in the file may hold line feeds and other control bytes; written as
// escapes they keep every action on one line of the listing.
std::string OneLine(std::string text) {
  // Most texts hold no control byte and come back unchanged, with no copy made.
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return text;
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20) {
      out += ch;
      continue;
    }
    switch (b) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char hex[8];
        // Any other control byte becomes "\x" with two hex digits, so byte 0x1B gives "\x1B".
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(b));
        out += hex;
      }
    }
  }
  return out;
}

}  // namespace

std::string PcodeLine(Act* act) {
  if (!act) return "!!!ERROR!!!";
  try {
    // The escaping covers the whole line, so quoted URLs, targets and pool strings stay on one
    // line.
    return OneLine(BuildPcodeLine(act));
  } catch (const std::exception&) {
    return "!!ERROR!";
  }
}


void WritePCode(ActScript& script, MyText& text) {
  StartBusy("Generating p-code");
  try {
    // The loop below reads IsJumped to decide which actions get labels, so the flags must be
    // updated first.
    script.UpdateIsJumpedFlags();
    const int32_t n = script.ActCount();
    for (int32_t i = 1; i <= n; ++i) {
      Act* act = script.GetAct(i);
      text.Add(" ", TextColor);
      // Only branch targets show a label, unless the debug option shows all.
      if (act->IsJumped)
        text.Add("@" + IntText(i), KeywordColor);
      else if (DEBUGACT2)
        text.Add("@" + IntText(i), kUnjumpedLabelColor);
      // The tab and the line go in one after the other: same colour, one run.
      text.Add("\t", TextColor);
      text.AddLine(PcodeLine(act), TextColor);
      // The product is taken in 64 bits so that i * 100 cannot overflow; with i = 1 and n = 3 it
      // gives 33. n is at least 1 inside the loop.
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
