// Small version 6 movies whose one frame script is laid out as ActionScript
// compilers lay out their statements: switches (case tests on a register or
// on a subject kept by PushDuplicate, breaks, a default anywhere, fall-through,
// a continue inside a switch inside a loop), loops (tested at the top, tested
// at the bottom and entered by a Jump to the test, do-while, for, for-in,
// break and continue), if/else chains, values kept in registers and function
// definitions before and after their calls. Every script traces what it runs
// and every loop counts to a small bound, so that a run of the bytes ends and
// can be set beside a run of the decompiled text. The same seed gives the same
// movie. Used by the quintra-layouts tool and by the test that guards it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actions/actions.h"
#include "decompiler/script_asm.h"
#include "runtime/bitstream.h"
#include "swf/core/record_header.h"
#include "swf/core/records.h"

namespace quintra::layouts {

class LayoutWriter {
 public:
  // Layouts named in `without` are left out: "registers", "late-functions"
  // (every definition but one before the first statement), "switches",
  // "kept-switches", "equals-switches", "loops", "bottom-tested" (a while
  // entered by a Jump to its test), "for-in", "split-for-in" (its variable
  // set from two Push actions), "one-case" (switches of one case),
  // "middle-default" (a default before the last case), "fall-through",
  // "loop-exits" (a Jump from a case past the loop around the switch); so
  // that a fault
  // found in one layout can be looked for with the others out of the way.
  explicit LayoutWriter(uint32_t seed, std::set<std::string> without = {})
      : state_(seed * 2654435761u + 0x9E3779B9u), without_(std::move(without)) {}

  // The action bytes of one frame script, End included.
  std::vector<uint8_t> Script() {
    usePool_ = Draw(2) == 0;
    if (usePool_) a_.c.Pool(kPool);
    // An object for the for-in loops, and variables and registers that hold
    // known values before the first statement reads them.
    PushName("o");
    for (const char* key : {"p", "q", "r"}) {
      PushName(key);
      a_.Int(static_cast<int32_t>(Draw(4)));
    }
    a_.Int(3).Op(kActInitObject).Op(kActSetVariable);
    for (const char* v : {"a", "b", "c"}) {
      PushName(v);
      a_.Int(static_cast<int32_t>(Draw(4))).Op(kActSetVariable);
    }
    for (uint8_t r = 1; r <= kRegisters; ++r) a_.Int(10 * r).StoreRegister(r).Op(kActPop);
    // A function defined before its calls, after them, or both.
    const uint32_t defs = With("late-functions") ? Draw(3) : 0;
    if (defs != 1) DefineF(0);
    Block(0, 1 + static_cast<int>(Draw(4)));
    if (defs != 0) DefineF(0);
    TraceStr("end");
    a_.End();
    return a_.Bytes();
  }

 private:
  static constexpr int kMaxDepth = 4;      // nesting of statements, hard limit
  static constexpr int kMaxLoops = 3;      // nesting of loops, each with its own counter
  static constexpr uint8_t kRegisters = 3;  // r1..r3 hold values; r0 is the compilers' scratch
  inline static const std::vector<std::string> kPool{"a", "b", "c", "o", "p", "q", "r", "f", "x",
                                                     "i0", "i1", "i2", "k0", "k1", "k2"};

  // Where a break and a continue inside a statement go; a switch has no
  // continue of its own.
  struct Target {
    std::string Break, Continue;
    bool Loop;
  };

  uint32_t Draw(uint32_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % n;
  }
  bool With(const std::string& layout) const { return !without_.count(layout); }
  std::string Fresh() { return "L" + std::to_string(labels_++); }

  // A name as a push item: a constant of the pool where there is one.
  std::vector<uint8_t> NameItem(const std::string& name) const {
    if (usePool_)
      for (size_t i = 0; i < kPool.size(); ++i)
        if (kPool[i] == name) return {8, static_cast<uint8_t>(i)};
    return test::PStr(name);
  }
  void PushName(const std::string& name) { a_.c.Push(NameItem(name)); }
  void Read(const std::string& name) {
    PushName(name);
    a_.Op(kActGetVariable);
  }
  void TraceStr(const std::string& s) { a_.Str(s).Op(kActTrace); }

  // A name that holds a value here: a variable, a live loop counter or key,
  // or the function's parameter.
  std::string Readable() {
    std::vector<std::string> names{"a", "b", "c"};
    if (inFunction_) names.push_back("x");
    names.insert(names.end(), live_.begin(), live_.end());
    return names[Draw(static_cast<uint32_t>(names.size()))];
  }

  void CallF() {
    a_.Int(1);
    PushName("f");
    a_.Op(kActCallFunction);
  }

