// The source constructs as the compiler lays them out, each wrapping a body
// that another construct may fill, with the structure nodes the decoder must
// make for them (in tree order, before and after the body's own).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "decompiler/decode/decode_test_util.h"

namespace quintra::test {

using Body = std::function<void(Asm&)>;

// A table of source constructs, each an emitter that writes the actions a compiler lays down
// around a body callback, paired with the structure nodes the decoder must build for it. Emit
// appends the suffix u to every label it defines, so constructs nested with different suffixes
// never share a label. Tests chain emitters by handing one construct's Emit in as another's body.
// They decode the result and compare StructureOf of the tree with each level's Before, outermost
// first, followed by the After lists from the innermost out. Named picks one entry for single-case
// tests.
struct Construct {
  const char* Name;
  // Writes the construct, calling the body once where its inner code goes; u suffixes the labels,
  // and the value constructs never call the body.
  std::function<void(Asm&, const Body&, const std::string& u)> Emit;
  // Structure nodes, as the "ActionName:Kind" strings StructureOf makes, that come before the
  // body's own in tree order.
  std::vector<std::string> Before;
  std::vector<std::string> After;
  // False for the value constructs, whose Emit ignores the body, so they can only stand innermost
  // in a nesting.
  bool TakesBody = true;
};

inline const std::vector<Construct>& Constructs() {
  // Built on the first call as a function-local static and handed out by reference afterwards; its
  // order is the order the tests iterate in.
  static const std::vector<Construct> all = {
      {"If",
       [](Asm& a, const Body& body, const std::string& u) {
         // The condition is negated, so the If jumps past the body to L when c is false.
         a.GetVar("c").Op(kActNot).If("L" + u);
         body(a);
         a.Label("L" + u);
       },
       {"If:720"},
       {}},
      {"IfElse",
       [](Asm& a, const Body& body, const std::string& u) {
         // With c false the If goes to the else part at E; the Jump ending the body skips over it.
         a.GetVar("c").Op(kActNot).If("E" + u);
         body(a);
         a.Jump("X" + u).Label("E" + u).SetVar("e", 1).Label("X" + u);
       },
       {"If:730"},
       {}},
      {"ElseIf",
       [](Asm& a, const Body& body, const std::string& u) {
         // The first If guards a plain assignment, the second, on d, guards the body, so two If
         // nodes come before the body.
         a.GetVar("c").Op(kActNot).If("E" + u).SetVar("a", 1).Jump("X" + u);
         a.Label("E" + u).GetVar("d").Op(kActNot).If("F" + u);
         body(a);
         a.Jump("X" + u).Label("F" + u).SetVar("e", 1).Label("X" + u);
       },
       {"If:730", "If:730"},
       {}},
      {"While",
       [](Asm& a, const Body& body, const std::string& u) {
         // The closing Jump returns to the test at H, and the exit If lands on L just after that
         // Jump.
         a.Label("H" + u).GetVar("c").Op(kActNot).If("L" + u);
         body(a);
         a.Jump("H" + u).Label("L" + u);
       },
       {"If:740"},
       {}},
      {"WhileBreakContinue",
       [](Asm& a, const Body& body, const std::string& u) {
         a.Label("H" + u).GetVar("c").Op(kActNot).If("L" + u);
         body(a);
         // After the body, b true jumps to L (a break) and d true jumps to H (a continue), giving
         // the After list in that order.
         a.GetVar("b").Op(kActNot).If("K" + u).Jump("L" + u).Label("K" + u);
         a.GetVar("d").Op(kActNot).If("M" + u).Jump("H" + u).Label("M" + u);
         a.SetVar("w", 1).Jump("H" + u).Label("L" + u);
       },
       {"If:740"},
       {"If:720", "Jump:801", "If:720", "Jump:802"}},
      {"DoWhile",
       [](Asm& a, const Body& body, const std::string& u) {
         a.Label("H" + u);
         body(a);
         // No Not: the If jumps back to H while d is true, the bottom test of a do-while.
         a.GetVar("d").If("H" + u);
       },
       {"If:700"},
       {"If:710"}},
      {"DoWhileBreakContinue",
       [](Asm& a, const Body& body, const std::string& u) {
         a.Label("H" + u);
         body(a);
         // With b and e both true the Jump goes to L, past the final test; the other paths reach K
         // and fall into the continue part.
         a.GetVar("b").Op(kActNot).If("K" + u).GetVar("e").Op(kActNot).If("M" + u).Jump("L" + u);
         a.Label("M" + u).SetVar("w", 1).Label("K" + u);
         // With f and g both true the Jump goes to C, the bottom test, which is how a continue
         // looks in a do-while.
         a.GetVar("f").Op(kActNot).If("N" + u).GetVar("g").Op(kActNot).If("P" + u).Jump("C" + u);
         a.Label("P" + u).SetVar("v", 1).Label("N" + u).SetVar("u", 1);
         a.Label("C" + u).GetVar("d").If("H" + u).Label("L" + u);
       },
       {"If:700"},
       {"If:720", "If:720", "Jump:801", "If:720", "If:720", "Jump:802", "If:710"}},
      {"WhileTrue",
       [](Asm& a, const Body& body, const std::string& u) {
         // There is no condition at the head; only the unconditional Jump back to H marks the
         // loop.
         a.Label("H" + u).SetVar("w", 1);
         body(a);
         a.Jump("H" + u);
       },
       {"Jump:820"},
       {}},
      {"WhileTrueBreakContinue",
       [](Asm& a, const Body& body, const std::string& u) {
         a.Label("H" + u).SetVar("w", 1);
         body(a);
         a.GetVar("b").Op(kActNot).If("K" + u).Jump("L" + u).Label("K" + u);
         a.GetVar("d").Op(kActNot).If("M" + u).Jump("H" + u).Label("M" + u);
         a.SetVar("v", 1).Jump("H" + u).Label("L" + u);
       },
       {"Jump:820"},
       {"If:720", "Jump:801", "If:720", "Jump:802"}},
      {"ForWithoutTest",
       [](Asm& a, const Body& body, const std::string& u) {
         // The first pass jumps over the increment at H straight to the body at B; later passes
         // return through H and increment i first.
         a.SetVar("i", 0).Jump("B" + u).Label("H" + u).S("i").GetVar("i").Op(kActIncrement).Op(kActSetVariable);
         a.Label("B" + u);
         body(a);
         a.GetVar("d").Op(kActNot).If("M" + u).Jump("H" + u).Label("M" + u);
         a.Jump("H" + u);
       },
       {"Jump:820"},
       {"If:720", "Jump:802"}},
      {"For",
       [](Asm& a, const Body& body, const std::string& u) {
         // The test i < 10 is negated, so the If leaves to L once i reaches 10.
         a.SetVar("i", 0).Label("H" + u).GetVar("i").I(10).Op(kActLess2).Op(kActNot).If("L" + u);
         body(a);
         // c false skips to K, d false skips to M; otherwise z is set and the Jump to C reaches
         // the increment, which is the continue.
         a.GetVar("c").Op(kActNot).If("K" + u).GetVar("d").Op(kActNot).If("M" + u);
         a.SetVar("z", 1).Jump("C" + u).Label("M" + u).SetVar("w", 1).Label("K" + u).SetVar("y", 1);
         a.Label("C" + u).S("i").GetVar("i").Op(kActIncrement).Op(kActSetVariable).Jump("H" + u).Label("L" + u);
       },
       {"If:745"},
       {"If:720", "If:720", "Jump:802"}},
      {"ForIn",
       [](Asm& a, const Body& body, const std::string& u) {
         // Store(0) keeps the next enumerated value in register 0 before Equals2 consumes it with
         // null; the If leaves to L at null, and the Push and SetVariable after it give k its
         // value.
         a.GetVar("o").Op(kActEnumerate2).Label("H" + u).Store(0).Null().Op(kActEquals2).If("L" + u);
         a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
         body(a);
         a.Jump("H" + u).Label("L" + u);
       },
       {"If:750"},
       {}},
      {"ForInBreakContinue",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("o").Op(kActEnumerate2).Label("H" + u).Store(0).Null().Op(kActEquals2).If("L" + u);
         a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
         body(a);
         // b and e both true jump to C: a break from a for-in must first drain the enumeration, so
         // it lands on the cleanup loop rather than on L.
         a.GetVar("b").Op(kActNot).If("K" + u).GetVar("e").Op(kActNot).If("M" + u).Jump("C" + u);
         a.Label("M" + u).SetVar("w", 1).Label("K" + u);
         a.GetVar("f").Op(kActNot).If("N" + u).Jump("H" + u).Label("N" + u).SetVar("v", 1);
         // At C each remaining value is compared with null and the If repeats until null, then
         // falls through to L.
         a.Jump("H" + u).Label("C" + u).Null().Op(kActEquals2).Op(kActNot).If("C" + u).Label("L" + u);
       },
       {"If:750"},
       {"If:720", "If:720", "Jump:801", "If:720", "Jump:802"}},
      {"Switch",
       [](Asm& a, const Body& body, const std::string& u) {
         // The subject stays in register 0 after the first strict comparison, so the second case
         // reads it back; the Jump to D reaches the default.
         a.GetVar("s").Store(0).I(1).Op(kActStrictEquals).If("A" + u);
         a.Reg(0).I(2).Op(kActStrictEquals).If("B" + u).Jump("D" + u);
         a.Label("A" + u);
         body(a);
         a.Jump("E" + u).Label("B" + u).SetVar("b", 2).Jump("E" + u);
         a.Label("D" + u).SetVar("d", 3).Label("E" + u);
       },
       {"If:785"},
       {"Jump:801", "If:786", "Jump:801"}},
      {"SwitchFallThrough",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("s").Store(0).I(1).Op(kActStrictEquals).If("A" + u);
         a.Reg(0).I(2).Op(kActStrictEquals).If("B" + u).Jump("E" + u);
         a.Label("A" + u);
         body(a);
         // No Jump after the body, so case 1 falls through into case 2 at B.
         a.Label("B" + u).SetVar("b", 2).Label("E" + u);
       },
       {"If:785"},
       {"If:786"}},
      {"SwitchDefaultBetween",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("s").Store(0).I(1).Op(kActStrictEquals).If("A" + u);
         a.Reg(0).I(2).Op(kActStrictEquals).If("B" + u).Jump("D" + u);
         a.Label("A" + u);
         body(a);
         // The default code at D lies between case 1 and case 2, although its Jump follows both
         // tests.
         a.Jump("E" + u).Label("D" + u).SetVar("d", 3).Jump("E" + u);
         a.Label("B" + u).SetVar("b", 2).Label("E" + u);
       },
       {"If:785"},
       {"Jump:801", "Jump:801", "If:786"}},
      {"SwitchOneCase",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("s").Store(0).I(1).Op(kActStrictEquals).If("A" + u).Jump("D" + u);
         a.Label("A" + u);
         body(a);
         a.Jump("E" + u).Label("D" + u).SetVar("d", 3).Label("E" + u);
       },
       {"If:785"},
       {"Jump:801"}},
      {"SwitchKeptSubject",
       [](Asm& a, const Body& body, const std::string& u) {
         // PushDuplicate keeps the subject on the stack instead of in a register, so every case
         // label begins with a Pop that drops it.
         a.GetVar("s").Op(kActPushDuplicate).I(1).Op(kActStrictEquals).If("A" + u);
         a.Op(kActPushDuplicate).I(2).Op(kActStrictEquals).If("B" + u).Jump("D" + u);
         a.Label("A" + u).Op(kActPop);
         body(a);
         a.Jump("E" + u).Label("B" + u).Op(kActPop).SetVar("b", 2).Jump("E" + u);
         a.Label("D" + u).Op(kActPop).SetVar("d", 3).Label("E" + u);
       },
       {"If:785"},
       {"Jump:801", "If:786", "Jump:801"}},
      {"WhileTestedAtTheBottom",
       [](Asm& a, const Body& body, const std::string& u) {
         // The Jump enters at the test T below the body; the If goes back to B while c is true.
         a.Jump("T" + u).Label("B" + u);
         body(a);
         a.SetVar("w", 1).Label("T" + u).GetVar("c").If("B" + u);
       },
       {"If:740"},
       {}},
      {"LeftAtTheBottom",
       [](Asm& a, const Body& body, const std::string& u) {
         // The head runs a trace before the body; the exit test follows the body and the Jump
         // returns to H.
         a.Label("H" + u).GetVar("e").Op(kActTrace);
         body(a);
         a.GetVar("c").Op(kActNot).If("L" + u).Jump("H" + u).Label("L" + u);
       },
       {"Jump:820"},
       {"If:720"}},
      {"LeftAtTheBottomContinue",
       [](Asm& a, const Body& body, const std::string& u) {
         // At the head, d true jumps back to H, a continue before the body, which puts its If and
         // Jump in Before.
         a.Label("H" + u).GetVar("d").Op(kActNot).If("K" + u).Jump("H" + u).Label("K" + u);
         body(a);
         a.GetVar("c").Op(kActNot).If("L" + u).Jump("H" + u).Label("L" + u);
       },
       {"Jump:820", "If:720", "Jump:802"},
       {"If:720"}},
      {"ForInMember",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("o").Op(kActEnumerate2).Label("H" + u).Store(0).Null().Op(kActEquals2).If("L" + u);
         // The enumerated value, read back from register 0, is stored into the member cur of q.
         a.GetVar("q").S("cur").Reg(0).Op(kActSetMember);
         body(a);
         a.Jump("H" + u).Label("L" + u);
       },
       {"If:750"},
       {}},
      {"With",
       [](Asm& a, const Body& body, const std::string& u) {
         a.GetVar("o").With("E" + u);
         body(a);
         a.Label("E" + u);
       },
       {"With:-1"},
       {}},
      {"TellTarget",
       [](Asm& a, const Body& body, const std::string&) {
         // SetTarget with an empty name ends the tellTarget; neither action takes a label, so u
         // goes unused.
         a.SetTarget("t");
         body(a);
         a.SetTarget("");
       },
       {"SetTarget:200"},
       {"SetTarget:300"}},
      {"Function",
       [](Asm& a, const Body& body, const std::string& u) {
         a.Function("f" + u, {"p"}, "E" + u);
         body(a);
         a.Label("E" + u);
       },
       {"DefineFunction:-1"},
       {}},
      {"FunctionLiteral",
       [](Asm& a, const Body& body, const std::string& u) {
         // The name f is pushed before the function, and the SetVariable after its end assigns the
         // function literal to it.
         a.S("f").Function("", {}, "E" + u);
         body(a);
         a.Label("E" + u).Op(kActSetVariable);
       },
       {"DefineFunction:-1"},
       {}},
      // Values: the innermost level only.
      {"Conditional",
       [](Asm& a, const Body&, const std::string& u) {
         // x = c ? 1 : 2: c true jumps to T, which pushes 1; otherwise 2 is pushed and the Jump
         // skips to X, and SetVariable takes the value that is left.
         a.S("x").GetVar("c").If("T" + u).I(2).Jump("X" + u).Label("T" + u).I(1).Label("X" + u);
         a.Op(kActSetVariable);
       },
       {"If:760"},
       {},
       false},
      {"And",
       [](Asm& a, const Body&, const std::string& u) {
         // x = a && b: the duplicate of a remains as the value when a is false; otherwise it is
         // popped and b is read.
         a.S("x").GetVar("a").Op(kActPushDuplicate).Op(kActNot).If("L" + u).Op(kActPop).GetVar("b");
         a.Label("L" + u).Op(kActSetVariable);
       },
       {"If:770"},
       {},
       false},
      {"Or",
       [](Asm& a, const Body&, const std::string& u) {
         // As in And but without the Not, so a true keeps a as the value.
         a.S("x").GetVar("a").Op(kActPushDuplicate).If("L" + u).Op(kActPop).GetVar("b");
         a.Label("L" + u).Op(kActSetVariable);
       },
       {"If:780"},
       {},
       false},
  };
  return all;
}

// A linear search by name; a name not in the table throws std::runtime_error.
inline const Construct& Named(const std::string& name) {
  for (const Construct& k : Constructs())
    if (name == k.Name) return k;
  throw std::runtime_error("no construct " + name);
}

// Structure nodes of a tree in tree order, duplicates left out.
inline void StructureOf(const Exp* node, std::vector<std::string>& out) {
  // A node marked duplicate is skipped together with its subtree, so a shared value counts once.
  if (!node || node->Mark == kMarkDuplicate) return;
  if (node->Act) {
    // Only these actions are recorded, as name and Kind; every other node adds nothing but is
    // still descended into.
    switch (node->Act->ActionID) {
      case kActIf:
      case kActJump:
      case kActSetTarget:
      case kActSetTarget2:
      case kActDefineFunction:
      case kActWith:
        out.push_back(ActionName(node->Act->ActionID) + ":" + std::to_string(node->Kind));
        break;
      default: break;
    }
  }
  // Sub counts from 1; children are visited in order, so the list is in pre-order.
  for (int32_t k = 1; k <= node->SubCount(); ++k) StructureOf(node->Sub(k), out);
}

}  // namespace quintra::test
