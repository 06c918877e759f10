#include "decompiler/flash4.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include "actions/action_names.h"
#include "decompiler/text/decimal_text.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/text.h"

namespace quintra {

namespace {

constexpr int32_t kPlainColor = 0;
constexpr int32_t kNoteColor = 0x000080;   // labels, plain If jumps, tell target left open
constexpr int32_t kAlarmColor = 0x0000FF;  // unknown actions, leftover operands
constexpr int32_t kStringColor4 = 0x7F0000;

// Block kinds on the kind stack.
constexpr int32_t kKindIf = 4;
constexpr int32_t kKindLoop = 16;
constexpr int32_t kKindFrameLoaded = 128;

const char* const kDQ = "\"";
const char* const kEmptyQuoted = "\"\"";

struct PropEntry {
  const char* Name;
  const char* Title;
};

constexpr PropEntry kProps4[] = {
    {"_x", "X Position"},
    {"_y", "Y Position"},
    {"_xscale", "X Scale"},
    {"_yscale", "Y Scale"},
    {"_currentframe", "Current Frame"},
    {"_totalframes", "Total Frames"},
    {"_alpha", "Alpha"},
    {"_visible", "Visibility"},
    {"_width", "Width"},
    {"_height", "Height"},
    {"_rotation", "Rotation"},
    {"_target", "Target Path"},
    {"_framesloaded", "Frames Loaded"},
    {"_name", "Name"},
    {"_droptarget", "Drag action's droplocation"},
    {"_url", "URL"},
    {"_highquality", "High quality"},
    {"_focusrect", "Show focus rectangle"},
    {"_soundbuftime", "Sound buffer time"},
};
constexpr int kProps4Count = static_cast<int>(sizeof(kProps4) / sizeof(kProps4[0]));
constexpr int kFirstGlobalProp = 16;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string HexByte(uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(code & 0xFF));
  return buf;
}

// Actions that only work on the stack of texts: they write no line.
bool WritesNoLine(uint16_t code) {
  switch (code) {
    case kActPush:
    case kActGetVariable:
    case kActAdd:
    case kActSubtract:
    case kActMultiply:
    case kActDivide:
    case kActEquals:
    case kActLess:
    case kActAnd:
    case kActOr:
    case kActNot:
    case kActStringEquals:
    case kActStringLess:
    case kActStringAdd:
    case kActStringLength:
    case kActToInteger:
    case kActRandomNumber:
    case kActMBStringLength:
    case kActCharToAscii:
    case kActAsciiToChar:
    case kActMBCharToAscii:
    case kActMBAsciiToChar:
    case kActStringExtract:
    case kActMBStringExtract:
    case kActGetTime:
    case kActGetProperty:
    case kActPop: return true;
    default: return false;
  }
}

// The largest value of a fixed array over a range of its indexes, in log time.
class RangeMax {
 public:
  explicit RangeMax(const std::vector<int32_t>& values) : n_(values.size()), tree_(2 * n_) {
    std::copy(values.begin(), values.end(), tree_.begin() + static_cast<std::ptrdiff_t>(n_));
    for (size_t k = n_; k-- > 1;) tree_[k] = std::max(tree_[2 * k], tree_[2 * k + 1]);
  }
  // Over the indexes lo to hi - 1; `none` for an empty range.
  int32_t Max(size_t lo, size_t hi, int32_t none) const {
    int32_t m = none;
    for (lo += n_, hi += n_; lo < hi; lo /= 2, hi /= 2) {
      if (lo & 1) m = std::max(m, tree_[lo++]);
      if (hi & 1) m = std::max(m, tree_[--hi]);
    }
    return m;
  }

 private:
  size_t n_;
  std::vector<int32_t> tree_;
};

// One run of the wording over one script.
class Flash4Writer {
 public:
  Flash4Writer(ActScript& script, MyText& text) : script_(script), text_(text), n_(script.ActCount()) {}