  void Expr(int depth) {
    switch (Draw(depth >= 2 ? 5 : 9)) {
      case 0: a_.Int(static_cast<int32_t>(Draw(10))); break;
      case 1: a_.Str(Draw(2) ? "s" : "10"); break;
      case 2:
      case 3: Read(Readable()); break;
      case 4:
        if (inFunction_) Read(Readable());
        else if (With("registers")) a_.Register(static_cast<uint8_t>(1 + Draw(kRegisters)));
        else Read(Readable());
        break;
      case 8:
        if (!inFunction_) {
          Expr(depth + 1);
          CallF();
          break;
        }
        [[fallthrough]];
      default: {
        static constexpr ActCode kOps[] = {kActAdd2,   kActSubtract, kActMultiply,     kActLess2,
                                           kActEquals2, kActGreater, kActStrictEquals, kActModulo};
        Expr(depth + 1);
        Expr(depth + 1);
        a_.Op(kOps[Draw(8)]);
      }
    }
  }
  void Cond() {
    if (Draw(3) == 0) return Expr(1);
    Read(Readable());
    a_.Int(static_cast<int32_t>(Draw(4)));
    a_.Op(Draw(2) ? kActLess2 : kActEquals2);
  }

  // Statements up to `count`; true when it ends in a break, continue or
  // return, which it may only where what follows is reached another way (no
  // action stands where no jump leads).
  bool Block(int depth, int count, bool mayLeave = false) {
    const bool outer = mayLeave_;
    mayLeave_ = mayLeave;
    bool left = false;
    for (int k = 0; k < count && !left; ++k) left = Statement(depth);
    mayLeave_ = outer;
    return left;
  }

  // One statement; true when it leaves the block.
  bool Statement(int depth) {
    const bool deep = depth >= kMaxDepth;
    const uint32_t kind = Draw(deep ? 3 : 11);
    switch (kind) {
      case 0:
        Expr(0);
        a_.Op(kActTrace);
        return false;
      case 1:
        PushName(std::string(1, static_cast<char>('a' + Draw(3))));
        Expr(0);
        a_.Op(kActSetVariable);
        return false;
      case 2:
        if (inFunction_) return Return();
        if (!targets_.empty() && Draw(2)) return BreakOrContinue();
        Expr(0);
        CallF();
        a_.Op(kActPop);
        return false;
      case 3:
      case 4: IfChain(depth); return false;
      case 5:
      case 6:
        if (inFunction_) return Return();
        if (With("registers")) RegisterValue();
        return false;
      case 7:
      case 8:
        if (inFunction_ || !With("loops") || static_cast<int>(live_.size()) >= 2 * kMaxLoops) return false;
        Loop(depth);
        return false;
      case 9:
        if (inFunction_ || !With("switches")) return false;
        Switch(depth);
        return false;
      default:
        if (inFunction_ || !With("late-functions") || Draw(2)) return false;
        DefineF(depth);  // defined inside a branch or a loop, or a second time
        return false;
    }
  }

  bool Return() {
    if (!mayLeave_ || Draw(2)) return false;
    Expr(1);
    a_.Op(kActReturn);
    return true;
  }

  // `if (c) break;` laid out with Not, or a plain Jump that ends the block.
  bool BreakOrContinue() {
    std::string to = targets_.back().Break;
    const bool inSwitch = !targets_.back().Loop;
    if (Draw(2)) {
      for (auto t = targets_.rbegin(); t != targets_.rend(); ++t)
        if (t->Loop) {
          to = t->Continue;
          break;
        }
    } else if (inSwitch && With("loop-exits")) {
      // Past the loop around the switch: no statement of the text leads
      // there from a case, as `break` leaves only the switch.
      for (auto t = targets_.rbegin(); t != targets_.rend(); ++t)
        if (t->Loop) {
          if (Draw(3) == 0) to = t->Break;
          break;
        }
    }
    jumpedTo_.insert(to);
    if (mayLeave_ && Draw(2)) {
      a_.Jump(to);
      return true;
    }
    const std::string skip = Fresh();
    Cond();
    a_.Op(kActNot).If(skip).Jump(to).Label(skip);
    return false;
  }

  void IfChain(int depth) {
    const std::string end = Fresh();
    if (Draw(4) == 0) {
      // The test jumps to the then-block; the else-block comes first.
      const std::string then = Fresh();
      Cond();
      a_.If(then);
      Block(depth + 1, 1 + static_cast<int>(Draw(2)));
      a_.Jump(end).Label(then);
      Block(depth + 1, 1 + static_cast<int>(Draw(2)), true);
      a_.Label(end);
      return;
    }
    const int links = 1 + static_cast<int>(Draw(3));
    const bool hasElse = Draw(2);
    for (int l = 0; l < links; ++l) {
      const std::string next = Fresh();
      Cond();
      a_.Op(kActNot).If(next);
      const bool left = Block(depth + 1, 1 + static_cast<int>(Draw(2)), true);
      if (!left && (l + 1 < links || hasElse)) a_.Jump(end);
      a_.Label(next);
    }
    if (hasElse) Block(depth + 1, 1 + static_cast<int>(Draw(2)));
    a_.Label(end);
  }

