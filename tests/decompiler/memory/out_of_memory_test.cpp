// Decompiling under a memory limit. This program replaces the global
// operator new with one that counts the bytes it hands out, so that a test
// can refuse any allocation that would pass a cap, as a process limit does:
// the node of a tree, the growth of a vector, a string. Whatever runs out of
// room, the decompile must end with its critical error, free everything it
// made without needing room to do so, and leave the program able to go on.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "decompiler/decode/decode_test_util.h"
#include "decompiler/decompile.h"
#include "runtime/switch_scope.h"

namespace {

// Bytes handed out by operator new and not yet given back, and the most
// that may be out at once.
int64_t heapBytes = 0;
int64_t heapCap = std::numeric_limits<int64_t>::max();
// Allocations made so far, and the one to refuse (a single refusal: a large
// block may be refused where small ones are still to be had).
int64_t allocations = 0;
int64_t refused = -1;

// Each block keeps its size in front of it, aligned as operator new must be.
constexpr size_t kHead = alignof(std::max_align_t);

void* Take(size_t n) {
  if (++allocations == refused || heapBytes + static_cast<int64_t>(n) > heapCap) return nullptr;
  auto* block = static_cast<char*>(std::malloc(n + kHead));
  if (!block) return nullptr;
  *reinterpret_cast<size_t*>(block) = n;
  heapBytes += static_cast<int64_t>(n);
  return block + kHead;
}

// The blocks handed out come from malloc, whatever the compiler infers from
// seeing them returned by operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void Give(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHead;
  heapBytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block));
  std::free(block);
}
#pragma GCC diagnostic pop

}  // namespace

void* operator new(size_t n) {
  if (void* p = Take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }

namespace quintra::test {
namespace {

// A script of the kinds of work a decode does: structures that take trial
// decodes (if/else, ||, ?:), values stored and duplicated, and a long run of
// pushes left on the stack, as in a damaged movie.
std::vector<uint8_t> MixedScript(int32_t blocks, int32_t leftOver) {
  Asm a;
  for (int32_t k = 0; k < blocks; ++k) {
    const std::string n = std::to_string(k);
    // if (c) { x = a + k; } else { trace(a || b); }
    a.GetVar("c").Op(kActNot).If("else" + n);
    a.S("x").GetVar("a").I(k).Op(kActAdd2).Op(kActSetVariable);
    a.Jump("end" + n).Label("else" + n);
    a.GetVar("a").Op(kActPushDuplicate).If("or" + n).Op(kActPop).GetVar("b").Label("or" + n);
    a.Op(kActTrace).Label("end" + n);
    // y = c ? 1 : k;
    a.S("y").GetVar("c").If("then" + n).I(k).Jump("done" + n).Label("then" + n).I(1).Label("done" + n);
    a.Op(kActSetVariable);
    // z = (w = f());
    a.S("z").I(0).S("f").Op(kActCallFunction).Op(kActPushDuplicate).S("w").Op(kActStackSwap);
    a.Op(kActSetVariable).Op(kActSetVariable);
  }
  for (int32_t k = 0; k < leftOver; ++k) a.I(k);
  return a.End().Bytes();
}

class OutOfMemory : public DecodeTest {
 protected:
  std::vector<std::string> Lines() {
    StringListOutput out;
    DecompileTo(script.get(), &out, {});
    return out.Lines;
  }
  // Decompiles under the limit `set` puts up (and its scope takes down):
  // true when the decompile ended with the critical error, otherwise its
  // text must be `whole`. Either way nothing made is left behind.
  template <class Limit>
  bool Ends(Limit set, const std::vector<std::string>& whole) {
    bool ended = false;
    const int32_t objects = NumBaseObjs;
    const int64_t arenaBlocks = ObjArena::BlocksInUse();
    // The arena keeps slabs for the next decompile, depending on how many
    // blocks the last one cut: room held on purpose, not left behind, so it
    // is given back on both sides.
    ObjArena::GiveBackKept();
    const int64_t before = heapBytes;
    {
      StringListOutput out;
      try {
        auto limit = set();
        DecompileTo(script.get(), &out, {});
      } catch (const OutOfMemoryError& e) {
        ended = true;
        EXPECT_EQ(std::string(e.what()), TidyMessage("DecompileTo:out of memory"));
        EXPECT_EQ(Logged("DecompileTo:out of memory"), 1);
      } catch (const MyException& e) {
        ADD_FAILURE() << "taken for damage: " << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped: " << e.what();
      }
      if (!ended) {
        EXPECT_EQ(out.Lines, whole);
      }
    }
    EXPECT_EQ(NumBaseObjs, objects);
    EXPECT_EQ(ObjArena::BlocksInUse(), arenaBlocks);
    // The log is the one thing meant to stay.
    std::vector<std::string>().swap(ErrorLog);
    ObjArena::GiveBackKept();
    EXPECT_EQ(heapBytes, before) << "heap bytes kept after the decompile";
    return ended;
  }
};

// Whatever allocation fails, and whether room comes back as the decode frees
// its trees or not, each run either prints what it prints without a limit or
// ends with the critical error; none leaves an object, an arena block or a
// heap byte behind, and the program goes on.
TEST_F(OutOfMemory, DecompileEndsWithItsErrorAndFreesEverything) {
  script = Read(MixedScript(16, 1000), false);
  script->VersionCache = 6;
  allocations = 0;
  const std::vector<std::string> whole = Lines();
  const int64_t needed = allocations;
  ASSERT_GT(whole.size(), 100u);
  std::vector<std::string>().swap(ErrorLog);

  struct Sweep {
    const char* Name;
    int64_t From, To;
    std::function<std::unique_ptr<SwitchScope<int64_t>>(int64_t)> Set;
  };
  const std::vector<Sweep> sweeps = {
      {"cap on heap bytes", 4096, 64 * 1024 * 1024,
       [](int64_t cap) { return std::make_unique<SwitchScope<int64_t>>(heapCap, heapBytes + cap); }},
      {"one refused allocation", 1, needed,
       [](int64_t n) {
         allocations = 0;
         return std::make_unique<SwitchScope<int64_t>>(refused, n);
       }},
  };
  for (const Sweep& sweep : sweeps) {
    int ended = 0;
    for (int64_t at = sweep.From; at < sweep.To; at += std::max<int64_t>(1, std::min(at / 10, sweep.To / 400))) {
      SCOPED_TRACE(std::string(sweep.Name) + " " + std::to_string(at));
      if (Ends([&] { return sweep.Set(at); }, whole)) ++ended;
    }
    EXPECT_GT(ended, 3) << sweep.Name;
  }
  EXPECT_EQ(Lines(), whole);
}

}  // namespace
}  // namespace quintra::test