  void Run() {
    for (int32_t i = 1; i <= n_; ++i) {
      script_.GetAct(i)->Mark = 0;
      script_.GetAct(i)->BlockEnds = 0;
    }
    if (n_ == 0) text_.AddLine("*** WARNING: no actions exist ****", kNoteColor);
    MarkBlocks();
    for (int32_t i = 1; i <= n_; ++i) Word(i);
    if (inTell_) {
      --level_;
      Line("End Tell Target ", kNoteColor);
    }
    if (strs_.Count > 0) {
      text_.AddLine("", kAlarmColor);
      text_.AddLine("*** WARNING:stack not empty ***", kAlarmColor);
      while (strs_.Count > 0) text_.AddLine(strs_.Pop(), kAlarmColor);
    }
  }

 private:
  int32_t Target(int32_t i) { return script_.IndexOfAct(script_.GetAct(i)->GetLink()); }

  // A Jump that an Else or a loop's end stands for. Any other Jump, the one
  // that ends an If Frame Is Loaded block included, changes where the script
  // goes and is written.
  static bool Unwritten(const Act& jump) { return (jump.Mark & (kF4Else | kF4JumpImplied)) != 0; }

  void MarkAct(int32_t i, int32_t flag) {
    if (i < 1 || i > n_) return;
    Act* a = script_.GetAct(i);
    a->Mark |= flag;
    if (flag == kF4BlockEnds) ++a->BlockEnds;
  }

  // The If Frame Is Loaded blocks as the bytes hold them, and how many
  // actions up to each one write a line. A block that begins inside another
  // and ends past it cannot be written as a block: its test is written as
  // jumps to labels.
  void FindFixedBlocks() {
    lines_.assign(static_cast<size_t>(n_) + 1, 0);
    std::vector<int32_t> lastOf, openerOf;  // made at the first block
    std::vector<int32_t> open;              // the last actions of the blocks around i
    for (int32_t i = 1; i <= n_; ++i) {
      const uint16_t code = script_.GetAct(i)->ActionID;
      lines_[i] = lines_[i - 1] + (WritesNoLine(code) ? 0 : 1);
      if (code != kActWaitForFrame && code != kActWaitForFrame2) continue;
      if (lastOf.empty()) {
        lastOf.assign(static_cast<size_t>(n_) + 2, 0);
        openerOf.assign(static_cast<size_t>(n_) + 2, -(n_ + 2));
      }
      const int32_t t = Target(i);
      const int32_t last = t >= 2 ? t - 1 : n_ + 1;  // one that never ends ends past the script
      while (!open.empty() && open.back() < i) open.pop_back();
      if (!open.empty() && last > open.back() && t >= 2) {
        MarkAct(i, kF4FrameLoadedJumps);
        continue;
      }
      open.push_back(last);
      lastOf[i] = last;
      openerOf[last] = std::max(openerOf[last], -i);
    }
    if (lastOf.empty()) return;
    frameLasts_ = std::make_unique<RangeMax>(lastOf);
    frameOpeners_ = std::make_unique<RangeMax>(openerOf);
  }

  // A block an If is written as: it takes the actions Lo (a loop's head,
  // else the If) to Hi, and a block inside it must lie within one of its
  // parts, the actions after From up to To each. The Jump an Else or a loop
  // stands for belongs to no part: what ends on it would end after the Else
  // or the loop's way back.
  struct IfBlock {
    int32_t Lo, Hi;
    int32_t From1, To1;
    int32_t From2 = 0, To2 = 0;
    bool Holds(int32_t lo, int32_t hi) const { return (From1 < lo && hi <= To1) || (From2 < lo && hi <= To2); }
  };

  // Whether the If Frame Is Loaded blocks keep out of the block or lie
  // within one of its parts.
  bool ClearOfFrameLoaded(const IfBlock& b) const {
    if (!frameLasts_) return true;
    auto partHolds = [&](int32_t from, int32_t to) { return from >= to || frameLasts_->Max(from + 1, to + 1, 0) <= to; };
    if (!partHolds(b.From1, b.To1) || !partHolds(b.From2, b.To2)) return false;
    return -frameOpeners_->Max(b.Lo, b.Hi, -(n_ + 2)) >= b.Lo;
  }

