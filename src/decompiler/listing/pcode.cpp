#include "decompiler/listing/pcode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_names.h"
#include "actions/actions.h"
#include "decompiler/text/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/options.h"

namespace quintra {

namespace {

using namespace std::string_view_literals;

constexpr int32_t kUnjumpedLabelColor = 0x808080;
constexpr int32_t kPrefetchAhead = 8;

// A listing appends every piece of a line to one buffer, the line the text
// sink holds open: a line costs no temporaries.

void AppendInt(std::string& out, int64_t n) { out += IntText(n); }

// Strings in the file may hold line feeds and other control bytes; written as
// escapes they keep every action on one line of the listing. Most strings
// hold none and go in whole.
void AppendOneLine(std::string& out, std::string_view text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
  auto it = std::find_if(text.begin(), text.end(), isControl);
  out.append(text.begin(), it);
  for (; it != text.end(); ++it) {
    const auto b = static_cast<unsigned char>(*it);
    if (b >= 0x20) {
      out += *it;
      continue;
    }
    switch (b) {
      case '\n': out += "\\n"sv; break;
      case '\r': out += "\\r"sv; break;
      case '\t': out += "\\t"sv; break;
      default: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\x"sv;
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
      }
    }
  }
}

// AppendOneLine over what `out` holds from `from` on, for a text appended in
// place: most hold no control byte and are left as they are.
void EscapeControlsFrom(std::string& out, size_t from) {
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
  if (std::none_of(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), isControl)) return;
  const std::string text = out.substr(from);
  out.resize(from);
  AppendOneLine(out, text);
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '\'';
  AppendOneLine(out, text);
  out += '\'';
}

// "@" and the 1-based index of the action's link in the action's own script,
// 0 when the link is nil or lies elsewhere.
void AppendLink(std::string& out, Act* act) {
  Act* link = act->GetLink();
  int32_t index = 0;
  if (link && act->Parent && act->Parent->ObjID == kActScript)
    index = static_cast<ActScript*>(act->Parent)->IndexOfAct(link);
  out += '@';
  AppendInt(out, index);
}

void AppendSkip(std::string& out, uint8_t skipCount) {
  if (!DEBUGACT2) return;
  out += " (skip "sv;
  AppendInt(out, skipCount);
  out += " actions)"sv;
}

void AppendQuotedList(std::string& out, const std::vector<std::string>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", "sv;
    AppendQuoted(out, list[i]);
  }
}

// Mnemonics of the one-byte codes, each looked up once in a listing: a
// script says the same few over and over. The debug option stays as it is
// while one listing is written.
class MnemonicCache {
 public:
  void Append(std::string& out, uint16_t code) {
    if (code >= text_.size()) {
      out += PcodeMnemonic(code);
      return;
    }
    if (!known_[code]) {
      text_[code] = PcodeMnemonic(code);
      known_[code] = true;
    }
    out += text_[code];
  }

 private:
  std::array<std::string, 256> text_;
  std::array<bool, 256> known_{};
};

