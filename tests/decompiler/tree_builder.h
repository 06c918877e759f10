// Hand-made statement trees for printer tests: every node points at an action
// of one scratch script, which the builder owns.
#pragma once

#include <string>
#include <vector>

#include "actions/act_script.h"
#include "decompiler/expr/exp.h"
#include "support/test_support.h"

namespace quintra::test {

class Trees {
 public:
  Trees() : script_(MakeObj<ActScript>(nullptr)) {}

  template <class A = Act>
  A* Action(uint16_t code) {
    Act* a = NewAct(code, script_.get());
    script_->AddObj(a);
    return static_cast<A*>(a);
  }
  // A node for a new action of `code` with `subs` as its sub-nodes, top of the
  // stack first.
  Exp* N(uint16_t code, std::vector<Exp*> subs = {}, int32_t kind = kExpNoKind) {
    return Node(Action(code), std::move(subs), kind);
  }
  static Exp* Node(Act* act, std::vector<Exp*> subs, int32_t kind = kExpNoKind) {
    Exp* e = Exp::New(act, kind);
    for (Exp* s : subs) e->Push(s);
    return e;
  }
  static Exp* Block(std::vector<Exp*> subs) { return Node(nullptr, std::move(subs)); }
  static Exp* Marked(Exp* e, uint16_t mark) {
    e->Mark = mark;
    return e;
  }

  // Push items.
  Exp* Str(const std::string& s) {
    auto* v = static_cast<PushDataString*>(NewPushData(kPushString, nullptr));
    v->Text = s;
    return Push(v);
  }
  Exp* Int(int32_t n) {
    auto* v = static_cast<PushDataInteger*>(NewPushData(kPushInteger, nullptr));
    v->Value = n;
    return Push(v);
  }
  Exp* Dbl(double d) {
    auto* v = static_cast<PushDataDouble*>(NewPushData(kPushDouble, nullptr));
    v->Value = d;
    return Push(v);
  }
  Exp* Bool(bool b) {
    auto* v = static_cast<PushDataBoolean*>(NewPushData(kPushBoolean, nullptr));
    v->Value = b ? 1 : 0;
    return Push(v);
  }
  Exp* Null() { return Push(NewPushData(kPushNull, nullptr)); }
  Exp* Undef() { return Push(NewPushData(kPushUndefined, nullptr)); }
  Exp* Reg(uint8_t r) {
    auto* v = static_cast<PushDataRegister*>(NewPushData(kPushRegister, nullptr));
    v->Register = r;
    return Push(v);
  }

  // Common shapes.
  Exp* Var(const std::string& name) { return N(0x1C, {Str(name)}); }
  // left op right, for an operator that pops right first.
  Exp* Bin(uint16_t code, Exp* left, Exp* right) { return N(code, {right, left}); }
  Exp* Set(const std::string& name, Exp* value, int32_t kind = kExpNoKind) {
    return N(0x1D, {value, Str(name)}, kind);
  }
  Exp* Member(Exp* object, const std::string& name) { return N(0x4E, {Str(name), object}); }
  Exp* If(int32_t kind, std::vector<Exp*> subs, int32_t aux = -1) {
    Exp* e = N(0x9D, std::move(subs), kind);
    e->Aux = aux;
    return e;
  }
  Exp* Jump(int32_t kind) { return N(0x99, {}, kind); }

 private:
  Exp* Push(PushData* v) {
    auto* p = Action<PushAct>(0x96);
    p->AddValue(ObjPtr<PushData>(v));
    return Exp::New(p, 1);
  }

  ObjPtr<ActScript> script_;
};

}  // namespace quintra::test