  // Whether the blocks of the Ifs before it keep out of the block or hold
  // it. They are asked in the order of their Ifs, and each block begins
  // after the Ifs before it (a loop's head writes no line), so the ones
  // still open nest, and the innermost decides.
  bool ClearOfEarlierIfs(const IfBlock& b) {
    while (!openIfs_.empty() && openIfs_.back().Hi < b.Lo) openIfs_.pop_back();
    return openIfs_.empty() || openIfs_.back().Holds(b.Lo, b.Hi);
  }

  // The block of the forward If at i to t, whose action t - 1 is a Jump to
  // j (0 when it is none); false when no block can hold it.
  bool BlockOf(int32_t i, int32_t t, int32_t j, IfBlock& b) const {
    if (j == 0 || (i < j && j <= t)) {
      b = {i, t - 1, i, t - 1};
    } else if (j > t) {
      b = {i, j - 1, i, t - 2, t - 1, j - 1};
    } else {
      // A loop whose head writes lines before its test runs them on every
      // round, which Loop While cannot say.
      if (lines_[i - 1] != lines_[j - 1]) return false;
      b = {j, t - 1, i, t - 2};
    }
    return ClearOfFrameLoaded(b);
  }

  void MarkBlocks() {
    FindFixedBlocks();
    // A Play that a branch leads to runs on its own: no goto before it takes it.
    std::vector<uint8_t> branchedTo(static_cast<size_t>(n_) + 1, 0);
    for (int32_t i = 1; i <= n_; ++i) branchedTo[Target(i)] = 1;
    openIfs_.clear();
    for (int32_t i = 1; i <= n_; ++i) {
      Act* a = script_.GetAct(i);
      const int32_t t = Target(i);
      switch (a->ActionID) {
        case kActGotoFrame:
        case kActGotoLabel:
          if (i < n_ && script_.GetAct(i + 1)->ActionID == kActPlay && !branchedTo[i + 1]) {
            MarkAct(i, kF4GotoAndPlay);
            MarkAct(i + 1, kF4PlayTaken);
          }
          break;
        case kActWaitForFrame:
        case kActWaitForFrame2:
          if (a->Mark & kF4FrameLoadedJumps) {
            MarkAct(i + 1, kF4JumpTarget);
            MarkAct(t, kF4JumpTarget);
            break;
          }
          MarkAct(i, kF4OpensBlock);
          if (t >= 2) MarkAct(t - 1, kF4BlockEnds);
          break;
        case kActJump:
          if (!Unwritten(*a)) MarkAct(t, kF4JumpTarget);
          break;
        case kActIf: {
          // An If no block holds is written as a jump to its label.
          if (i >= t) {
            MarkAct(t, kF4JumpTarget);
            break;
          }
          const int32_t j = script_.GetAct(t - 1)->ActionID == kActJump ? Target(t - 1) : 0;
          IfBlock block{};
          if (!BlockOf(i, t, j, block) || !ClearOfEarlierIfs(block)) {
            MarkAct(t, kF4JumpTarget);
            break;
          }
          openIfs_.push_back(block);
          if (j == 0) {
            MarkAct(i, kF4OpensBlock);
            MarkAct(t - 1, kF4BlockEnds);
          } else if (j > t) {
            MarkAct(i, kF4OpensBlock);
            MarkAct(t - 1, kF4Else);
            MarkAct(j - 1, kF4BlockEnds);
          } else if (j <= i) {
            MarkAct(i, kF4LoopWhile);
            MarkAct(t - 1, kF4BlockEnds);
            MarkAct(t - 1, kF4JumpImplied);
          } else {
            // A Jump back into the block still loops, and is written; one
            // to the action after it does nothing.
            MarkAct(i, kF4OpensBlock);
            MarkAct(t - 1, kF4BlockEnds);
            if (j == t) MarkAct(t - 1, kF4JumpImplied);
          }
          break;
        }
        default:
          break;
      }
    }
  }

  void Line(const std::string& s, int32_t color = kPlainColor) { text_.AddLine(IndentStr(level_) + s, color); }
  std::string Pop() { return strs_.Pop(); }
  std::string PopStripped() { return StripParens(strs_.Pop()); }

