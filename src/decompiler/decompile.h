// The two ways into the decompiler: one script in the form its version and the
// options ask for, and every script of one selected movie object with the
// lines that frame them.
#pragma once

#include <cstdint>

#include "actions/act_script.h"
#include "decompiler/print_options.h"
#include "decompiler/text/mytext.h"

namespace quintra {

class BaseObj;
class Dict;

// Writes `script` in the form `options.form` asks for: a p-code listing, the
// Flash 4 wording, or ActionScript, which a script read at versions 1 to 4
// gives in the Flash 4 wording (0 and 5 on: ActionScript). `options.version`
// raises the script's own version when it is higher. Colours a rich-text
// output when `options.colorize` is set. A nil script or output warns
// "DecompileTo:invalid parameters". Errors that end the writing pass through
// after the clean-up.
void DecompileTo(ActScript* script, TextOutput* output, const PrintOptions& options);

// Every script of `object` (a tag, a Frame or a placed instance) with its
// framing lines, each script through DecompileTo. `dict` finds a placed
// instance's character. Kinds without scripts write nothing; a kind that is
// no movie object writes "unexpected ObjectID".
void DecompileObjTo(BaseObj* object, TextOutput* output, const PrintOptions& options, Dict* dict);

}  // namespace quintra
