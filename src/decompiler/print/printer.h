// The ActionScript printer: writes the statement tree the decoder made from
// one script as source text, a syntax colour on every piece, into a text sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "decompiler/expr/exp.h"
#include "decompiler/text/mytext.h"

namespace quintra {

// Nodes printed inside one another, at most. A script nests expressions as
// deep as its byte code makes them (a sum of a thousand terms is a thousand
// levels), and printing follows the nesting on the stack.
constexpr int32_t kMaxPrintNesting = 1000;

// Prints `tree` into `text`. `raised` is set when the script is shown for a
// higher SWF version than its own (a Flash 4 script in the later syntax): then
// negations read "not " and strings that hold a number print as that number.
// Sets the syntax colours from MXColors first, on every call. A nil tree or
// sink warns "EKExpStr5:invalid parameters" and prints nothing. Never raises
// for a malformed tree: gaps become "/* Error<code> */" comments. Nodes nested
// deeper than kMaxPrintNesting print as "/* ... */", with one warning.
void EKExpStr5(const Exp* tree, MyText* text, bool raised);

class AsPrinter;

// Writes a script's root block while the decode is still gathering it: the
// statements at its head are written when the decode lets them go (Take),
// before it frees them, and the rest at the end (Finish). The text is the
// one EKExpStr5 writes of the whole tree.
class StatementWriter {
 public:
  // `version`: the SWF version the script is read at (0 unknown).
  StatementWriter(const Exp* root, MyText& text, bool raised, uint8_t version = 0);
  ~StatementWriter();
  StatementWriter(const StatementWriter&) = delete;
  StatementWriter& operator=(const StatementWriter&) = delete;

  // Writes the first `count` statements the root holds now; the caller then
  // takes them out of it.
  void Take(int32_t count);
  // Writes the statements left and ends the block.
  void Finish();

 private:
  void Guarded(const std::function<void()>& write);

  std::unique_ptr<AsPrinter> printer_;
  const Exp* root_;
  int32_t outer_ = 0;
  bool failed_ = false;
};

}  // namespace quintra
