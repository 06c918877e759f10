// Registers whose value cannot be printed again where they are read. The
// decoder prints a register's read as the value stored into it, which reads
// what the bytes read only when the one store that reaches the read is the
// last one on a straight path to it, the value has no effects and nothing on
// that path changes what it reads. Elsewhere the store prints as an
// assignment to the register's name and the reads as the name.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"

namespace quintra {

namespace decode {

namespace {

constexpr int32_t kRegisterCount = 256;
// A stored value larger than this is looked at no further, so that a value
// stored again and again costs a bounded step each time: it prints as it
// always did.
constexpr int32_t kMaxValueWalk = 512;

}  // namespace

bool HasEffects(uint16_t code) {
  switch (code) {
    case kActCallFunction:
    case kActCallMethod:
    case kActNewObject:
    case kActNewMethod:
    case kActInitArray:
    case kActInitObject:
    case kActDefineFunction:
    case kActSetVariable:
    case kActSetMember:
    case kActStoreRegister:
    case kActDelete:
    case kActDelete2:
    case kActRandomNumber:
    case kActGetTime: return true;
    default: return false;
  }
}

// Operators whose result depends on their operands alone.
bool IsPlainOperator(uint16_t code) {
  switch (code) {
    case kActAdd:
    case kActSubtract:
    case kActMultiply:
    case kActDivide:
    case kActEquals:
    case kActLess:
    case kActAnd:
    case kActOr:
    case kActNot:
    case kActStringEquals:
    case kActStringLength:
    case kActStringExtract:
    case kActToInteger:
    case kActStringAdd:
    case kActStringLess:
    case kActMBStringLength:
    case kActCharToAscii:
    case kActAsciiToChar:
    case kActMBStringExtract:
    case kActMBCharToAscii:
    case kActMBAsciiToChar:
    case kActModulo:
    case kActTypeOf:
    case kActAdd2:
    case kActLess2:
    case kActEquals2:
    case kActToNumber:
    case kActToString:
    case kActIncrement:
    case kActDecrement:
    case kActBitAnd:
    case kActBitOr:
    case kActBitXor:
    case kActBitLShift:
    case kActBitRShift:
    case kActBitURShift:
    case kActStrictEquals:
    case kActGreater:
    case kActStringGreater: return true;
    default: return false;
  }
}

bool MayChangeWhatIsRead(uint16_t code, const Act* defineFunction) {
  if (IsPlainOperator(code)) return false;
  switch (code) {
    case kActEnd:
    case kActConstantPool:
    case kActPush:
    case kActPop:
    case kActPushDuplicate:
    case kActStackSwap:
    case kActStoreRegister:
    case kActIf:
    case kActJump:
    case kActTrace:
    case kActReturn:
    case kActGetVariable:
    case kActGetProperty:
    case kActGetMember:
    case kActRandomNumber:
    case kActGetTime:
    case kActInitArray:
    case kActInitObject:
    case kActTargetPath:
    case kActEnumerate:
    case kActEnumerate2:
    case kActInstanceOf: return false;
    // A named function is a variable defined.
    case kActDefineFunction: return !static_cast<const DefineFunctionAct*>(defineFunction)->Name.empty();
    default: return true;
  }
}

namespace {

// What a scope knows of one register.
struct RegisterState {
  // The last store in the scope (0 for none), its entry in storeReads_, and
  // the scope's counts below as they stood at it.
  int32_t Store = 0;
  int32_t Entry = -1;
  int32_t ChangesAt = 0;
  int32_t StoresAt = 0;
  // The first read before any store in the scope (0: none).
  int32_t ReadUnstored = 0;
};

struct Scope {
  // The index of the first action after the body; past the script for the
  // script itself.
  int32_t End;
  // Only the registers the scope touches: nested bodies are many on
  // damaged data.
  std::unordered_map<int32_t, RegisterState> Regs;
  int32_t LastTarget = 0;
  int32_t Changes = 0;
  int32_t Stores = 0;
  explicit Scope(int32_t end) : End(end) {}
};

}  // namespace

void Decoder::ScanRegisters() {
  if (std::find(codes_.begin(), codes_.end(), kActStoreRegister) == codes_.end()) return;
  namedRegs_.assign(kRegisterCount, false);
  // Where a path comes in other than from the action before.
  std::vector<bool> entered(static_cast<size_t>(n_) + 2, false);
  for (int32_t k = 1; k <= n_; ++k) {
    const uint16_t code = codes_[static_cast<size_t>(k)];
    int32_t t = targets_[static_cast<size_t>(k)];
    if (code == kActWaitForFrame || code == kActWaitForFrame2) t = TargetIndex(ActAt(k));
    if (code == kActDefineFunction) t = k + 1;
    if (t >= 1 && t <= n_) entered[static_cast<size_t>(t)] = true;
  }
  auto use = registerUses_.cbegin();
  // Past the last use nothing the walk counts is read again. (Every
  // StoreRegister is a use, so the return above leaves one at least.)
  const int32_t lastUse = registerUses_.back().At;
  std::vector<Scope> scopes;
  scopes.emplace_back(n_ + 1);
  // A function body has no registers of its own: a call may leave what its
  // body stores in a register the script reads.
  std::vector<bool> storedInBody(kRegisterCount, false), readInScript(kRegisterCount, false);
  bodyStores_.clear();
  for (int32_t k = 1; k <= lastUse; ++k) {
    while (scopes.size() > 1 && scopes.back().End <= k) scopes.pop_back();
    Scope& sc = scopes.back();
    if (entered[static_cast<size_t>(k)]) sc.LastTarget = k;
    const uint16_t code = codes_[static_cast<size_t>(k)];
    if (code == kActPush) {
      for (; use != registerUses_.cend() && use->At == k; ++use) {
        const int32_t item = use->Item;
        const auto r = static_cast<size_t>(use->Register);
        if (scopes.size() == 1) readInScript[r] = true;
        RegisterState& reg = sc.Regs[static_cast<int32_t>(r)];
        const int32_t s = reg.Store;
        if (s == 0) {
          if (reg.ReadUnstored == 0) reg.ReadUnstored = k;
          // A function body reads what the timeline left there when it is
          // called, not when it is defined.
          if (scopes.size() > 1) namedRegs_[r] = true;
          unstoredReads_.emplace_back(k, item);
          continue;
        }
        if (sc.LastTarget > s) {
          namedRegs_[r] = true;
          brokenReads_.emplace_back(k, item);
          continue;
        }
        // The value of `x = y = v` pushed again: it is the assignment's.
        if (item == 1 && k == s + 2 && (Is(s + 1, kActSetVariable) || Is(s + 1, kActSetMember))) continue;
        StoreReads& e = storeReads_[static_cast<size_t>(reg.Entry)];
        e.Printed = true;
        e.Changes = e.Changes || sc.Changes > reg.ChangesAt;
        e.Stores = e.Stores || sc.Stores > reg.StoresAt;
      }
    } else if (code == kActStoreRegister) {
      const auto r = static_cast<size_t>(use->Register);
      ++use;
      // A read before the first store takes what a later one left, through
      // a loop, or what is not known.
      RegisterState& reg = sc.Regs[static_cast<int32_t>(r)];
      if (reg.ReadUnstored != 0) namedRegs_[r] = true;
      if (scopes.size() > 1) storedInBody[r] = true;
      reg.Store = k;
      reg.Entry = static_cast<int32_t>(storeReads_.size());
      storeReads_.push_back(StoreReads{k});
      storeReads_.back().InBody = scopes.size() > 1;
      reg.ChangesAt = sc.Changes;
      reg.StoresAt = sc.Stores;
      ++sc.Stores;
    }
    if (MayChangeWhatIsRead(code, code == kActDefineFunction ? ActAt(k) : nullptr)) ++sc.Changes;
    if (code == kActDefineFunction) {
      const int32_t end = TargetIndex(ActAt(k));
      scopes.emplace_back(end > k ? end : k + 1);
    }
  }
  for (size_t r = 0; r < storedInBody.size(); ++r)
    if (storedInBody[r] && readInScript[r]) bodyStores_.push_back(static_cast<int32_t>(r));
}

void Decoder::NotePush(int32_t k, const PushAct& push) {
  int32_t& shape = pushShapes_[static_cast<size_t>(k)];
  shape = 2 * push.ValueCount();
  for (int32_t item = 1; item <= push.ValueCount(); ++item)
    if (const PushData* d = push.GetValue(item); d->ValueType == kPushRegister) {
      shape |= 1;
      registerUses_.push_back(RegisterUse{k, item, static_cast<const PushDataRegister*>(d)->Register});
    }
}

void Decoder::IndexRegisterAccesses() {
  accessFrom_.assign(kRegisterCount + 1, 0);
  for (const RegisterUse& u : registerUses_) ++accessFrom_[static_cast<size_t>(u.Register) + 1];
  for (size_t r = 1; r < accessFrom_.size(); ++r) accessFrom_[r] += accessFrom_[r - 1];
  registerAccesses_.resize(registerUses_.size());
  // Noted in script order, so each register's run comes out sorted.
  std::vector<int32_t> fill(accessFrom_.begin(), accessFrom_.end() - 1);
  for (const RegisterUse& u : registerUses_) registerAccesses_[static_cast<size_t>(fill[u.Register]++)] = u.At;
}

bool Decoder::IsPushOf1(int32_t k) const { return Is(k, kActPush) && PushShape(k) / 2 == 1; }

bool Decoder::ReadNamed(int32_t k, int32_t item, int32_t r) const {
  if (namedRegs_.empty() || !namedRegs_[static_cast<size_t>(r)]) return false;
  const std::pair<int32_t, int32_t> at{k, item};
  return std::binary_search(brokenReads_.begin(), brokenReads_.end(), at) ||
         std::binary_search(unstoredReads_.begin(), unstoredReads_.end(), at);
}

bool Decoder::StoreNamed(int32_t s, int32_t r, const Exp* value) const {
  if (namedRegs_.empty()) return false;
  // The enumeration's value, tested for null and given to the loop
  // variable: a for-in loop reads it as such.
  if (IsPushOf1(s + 1) && PushType(ActAt(s + 1), 1) == kPushNull && Is(s + 2, kActEquals2)) return false;
  if (namedRegs_[static_cast<size_t>(r)]) return true;
  auto e = std::lower_bound(storeReads_.begin(), storeReads_.end(), s,
                            [](const StoreReads& x, int32_t at) { return x.Store < at; });
  if (e == storeReads_.end() || e->Store != s) return false;
  // What may run between a store and its reads may be a call of a body that
  // stores the register too; such a body's store is the script's to read.
  const bool storedInBody = std::find(bodyStores_.begin(), bodyStores_.end(), r) != bodyStores_.end();
  if (storedInBody && e->InBody) return true;
  if (!e->Printed) return false;
  bool readsState = false;
  bool readsName = false;
  std::vector<const Exp*> pending{value};
  int32_t walked = 0;
  while (!pending.empty()) {
    if (++walked > kMaxValueWalk) return false;
    const Exp* v = pending.back();
    pending.pop_back();
    // A kept value's name reads what was kept, whatever computed it.
    if (IsKeptValue(v)) continue;
    const uint16_t code = v->Code();
    if (HasEffects(code)) return true;
    if (code == kActPush) {
      if (ExpPushType(v) == kPushRegister) readsName = true;
    } else if (!IsPlainOperator(code)) {
      readsState = true;
    }
    for (int32_t k = 1; k <= v->SubCount(); ++k) pending.push_back(v->Sub(k));
  }
  return (readsState && e->Changes) || (readsName && e->Stores) || (storedInBody && e->Changes);
}

}  // namespace decode

}  // namespace quintra