  // Register layouts; each is read back by a Trace after what it read may
  // have changed.
  void RegisterValue() {
    const uint8_t r = static_cast<uint8_t>(1 + Draw(kRegisters));
    const std::string v(1, static_cast<char>('a' + Draw(3)));
    switch (Draw(5)) {
      case 0:  // a value without effects
        Expr(0);
        a_.StoreRegister(r).Op(kActPop);
        break;
      case 1:  // a value with effects
        Expr(1);
        CallF();
        a_.StoreRegister(r).Op(kActPop);
        break;
      case 2:  // v++ kept in a register: r = v; v = r + 1
        Read(v);
        a_.StoreRegister(r).Op(kActPop);
        PushName(v);
        a_.Register(r).Op(kActIncrement).Op(kActSetVariable);
        break;
      case 3:  // v = r = value
        PushName(v);
        Expr(0);
        a_.StoreRegister(r).Op(kActSetVariable);
        break;
      default:  // r = v, then v changes
        Read(v);
        a_.StoreRegister(r).Op(kActPop);
        PushName(v);
        Expr(1);
        a_.Op(kActSetVariable);
    }
    a_.Register(r).Op(kActTrace);
  }

  // Loops count from 0 to a bound of at most 3 with a counter no other
  // statement sets; a for-in runs over the object `o`.
  void Loop(int depth) {
    const int level = static_cast<int>(live_.size()) / 2;
    const std::string i = "i" + std::to_string(level), k = "k" + std::to_string(level);
    const int32_t n = 1 + static_cast<int32_t>(Draw(3));
    const std::string head = Fresh(), cont = Fresh(), exit = Fresh();
    auto setZero = [&] {
      PushName(i);
      a_.Int(0).Op(kActSetVariable);
    };
    auto step = [&] {
      PushName(i);
      Read(i);
      a_.Op(kActIncrement).Op(kActSetVariable);
    };
    auto test = [&] {
      Read(i);
      a_.Int(n).Op(kActLess2);
    };
    auto body = [&](const std::string& brk, const std::string& next) {
      live_.push_back(i);
      live_.push_back(k);
      targets_.push_back({brk, next, true});
      Read(i);
      a_.Op(kActTrace);
      Block(depth + 1, 1 + static_cast<int>(Draw(3)));
      targets_.pop_back();
      live_.resize(live_.size() - 2);
    };
    // The for-in key is set on every layout, so that it reads the same.
    PushName(k);
    a_.Str("none").Op(kActSetVariable);
    uint32_t kind = Draw(5);
    if ((kind == 4 && !With("for-in")) || (kind == 2 && !With("bottom-tested"))) kind = 1;
    switch (kind) {
      case 0:  // while tested at the top; the counter steps first
        setZero();
        a_.Label(head);
        test();
        a_.Op(kActNot).If(exit);
        step();
        body(exit, head);
        a_.Jump(head).Label(exit);
        break;
      case 1:  // for (i = 0; i < n; i++)
        setZero();
        a_.Label(head);
        test();
        a_.Op(kActNot).If(exit);
        body(exit, cont);
        a_.Label(cont);
        step();
        a_.Jump(head).Label(exit);
        break;
      case 2:  // while tested at the bottom, entered by a Jump to its test
      case 3:  // do-while
        setZero();
        if (kind == 2) a_.Jump(cont);
        a_.Label(head);
        step();
        body(exit, cont);
        a_.Label(cont);
        test();
        a_.If(head).Label(exit);
        break;
      default: {  // for (k in o); a break pops what is left of the names
        const std::string drop = Fresh(), done = Fresh();
        setZero();
        Read("o");
        a_.Op(kActEnumerate2).Label(head).StoreRegister(0).Push({{2}}).Op(kActEquals2).If(done);
        // One Push holds the name and the register, as Flash's compiler
        // writes it; now and then two, as a compiler that does not merge
        // its pushes writes them.
        std::vector<uint8_t> items = NameItem(k);
        if (Draw(5) == 0 && With("split-for-in")) {
          a_.c.Push(items);
          items.clear();
        }
        test::Code::Append(items, {4, 0});
        a_.c.Push(items);
        a_.Op(kActSetVariable);
        Read(k);
        a_.Op(kActTrace);
        body(drop, head);
        a_.Jump(head).Label(drop);
        if (jumpedTo_.count(drop)) a_.Push({{2}}).Op(kActEquals2).Op(kActNot).If(drop);
        a_.Label(done);
      }
    }
  }