  void Infix(const char* op) {
    std::string b = Pop();
    std::string a = Pop();
    strs_.Push("(" + a + op + b + ")");
  }
  void Function1(const char* name) { strs_.Push(std::string(name) + PopStripped() + ")"); }

  void BeginTell(const std::string& target) {
    Line("Begin Tell Target (" + target + ")");
    ++level_;
    inTell_ = true;
  }
  void SetTarget(const std::string& target, bool opens) {
    if (inTell_) {
      --level_;
      Line("End Tell Target");
      inTell_ = false;
    } else {
      opens = true;
    }
    if (opens) BeginTell(target);
  }

  static std::string MethodWord(uint8_t flags) {
    switch (flags & 3) {
      case 1: return "GET";
      case 2: return "POST";
      default: return "";
    }
  }

  void GetURL(const GetURLAct& a) {
    if (StartsWith(a.URL, "FSCommand:")) {
      Line("FS Command (" + std::string(kDQ) + a.URL.substr(10) + kDQ + ", " + kDQ + a.Target + kDQ + ")");
    } else if (StartsWith(a.Target, "_level")) {
      if (a.URL.empty())
        Line("Unload Movie(" + a.Target + ")");
      else
        Line("Load Movie(" + std::string(kDQ) + a.URL + kDQ + ", " + a.Target + ")");
    } else {
      std::string s = "Get URL (" + std::string(kDQ) + a.URL + kDQ;
      if (!a.Target.empty()) s += ", window=" + std::string(kDQ) + a.Target + kDQ;
      Line(s + ")");
    }
  }

  void GetUrl2(const GetUrl2Act& a) {
    const std::string method = MethodWord(a.Flags);
    const std::string target = PopStripped();
    const std::string url = PopStripped();
    const std::string fsPrefix = std::string(kDQ) + "FSCommand:" + kDQ + " & ";
    const std::string levelPrefix = std::string(kDQ) + "_level" + kDQ + " & ";
    std::string s;
    if (StartsWith(url, fsPrefix)) {
      Line("FS Command (" + url.substr(fsPrefix.size()) + ", " + target + ")");
      return;
    }
    if (a.Flags & 0x80) {
      s = "Load Variables(" + url;
      if (target != kEmptyQuoted) s += ", " + target;
    } else if (!StartsWith(target, levelPrefix) && (a.Flags & 0x40) == 0) {
      s = "Get URL (" + url;
      if (target != kEmptyQuoted) s += ", window=" + target;
    } else if (url == kEmptyQuoted) {
      Line("Unload Movie(" + target + ")");
      return;
    } else {
      s = "Load Movie(" + url;
      if (target != kEmptyQuoted) s += ", " + target;
    }
    if (!method.empty()) s += ", vars=" + method;
    Line(s + ")");
  }

  void StartDrag() {
    const std::string target = PopStripped();
    const std::string lock = PopStripped();
    const std::string constrain = PopStripped();
    std::string s = "Start Drag (" + target;
    if (constrain != "0") {
      s += ", ";
      if (constrain != "1") s += "[if " + constrain + "] ";
      std::string left = "POP?", top = "POP?", right = "POP?", bottom = "POP?";
      if (strs_.Count >= 4) {
        bottom = Pop();
        right = Pop();
        top = Pop();
        left = Pop();
      }
      s += "L=" + left + ",T=" + top + ",R=" + right + ",B=" + bottom;
    }
    if (lock != "0") {
      s += ", ";
      if (lock != "1") s += "[if " + lock + "]";
      s += "lockcenter";
    }
    Line(s + ")");
  }

  void Push(const PushAct& a) {
    for (int32_t k = 1; k <= a.ValueCount(); ++k) {
      const PushData* v = a.GetValue(k);
      if (v->ValueType == kPushString)
        strs_.Push(QuoteIfNeeded(v->ToSourceText()));
      else if (v->ValueType == kPushFloat)
        strs_.Push(FloatToDotStr(static_cast<float>(v->AsDouble())));
      else
        strs_.Push("!UNKNOWN DATA TYPE!");
    }
  }

