// The two URL actions in print, as getURL, loadMovie(Num), unloadMovie(Num),
// loadVariables(Num), fscommand, print(Num) and printAsBitmap(Num).
#include <algorithm>
#include <cctype>
#include <exception>
#include <new>

#include "decompiler/expr/exp_queries.h"
#include "decompiler/print/printer_impl.h"
#include "decompiler/text/syntax_colors.h"

namespace quintra {

namespace {

// Each form picks its call name in FormName and decides which arguments WriteGetURLConstant and
// WriteGetUrl2 print.
enum class UrlForm {
  GetURL,
  FsCommand,
  LoadMovie,
  UnloadMovie,
  LoadVariables,
  Print,
  PrintAsBitmap,
};

const char* FormName(UrlForm form, bool level) {
  switch (form) {
    case UrlForm::GetURL: return "getURL";
    case UrlForm::FsCommand: return "fscommand";
    // `level` picks the "Num" name, which takes a level number as its target; getURL and fscommand
    // have no such name.
    case UrlForm::LoadMovie: return level ? "loadMovieNum" : "loadMovie";
    case UrlForm::UnloadMovie: return level ? "unloadMovieNum" : "unloadMovie";
    case UrlForm::LoadVariables: return level ? "loadVariablesNum" : "loadVariables";
    case UrlForm::Print: return level ? "printNum" : "print";
    case UrlForm::PrintAsBitmap: return level ? "printAsBitmapNum" : "printAsBitmap";
  }
  // Reached only for a value outside the enum.
  return "getURL";
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string LowerPrefix(const std::string& s, size_t n) {
  std::string p = s.substr(0, n);
  for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return p;
}

// "_level" + n: 2 for the text added to "_level" by a StringAdd, 1 for a
// constant "_level..." text, 0 otherwise.
int LevelForm(const Exp* e) {
  // Sub(2) is the left text and Sub(1) the expression added to it, so "_level" + n gives 2, and
  // WriteLevelTarget then prints n alone.
  if (CodeOf(e) == kActStringAdd && e->SubCount() >= 2 && GetExpStr(e->Sub(2)) == "_level") return 2;
  if (StartsWith(GetExpStr(e), "_level")) return 1;
  return 0;
}

// The URL is a StringAdd of `prefix` and something, or a constant with it.
// 2 and 1 tell which; 0 neither.
int PrefixVariant(const Exp* url, const std::string& u, const std::string& prefix, bool caseless) {
  // A StringAdd with the prefix as its left part yields 2; WriteGetUrl2 then prints Sub(1), the
  // text added after it.
  if (CodeOf(url) == kActStringAdd && url->SubCount() >= 2) {
    std::string added = GetExpStr(url->Sub(2));
    // When `caseless` is set, the whole added text is lowered before the match. A constant URL has
    // only its first prefix.size() characters lowered, so "FSCommand:quit" gives 1.
    if (caseless) added = LowerPrefix(added, added.size());
    if (added == prefix) return 2;
  }
  if (caseless ? LowerPrefix(u, prefix.size()) == prefix : StartsWith(u, prefix)) return 1;
  return 0;
}

}  // namespace

void AsPrinter::WriteGetURL(const Exp* node) {
  if (!HasAct(node)) {
    WriteErrorComment(ErrorComment::kUrlNode, true);
    return;
  }
  try {
    if (CodeOf(node) == kActGetURL)
      WriteGetURLConstant(node);
    else if (CodeOf(node) == kActGetUrl2)
      WriteGetUrl2(node);
    else
      WriteErrorComment(ErrorComment::kUrlAction, true);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    WriteErrorComment(ErrorComment::kUrlFailed, true);
  }
}

void AsPrinter::WriteGetURLConstant(const Exp* node) {
  const auto* a = static_cast<const GetURLAct*>(node->Act);
  UrlForm form = UrlForm::GetURL;
  // "fscommand:" is 10 characters, matched in any case; this test is made before the target is
  // looked at.
  if (LowerPrefix(a->URL, 10) == "fscommand:")
    form = UrlForm::FsCommand;
  else if (StartsWith(a->Target, "_level"))
    form = a->URL.empty() ? UrlForm::UnloadMovie : UrlForm::LoadMovie;
  // Only the movie forms print as the "Num" names, because a constant "_level" target names a
  // level, not a clip.
  const bool level = form == UrlForm::LoadMovie || form == UrlForm::UnloadMovie;
  Add(FormName(form, level), KeywordColor);
  Add(" (", TextColor);
  if (form == UrlForm::FsCommand)
    WriteVarName(a->URL.substr(10), false);
  else if (form != UrlForm::UnloadMovie)
    WriteVarName(a->URL, false);
  // An empty target prints no second argument.
  if (!a->Target.empty()) {
    if (form == UrlForm::GetURL || form == UrlForm::FsCommand) {
      Add(", ", TextColor);
      WriteVarName(a->Target, false);
    } else {
      // unloadMovieNum has no URL before the level, so it takes no comma.
      if (form == UrlForm::LoadMovie) Add(", ", TextColor);
      // Strips "_level" (6 characters): "_level2" leaves "2".
      WriteLevelNumber(a->Target.substr(6));
    }
  }
  Add(")", TextColor);
  StatementEnd();
}

void AsPrinter::WriteLevelNumber(std::string_view text) {
  // The digits of "_level2" are the level's number, which the text passes
  // as a number.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Add(text, TextColor);
  else
    WriteVarName(text, true);
}

// `form` is what LevelForm returned for this target.
void AsPrinter::WriteLevelTarget(const Exp* target, int form) {
  if (form == 1)
    WriteLevelNumber(GetExpStr(target).substr(6));
  else if (form == 2)
    WriteExp(target->Sub(1));
  else
    WriteExp(target);
}

void AsPrinter::WriteGetUrl2(const Exp* node) {
  const uint8_t flags = static_cast<const GetUrl2Act*>(node->Act)->Flags;
  // The low two bits: 0 sends no variables, 1 adds "GET", 2 adds "POST", and 3 adds nothing.
  const int method = flags & 3;
  const Exp* target = node->Sub(1);
  const Exp* url = node->Sub(2);
  const std::string t = GetExpStr(target);
  const std::string u = GetExpStr(url);
  const int level = LevelForm(target);

  UrlForm form = UrlForm::GetURL;
  int variant = 0;
  std::string printPrefix;
  // The 0x80 bit is tested first, so loadVariables wins over any URL prefix. The fscommand and
  // print forms need method 0.
  if (flags & 0x80) {
    form = UrlForm::LoadVariables;
  } else if (method == 0 && (variant = PrefixVariant(url, u, "fscommand:", true)) != 0) {
    form = UrlForm::FsCommand;
  } else if (method == 0 && (variant = PrefixVariant(url, u, "print:", false)) != 0) {
    form = UrlForm::Print;
    printPrefix = "print:";
  } else if (method == 0 && (variant = PrefixVariant(url, u, "printasbitmap:", false)) != 0) {
    form = UrlForm::PrintAsBitmap;
    printPrefix = "printasbitmap:";
  } else if (level != 0 || (flags & 0x40)) {
    // With no URL and no method the call only clears the target, so it prints as unloadMovie.
    form = !u.empty() || method != 0 ? UrlForm::LoadMovie : UrlForm::UnloadMovie;
  }

  Add(FormName(form, level != 0), KeywordColor);
  Add(" (", TextColor);
  switch (form) {
    case UrlForm::FsCommand:
      // Variant 2 prints the expression added after the prefix; a constant drops its 10 prefix
      // characters.
      if (variant == 2)
        WriteExp(url->Sub(1));
      else
        WriteVarName(u.substr(10), false);
      break;
    case UrlForm::Print:
    // print takes the target first; the URL's remainder prints as the bounding box below.
    case UrlForm::PrintAsBitmap: WriteLevelTarget(target, level); break;
    case UrlForm::UnloadMovie: break;
    default: WriteExp(url); break;
  }

  // A target is printed when it has text, when a method follows it, or for loadVariables, which
  // always needs one.
  if (!t.empty() || method != 0 || form == UrlForm::LoadVariables) {
    switch (form) {
      case UrlForm::GetURL:
      case UrlForm::FsCommand:
        Add(", ", TextColor);
        WriteExp(target);
        break;
      case UrlForm::LoadVariables:
      case UrlForm::LoadMovie:
        Add(", ", TextColor);
        WriteLevelTarget(target, level);
        break;
      case UrlForm::UnloadMovie: WriteLevelTarget(target, level); break;
      default: {
        // "print:#bframe" leaves "#bframe", printed as bframe. An empty remainder, or a URL
        // shorter than the prefix, prints bmovie.
        std::string box = u.size() >= printPrefix.size() ? u.substr(printPrefix.size()) : std::string();
        if (box.empty())
          box = "bmovie";
        else if (box == "#bframe")
          box = "bframe";
        else if (box == "#bmax")
          box = "bmax";
        Add(", ", TextColor);
        WriteVarName(box, false);
        break;
      }
    }
  }
  if (method == 1) Add(", \"GET\"", StringColor);
  if (method == 2) Add(", \"POST\"", StringColor);
  Add(")", TextColor);
  StatementEnd();
}

}  // namespace quintra