  // switch (subject) { case ...: }, the subject kept in r0 or on the stack.
  void Switch(int depth) {
    uint32_t layout = Draw(4);  // 0, 1: r0 and ===; 2: r0 and ==; 3: kept by PushDuplicate
    if ((layout == 2 && !With("equals-switches")) || (layout == 3 && !With("kept-switches"))) layout = 0;
    const bool kept = layout == 3;
    int cases = 1 + static_cast<int>(Draw(3));
    if (cases == 1 && !With("one-case")) cases = 2;
    int defaultAt = static_cast<int>(Draw(static_cast<uint32_t>(cases) + 2)) - 1;  // -1: none
    if (defaultAt >= 0 && defaultAt < cases && !With("middle-default")) defaultAt = cases;
    const std::string end = Fresh();
    std::vector<std::string> entry;
    for (int c = 0; c <= cases; ++c) entry.push_back(Fresh());
    // The case a slot of the source holds, in the order the source has them.
    auto caseAt = [&](int slot) { return slot - (defaultAt >= 0 && slot > defaultAt ? 1 : 0); };
    Read(Readable());
    if (!kept) a_.StoreRegister(0).Op(kActPop);
    for (int c = 0; c < cases; ++c) {
      if (kept) a_.Op(kActPushDuplicate);
      else a_.Register(0);
      a_.Int(c).Op(layout == 2 ? kActEquals2 : kActStrictEquals).If(entry[static_cast<size_t>(c)]);
    }
    if (kept) a_.Op(kActPop);
    a_.Jump(defaultAt >= 0 ? entry[static_cast<size_t>(cases)] : end);
    targets_.push_back({end, "", false});
    const int slots = cases + (defaultAt >= 0 ? 1 : 0);
    for (int slot = 0; slot < slots; ++slot) {
      const bool isDefault = slot == defaultAt;
      a_.Label(entry[static_cast<size_t>(isDefault ? cases : caseAt(slot))]);
      if (kept && !isDefault) a_.Op(kActPop);
      TraceStr(isDefault ? "default" : "case " + std::to_string(caseAt(slot)));
      // The last case runs on to the end, so that the end is reached.
      const bool left = Block(depth + 1, static_cast<int>(Draw(3)), slot + 1 < slots);
      // A kept subject is popped on entry, so its cases cannot fall through.
      if (!left && (kept || Draw(3) != 0 || !With("fall-through")) && slot + 1 < slots) a_.Jump(end);
    }
    targets_.pop_back();
    a_.Label(end);
  }

  // function f (x) { trace ("f" + x); ...; return x * 2; }
  void DefineF(int depth) {
    const std::string end = Fresh();
    a_.DefineFunction("f", {"x"}, end);
    const bool outer = inFunction_;
    std::vector<Target> targets;
    std::vector<std::string> live;
    targets.swap(targets_);
    live.swap(live_);
    inFunction_ = true;
    a_.Str("f" + std::to_string(defined_++));
    Read("x");
    a_.Op(kActAdd2).Op(kActTrace);
    if (!Block(depth + 1, static_cast<int>(Draw(3)), true) && Draw(3)) {
      Read("x");
      a_.Int(2).Op(kActMultiply).Op(kActReturn);
    }
    inFunction_ = outer;
    targets.swap(targets_);
    live.swap(live_);
    a_.Label(end);
  }

  uint32_t state_;
  std::set<std::string> without_;
  int labels_ = 0;
  int defined_ = 0;
  bool usePool_ = false;
  bool inFunction_ = false;
  bool mayLeave_ = false;
  test::ScriptAsm a_;
  std::vector<Target> targets_;
  std::vector<std::string> live_;  // counters and keys of the loops around
  std::set<std::string> jumpedTo_;  // labels a break or continue goes to
};

// A version 6 movie of one frame whose DoAction holds the script of `seed`.
inline std::vector<uint8_t> LayoutMovie(uint32_t seed, const std::set<std::string>& without = {}) {
  const std::vector<uint8_t> script = LayoutWriter(seed, without).Script();
  auto s = MakeObj<SwfStream>(nullptr);
  auto header = MakeObj<SwfHeader>(nullptr);
  header->Version = 6;
  header->FrameCount = 1;
  header->FrameSize->Xmax = 11000;
  header->FrameSize->Ymax = 8000;
  header->ExportTo(*s);
  WriteRecordHeader(*s, TagCode::DoAction, static_cast<uint32_t>(script.size()), true);
  s->WriteBytes(script.data(), static_cast<int32_t>(script.size()));
  WriteRecordHeader(*s, TagCode::ShowFrame, 0);
  WriteRecordHeader(*s, TagCode::End, 0);
  header->FileLength = static_cast<uint32_t>(s->Size);
  header->PatchLength(*s);
  return std::vector<uint8_t>(s->Data, s->Data + s->Size);
}

}  // namespace quintra::layouts
