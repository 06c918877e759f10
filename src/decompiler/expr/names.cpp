/*
 * Holds three fixed tables used when printing decoded scripts, together with the lookups over
 * them. The first is a list of property names looked up by position. The second is a list of
 * lower-case identifiers the printer recognises as built in. The third maps ASnative number pairs
 * to readable names. The first two lists are searched through NameSet, which the first call builds
 * once as a function-local static: it copies a table into a sorted vector of string_views and
 * answers case-insensitive membership by lowering the query and binary searching. ASnative pairs
 * are found by a linear scan, and the accessors at the end hand out entries by index.
 */
#include "decompiler/expr/names.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace quintra {

namespace {

// The position in this array is the index GetPropertyName takes, so order matters: inserting or
// moving an entry renames every property after it. Every entry is already lower case, which
// IsPropertyName relies on, since it compares a lowered query against the entries exactly.
constexpr const char* kPropNames[] = {
    "_x",         "_y",         "_xscale",    "_yscale",       "_currentframe", "_totalframes",
    "_alpha",     "_visible",   "_width",     "_height",       "_rotation",     "_target",
    "_framesloaded", "_name",   "_droptarget", "_url",         "_highquality",  "_focusrect",
    "_soundbuftime", "_quality", "_xmouse",   "_ymouse",
};

// Entries must be lower case, because HoldsLowered lowers the query and compares exactly, so an
// entry with a capital letter could never match. Lookup does not depend on order, since NameSet
// sorts its own copy, but KnownIdent(i) returns entries in this array's order.
constexpr const char* kKnownIdents[] = {
    "this", "_root", "_parent", "getversion", "infinity", "isfinite", "isnan", "maxscroll", "scroll",
    "parsefloat", "parseint", "escape", "unescape", "updateafterevent", "array", "boolean", "color", "date",
    "key", "math", "mouse", "movieclip", "number", "object", "selection", "sound", "string", "xml",
    "xmlsocket", "concat", "join", "length", "pop", "push", "reverse", "shift", "slice", "sort", "spike",
    "tostring", "unshift", "valueof", "getrgb", "gettransform", "setrgb", "settransform", "getdate", "getday",
    "getfullyear", "gethours", "getmilliseconds", "getminutes", "getmonth", "getseconds", "gettime",
    "gettimezoneoffset", "getutcdate", "getutcday", "getutcfullyear", "getutchours", "getutcmilliseconds",
    "getutcminutes", "getutcmonth", "getutcseconds", "getyear", "setdate", "setfullyear", "sethours",
    "setmilliseconds", "setminutes", "setmonth", "setseconds", "settime", "setutcdate", "setutcfullyear",
    "setutchours", "setutcmilliseconds", "setutcminutes", "setutcmonths", "setutcseconds", "setyear", "utc",
    "backspace", "capslock", "control", "deletekey", "down", "end", "enter", "getascii", "getcode", "home",
    "insert", "isdown", "istoggled", "left", "pgdn", "pgup", "right", "space", "tab", "up", "abs", "acos",
    "asin", "atan", "atan2", "ceil", "cos", "exp", "floor", "ln10", "ln2", "log", "log10e", "log2e", "max",
    "min", "pi", "pow", "random", "round", "sin", "sqrt", "sqrt1_2", "sqrt2", "tan", "hide", "show",
    "attachmovie", "duplicatemovieclip", "getbounds", "getbytesloaded", "getbytestotal", "geturl",
    "globaltolocal", "gotoandplay", "gotoandstop", "hittest", "loadmovie", "loadvariables", "localtoglobal",
    "nextframe", "play", "prevframe", "removemovieclip", "startdrag", "stop", "stopdrag", "swapdepths",
    "unloadmovie", "max_value", "min_value", "nan", "negative_infinity", "positive_infinity", "getbeginindex",
    "getcaretindex", "getendindex", "getfocus", "setfocus", "setselection", "attachsound", "getpan",
    "getvolume", "setpan", "setvolume", "start", "charat", "charcodeat", "fromcharcode", "indexof",
    "lastindexof", "split", "substr", "substring", "tolowercase", "touppercase", "appendchild", "attributes",
    "childnodes", "clonenode", "createelement", "createtextnode", "doctypedecl", "firstchild",
    "haschildnodes", "insertbefore", "lastchild", "load", "loaded", "nextsibling", "nodename", "nodetype",
    "nodevalue", "onload", "parentnode", "parsexml", "previoussibling", "removenode", "send", "sendandload",
    "status", "xmldecl", "close", "connect", "onclose", "onconnect", "onxml", "asnative", "arguments",
    "qsort", "asclamp", "asclamp2", "asinstanceof", "assetpropflags", "cookie", "setcookie", "getcookie",
    "meth", "prototype", "proto", "constructor", "dashboardsave", "_proto_", "__proto__", "callee", "caller",
    "sorton", "splice", "apply", "call", "_global", "addproperty", "registerclass", "unwatch", "watch",
    "super", "accessibility", "isactive", "getdepth", "enabled", "tabenabled", "tabindex", "trackasmenu",
    "usehandcursor", "ondragout", "ondragover", "onkillfocus", "onpress", "onrelease", "onreleaseoutside",
    "onrollout", "onrollover", "hasaccessibility", "hasaudio", "hasaudioencoder", "hasmp3", "hasvideoencoder",
    "pixelaspectratio", "screencolor", "screendpi", "screenresolutionx", "screenresolutiony", "addlistener",
    "removelistener", "onkeydown", "onkeyup", "onmousedown", "onmousemove", "onmouseup",
    "createemptymovieclip", "createtextfield", "setmask", "beginfill", "begingradientfill", "clear",
    "curveto", "endfill", "linestyle", "lineto", "moveto", "focusenabled", "hitarea", "tabchildren", "ondata",
    "onenterframe", "onsetfocus", "onunload", "loadsound", "duration", "position", "onsoundcomplete", "align",
    "height", "scalemode", "showmenu", "width", "onresize", "capabilities", "getfontlist", "getnewtextformat",
    "gettextformat", "removetextfield", "replacesel", "setnewtextformat", "settextformat", "autosize",
    "background", "backgroundcolor", "border", "bordercolor", "bottomscroll", "embedfonts", "hscroll", "html",
    "htmltext", "maxchars", "maxhscroll", "multiline", "password", "restrict", "selectable", "text",
    "textcolor", "textheight", "textwidth", "type", "variable", "wordwrap", "onchanged", "onscroller",
    "textformat", "gettextextent", "blockindent", "bold", "bullet", "font", "indent", "italic", "leading",
    "leftmargin", "rightmargin", "size", "tabstops", "target", "underline", "url", "loadvars", "contenttype",
    "ignorewhite", "onupdate", "customactions", "get", "install", "list", "uninstall",
};

// Each record pairs two numbers, n and m, with a display name. FindASnativeName compares both with
// == against the double arguments, so only whole-number arguments can match. The records are
// grouped by n and then m, but the linear lookup does not depend on that order. ASnativeRecord(i)
// returns the records in this array's order.
constexpr ASnativeData kASnativeTable[] = {
    {1, 0, "ASSetPropFlags"},
    {2, 0, "ASnew"},
    {3, 0, "String constructor"},
    {3, 1, "Number constructor"},
    {3, 2, "Boolean constructor"},
    {3, 3, "Object constructor"},
    {3, 4, "[Number].toString"},
    {4, 0, "ASSetNative"},
    {5, 0, "Mouse.show"},
    {5, 1, "Mouse.hide"},
    {9, 0, "updateAfterEvent"},
    {10, 0, "[DashBoardSave]"},
    {11, 0, "System.Capabilities.Query"},
    {100, 0, "escape"},
    {100, 1, "unescape"},
    {100, 2, "parseInt"},
    {100, 3, "parseFloat"},
    {100, 4, "trace"},
    {101, 0, "[Object].watch"},
    {101, 1, "[Object].unwatch"},
    {101, 2, "[Object].addProperty"},
    {101, 3, "[Object].valueOf"},
    {101, 4, "[Object].toString"},
    {101, 5, "[Object].hasOwnProperty"},
    {101, 6, "[Object].isPrototypeOf"},
    {101, 7, "[Object].isPropertyEnumerable"},
    {101, 9, "AsBroadcaster.broadcastMessage"},
    {102, 0, "String.toUpperCase"},
    {102, 1, "String.toLowerCase"},
    {103, 0, "[Date].getFullYear"},
    {103, 1, "[Date].getYear"},
    {103, 2, "[Date].getMonth"},
    {103, 3, "[Date].getDate"},
    {103, 4, "[Date].getDay"},
    {103, 5, "[Date].getHours"},
    {103, 6, "[Date].getMinutes"},
    {103, 7, "[Date].getSeconds"},
    {103, 8, "[Date].getMilliSeconds"},
    {103, 9, "[Date].setFullYear"},
    {103, 10, "[Date].setMonth"},
    {103, 11, "[Date].setDate"},
    {103, 12, "[Date].setHours"},
    {103, 13, "[Date].setMinutes"},
    {103, 14, "[Date].setSeconds"},
    {103, 15, "[Date].setMilliSeconds"},
    {103, 16, "[Date].getTime"},
    {103, 17, "[Date].setTime"},
    {103, 18, "[Date].getTimezoneOffset"},
    {103, 19, "[Date].toString"},
    {103, 20, "[Date].setYear"},
    {103, 128, "[Date].getUTCFullYear"},
    {103, 129, "[Date].getUTCYear"},
    {103, 130, "[Date].getUTCMonth"},
    {103, 131, "[Date].getUTCDate"},
    {103, 132, "[Date].getUTCDay"},
    {103, 133, "[Date].getUTCHours"},
    {103, 134, "[Date].getUTCMinutes"},
    {103, 135, "[Date].getUTCSeconds"},
    {103, 136, "[Date].getUTCMilliSeconds"},
    {103, 137, "[Date].setUTCFullYear"},
    {103, 138, "[Date].setUTCMonth"},
    {103, 139, "[Date].setUTCDate"},
    {103, 140, "[Date].setUTCHours"},
    {103, 141, "[Date].setUTCMinutes"},
    {103, 142, "[Date].setUTCSeconds"},
    {103, 143, "[Date].setUTCMilliSeconds"},
    {103, 147, "[Date].toString (UTC Time)"},
    {103, 148, "[Date].setYear (UTC Time)"},
    {103, 206, "[Date].prototype.getTime"},
    {103, 256, "Date.UTC"},
    {103, 257, "Date constructor"},
    {104, 0, "TextField <ASconstructor(104, 0)>"},
    {104, 100, "[TextField].replaceSel"},
    {104, 101, "[TextField].getTextFormat"},
    {104, 102, "[TextField].setTextFormat"},
    {104, 103, "[TextField].removeTextField"},
    {104, 104, "[TextField].getNewTextFormat"},
    {104, 105, "[TextField].setNewTextFormat"},
    {104, 106, "[TextField].getDepth"},
    {104, 200, "[MovieClip].createTextField"},
    {104, 201, "TextField.getFontList"},
    {105, 0, "Button <ASconstructor(105, 0)"},
    {105, 3, "[Button].getDepth"},
    {106, 0, "[Number].valueOf"},
    {106, 1, "[Number].toString"},
    {106, 2, "Number <ASconstructor(106,2)>"},
    {107, 0, "[Boolean].valueOf"},
    {107, 1, "[Boolean].toString"},
    {107, 2, "Boolean <ASconstructor(107,2)>"},
    {110, 0, "TextFormat <ASconstructor(110, 0)>"},
    {200, 0, "Math.abs"},
    {200, 1, "Math.min"},
    {200, 2, "Math.max"},
    {200, 3, "Math.sin"},
    {200, 4, "Math.cos"},
    {200, 5, "Math.atan2"},
    {200, 6, "Math.tan"},
    {200, 7, "Math.exp"},
    {200, 8, "Math.log"},
    {200, 9, "Math.sqrt"},
    {200, 10, "Math.round"},
    {200, 11, "Math.random"},
    {200, 12, "Math.floor"},
    {200, 13, "Math.ceil"},
    {200, 14, "Math.atan"},
    {200, 15, "Math.asin"},
    {200, 16, "Math.acos"},
    {200, 17, "Math.pow"},
    {200, 18, "isNaN"},
    {200, 19, "isFinite"},
    {250, 0, "setInterval"},
    {250, 1, "clearInterval"},
    {251, 0, "String <ASconstructor(251, 0)>"},
    {251, 1, "[String].valueOf"},
    {251, 2, "[String].toString"},
    {251, 3, "[String].toUpperCase"},
    {251, 4, "[String].toLowerCase"},
    {251, 5, "[String].charAt"},
    {251, 6, "[String].charCodeAt"},
    {251, 7, "[String].concat"},
    {251, 8, "[String].indexOf"},
    {251, 9, "[String].lastIndexOf"},
    {251, 10, "[String].slice"},
    {251, 11, "[String].substring"},
    {251, 12, "[String].split"},
    {251, 13, "[String].substr"},
    {251, 14, "String.fromCharCode"},
    {252, 0, "Array <ASconstructor(252, 0)>"},
    {252, 1, "[Array].push"},
    {252, 2, "[Array].pop"},
    {252, 3, "[Array].concat"},
    {252, 4, "[Array].shift"},
    {252, 5, "[Array].unshift"},
    {252, 6, "[Array].slice"},
    {252, 7, "[Array].join"},
    {252, 8, "[Array].splice"},
    {252, 9, "[Array].toString"},
    {252, 10, "[Array].sort"},
    {252, 11, "[Array].reverse"},
    {252, 12, "[Array].sortOn"},
    {253, 0, "XMLNode <ASconstructor(253, 0)>"},
    {253, 1, "[XMLNode].cloneNode"},
    {253, 2, "[XMLNode].removeNode"},
    {253, 3, "[XMLNode].insertBefore"},
    {253, 4, "[XMLNode].appendChild"},
    {253, 5, "[XMLNode].hasChildNodes"},
    {253, 6, "[XMLNode].toString"},
    {253, 7, "XML <ASconstructor(253, 7)>"},
    {253, 8, "[XMLNode].createElement"},
    {253, 9, "[XMLNode].createTextNode"},
    {253, 10, "[XMLNode].parseXML"},
    {300, 0, "XML <old parseXML inner function>"},
    {301, 0, "[XML | LoadVars].load"},
    {301, 1, "[XML | LoadVars].send"},
    {301, 2, "[XML | LoadVars].sendAndLoad"},
    {301, 3, "[LoadVars].decode"},
    {302, 0, "returns Cookie path"},
    {302, 1, "Cookie.setCookie"},
    {400, 0, "[XMLSocket].connect"},
    {400, 1, "[XMLSocket].send"},
    {400, 2, "[XMLSocket].close"},
    {500, 0, "[Sound].getPan"},
    {500, 1, "[Sound].getTransform"},
    {500, 2, "[Sound].getVolume"},
    {500, 3, "[Sound].setPan"},
    {500, 4, "[Sound].setTransform"},
    {500, 5, "[Sound].setVolume"},
    {500, 6, "[Sound].stop"},
    {500, 7, "[Sound].attachSound"},
    {500, 8, "[Sound].start"},
    {500, 9, "[Sound].getDuration"},
    {500, 10, "[Sound].setDuration"},
    {500, 11, "[Sound].getPosition"},
    {500, 12, "[Sound].setPosition"},
    {500, 13, "[Sound].loadSound"},
    {500, 14, "[Sound].getBytesLoaded"},
    {500, 15, "[Sound].getBytesTotal"},
    {500, 16, "Sound <ASconstructor(500, 16)>"},
    {600, 0, "Selection.getBeginIndex"},
    {600, 1, "Selection.getEndIndex"},
    {600, 2, "Selection.getCaretIndex"},
    {600, 3, "Selection.getFocus"},
    {600, 4, "Selection.setFocus"},
    {600, 5, "Selection.setSelection"},
    {666, 1, "Stage.scaleMode < getter function>"},
    {666, 2, "Stage.scaleMode < setter function>"},
    {666, 3, "Stage.align < getter function>"},
    {666, 4, "Stage.align < setter function>"},
    {666, 5, "Stage.width < getter function>"},
    {666, 6, "Stage.width < setter function>"},
    {666, 7, "Stage.height < getter function>"},
    {666, 8, "Stage.height < setter function>"},
    {667, 0, "Video <ASconstructor(667, 0)>"},
    {667, 1, "[Video].attachVideo"},
    {667, 2, "[Video].clear"},
    {700, 0, "[Color].setRGB"},
    {700, 1, "[Color].setTransform"},
    {700, 2, "[Color].getRGB"},
    {700, 3, "[Color].getTransform"},
    {800, 0, "Key.getAscii"},
    {800, 1, "Key.getCode"},
    {800, 2, "Key.isDown"},
    {800, 3, "Key.isToggled"},
    {900, 0, "[MovieClip].attachMovie"},
    {900, 1, "[MovieClip].swapDepths"},
    {900, 2, "[MovieClip].localToGlobal"},
    {900, 3, "[MovieClip].globalToLocal"},
    {900, 4, "[MovieClip].hitTest"},
    {900, 5, "[MovieClip].getBounds"},
    {900, 6, "[MovieClip].getBytesTotal"},
    {900, 7, "[MovieClip].getBytesLoaded"},
    {900, 8, "[MovieClip].attachAudio"},
    {900, 9, "[MovieClip].attachVideo"},
    {900, 10, "[MovieClip].getDepth"},
    {900, 11, "[MovieClip].setMask"},
    {900, 12, "[MovieClip].play"},
    {900, 13, "[MovieClip].stop"},
    {900, 14, "[MovieClip].nextFrame"},
    {900, 15, "[MovieClip].prevFrame"},
    {900, 16, "[MovieClip].gotoAndPlay"},
    {900, 17, "[MovieClip].gotoAndStop"},
    {900, 18, "[MovieClip].duplicateMovieClip"},
    {900, 19, "[MovieClip].removeMovieClip"},
    {900, 20, "[MovieClip].startDrag"},
    {900, 21, "[MovieClip].stopDrag"},
    {900, 200, "MovieClip.tabIndex <ASnative(900, 200) getter function>"},
    {900, 201, "MovieClip.tabIndex <ASnative(900, 201) setter function>"},
    {901, 0, "[MovieClip].createEmptyMovieClip"},
    {901, 1, "[MovieClip].beginFill"},
    {901, 2, "[MovieClip].beginGradientFill"},
    {901, 3, "[MovieClip].moveTo"},
    {901, 4, "[MovieClip].lineTo"},
    {901, 5, "[MovieClip].curveTo"},
    {901, 6, "[MovieClip].lineStyle"},
    {901, 7, "[MovieClip].endFill"},
    {901, 8, "[MovieClip].clear"},
    {1999, 0, "Accessibility.IsActive"},
    {1999, 1, "Accessibility.SendEvent"},
    {2100, 0, "[NetConnection].connect"},
    {2100, 1, "[NetConnection].close"},
    {2100, 2, "[NetConnection].call"},
    {2100, 3, "[NetConnection].addheader"},
    {2100, 200, "NetConnection <inner function>"},
    {2101, 0, "[NetStream].close"},
    {2101, 1, "[NetStream].attachAudio"},
    {2101, 2, "[NetStream].attachVideo"},
    {2101, 3, "[NetStream].send"},
    {2101, 200, "NetStream <inner function (called with new NetStream())>"},
    {2101, 201, "NetStream <inner function (called with new NetStream())>"},
    {2101, 202, "NetStream <'General' Audio and Video controller function...>"},
    {2102, 0, "[Camera].setMode"},
    {2102, 1, "[Camera].setQuality"},
    {2102, 2, "[Camera].setKeyFrameInterval"},
    {2102, 3, "[Camera].setMotionLevel"},
    {2102, 4, "[Camera].setBandwidth"},
    {2102, 5, "[Camera].setLoopback"},
    {2102, 200, "<Camera.get inner function>"},
    {2102, 201, "Camera.names <getter-function>"},
    {2104, 0, "[Microphone].setSilenceLevel"},
    {2104, 1, "[Microphone].setRate"},
    {2104, 2, "[Microphone].setGain"},
    {2104, 3, "[Microphone].setUseEchoSuppression"},
    {2104, 200, "<Microphone.get inner function>"},
    {2104, 201, "Microphone.names <getter-function>"},
    {2106, 0, "[SharedObject].connect"},
    {2106, 1, "[SharedObject].send"},
    {2106, 2, "[SharedObject].flush"},
    {2106, 3, "[SharedObject].close"},
    {2106, 4, "[SharedObject].getSize"},
    {2106, 5, "[SharedObject].setFps"},
    {2106, 202, "<SharedObject.getLocal inner function>"},
    {2106, 203, "<SharedObject.getRemote inner function>"},
    {2106, 204, "<SharedObject.getLocal inner function>"},
    {2106, 205, "<SharedObject.getRemote inner function>"},
    {2107, 0, "System.ShowSettings"},
    {2200, 0, "[LocalConnection].connect"},
    {2200, 1, "[LocalConnection].send"},
    {2200, 2, "[LocalConnection].close"},
    {2201, 0, "System.Product???"},
};

// Each byte is passed to std::tolower as unsigned char, because a negative char value, such as a
// byte above 127 where char is signed, is outside what tolower accepts; which letters change
// follows the current C locale.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A table's entries sorted, to find a name in lower case by binary search:
// the printer asks for every name it colours.
class NameSet {
 public:
  // The table is viewed, not copied: the string_views point at string literals, which live for the
  // whole program, so the set stays valid as a static. It takes any const char* array by
  // reference, so its size N comes from the table itself.
  template <size_t N>
  explicit NameSet(const char* const (&table)[N]) : names_(std::begin(table), std::end(table)) {
    // Sorting with string_view's lexicographic order is what std::binary_search in HoldsLowered
    // requires; a duplicate entry would not change any answer.
    std::sort(names_.begin(), names_.end());
    // longest_ lets a query be rejected before it is lowered; for kPropNames it is 13, the length
    // of "_framesloaded".
    for (std::string_view n : names_) longest_ = std::max(longest_, n.size());
  }

