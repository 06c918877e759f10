// The decompiler writes a script's statements as the decode lets them go
// (DecompileTo); its text must be the one the script's whole tree prints.
// Shared by the fuzz target and the corpus test.
#pragma once

#include "actions/act_script.h"
#include "decompiler/decode/decoder.h"
#include "decompiler/decompile.h"
#include "decompiler/print/printer.h"
#include "decompiler/text/mytext.h"
#include "runtime/errors.h"

namespace quintra {

// False when the two texts differ. True as well for a script written in the
// Flash 4 wording (versions 1 to 4), which has no tree, and for one that a
// question ended.
inline bool StreamedTextIsWholeTreeText(ActScript& script) {
  const int v = script.GetSwfVersion();
  if (v >= 1 && v <= 4) return true;
  StringListOutput streamed, whole;
  try {
    DecompileTo(&script, &streamed, {});
    ExpPtr tree(Exp::New());
    DecodeActSrc(&script, tree.get());
    ObjPtr<MyText> text(MyText::Create(nullptr, &whole, false));
    EKExpStr5(tree.get(), text.get(), false);
  } catch (const MyException&) {
    return true;
  }
  return streamed.Lines == whole.Lines;
}

}  // namespace quintra
