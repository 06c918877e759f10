/*
 * Answers small questions about expression nodes, mostly about push-item nodes: a node whose
 * action is a Push and whose Kind is the 1-based index of one item in that Push. Every exported
 * query except ExpPushData and the two sub-node counters runs its body through Guarded, so a
 * std::exception becomes a warning plus a default answer, while out-of-memory still propagates.
 * Numbers are read through ItemValD and narrowed by Rounded, text comes from
 * PushData::ToSourceText, and the recognisers for parentheses and enumerate tests build on
 * ExpPushType.
 */
#include "decompiler/expr/exp_queries.h"

#include <cmath>
#include <exception>
#include <new>

#include "decompiler/expr/exp.h"
#include "runtime/errors.h"

namespace quintra {

namespace {

// Keep-statement and kept-name nodes carry the action that computed their value, which may be a
// Push, so they are excluded here; otherwise a name read would be taken for a constant.
bool IsPushNode(const Exp* node) {
  return node && node->Act && node->Act->ActionID == kActPush && !IsKeptValue(node) && !IsKeepValue(node);
}

// Runs `body`, turning any failure into `warning` and `fallback`.
template <class T, class F>
T Guarded(const char* warning, T fallback, F body) {
  // bad_alloc must be caught and rethrown first because it derives from std::exception; the
  // general handler below would otherwise swallow out-of-memory as a mere warning.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    Warning(warning);
    return fallback;
  }
}

}  // namespace

PushData* ExpPushData(const Exp* node) {
  if (!IsPushNode(node)) return nullptr;
  // The Kind of a push-item node is its item index; GetValue raises for an index outside the Push,
  // and this function does not catch that, so callers that need a default wrap it in Guarded.
  return static_cast<const PushAct*>(node->Act)->GetValue(node->Kind);
}

