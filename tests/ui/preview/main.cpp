// The player tests draw text, which needs a GUI application; offscreen
// unless the environment names a platform.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return quintra::test::ExitCodeForCtest(RUN_ALL_TESTS());
}