  void If(int32_t i, const Act* a) {
    const std::string c = Pop();
    if (a->Mark & kF4OpensBlock) {
      Line("If " + MakeNot(c));
      kinds_.Push(kKindIf);
    } else if (a->Mark & kF4LoopWhile) {
      Line("Loop While " + MakeNot(c));
      kinds_.Push(kKindLoop);
    } else {
      const int32_t t = Target(i);
      Line("If " + c + " jump to @" + (t == 0 ? std::string(" ?") : IntText(t)), kNoteColor);
    }
  }

  void FrameLoaded(int32_t i, const Act& a, const std::string& frame) {
    Line("If Frame Is Loaded (" + frame + ")");
    if ((a.Mark & kF4FrameLoadedJumps) == 0) {
      kinds_.Push(kKindFrameLoaded);
      return;
    }
    // The loaded way goes on after the test, the other one past the actions
    // the test skips.
    ++level_;
    Line("Jump to @" + IntText(i + 1));
    --level_;
    Line("End Frame Loaded");
    Line("Jump to @" + IntText(Target(i)));
  }

  void Effect(int32_t i, Act* a) {
    switch (a->ActionID) {
      case kActPush: Push(static_cast<const PushAct&>(*a)); break;
      case kActGetVariable: strs_.Push(MakeEval(Pop())); break;
      case kActAdd: Infix(" + "); break;
      case kActSubtract: {
        std::string b = Pop();
        std::string lhs = Pop();
        strs_.Push("(" + (lhs == "0" ? std::string() : lhs) + " - " + b + ")");
        break;
      }
      case kActMultiply: Infix(" * "); break;
      case kActDivide: Infix(" / "); break;
      case kActEquals: Infix(" = "); break;
      case kActLess: Infix(" < "); break;
      case kActAnd: Infix(" and "); break;
      case kActOr: Infix(" or "); break;
      case kActStringEquals: Infix(" eq "); break;
      case kActStringLess: Infix(" lt "); break;
      case kActStringAdd: Infix(" & "); break;
      case kActNot: Function1("not ("); break;
      case kActStringLength: Function1("Length ("); break;
      case kActToInteger: Function1("Int ("); break;
      case kActRandomNumber: Function1("Random ("); break;
      case kActMBStringLength: Function1("MBLength ("); break;
      case kActCharToAscii: Function1("Ord ("); break;
      case kActAsciiToChar: Function1("Chr ("); break;
      case kActMBCharToAscii: Function1("MBOrd ("); break;
      case kActMBAsciiToChar: Function1("MBChr ("); break;
      case kActStringExtract:
      case kActMBStringExtract: {
        std::string count = PopStripped();
        std::string index = PopStripped();
        std::string s = PopStripped();
        const char* name = a->ActionID == kActStringExtract ? "Substring (" : "MBSubstring (";
        strs_.Push(std::string(name) + s + ", " + index + ", " + count + ")");
        break;
      }
      case kActGetTime: strs_.Push("GetTimer"); break;
      case kActGetProperty: {
        std::string property = PopStripped();
        std::string target = PopStripped();
        strs_.Push("GetProperty ( " + target + "," + GetPropName4(property) + " )");
        break;
      }
      case kActEnd: break;
      case kActNextFrame: Line("Go to Next Frame"); break;
      case kActPrevFrame: Line("Go to Previous Frame"); break;
      case kActStop: Line("Stop"); break;
      case kActToggleQuality: Line("Toggle High Quality"); break;
      case kActStopSounds: Line("Stop All Sounds"); break;
      case kActEndDrag: Line("Stop Drag"); break;
      case kActPlay:
        if ((a->Mark & kF4PlayTaken) == 0) Line("Play");
        break;
      case kActGotoFrame:
        Line(std::string(a->Mark & kF4GotoAndPlay ? "Go to and Play (" : "Go to and Stop (") +
             IntText(static_cast<GotoFrameAct*>(a)->FrameIndex + 1) + ")");
        break;
      case kActGotoLabel:
        Line(std::string(a->Mark & kF4GotoAndPlay ? "Go to and Play (" : "Go to and Stop (") + kDQ +
             static_cast<GotoLabelAct*>(a)->Label + kDQ + ")");
        break;
      case kActGotoFrame2: {
        std::string frame = PopStripped();
        Line(std::string(static_cast<GotoFrame2Act*>(a)->Play() ? "Go to and Play (" : "Go to and Stop (") +
             frame + ")");
        break;
      }
      case kActPop: Pop(); break;
      case kActSetVariable: {
        std::string value = PopStripped();
        std::string name = PopStripped();
        Line("Set Variable: " + name + " = " + value);
        break;
      }
      case kActSetProperty: {
        std::string value = PopStripped();
        std::string property = PopStripped();
        std::string target = PopStripped();
        bool global = false;
        std::string title = GetPropTitle4(property, global);
        std::string prefix = global && target == kEmptyQuoted ? std::string() : target + ", ";
        Line("Set Property (" + prefix + title + ") = " + value);
        break;
      }
      case kActCloneSprite: {
        std::string depth = PopStripped();
        std::string target = PopStripped();
        std::string source = PopStripped();
        Line(StripDepthOffset("Duplicate Movie Clip (" + source + ", " + target + ", " + depth + ")"));
        break;
      }
      case kActRemoveSprite: Line("Remove Movie Clip (" + PopStripped() + ")"); break;
      case kActTrace: Line("Trace(" + PopStripped() + ")"); break;
      case kActCall: Line("Call (" + PopStripped() + ")"); break;
      case kActStartDrag: StartDrag(); break;
      case kActGetURL: GetURL(static_cast<const GetURLAct&>(*a)); break;
      case kActGetUrl2: GetUrl2(static_cast<const GetUrl2Act&>(*a)); break;
      case kActSetTarget: {
        const std::string& target = static_cast<SetTargetAct*>(a)->Target;
        SetTarget(std::string(kDQ) + target + kDQ, !target.empty());
        break;
      }
      case kActSetTarget2: {
        std::string target = PopStripped();
        SetTarget(target, target != kEmptyQuoted);
        break;
      }
      case kActWaitForFrame:
        FrameLoaded(i, *a, IntText(static_cast<WaitForFrameAct*>(a)->FrameIndex + 1));
        break;
      case kActWaitForFrame2: FrameLoaded(i, *a, PopStripped()); break;
      case kActJump:
        if (!Unwritten(*a)) Line("Jump to @" + IntText(Target(i)));
        break;
      case kActIf: If(i, a); break;
      default: Line("* UNKNOWN * Code = " + HexByte(a->ActionID), kAlarmColor); break;
    }
  }

