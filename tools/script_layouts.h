// Small version 6 movies whose one frame script is laid out as ActionScript
// compilers lay out their statements: switches (case tests on a register or
// on a subject kept by PushDuplicate, breaks, a default anywhere, fall-through,
// a continue inside a switch inside a loop), loops (tested at the top, tested
// at the bottom and entered by a Jump to the test, do-while, for, for-in,
// break and continue), if/else chains, values kept in registers and function
// definitions before and after their calls, and values used later than they
// are computed (a crossing of what computes the value, how it is carried to
// its use, what runs between and what uses it). Every script traces what it runs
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
  // "loop-exits" (a Jump from a case past the loop around the switch),
  // "values" (values used later than they are computed); so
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
    if (With("values")) ValueSetup();
    // A function defined before its calls, after them, or both.
    const uint32_t defs = With("late-functions") ? Draw(3) : 0;
    if (defs != 1) DefineF(0);
    Block(0, 1 + static_cast<int>(Draw(4)));
    if (defs != 0) DefineF(0);
    TraceStr("end");
    a_.End();
    return a_.Bytes();
  }

  // The axes of a value used later than it is computed: what computes it,
  // how it is carried to its use, what runs between, and what uses it.
  static constexpr uint32_t kProducers = 8, kCarryings = 5, kBetweens = 10, kConsumers = 11;
  static constexpr uint32_t kCrossings = kProducers * kCarryings * kBetweens * kConsumers;

  // The script of crossing `index` (below kCrossings) alone.
  std::vector<uint8_t> CrossingScript(uint32_t index) {
    ValueSetup();
    const uint32_t producer = index % kProducers;
    index /= kProducers;
    const uint32_t carrying = index % kCarryings;
    index /= kCarryings;
    const uint32_t between = index % kBetweens;
    Crossing(producer, carrying, between, index / kBetweens);
    TraceValues();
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
    const uint32_t kind = Draw(deep ? 3 : 12);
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
      case 11:
        // Inside a function the registers are the timeline's, which the
        // crossings set; a return would leave the block.
        if (inFunction_ || !With("values")) return false;
        Crossing(Draw(kProducers), Draw(kCarryings), Draw(kBetweens), Draw(kConsumers - 1));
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

  // The names the crossings read and write, and two functions with effects:
  // vf traces and changes what the producers read, vg too, and returns 0.
  void ValueSetup() {
    PushName("va");
    a_.Int(1).Op(kActSetVariable);
    PushName("vo");
    a_.Str("p").Int(3).Int(1).Op(kActInitObject).Op(kActSetVariable);
    PushName("vr");
    a_.Int(5).Int(4).Int(2).Op(kActInitArray).Op(kActSetVariable);
    a_.Int(20).StoreRegister(2).Op(kActPop);
    const std::string f = Fresh(), g = Fresh();
    a_.DefineFunction("vf", {"x"}, f);
    a_.Str("vf");
    Read("x");
    a_.Op(kActAdd2).Op(kActTrace);
    Bump("va", 10);
    BumpMember("vo", "p", 10);
    Read("x");
    a_.Int(2).Op(kActMultiply);
    Read("va");
    a_.Op(kActAdd2).Op(kActReturn).Label(f);
    a_.DefineFunction("vg", {}, g);
    a_.Str("vg").Op(kActTrace);
    Bump("va", 100);
    BumpMember("vo", "p", 100);
    BumpMember("vr", "0", 100);
    a_.Int(0).Op(kActReturn).Label(g);
  }
  void TraceValues() {
    for (const char* v : {"va", "vb"}) {
      Read(v);
      a_.Op(kActTrace);
    }
    Read("vo");
    a_.Str("p").Op(kActGetMember).Op(kActTrace);
    Read("vr");
    a_.Str("0").Op(kActGetMember).Op(kActTrace);
    a_.Register(2).Op(kActTrace);
  }
  // name = name + by
  void Bump(const std::string& name, int32_t by) {
    PushName(name);
    Read(name);
    a_.Int(by).Op(kActAdd2).Op(kActSetVariable);
  }
  void BumpMember(const std::string& object, const std::string& member, int32_t by) {
    Read(object);
    a_.Str(member);
    Read(object);
    a_.Str(member).Op(kActGetMember).Int(by).Op(kActAdd2).Op(kActSetMember);
  }

  void Produce(uint32_t producer) {
    switch (producer) {
      case 0: a_.Int(7).Int(1).Str("vf").Op(kActCallFunction); break;  // vf(7)
      case 1: Read("va"); break;
      case 2:
        Read("vo");
        a_.Str("p").Op(kActGetMember);
        break;
      case 3:
        Read("vr");
        a_.Int(0).Op(kActGetMember);
        break;
      case 4: a_.Register(2); break;
      case 5:
        Read("va");
        a_.Op(kActIncrement);
        break;
      case 6:  // new Array (va)
        Read("va");
        a_.Int(1).Str("Array").Op(kActNewObject);
        break;
      default:
        a_.Str("s");
        Read("va");
        a_.Op(kActAdd2);
    }
  }

  // Statements that leave the stack as they found it.
  void Between(uint32_t between) {
    switch (between) {
      case 0: break;
      case 1:  // va = va + 1; register2 = register2 + 1
        Bump("va", 1);
        a_.Register(2).Int(1).Op(kActAdd2).StoreRegister(2).Op(kActPop);
        break;
      case 2:  // vo.p = 50; vr[0] = 60
        Read("vo");
        a_.Str("p").Int(50).Op(kActSetMember);
        Read("vr");
        a_.Int(0).Int(60).Op(kActSetMember);
        break;
      case 3: a_.Int(0).Str("vg").Op(kActCallFunction).Op(kActPop); break;
      case 4: {  // if (va > 0) va = va * 2
        const std::string skip = Fresh();
        Read("va");
        a_.Int(0).Op(kActGreater).Op(kActNot).If(skip);
        PushName("va");
        Read("va");
        a_.Int(2).Op(kActMultiply).Op(kActSetVariable).Label(skip);
        break;
      }
      case 5: {  // if (va > 100) trace ("big") else vo.p = 7
        const std::string other = Fresh(), end = Fresh();
        Read("va");
        a_.Int(100).Op(kActGreater).Op(kActNot).If(other);
        TraceStr("big");
        a_.Jump(end).Label(other);
        Read("vo");
        a_.Str("p").Int(7).Op(kActSetMember).Label(end);
        break;
      }
      case 6: {  // vi = 0; while (vi < 2) { va = va + 1; vi++ }
        const std::string head = Fresh(), exit = Fresh();
        PushName("vi");
        a_.Int(0).Op(kActSetVariable).Label(head);
        Read("vi");
        a_.Int(2).Op(kActLess2).Op(kActNot).If(exit);
        Bump("va", 1);
        Bump("vi", 1);
        a_.Jump(head).Label(exit);
        break;
      }
      case 7: {  // with (vo) { p = 77; }
        const std::string end = Fresh();
        Read("vo");
        a_.With(end).Str("p").Int(77).Op(kActSetVariable).Label(end);
        break;
      }
      case 8:  // tellTarget ("_root") { trace ("tt"); va = va + 3; }
        a_.SetTarget("_root");
        TraceStr("tt");
        Bump("va", 3);
        a_.SetTarget("");
        break;
      default: {  // function vh () { va = 1000; }
        const std::string end = Fresh();
        a_.DefineFunction("vh", {}, end);
        PushName("va");
        a_.Int(1000).Op(kActSetVariable).Label(end);
      }
    }
  }

  // Takes the value on top of the stack.
  void Consume(uint32_t consumer) {
    switch (consumer) {
      case 0: a_.Op(kActTrace); break;
      case 1:  // vb = value
        PushName("vb");
        a_.Op(kActStackSwap).Op(kActSetVariable);
        break;
      case 2:  // vo.q = value
        Read("vo");
        a_.Op(kActStackSwap).Str("q").Op(kActStackSwap).Op(kActSetMember);
        Read("vo");
        a_.Str("q").Op(kActGetMember).Op(kActTrace);
        break;
      case 3:  // trace (String (value))
        a_.Int(1).Str("String").Op(kActCallFunction).Op(kActTrace);
        break;
      case 4: a_.Int(1).Op(kActAdd2).Op(kActTrace); break;
      case 5: a_.Int(11).Op(kActEquals2).Op(kActTrace); break;
      case 6: {  // if (value) trace ("yes") else trace ("no")
        const std::string no = Fresh(), end = Fresh();
        a_.Op(kActNot).If(no);
        TraceStr("yes");
        a_.Jump(end).Label(no);
        TraceStr("no");
        a_.Label(end);
        break;
      }
      case 7:    // switch, the subject in register 0
      case 8: {  // switch, the subject kept by PushDuplicate
        const bool kept = consumer == 8;
        const std::string c1 = Fresh(), c2 = Fresh(), def = Fresh(), end = Fresh();
        if (!kept) a_.StoreRegister(0).Op(kActPop);
        for (const auto& [value, label] : {std::pair<int32_t, std::string>{11, c1}, {20, c2}}) {
          if (kept)
            a_.Op(kActPushDuplicate);
          else
            a_.Register(0);
          a_.Int(value).Op(kActStrictEquals).If(label);
        }
        if (kept) a_.Op(kActPop);
        a_.Jump(def);
        for (const auto& [text, label] : {std::pair<std::string, std::string>{"c1", c1}, {"c2", c2}}) {
          a_.Label(label);
          if (kept) a_.Op(kActPop);
          TraceStr(text);
          a_.Jump(end);
        }
        a_.Label(def);
        TraceStr("default");
        a_.Label(end);
        break;
      }
      case 9: {  // vj = 0; while (vj < 2 && value) { trace (vj); vj++; }
        const std::string head = Fresh(), exit = Fresh();
        PushName("vj");
        a_.Int(0).Op(kActSetVariable).Label(head);
        Read("vj");
        a_.Int(2).Op(kActLess2).Op(kActNot).If(exit);
        a_.Op(kActPushDuplicate).Op(kActNot).If(exit);
        Read("vj");
        a_.Op(kActTrace);
        Bump("vj", 1);
        a_.Jump(head).Label(exit).Op(kActPop);
        break;
      }
      default: a_.Op(kActReturn);
    }
  }

  // One crossing; a return is made inside a function called right after.
  void Crossing(uint32_t producer, uint32_t carrying, uint32_t between, uint32_t consumer) {
    std::string end;
    if (consumer == kConsumers - 1) {
      end = Fresh();
      a_.DefineFunction("vw", {}, end);
    }
    switch (carrying) {
      case 0:  // used at once
        Between(between);
        Produce(producer);
        Consume(consumer);
        break;
      case 1:  // left on the stack
        Produce(producer);
        Between(between);
        Consume(consumer);
        break;
      case 2:  // duplicated once: the copy is used, then the value traced
      case 3:  // twice
        Produce(producer);
        a_.Op(kActPushDuplicate);
        if (carrying == 3) a_.Op(kActPushDuplicate);
        Between(between);
        if (consumer == kConsumers - 1) {
          // A return ends the function: what is left goes with it.
          Consume(consumer);
          break;
        }
        Consume(consumer);
        a_.Op(kActTrace);
        if (carrying == 3) a_.Op(kActTrace);
        break;
      default:  // kept in a register
        Produce(producer);
        a_.StoreRegister(3).Op(kActPop);
        Between(between);
        a_.Register(3);
        Consume(consumer);
    }
    if (!end.empty()) {
      a_.Label(end);
      a_.Int(0).Str("vw").Op(kActCallFunction).Op(kActTrace);
    }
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

// A version 6 movie of one frame whose DoAction holds `script`.
inline std::vector<uint8_t> ScriptMovie(const std::vector<uint8_t>& script) {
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

// The movie of the script of `seed`.
inline std::vector<uint8_t> LayoutMovie(uint32_t seed, const std::set<std::string>& without = {}) {
  return ScriptMovie(LayoutWriter(seed, without).Script());
}

// The movie of crossing `index` (below LayoutWriter::kCrossings) alone.
inline std::vector<uint8_t> CrossingMovie(uint32_t index) {
  return ScriptMovie(LayoutWriter(index).CrossingScript(index));
}

}  // namespace quintra::layouts