namespace {

// The value of the push item `item()` gives (nil for none), as GetExpValD
// reads it.
template <class F>
double ItemValD(F item, bool* ok) {
  // good stays false when the item is missing or AsDouble throws, so the caller's ok tells a
  // genuine -1.0 from the fallback value.
  bool good = false;
  double v = Guarded("GetExpValD:error", -1.0, [&] {
    PushData* d = item();
    if (!d) return -1.0;
    good = true;
    return d->AsDouble();
  });
  if (ok) *ok = good;
  return v;
}

int32_t Rounded(double d, bool good, bool* ok) {
  // Beyond the 64-bit range a value cannot be rounded; NaN and the infinities
  // fail the same comparison.
  if (!good || !(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) {
    if (ok) *ok = false;
    return -1;
  }
  if (ok) *ok = true;
  // Rounds half to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2.
  const auto whole = static_cast<int64_t>(std::nearbyint(d));
  // Going through uint64_t and uint32_t keeps only the low 32 bits: 4294967297.0 gives 1, and
  // 2147483648.0 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

}  // namespace

double GetExpValD(const Exp* node, bool* ok) {
  return ItemValD([&] { return ExpPushData(node); }, ok);
}

int32_t GetExpValI(const Exp* node, bool* ok) {
  bool good = false;
  const double d = GetExpValD(node, &good);
  return Rounded(d, good, ok);
}

int32_t PushItemValI(const Act* push, int32_t item) {
  bool good = false;
  const double d = ItemValD([&] { return static_cast<const PushAct*>(push)->GetValue(item); }, &good);
  // ok is not passed on, so here a missing or unroundable item and a genuine -1 both come back as
  // -1.
  return Rounded(d, good, nullptr);
}

std::string GetExpStr(const Exp* node) {
  return Guarded("GetExpStr:error", std::string("?"), [&] {
    PushData* d = ExpPushData(node);
    return d ? d->ToSourceText() : std::string("?");
  });
}

int32_t PushType(const Act* act, int32_t i) {
  return Guarded("PushType:error", -1, [&] {
    if (!act || act->ActionID != kActPush) return -1;
    // An item index outside the Push raises inside GetValue, which Guarded turns into -1.
    return static_cast<int32_t>(static_cast<const PushAct*>(act)->GetValue(i)->ValueType);
  });
}

int32_t ExpPushType(const Exp* node) {
  return Guarded("ExpPushType:error", -1, [&] {
    if (!IsPushNode(node)) return -1;
    return PushType(node->Act, node->Kind);
  });
}

bool NeedPar(const Exp* node) {
  return Guarded("NeedPar:error", true, [&] {
    // A block or dummy with one sub-node stands for that sub-node; walk down
    // without recursion.
    while (node && !node->Act && node->SubCount() == 1) node = node->Sub(1);
    // A nil node, or a block with zero or several sub-nodes, is parenthesised to be on the safe
    // side.
    if (!node || !node->Act) return true;
    if (IsKeptValue(node)) return false;
    // Listed actions print as a call, a name or a self-contained form, so they bind tightly enough
    // to stand bare; every other action is taken to be an operator.
    switch (node->Act->ActionID) {
      case kActStringLength:
      case kActToInteger:
      case kActGetVariable:
      case kActGetProperty:
      case kActRandomNumber:
      case kActMBStringLength:
      case kActCharToAscii:
      case kActAsciiToChar:
      case kActGetTime:
      case kActMBCharToAscii:
      case kActMBAsciiToChar:
      case kActCallFunction:
      case kActNewObject:
      case kActInitArray:
      case kActInitObject:
      case kActTypeOf:
      case kActTargetPath:
      case kActToNumber:
      case kActToString:
      case kActGetMember:
      case kActIncrement:
      case kActDecrement:
      case kActCallMethod:
      case kActDefineFunction:
      case kActIf: return false;
      // A readable constant stands bare; a push node whose type cannot be read gets parentheses.
      case kActPush: return ExpPushType(node) == -1;
      default: return true;
    }
  });
}

bool IsKeepValue(const Exp* node) { return node && node->Aux == kExpKeepRead && node->SubCount() == 1; }

bool IsKeptValue(const Exp* node) { return node && node->Aux == kExpKeptRead && node->SubCount() == 0; }

int32_t ISRestoreRegNo(const Act* act, int32_t r) {
  return Guarded("ISRestoreRegNo:error", -1, [&] {
    if (!act || act->ActionID != kActPush) return -1;
    const auto* push = static_cast<const PushAct*>(act);
    if (push->ValueCount() == 0) return -1;
    const PushData* first = push->GetValue(1);
    // Example: a Push of register 2 followed by two constants, asked with r = 2, gives 3; the same
    // Push asked with r = 1, or a Push that starts with a constant, gives -1.
    if (first->ValueType != kPushRegister || static_cast<const PushDataRegister*>(first)->Register != r) return -1;
    return push->ValueCount();
  });
}

namespace {

bool IsEnumerateEqualsNull(const Exp* node, uint16_t enumerate, const char* warning) {
  return Guarded(warning, false, [&] {
    if (!node || !node->Act || node->SubCount() < 2) return false;
    const uint16_t code = node->Act->ActionID;
    if (code != kActEquals && code != kActEquals2) return false;
    const Exp* a = node->Sub(1);
    const Exp* b = node->Sub(2);
    // Either operand may hold the Enumerate action, so both orders are tried; a block operand has
    // no action and fails the test.
    if (!a->Act || !b->Act) return false;
    auto isNull = [](const Exp* e) { return ExpPushType(e) == kPushNull; };
    return (a->Act->ActionID == enumerate && isNull(b)) || (b->Act->ActionID == enumerate && isNull(a));
  });
}

}  // namespace

bool ISEnumerateEqualsNull(const Exp* node) {
  return IsEnumerateEqualsNull(node, kActEnumerate, "ISEnumerateEqualsNull:error");
}

bool ISEnumerateValEqualsNull(const Exp* node) {
  return IsEnumerateEqualsNull(node, kActEnumerate2, "ISEnumerateValEqualsNull:error");
}

int32_t CountSubs(const Exp* node) {
  int32_t n = 0;
  if (!node) return 0;
  // Nodes marked kMarkDuplicate only record where a value was computed and are never printed, so
  // they are skipped; kMarkVisibleDuplicate nodes are still counted.
  for (int32_t k = 1; k <= node->SubCount(); ++k)
    if (node->Sub(k)->Mark != kMarkDuplicate) ++n;
  return n;
}

int32_t FirstSub(const Exp* node) {
  if (!node) return -1;
  for (int32_t k = 1; k <= node->SubCount(); ++k)
    if (node->Sub(k)->Mark != kMarkDuplicate) return k;
  return -1;
}

}  // namespace quintra
