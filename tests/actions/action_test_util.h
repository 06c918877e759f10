// Byte-code builder and script helpers for the action tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "actions/action_bytes.h"
#include "actions/action_names.h"
#include "decompiler/listing/pcode.h"
#include "support/test_support.h"

namespace quintra::test {

// Damaged action blocks, the same sequence on every run: real action headers
// with random lengths and bodies, now and then a stray byte between them.
class RandomBlocks {
 public:
  // The same seed always yields the same sequence of blocks, so a failing block can be rebuilt by
  // running again.
  explicit RandomBlocks(uint32_t seed = 12345) : seed_(seed) {}
  uint32_t Draw() {
    // A linear congruential step on the 32-bit state; unsigned overflow wraps, which the step
    // relies on.
    seed_ = seed_ * 1103515245u + 12345u;
    // Only bits 16 to 30 of the state are returned, so each draw lies in 0..32767.
    return (seed_ >> 16) & 0x7FFF;
  }
  // A block of up to `maxActions` actions drawn from `codes`.
  std::vector<uint8_t> Next(int maxActions, const std::vector<uint8_t>& codes = DefaultCodes()) {
    std::vector<uint8_t> block;
    // The count lies in 0..maxActions-1, so an empty block is possible, and maxActions must be at
    // least 1 for the modulo.
    const int actions = static_cast<int>(Draw() % static_cast<uint32_t>(maxActions));
    for (int k = 0; k < actions; ++k) {
      uint8_t code = codes[Draw() % codes.size()];
      block.push_back(code);
      // Only codes of 0x80 and above take a length word: its low byte is 0..11 and its high byte
      // zero. The body bytes are random, so they seldom fit what the action needs.
      if (code >= 0x80) {
        int length = static_cast<int>(Draw() % 12);
        block.push_back(static_cast<uint8_t>(length));
        block.push_back(0);
        for (int j = 0; j < length; ++j) block.push_back(static_cast<uint8_t>(Draw()));
      }
      // About one draw in eight adds a stray byte after the action, which the reader then takes as
      // the next action code.
      if (Draw() % 8 == 0) block.push_back(static_cast<uint8_t>(Draw()));
    }
    return block;
  }
  static const std::vector<uint8_t>& DefaultCodes() {
    // 0x8E is among the codes although the factory logs it as unknown.
    static const std::vector<uint8_t> codes{0x00, 0x06, 0x07, 0x81, 0x88, 0x8A, 0x8D,
                                            0x94, 0x96, 0x99, 0x9B, 0x9D, 0x9F, 0x8E};
    return codes;
  }

 private:
  uint32_t seed_;
};

class ActionTest : public ModelTest {
 protected:
  ObjPtr<ActScript> Read(const std::vector<uint8_t>& bytes, bool flow) {
    // SafeASImport is set before the read and left set, so the mode applies to any later read in
    // the same test.
    SafeASImport = flow;
    auto s = StreamOf(bytes);
    auto script = MakeObj<ActScript>(nullptr);
    script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
    // Stream positions are 1-based, so a block read to its end leaves Position one past its size.
    EXPECT_EQ(s->Position, static_cast<int32_t>(bytes.size()) + 1) << "the script takes its whole block";
    return script;
  }
  static std::vector<uint8_t> Write(ActScript& script) {
    auto s = MakeObj<SwfStream>(nullptr);
    script.ExportTo(*s);
    return BytesOf(*s);
  }
  static std::vector<std::string> Lines(ActScript& script) {
    std::vector<std::string> lines;
    // Actions are numbered from 1 up to ActCount().
    for (int32_t i = 1; i <= script.ActCount(); ++i) lines.push_back(PcodeLine(script.GetAct(i)));
    return lines;
  }
  static std::vector<uint16_t> Codes(ActScript& script) {
    std::vector<uint16_t> codes;
    for (int32_t i = 1; i <= script.ActCount(); ++i) codes.push_back(script.GetAct(i)->ActionID);
    return codes;
  }
  // Counts log lines that contain `part`, not occurrences within a line.
  int CountLog(const std::string& part) const {
    int n = 0;
    for (const std::string& line : ErrorLog)
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace quintra::test
