#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/application_identity.h"

// One application object for every test: widgets and timers need it. The
// tests draw offscreen unless a platform is chosen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
