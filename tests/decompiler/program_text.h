// Byte-built scripts printed as ActionScript at version 6, checked as tables
// of cases: a name, the bytes, and the lines the text must hold.
#pragma once

#include <string>
#include <vector>

#include "decompiler/decompile.h"
#include "actions/action_test_util.h"
#include "decompiler/script_asm.h"

namespace quintra::test {

using Text = std::vector<std::string>;

struct ScriptCase {
  const char* Name;
  void (*Build)(ScriptAsm&);
  Text Expected;
};

class ScriptTextTest : public ActionTest {
 protected:
  void ExpectAll(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
      SCOPED_TRACE(c.Name);
      ScriptAsm a;
      c.Build(a);
      EXPECT_EQ(Print(a), c.Expected);
    }
  }

  Text Print(ScriptAsm& a) {
    ObjPtr<ActScript> script = Read(a.End().Bytes(), false);
    StringListOutput out;
    DecompileTo(script.get(), &out, {.version = 6});
    return out.Lines;
  }
};

}  // namespace quintra::test
