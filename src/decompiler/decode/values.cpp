// Values read later than they are computed. The printer writes a value where
// the bytes use it, not where they compute it: sound only when the value has
// no effects and nothing run between the two places can change what it reads
// (a call may change anything, a `with` or a tellTarget what a name reads).
// Elsewhere the value is named where it is computed (`valueN = ...;`) and each
// use reads the name. This holds for every way a value travels: left on the
// stack across statements, branches, loops and calls, copied by
// PushDuplicate, or read from a register (whose stores follow the same rule
// in registers.cpp).
//
// A scan before the decode follows the stack as the bytes leave it, pairing
// each value with the action that takes it; what lies between is what runs
// between, less the values taken at the same time, which the text evaluates
// in the same order.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"

namespace quintra {

namespace decode {

namespace {

// Beyond this depth a branch's stack is not carried to its target: what
// lies deeper is taken as unknown, so that the scan stays linear.
constexpr size_t kMaxCarried = 64;
// The loops around a use looked at, each a step; past them a loop is taken
// to change everything.
constexpr int32_t kMaxLoopsLookedAt = 64;

bool ReadsState(uint16_t code) {
  switch (code) {
    case kActGetVariable:
    case kActGetProperty:
    case kActGetMember:
    case kActTargetPath:
    case kActDelete:
    case kActDelete2: return true;
    default: return false;
  }
}

// Effects proper: moving the value moves them. (A new object or function
// moves freely, but two evaluations make two of them.)
bool MovesEffects(uint16_t code) {
  return HasEffects(code) && code != kActInitArray && code != kActInitObject && code != kActDefineFunction;
}

// What has run on the path the scan follows: actions that show something or
// change state, that may change what a value reads, and register stores.
struct Ran {
  int32_t Loud = 0;
  int32_t Writes = 0;
  int32_t Stores = 0;
  Ran operator-(const Ran& o) const { return {Loud - o.Loud, Writes - o.Writes, Stores - o.Stores}; }
  Ran operator+(const Ran& o) const { return {Loud + o.Loud, Writes + o.Writes, Stores + o.Stores}; }
  static Ran Max(const Ran& a, const Ran& b) {
    return {std::max(a.Loud, b.Loud), std::max(a.Writes, b.Writes), std::max(a.Stores, b.Stores)};
  }
};

// Whether the decode knows what the action does (others it prints as an
// unknown action).
bool Decodes(uint16_t code) {
  if (OperatorShapeOf(code).Operands >= 0) return true;
  switch (code) {
    case kActEnd:
    case kActConstantPool:
    case kActPushDuplicate:
    case kActStackSwap:
    case kActPush:
    case kActStoreRegister:
    case kActSetVariable:
    case kActSetMember:
    case kActStartDrag:
    case kActCallMethod:
    case kActNewMethod:
    case kActCallFunction:
    case kActNewObject:
    case kActInitArray:
    case kActInitObject:
    case kActGotoFrame:
    case kActGotoLabel:
    case kActSetTarget:
    case kActSetTarget2:
    case kActDefineFunction:
    case kActWith:
    case kActWaitForFrame:
    case kActWaitForFrame2:
    case kActJump:
    case kActIf: return true;
    default: return false;
  }
}

// One value on the stack as the scan follows it.
struct Entry {
  // The action that computes it, where it is named when it must be (0: a
  // constant, or a value that cannot be named); for a register read, the
  // Push and its item.
  int32_t At = 0;
  int32_t Item = 0;
  // The actions of its computation span Start..End; what had run before it
  // began and once it was done.
  int32_t Start = 0;
  int32_t End = 0;
  Ran Before;
  Ran Done;
  // Pushed by the action the scan is at.
  bool Open = true;
  bool Effects = false;
  bool Fresh = false;
  bool Reads = false;
  bool ReadsRegister = false;
  // Part of it is named, and so printed before the action that takes it.
  bool Early = false;
  // Entries copied by one PushDuplicate share a number (0: none).
  int32_t Twin = 0;
  // A constant's whole value, for operand counts (-1: not one).
  int32_t Count = -1;
  // A constant's Push and item; for a read of a variable or member, those
  // of its name where that is a constant (0: not known).
  int32_t ConstAt = 0;
  int32_t ConstItem = 0;

