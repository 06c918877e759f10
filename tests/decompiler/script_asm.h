// A small assembler for decompiler tests: action bytes with named labels, so
// that branch offsets and block sizes are worked out instead of counted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actions/action_bytes.h"

namespace quintra::test {

// Builds action bytes in c while remembering where branch offsets and block sizes must go; each
// emitting method returns *this so calls chain, and Bytes() fills those words in only at the end,
// so a label may be used before it is defined.
class ScriptAsm {
 public:
  Code c;

  // Records the current position under name; defining a name again replaces the earlier position,
  // so every fixup uses the last one.
  ScriptAsm& Label(const std::string& name) {
    labels_[name] = c.Here();
    return *this;
  }
  ScriptAsm& Op(uint8_t code) {
    c.Op(code);
    return *this;
  }
  ScriptAsm& Ops(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) c.Op(code);
    return *this;
  }
  ScriptAsm& Push(std::initializer_list<std::vector<uint8_t>> items) {
    c.Push(Items(items));
    return *this;
  }
  // Pushes strings; a name read back with GetVariable is Var().
  ScriptAsm& Str(const std::string& s) { return Push({PStr(s)}); }
  ScriptAsm& Int(int32_t n) { return Push({PInt(n)}); }
  ScriptAsm& Var(const std::string& name) { return Str(name).Op(0x1C); }
  ScriptAsm& Jump(const std::string& label) { return Branch(0x99, label); }
  ScriptAsm& If(const std::string& label) { return Branch(0x9D, label); }
  ScriptAsm& Act(uint8_t code, const std::vector<uint8_t>& body) {
    c.Act(code, body);
    return *this;
  }
  ScriptAsm& GotoFrame(uint16_t frame) {
    c.GotoFrame(frame);
    return *this;
  }
  ScriptAsm& GotoLabel(const std::string& label) { return Act(0x8C, Code::Str(label)); }
  ScriptAsm& GetURL(const std::string& url, const std::string& target) {
    std::vector<uint8_t> body = Code::Str(url);
    Code::Append(body, Code::Str(target));
    return Act(0x83, body);
  }
  ScriptAsm& GetUrl2(uint8_t flags) { return Act(0x9A, {flags}); }
  ScriptAsm& SetTarget(const std::string& target) { return Act(0x8B, Code::Str(target)); }
  ScriptAsm& WaitForFrame(uint16_t frame, uint8_t skip) {
    c.WaitForFrame(frame, skip);
    return *this;
  }
  ScriptAsm& StoreRegister(uint8_t r) { return Act(0x87, {r}); }
  ScriptAsm& Register(uint8_t r) { return Push({{4, r}}); }
  // A block action (DefineFunction, With) whose size runs to `endLabel`.
  ScriptAsm& DefineFunction(const std::string& name, const std::vector<std::string>& params, const std::string& endLabel) {
    std::vector<uint8_t> body = Code::Str(name);
    Code::Append(body, Code::Word(static_cast<int32_t>(params.size())));
    for (const auto& p : params) Code::Append(body, Code::Str(p));
    Code::Append(body, {0, 0});
    c.Act(0x9B, body);
    // The size word is the last two bytes just emitted, measured from the position after the
    // action, so with Here() at 20 and endLabel at 35 it becomes 15.
    sizes_.push_back({static_cast<int32_t>(c.b.size()) - 2, c.Here(), endLabel});
    return *this;
  }
  ScriptAsm& With(const std::string& endLabel) {
    c.Act(0x94, {0, 0});
    sizes_.push_back({static_cast<int32_t>(c.b.size()) - 2, c.Here(), endLabel});
    return *this;
  }
  ScriptAsm& End() {
    c.End();
    return *this;
  }

  // Patches a copy, so c keeps its zero placeholders and Bytes() can be called again; each word
  // becomes the label position minus From, and a label never defined makes labels_.at throw
  // std::out_of_range.
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> b = c.b;
    for (const Fixup& f : branches_) Patch(b, f.At, labels_.at(f.Label) - f.From);
    for (const Fixup& f : sizes_) Patch(b, f.At, labels_.at(f.Label) - f.From);
    return b;
  }

 private:
  struct Fixup {
    int32_t At;    // 0-based offset of the word
    int32_t From;  // 1-based position the offset counts from
    std::string Label;
  };

  ScriptAsm& Branch(uint8_t code, const std::string& label) {
    c.Act(code, {0, 0});
    // At is the placeholder just appended; a label placed before the branch gives a negative
    // distance.
    branches_.push_back({static_cast<int32_t>(c.b.size()) - 2, c.Here(), label});
    return *this;
  }
  // Writes the low 16 bits little-endian, so a negative distance keeps its two's complement form:
  // -5 becomes FB FF.
  static void Patch(std::vector<uint8_t>& b, int32_t at, int32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }

  std::map<std::string, int32_t> labels_;
  std::vector<Fixup> branches_;
  std::vector<Fixup> sizes_;
};

}  // namespace quintra::test
