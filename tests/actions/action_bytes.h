// Action bytes built by hand: a block action by action, push items, and the
// byte order of numbers. Kept apart from the test scaffolding so that the
// layout generator in tools/ builds its scripts with the same pieces.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace quintra::test {

// Builds an action block byte by byte; Here() is the 1-based position the next
// action will take.
class Code {
 public:
  std::vector<uint8_t> b;

  int32_t Here() const { return static_cast<int32_t>(b.size()) + 1; }
  Code& Op(uint8_t code) {
    b.push_back(code);
    return *this;
  }
  Code& Act(uint8_t code, const std::vector<uint8_t>& body) {
    return ActLen(code, static_cast<uint16_t>(body.size()), body);
  }
  // An action whose length word says something else than its body.
  Code& ActLen(uint8_t code, uint16_t length, const std::vector<uint8_t>& body) {
    b.push_back(code);
    b.push_back(static_cast<uint8_t>(length));
    b.push_back(static_cast<uint8_t>(length >> 8));
    b.insert(b.end(), body.begin(), body.end());
    return *this;
  }
  Code& Jump(int16_t offset) { return Act(0x99, Word(offset)); }
  Code& If(int16_t offset) { return Act(0x9D, Word(offset)); }
  Code& With(uint16_t size) { return Act(0x94, Word(size)); }
  Code& WaitForFrame(uint16_t frame, uint8_t skip) {
    std::vector<uint8_t> body = Word(frame);
    body.push_back(skip);
    return Act(0x8A, body);
  }
  Code& WaitForFrame2(uint8_t skip) { return Act(0x8D, {skip}); }
  Code& DefineFunction(const std::string& name, uint16_t codeSize) {
    std::vector<uint8_t> body = Str(name);
    body.push_back(0);
    body.push_back(0);
    Append(body, Word(codeSize));
    return Act(0x9B, body);
  }
  Code& GotoFrame(uint16_t frame) { return Act(0x81, Word(frame)); }
  Code& Push(const std::vector<uint8_t>& items) { return Act(0x96, items); }
  Code& Pool(const std::vector<std::string>& strings) {
    std::vector<uint8_t> body = Word(static_cast<uint16_t>(strings.size()));
    for (const std::string& s : strings) Append(body, Str(s));
    return Act(0x88, body);
  }
  Code& End() { return Op(0x00); }

  static std::vector<uint8_t> Word(int32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  }
  static std::vector<uint8_t> Str(const std::string& s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
  }
  static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
};

// Push items.
inline std::vector<uint8_t> PStr(const std::string& s) {
  std::vector<uint8_t> v{0};
  Code::Append(v, Code::Str(s));
  return v;
}
inline std::vector<uint8_t> PInt(int32_t n) {
  return {7, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}
// The double's high half comes first, each half little-endian.
inline std::vector<uint8_t> PDouble(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  std::vector<uint8_t> v{6};
  for (int half : {32, 0})
    for (int k = 0; k < 4; ++k) v.push_back(static_cast<uint8_t>(bits >> (half + 8 * k)));
  return v;
}
inline std::vector<uint8_t> Items(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> v;
  for (const auto& p : parts) Code::Append(v, p);
  return v;
}

}  // namespace quintra::test