  bool Matters() const { return At > 0 && (Effects || Fresh || Reads || ReadsRegister); }
};

Entry Unknown(int32_t at, const Ran& now) {
  Entry e;
  e.Start = e.End = at;
  e.Before = e.Done = now;
  return e;
}

}  // namespace

void Decoder::ScanValues() {
  const auto n = static_cast<size_t>(n_);
  // Counts up to each index: actions that show something or change state,
  // that may change what a value reads, and register stores.
  std::vector<int32_t> loud(n + 1, 0), writes(n + 1, 0), stores(n + 1, 0);
  // And of branches and their targets: where a value may be used in
  // another block than the one it was computed in.
  std::vector<int32_t> branching(n + 1, 0);
  std::vector<bool> entered(n + 2, false);
  for (int32_t k = 1; k <= n_; ++k)
    if (const int32_t t = targets_[static_cast<size_t>(k)]; t >= 1 && t <= n_) entered[static_cast<size_t>(t)] = true;
  bool any = false;
  for (int32_t k = 1; k <= n_; ++k) {
    const auto at = static_cast<size_t>(k);
    const uint16_t code = codes_[at];
    const bool branch = code == kActIf || code == kActJump || entered[at];
    branching[at] = branching[at - 1] + (branch ? 1 : 0);
    // What the text may not move a value across: what shows something or
    // changes state.
    const Act* function = code == kActDefineFunction ? ActAt(k) : nullptr;
    const bool isWrite = MayChangeWhatIsRead(code, function);
    const bool isLoud = isWrite || code == kActTrace || code == kActRandomNumber || code == kActGetTime;
    loud[at] = loud[at - 1] + (isLoud ? 1 : 0);
    writes[at] = writes[at - 1] + (isWrite ? 1 : 0);
    stores[at] = stores[at - 1] + (code == kActStoreRegister ? 1 : 0);
    any = any || code == kActPushDuplicate || isLoud;
    // Where the decode does not know what an action does to the stack, it
    // does not know which value an action takes either: such a script
    // prints as it always did.
    if (!Decodes(code)) return;
  }
  if (!any) return;
  auto count = [](const std::vector<int32_t>& c, int32_t from, int32_t to) {
    if (to < from) return 0;
    return c[static_cast<size_t>(to)] - c[static_cast<size_t>(from - 1)];
  };
  namedValues_.assign(n + 1, false);

  std::vector<Entry> stack;
  Ran now;
  // The stacks branches carry forward to their targets, and what had run.
  struct Carried {
    std::vector<Entry> Stack;
    Ran Now;
  };
  std::unordered_map<int32_t, Carried> carried;
  // Function bodies run on a stack of their own, later: the outer one waits,
  // and what they run is not run where they stand.
  struct Body {
    int32_t End;
    std::vector<Entry> Outer;
    Ran Now;
  };
  std::vector<Body> bodies;
  int32_t twins = 0;

  auto name = [&](Entry& e) {
    if (e.At <= 0) return;
    if (e.Item > 0)
      namedItems_.emplace_back(e.At, e.Item);
    else
      namedValues_[static_cast<size_t>(e.At)] = true;
  };
  // Once named, every copy reads the name.
  auto settle = [&](Entry& e) {
    e.Effects = e.Fresh = e.Reads = e.ReadsRegister = false;
    e.Early = true;
  };
  auto settleTwins = [&](int32_t twin) {
    if (twin == 0) return;
    for (Entry& other : stack)
      if (other.Twin == twin) {
        settle(other);
        other.Twin = 0;
      }
  };
  auto pop = [&](int32_t k) {
    if (stack.empty()) return Unknown(k, now);
    Entry e = stack.back();
    stack.pop_back();
    return e;
  };
  // Whether running what lies between the value's computation and action k,
  // less the spans of the operands k took before it (`aboveSpans`: taken by
  // k too, and evaluated after it in the text), may change what the value
  // gives.
  auto moved = [&](const Entry& e, int32_t k, const Ran& aboveSpans) {
    Ran between = now - e.Done - aboveSpans;
    // A loop around k that the value was computed before runs whole
    // between, pass after pass.
    auto b = std::lower_bound(backFrom_.begin(), backFrom_.end(), k,
                              [](const BackFrom& x, int32_t at) { return x.Source < at; });
    for (int32_t looked = 0; b != backFrom_.end() && b->LeastTarget <= k; ++b) {
      if (++looked > kMaxLoopsLookedAt) return true;
      const int32_t t = targets_[static_cast<size_t>(b->Source)];
      if (t <= e.End || t > k) continue;
      between = between + Ran{count(loud, t, b->Source), count(writes, t, b->Source), count(stores, t, b->Source)};
    }
    return (e.Effects && between.Loud > 0) || (e.Reads && between.Writes > 0) ||
           (e.ReadsRegister && between.Stores > 0);
  };
  // Action k takes `operands` (the first popped first): each one is printed
  // where k is. The result's flags gather theirs.
  auto take = [&](int32_t k, std::vector<Entry>& operands, Entry& made) {
    if (made.Start == 0) {
      made.Start = made.End = k;
      made.Before = now;
    }
    Ran aboveSpans;
    for (Entry& e : operands) {
      bool named = false;
      if (e.Twin != 0) {
        // Taken by the test of an And or an Or, or of a switch's case: the
        // decode reads the copy and the original as one evaluation.
        const uint16_t code = codes_[static_cast<size_t>(k)];
        const bool test = code == kActIf || (code == kActNot && Is(k + 1, kActIf)) ||
                          (code == kActStrictEquals && Is(k + 1, kActIf) && Is(k - 2, kActPushDuplicate));
        if (!test && (e.Effects || e.Fresh)) named = true;
        const int32_t twin = e.Twin;
        e.Twin = 0;
        if (test) {
          for (Entry& other : stack)
            if (other.Twin == twin) other.Twin = 0;
        } else if (named) {
          name(e);
          settleTwins(twin);
        }
      }
      if (!named && e.Matters() && moved(e, k, aboveSpans)) {
        name(e);
        named = true;
      }
      if (named) settle(e);
      made.Effects = made.Effects || e.Effects;
      made.Fresh = made.Fresh || e.Fresh;
      made.Reads = made.Reads || e.Reads;
      made.ReadsRegister = made.ReadsRegister || e.ReadsRegister;
      made.Early = made.Early || e.Early;
      if (e.Start < made.Start) {
        made.Start = e.Start;
        made.Before = e.Before;
      }
      if (!e.Early) aboveSpans = aboveSpans + (e.Done - e.Before);
    }
  };
  // One list serves every action's operands: the scan visits each action
  // once, and making a list for each was most of its time.
  std::vector<Entry> operandList;
  auto popTake = [&](int32_t k, int32_t n, Entry& made) {
    operandList.clear();
    for (int32_t j = 0; j < n; ++j) operandList.push_back(pop(k));
    take(k, operandList, made);
  };
  // Whether two entries are one constant, written alike.
  auto SameConstant = [&](const Entry& a, const Entry& b) {
    if (a.ConstAt <= 0 || b.ConstAt <= 0) return false;
    const PushData* x = static_cast<const PushAct*>(ActAt(a.ConstAt))->GetValue(a.ConstItem);
    const PushData* y = static_cast<const PushAct*>(ActAt(b.ConstAt))->GetValue(b.ConstItem);
    return x->ValueType == y->ValueType && x->ToQuotedText() == y->ToQuotedText();
  };
  // A value whose count is not known leaves the stack unknown.
  auto lost = [&] { stack.clear(); };

  bool live = true;
  // The SetVariable or SetMember of an assignment used as a value.
  int32_t assignedAt = 0;
  auto Step = [&](int32_t k) {
    const auto at = static_cast<size_t>(k);
    const uint16_t code = codes_[at];
    auto carry = [&](int32_t to) {
      if (to <= k || to > n_) return;
      std::vector<Entry> copy(stack.size() > kMaxCarried ? stack.end() - kMaxCarried : stack.begin(), stack.end());
      // Leaving a loop, the branch may come after any number of passes.
      Ran passes = now;
      auto b = std::lower_bound(backFrom_.begin(), backFrom_.end(), k,
                                [](const BackFrom& x, int32_t from) { return x.Source < from; });
      for (int32_t looked = 0; b != backFrom_.end() && b->LeastTarget <= k; ++b) {
        if (++looked > kMaxLoopsLookedAt) {
          passes = passes + Ran{1, 1, 1};
          break;
        }
        const int32_t t = targets_[static_cast<size_t>(b->Source)];
        if (t <= k && b->Source < to)
          passes = passes + Ran{count(loud, t, b->Source), count(writes, t, b->Source), count(stores, t, b->Source)};
      }
      auto [it, fresh] = carried.try_emplace(to, Carried{std::move(copy), passes});
      if (fresh) return;
      it->second.Now = Ran::Max(it->second.Now, passes);
      std::vector<Entry>& there = it->second.Stack;
      if (there.size() != stack.size()) {
        there.clear();
        return;
      }
      for (size_t j = 0; j < there.size(); ++j)
        if (there[j].At != stack[j].At || there[j].Item != stack[j].Item || there[j].Start != stack[j].Start) {
          const bool early = there[j].Early || stack[j].Early;
          const Ran before = there[j].Before;
          there[j] = Unknown(std::min(there[j].Start, stack[j].Start), before);
          there[j].Open = false;
          there[j].Early = early;
        }
    };
    if (const OperatorShape op = OperatorShapeOf(code); op.Operands >= 0) {
      Entry made;
      if ((code == kActGetVariable || code == kActGetMember) && !stack.empty()) {
        made.ConstAt = stack.back().ConstAt;
        made.ConstItem = stack.back().ConstItem;
      }
      popTake(k, op.Operands, made);
      if (code == kActReturn) live = false;
      if (!op.Value) return;
      made.At = k;
      made.Effects = made.Effects || MovesEffects(code);
      made.Fresh = made.Fresh || HasEffects(code);
      made.Reads = made.Reads || ReadsState(code);
      // What an enumeration gives is read pass by pass; the for-in layout
      // stands for it.
      if (code == kActEnumerate || code == kActEnumerate2) made = Unknown(k, now);
      if (code != kActGetVariable && code != kActGetMember) made.ConstAt = made.ConstItem = 0;
      stack.push_back(made);
      return;
    }
    switch (code) {
      case kActPush: {
        const int32_t items = PushShape(k) / 2;
        const auto* push = static_cast<const PushAct*>(ActAt(k));
        for (int32_t item = assignedAt > 0 && assignedAt == k - 1 ? 2 : 1; item <= items; ++item) {
          Entry e = Unknown(k, now);
          const PushData* d = push->GetValue(item);
          if (d->ValueType == kPushRegister) {
            e.At = k;
            e.Item = item;
            e.Reads = e.ReadsRegister = true;
          } else {
            e.ConstAt = k;
            e.ConstItem = item;
          }
          if (d->ValueType == kPushInteger || d->ValueType == kPushDouble || d->ValueType == kPushFloat) {
            const double v = d->AsDouble();
            if (v >= 0 && v <= 1e6) e.Count = static_cast<int32_t>(v);
          }
          stack.push_back(e);
        }
        break;
      }
      case kActPushDuplicate: {
        if (stack.empty()) {
          stack.push_back(Unknown(k, now));
          break;
        }
        Entry& top = stack.back();
        if (top.Twin == 0) top.Twin = ++twins;
        Entry copy = top;
        stack.push_back(copy);
        break;
      }
      case kActStackSwap: {
        Entry a = pop(k);
        Entry b = pop(k);
        stack.push_back(a);
        stack.push_back(b);
        break;
      }
      // The value stays; a store that prints as an assignment is the value
      // from here on.
      case kActStoreRegister:
        if (!stack.empty()) {
          // A register's store prints its value where it stands, when it
          // prints as an assignment.
          Entry& top = stack.back();
          if (top.Matters() && moved(top, k, Ran{})) {
            name(top);
            settle(top);
          }
          top.Open = true;
        }
        // `x = y = v`: the store of y and the read of the register after it
        // are one value, the assignment.
        if ((Is(k + 1, kActSetVariable) || Is(k + 1, kActSetMember)) &&
            ISRestoreRegNo(ActAt(k + 2), static_cast<const StoreRegisterAct*>(ActAt(k))->Register) >= 1)
          assignedAt = k + 1;
        break;
      case kActSetVariable:
      case kActSetMember: {
        Entry made;
        const int32_t operands = code == kActSetVariable ? 2 : 3;
        std::vector<Entry> taken;
        for (int32_t j = 0; j < operands; ++j) taken.push_back(pop(k));
        // The stored value duplicated before the store: the decode makes
        // the copy left on top the assignment itself.
        const bool storedCopy = !stack.empty() && taken.front().Twin != 0 && stack.back().Twin == taken.front().Twin;
        if (storedCopy) {
          stack.back().Twin = 0;
          taken.front().Twin = 0;
        }
        take(k, taken, made);
        // The variable's old value kept on top in the same block: the
        // decode names it or reads it as `x++` itself.
        const uint16_t read = code == kActSetVariable ? kActGetVariable : kActGetMember;
        const bool oldValue = !stack.empty() && stack.back().At > 0 && stack.back().Item == 0 &&
                              codes_[static_cast<size_t>(stack.back().At)] == read &&
                              count(branching, stack.back().End + 1, k) == 0 &&
                              SameConstant(stack.back(), taken[1]);
        if (assignedAt == k) {
          made.At = 0;
          made.Effects = true;
          stack.push_back(made);
          break;
        }
        if (storedCopy || oldValue) {
          Entry& top = stack.back();
          // Where it may not move to its use, the value kept is named
          // instead, and the assignment is a statement.
          Entry assignment = made;
          assignment.At = top.At;
          assignment.Item = top.Item;
          assignment.Effects = true;
          if (top.Start < made.Start) {
            assignment.Start = top.Start;
            assignment.Before = top.Before;
          }
          top = assignment;
        }
        break;
      }
      // What a call or a new object takes is printed in its place, in the
      // order the stack holds it.
      case kActStartDrag: {
        std::vector<Entry> operands{pop(k), pop(k), pop(k)};
        if (operands.back().Count == 1)
          for (int j = 0; j < 4; ++j) operands.push_back(pop(k));
        Entry made;
        take(k, operands, made);
        break;
      }
      case kActCallMethod:
      case kActNewMethod:
      case kActCallFunction:
      case kActNewObject: {
        std::vector<Entry> operands{pop(k)};
        if (code == kActCallMethod || code == kActNewMethod) operands.push_back(pop(k));
        operands.push_back(pop(k));
        const int32_t c = operands.back().Count;
        if (c < 0) lost();
        for (int32_t j = 0; j < c; ++j) operands.push_back(pop(k));
        Entry made;
        take(k, operands, made);
        made.At = k;
        made.Effects = made.Fresh = made.Reads = true;
        stack.push_back(made);
        break;
      }
      case kActInitArray:
      case kActInitObject: {
        std::vector<Entry> operands{pop(k)};
        const int32_t c = operands.back().Count;
        if (c < 0) lost();
        for (int32_t j = 0; j < (code == kActInitObject ? 2 * c : c); ++j) operands.push_back(pop(k));
        Entry made;
        take(k, operands, made);
        made.At = k;
        made.Fresh = true;
        stack.push_back(made);
        break;
      }
      case kActDefineFunction: {
        const int32_t end = std::max(TargetIndex(ActAt(k)), k + 1);
        const bool literal = static_cast<const DefineFunctionAct*>(ActAt(k))->Name.empty();
        std::vector<Entry> outer = stack;
        if (literal) {
          Entry f = Unknown(k, now);
          f.At = k;
          f.End = end - 1;
          f.Fresh = true;
          f.Open = false;
          outer.push_back(f);
        }
        bodies.push_back(Body{end, std::move(outer), now});
        stack.clear();
        break;
      }
      case kActWith:
      case kActWaitForFrame2:
      case kActSetTarget2: {
        Entry made;
        popTake(k, 1, made);
        break;
      }
      case kActIf: {
        Entry made;
        popTake(k, 1, made);
        carry(targets_[at]);
        break;
      }
      case kActJump:
        carry(targets_[at]);
        live = false;
        break;
      default: break;
    }
  };

  for (int32_t k = 1; k <= n_; ++k) {
    while (!bodies.empty() && bodies.back().End <= k) {
      stack = std::move(bodies.back().Outer);
      now = bodies.back().Now;
      bodies.pop_back();
      live = true;
    }
    if (auto c = carried.find(k); c != carried.end()) {
      std::vector<Entry>& other = c->second.Stack;
      if (!live) {
        stack = std::move(other);
        now = c->second.Now;
      } else if (other.size() != stack.size()) {
        now = Ran::Max(now, c->second.Now);
        for (Entry& e : stack) {
          const Ran before = e.Before;
          e = Unknown(e.Start, before);
          e.Open = false;
        }
      } else {
        now = Ran::Max(now, c->second.Now);
        for (size_t j = 0; j < stack.size(); ++j) {
          const Entry& o = other[j];
          Entry& e = stack[j];
          if (o.At == e.At && o.Item == e.Item && o.Start == e.Start) {
            e.Effects = e.Effects || o.Effects;
            e.Reads = e.Reads || o.Reads;
            e.ReadsRegister = e.ReadsRegister || o.ReadsRegister;
            e.Early = e.Early || o.Early;
          } else {
            const bool early = e.Early || o.Early;
            const Ran before = e.Before;
            e = Unknown(std::min(e.Start, o.Start), before);
            e.Open = false;
            e.Early = early;
          }
          if (e.Twin != o.Twin) e.Twin = 0;
        }
      }
      carried.erase(c);
      live = true;
    }
    if (!live) stack.clear();
    live = true;
    Step(k);
    // What the action itself runs lies between the values computed before
    // it and their use, not between the values it makes and theirs.
    now = now + Ran{count(loud, k, k), count(writes, k, k), count(stores, k, k)};
    for (auto e = stack.rbegin(); e != stack.rend() && e->Open; ++e) {
      e->Done = now;
      e->Open = false;
    }
  }
  std::sort(namedItems_.begin(), namedItems_.end());
}

bool Decoder::ValueNamed(int32_t k) const {
  return !namedValues_.empty() && k >= 1 && k <= n_ && namedValues_[static_cast<size_t>(k)];
}

bool Decoder::ItemNamed(int32_t k, int32_t item) const {
  return std::binary_search(namedItems_.begin(), namedItems_.end(), std::pair<int32_t, int32_t>{k, item});
}

}  // namespace decode

}  // namespace quintra