  void Word(int32_t i) {
    Act* a = script_.GetAct(i);
    if (a->Mark & kF4JumpTarget) text_.AddLine("@" + IntText(i) + ":", kNoteColor);
    Effect(i, a);
    if (a->Mark & kF4Else) text_.AddLine(IndentStr(level_ - 1) + "Else", kPlainColor);
    if (a->Mark & kF4OpensBlock) ++level_;
    if (a->Mark & kF4LoopWhile) ++level_;
    if (a->Mark & kF4BlockEnds) {
      for (int32_t k = 0; k < a->BlockEnds; ++k) {
        --level_;
        switch (kinds_.Pop()) {
          case kKindIf: Line("End If"); break;
          case kKindLoop: Line("End Loop"); break;
          case kKindFrameLoaded: Line("End Frame Loaded"); break;
          default: Line("End"); break;
        }
      }
    }
  }

  ActScript& script_;
  MyText& text_;
  const int32_t n_;
  StrStack strs_;
  LongStack kinds_;
  std::vector<int32_t> lines_;                 // lines_[i]: actions 1 to i that write a line
  std::unique_ptr<RangeMax> frameLasts_;       // by opener: the last action of its block
  std::unique_ptr<RangeMax> frameOpeners_;     // by last action: minus the first opener ending there
  std::vector<IfBlock> openIfs_;               // blocks of earlier Ifs that may hold the next ones
  int32_t level_ = 1;
  bool inTell_ = false;
};

}  // namespace

