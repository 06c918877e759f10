// The main of the GoogleTest executables: gtest's own, but a run that passed
// no case and failed none ends as ctest's skipped run.
#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return quintra::test::ExitCodeForCtest(RUN_ALL_TESTS());
}