void BuildPcodeLine(std::string& out, Act* act, MnemonicCache* mnemonics, int32_t maxBodyBytes) {
  const size_t start = out.size();
  if (mnemonics)
    mnemonics->Append(out, act->ActionID);
  else
    out += PcodeMnemonic(act->ActionID);
  switch (act->ActionID) {
    case kActGotoFrame:
      out += ' ';
      AppendInt(out, static_cast<GotoFrameAct*>(act)->FrameIndex + 1);
      return;
    case kActGetURL: {
      auto* a = static_cast<GetURLAct*>(act);
      out += ' ';
      AppendQuoted(out, a->URL);
      out += ", "sv;
      AppendQuoted(out, a->Target);
      return;
    }
    case kActStoreRegister:
      out += " r:"sv;
      AppendInt(out, static_cast<StoreRegisterAct*>(act)->Register);
      return;
    case kActConstantPool:
      out += ' ';
      AppendQuotedList(out, static_cast<ConstantPoolAct*>(act)->Pool);
      return;
    case kActWaitForFrame: {
      auto* a = static_cast<WaitForFrameAct*>(act);
      out += ' ';
      AppendInt(out, a->FrameIndex + 1);
      out += " continue, else "sv;
      AppendLink(out, act);
      AppendSkip(out, a->SkipCount);
      return;
    }
    case kActSetTarget:
      out += ' ';
      AppendQuoted(out, static_cast<SetTargetAct*>(act)->Target);
      return;
    case kActGotoLabel:
      out += ' ';
      AppendQuoted(out, static_cast<GotoLabelAct*>(act)->Label);
      return;
    case kActWaitForFrame2:
      out += " continue, else "sv;
      AppendLink(out, act);
      AppendSkip(out, static_cast<WaitForFrame2Act*>(act)->SkipCount);
      return;
    case kActWith:
    case kActJump:
    case kActIf:
      out += ' ';
      AppendLink(out, act);
      return;
    case kActPush: {
      auto* a = static_cast<PushAct*>(act);
      out += ' ';
      const bool debug = DEBUGACT2;
      for (int32_t i = 1; i <= a->ValueCount(); ++i) {
        if (i > 1) out += ", "sv;
        const PushData* v = a->GetValue(i);
        if (debug) {
          AppendOneLine(out, v->ToDebugText());
          continue;
        }
        const size_t from = out.size();
        v->AppendPcodeText(out);
        EscapeControlsFrom(out, from);
      }
      return;
    }
    case kActGetUrl2:
      out += " (method="sv;
      AppendInt(out, static_cast<GetUrl2Act*>(act)->Flags);
      out += ')';
      return;
    case kActDefineFunction:
      out += ' ';
      AppendQuoted(out, static_cast<DefineFunctionAct*>(act)->Name);
      out += ' ';
      AppendLink(out, act);
      return;
    case kActGotoFrame2: {
      auto* a = static_cast<GotoFrame2Act*>(act);
      out += a->Play() ? "AndPlay"sv : "AndStop"sv;
      if (DEBUGACT2) {
        out += " (play="sv;
        AppendInt(out, a->Flags);
        out += ')';
      }
      return;
    }
    default:
      break;
  }
  if (IsKnownActionCode(act->ActionID)) return;
  // An unknown code has no mnemonic of its own: the line starts over.
  out.resize(start);
  char code[8];
  std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(act->ActionID & 0xFF));
  out += "swfAction0x"sv;
  out += code;
  out += ' ';
  if (auto* g = dynamic_cast<GenericAct*>(act)) AppendOneLine(out, g->BodyToText(maxBodyBytes));
  out += " // Unknown action"sv;
}

// The action's line after what `out` holds; a line that fails to build
// leaves an error text instead of a part.
void AppendPcodeLine(std::string& out, Act* act, MnemonicCache* mnemonics = nullptr,
                     int32_t maxBodyBytes = INT32_MAX) {
  if (!act) {
    out += "!!!ERROR!!!"sv;
    return;
  }
  const size_t start = out.size();
  try {
    BuildPcodeLine(out, act, mnemonics, maxBodyBytes);
  } catch (const std::bad_alloc&) {
    out.resize(start);
    throw;
  } catch (const std::exception&) {
    out.resize(start);
    out += "!!ERROR!"sv;
  } catch (...) {
    out.resize(start);
    throw;
  }
}

}  // namespace

std::string PcodeLine(Act* act) {
  std::string line;
  AppendPcodeLine(line, act);
  return line;
}

std::string PcodeLineForLog(Act* act) {
  // The decoder may meet one action many times while it tries structures,
  // and each time it logs the line: whole lines of a damaged script's
  // 60 KB actions would make the log tens of megabytes.
  constexpr int32_t kBodyBytes = 128;
  constexpr size_t kLength = 1000;
  std::string line;
  AppendPcodeLine(line, act, nullptr, kBodyBytes);
  if (line.size() > kLength) {
    line.resize(kLength);
    line += "...";
  }
  return line;
}

void WritePCode(ActScript& script, MyText& text) {
  StartBusy("Generating p-code");
  try {
    script.UpdateIsJumpedFlags();
    const int32_t n = script.ActCount();
    int shown = -1;  // the progress last shown: most lines do not move it
    MnemonicCache mnemonics;
    for (int32_t i = 1; i <= n; ++i) {
      Act* act = script.GetAct(i);
      // The actions of a long script lie all over the heap: the one a few
      // lines ahead is fetched while this line is built.
      if (i + kPrefetchAhead <= n) __builtin_prefetch(script.GetAct(i + kPrefetchAhead));
      text.AddInPlace(TextColor) += ' ';
      // Only branch targets show a label, unless the debug option shows all.
      if (act->IsJumped || DEBUGACT2) {
        std::string& label = text.AddInPlace(act->IsJumped ? KeywordColor : kUnjumpedLabelColor);
        label += '@';
        AppendInt(label, i);
      }
      // The tab and the line go in one after the other: same colour, one run.
      std::string& line = text.AddInPlace(TextColor);
      line += '\t';
      AppendPcodeLine(line, act, &mnemonics);
      text.FlushLine();
      const int percent = static_cast<int>(static_cast<int64_t>(i) * 100 / n);
      if (percent != shown) {
        SetProgress(percent);
        shown = percent;
      }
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
