// Process-wide switches: a scope sets one for its lifetime and restores the
// former value, also when it ends by an exception, and scopes nest.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/switch_scope.h"

namespace quintra::test {
namespace {

bool flag = false;
uint8_t mode = 0;
int* list = nullptr;

TEST(SwitchScope, SetsForItsLifetimeAndRestoresOnEveryPath) {
  int mine = 0;
  {
    SwitchScope a(flag, true);
    SwitchScope b(mode, 2);
    SwitchScope c(list, &mine);
    EXPECT_TRUE(flag);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(list, &mine);
    {
      SwitchScope inner(mode, 1);
      EXPECT_EQ(inner.Saved(), 2);
      EXPECT_EQ(mode, 1);
    }
    EXPECT_EQ(mode, 2);
  }
  EXPECT_FALSE(flag);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(list, nullptr);

  EXPECT_THROW(
      {
        SwitchScope a(flag, true);
        SwitchScope b(mode, 1);
        throw std::runtime_error("No");
      },
      std::runtime_error);
  EXPECT_FALSE(flag);
  EXPECT_EQ(mode, 0);
}

}  // namespace
}  // namespace quintra::test
