// A small assembler with labels for hand-made scripts, and a fixture that
// decodes them and dumps the tree.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actions/action_test_util.h"
#include "decompiler/decode/decoder.h"
#include "decompiler/exp_dump.h"

namespace quintra::test {

// Branches and block ends name labels; offsets and sizes are filled in when
// the bytes are taken.
class Asm {
 public:
  // Assembles action bytes in a Code buffer and counts actions, so each label records both a byte
  // position and an action count. Branches, blocks and frame waits write zeroed placeholder fields
  // and queue a fixup that names a label. Bytes() later patches each field from the label table,
  // so a label may be set before or after its uses. DecodeTest reads those bytes into a script,
  // decodes it into an expression tree and dumps the tree as text.
  Asm& Op(uint8_t code) {
    c_.Op(code);
    ++actions_;
    return *this;
  }
  Asm& Label(const std::string& name) {
    // Reusing a name overwrites the earlier place, and Bytes() throws from map::at if a fixup
    // names a label that was never set.
    labels_[name] = {c_.Here(), actions_};
    return *this;
  }
  Asm& Push(std::initializer_list<std::vector<uint8_t>> items) {
    c_.Push(Items(items));
    ++actions_;
    return *this;
  }
  Asm& S(const std::string& s) { return Push({PStr(s)}); }
  Asm& I(int32_t n) { return Push({PInt(n)}); }
  Asm& Null() { return Push({{2}}); }
  Asm& Reg(uint8_t r) { return Push({{4, r}}); }
  Asm& GetVar(const std::string& name) { return S(name).Op(kActGetVariable); }
  Asm& SetVar(const std::string& name, int32_t v) { return S(name).I(v).Op(kActSetVariable); }
  Asm& Store(uint8_t r) {
    c_.Act(kActStoreRegister, {r});
    ++actions_;
    return *this;
  }
  Asm& Branch(uint8_t code, const std::string& label) {
    c_.Act(code, {0, 0});
    // The offset counts from the end of this action. If the action ends at 10, a label at 25 gives
    // 15 and a label at 4 gives -6, stored low byte first.
    fixups_.push_back({Fixup::Offset, c_.Here() - 2, c_.Here(), label});
    ++actions_;
    return *this;
  }
  Asm& Act(uint8_t code, const std::vector<uint8_t>& body) {
    c_.Act(code, body);
    ++actions_;
    return *this;
  }
  Asm& If(const std::string& label) { return Branch(kActIf, label); }
  Asm& Jump(const std::string& label) { return Branch(kActJump, label); }
  // Blocks whose body runs up to `end`.
  Asm& With(const std::string& end) {
    c_.Act(kActWith, {0, 0});
    fixups_.push_back({Fixup::Size, c_.Here() - 2, c_.Here(), end});
    ++actions_;
    return *this;
  }
  Asm& Function(const std::string& name, const std::vector<std::string>& params, const std::string& end) {
    std::vector<uint8_t> body = Code::Str(name);
    Code::Append(body, Code::Word(static_cast<int32_t>(params.size())));
    for (const std::string& p : params) Code::Append(body, Code::Str(p));
    // This trailing zero pair is the size field that the fixup fills.
    Code::Append(body, {0, 0});
    c_.Act(kActDefineFunction, body);
    fixups_.push_back({Fixup::Size, c_.Here() - 2, c_.Here(), end});
    ++actions_;
    return *this;
  }
  Asm& WaitForFrame(uint16_t frame, const std::string& end) {
    std::vector<uint8_t> body = Code::Word(frame);
    body.push_back(0);
    c_.Act(kActWaitForFrame, body);
    // This one-byte field counts actions, not bytes, starting after this one. Issued as action 3,
    // its base is 4, so a label set after two more actions (count 6) yields 2.
    fixups_.push_back({Fixup::Count, c_.Here() - 1, actions_ + 1, end});
    ++actions_;
    return *this;
  }
  Asm& SetTarget(const std::string& target) {
    c_.Act(kActSetTarget, Code::Str(target));
    ++actions_;
    return *this;
  }
  Asm& GotoFrame(uint16_t frame) {
    c_.GotoFrame(frame);
    ++actions_;
    return *this;
  }
  Asm& End() { return Op(kActEnd); }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b = c_.b;
    for (const Fixup& f : fixups_) {
      const Place& to = labels_.at(f.Label);
      // Offset and Size both use the byte difference, and only Count uses action counts.
      int32_t v = f.What == Fixup::Count ? to.Actions - f.Base : to.Pos - f.Base;
      size_t at = static_cast<size_t>(f.At - 1);
      b[at] = static_cast<uint8_t>(v);
      // Count keeps only the low eight bits, while the other kinds store sixteen bits low byte
      // first.
      if (f.What != Fixup::Count) b[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    return b;
  }

 private:
  // This is where a label was set: its byte position and the number of actions assembled before
  // it.
  struct Place {
    int32_t Pos;
    int32_t Actions;
  };
  struct Fixup {
    enum Kind { Offset, Size, Count } What;
    int32_t At;    // 1-based byte position of the field
    int32_t Base;  // position (or action count) the field counts from
    std::string Label;
  };
  Code c_;
  // This counts every emitted action, pushes included. Label counts and WaitForFrame counts rely
  // on each method bumping it exactly once.
  int32_t actions_ = 0;
  std::map<std::string, Place> labels_;
  std::vector<Fixup> fixups_;
};

class DecodeTest : public ActionTest {
 protected:
  // Decodes the assembled script; the tree dump is returned and the script
  // kept for further looks.
  std::string Decode(const Asm& a, int version = 5) {
    DecodeOnly(a, version);
    return DumpExp(tree.get());
  }
  void DecodeOnly(const Asm& a, int version = 5) {
    // The version is set after reading and before decoding.
    script = Read(a.Bytes(), false);
    script->VersionCache = version;
    // Each call starts a fresh tree and drops the one from the previous decode.
    tree.reset(Exp::New());
    DecodeActSrc(script.get(), tree.get());
  }
  void TearDown() override {
    // The tree is released before the script it was decoded from, and then the base fixture tears
    // down.
    tree.reset();
    script.reset();
    ActionTest::TearDown();
  }
  // Returns the number of log entries that match the message after TidyMessage has normalized it.
  int Logged(const std::string& message) const { return CountLog(TidyMessage(message)); }

  ObjPtr<ActScript> script;
  ExpPtr tree;
};

}  // namespace quintra::test