  // Example: "_X" is lowered to "_x" and found, while "_Xscale2" has 8 characters, passes the
  // length check and is not found. The table entries are never lowered here, which is why they
  // must already be lower case.
  bool HoldsLowered(std::string_view name) const {
    // Longer than every entry: in no case can it match.
    if (name.size() > longest_) return false;
    // A query of up to 32 characters is lowered into this stack buffer, with no allocation, since
    // the printer asks for every name it colours. A longer query is lowered into a new string
    // instead.
    char low[32];
    if (name.size() > sizeof low) return std::binary_search(names_.begin(), names_.end(), Lower(std::string(name)));
    for (size_t i = 0; i < name.size(); ++i)
      low[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    // The view covers only the lowered characters, so the buffer needs no terminating zero.
    return std::binary_search(names_.begin(), names_.end(), std::string_view(low, name.size()));
  }

 private:
  // Views into the static table literals, kept sorted since construction.
  std::vector<std::string_view> names_;
  // Length of the longest entry, filled by the constructor; 0 for an empty table, in which case
  // every non-empty query is rejected at once.
  size_t longest_ = 0;
};

}  // namespace

std::string GetPropertyName(int32_t index) {
  // Index 0 gives "_x" and 21 gives "_ymouse".
  if (index >= 0 && index < static_cast<int32_t>(std::size(kPropNames))) return kPropNames[index];
  // Any other index, negative included, gives a placeholder that carries the number, so the
  // printer always has text to show.
  return "_unknown propery#" + std::to_string(index);
}

bool IsPropertyName(std::string_view name) {
  // Built on the first call and reused afterwards; the language makes this initialisation run
  // once, even with concurrent first callers.
  static const NameSet names(kPropNames);
  return names.HoldsLowered(name);
}

bool IsKnownIdentifier(std::string_view name) {
  // Example: "Math", "MATH" and "math" all match the entry "math"; "Mathx" does not.
  static const NameSet names(kKnownIdents);
  return names.HoldsLowered(name);
}

bool FindASnativeName(double n, double m, std::string& name) {
  // Returns the first record whose n and m both equal the arguments. Example: (200, 10) gives
  // "Math.round", while (200, 10.5) and (200, 99) match nothing.
  for (const ASnativeData& r : kASnativeTable) {
    if (r.n == n && r.m == m) {
      name = r.name;
      return true;
    }
  }
  // On no match the output is cleared, so a caller never sees a name left over from an earlier
  // call.
  name.clear();
  return false;
}

// These accessors do no range check: callers must keep 0 <= i < KnownIdentCount() for KnownIdent
// and 0 <= i < ASnativeCount() for ASnativeRecord.
int32_t KnownIdentCount() { return static_cast<int32_t>(std::size(kKnownIdents)); }
const char* KnownIdent(int32_t i) { return kKnownIdents[i]; }
int32_t ASnativeCount() { return static_cast<int32_t>(std::size(kASnativeTable)); }
const ASnativeData& ASnativeRecord(int32_t i) { return kASnativeTable[i]; }

}  // namespace quintra