void StrStack::Push(const std::string& s) {
  if (Count >= kSlots) CriticalError("StrStack.Push: Stack Full");
  ++Count;
  if (Count > 0) {
    if (static_cast<int32_t>(slots_.size()) < Count) slots_.resize(Count);
    slots_[Count - 1] = s;
  }
}

std::string StrStack::Pop() {
  std::string s;
  if (Count < 1) {
    s = "?POP?";
    Warning("StrStack.Pop:Stack empty");
  } else {
    s = std::move(slots_[Count - 1]);
  }
  --Count;
  return s;
}

void LongStack::Push(int32_t n) {
  if (Count >= kSlots) CriticalError("LongStack.Push: Stack Full");
  ++Count;
  if (Count > 0) {
    if (static_cast<int32_t>(slots_.size()) < Count) slots_.resize(Count);
    slots_[Count - 1] = n;
  }
}

int32_t LongStack::Pop() {
  int32_t n = 0;
  if (Count < 1)
    Warning("LongStack.Pop:Stack empty");
  else
    n = slots_[Count - 1];
  --Count;
  return n;
}

std::string GetPropName4(const std::string& text) {
  int index;
  if (!ReadDecimalInt(text, index)) return text;
  if (index >= 0 && index < kProps4Count) return kProps4[index].Name;
  return "_unknown propery " + text;
}

std::string GetPropTitle4(const std::string& text, bool& global) {
  global = false;
  int index;
  if (!ReadDecimalInt(text, index)) return text;
  global = index >= kFirstGlobalProp && index < kProps4Count;
  if (index >= 0 && index < kProps4Count) return kProps4[index].Title;
  return "Unknown Propery " + text;
}

std::string QuoteIfNeeded(const std::string& s) { return IsDecimalNumber(s) ? s : kDQ + s + kDQ; }

std::string StripParens(const std::string& s) {
  if (s.size() > 2 && s.front() == '(' && s.back() == ')') return s.substr(1, s.size() - 2);
  return s;
}

std::string MakeEval(const std::string& s) {
  if (s.size() > 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return "Eval(" + StripParens(s) + ")";
}

std::string MakeNot(const std::string& s) {
  if (StartsWith(s, "not ")) return s.substr(4);
  return "not(" + StripParens(s) + ")";
}

std::string StripDepthOffset(const std::string& s) {
  if (s.size() >= 8 && EndsWith(s, "+ 16384)")) return s.substr(0, s.size() - 8) + ")";
  return s;
}

void Decompile4(ActScript& script, MyText& text) { Flash4Writer(script, text).Run(); }

int32_t DepthColor(int32_t depth) {
  // Truncated toward zero, so an unmatched ")" below depth 0 takes the bits
  // of a negative number.
  const int32_t d = depth % 8;
  int32_t color = 0;
  if (d & 1) color += 0xBF0000;
  if (d & 2) color += 0x00AF00;
  if (d & 4) color += 0x00009F;
  return color;
}

void ColorizeBrackets(TextOutput& control, int32_t from, int32_t to) {
  const int32_t length = control.TextLength();
  if (length < 1) return;
  from = std::clamp(from, 1, length);
  to = std::clamp(to, 1, length);
  UpdateBracket update(control);
  const std::u16string chars = from <= to ? control.Chars(from - 1, to - from + 1) : std::u16string();
  int32_t depth = 0;
  int32_t quote = -1;  // position of the quote that opened the string, -1 outside
  for (size_t i = 0; i < chars.size(); ++i) {
    const int32_t pos = from - 1 + static_cast<int32_t>(i);
    const char16_t c = chars[i];
    if (c == u'"') {
      if (quote < 0) {
        quote = pos;
      } else {
        control.SetColor(quote, pos - quote + 1, kStringColor4);
        quote = -1;
      }
    } else if (quote >= 0) {
      continue;
    } else if (c == u'(') {
      ++depth;
      control.SetColor(pos, 1, DepthColor(depth));
    } else if (c == u')') {
      control.SetColor(pos, 1, DepthColor(depth));
      --depth;
    }
  }
  control.SetCaret(0, 0);
}

}  // namespace quintra
