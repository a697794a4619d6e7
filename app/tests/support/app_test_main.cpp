#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

#include "app/shell/application_identity.h"
#include "app/support/thread_handoff.h"
#include "core/support/app_language.h"
#include "db/tests/support/quick_ledgers.h"

namespace {

// Each test starts in English, whatever language the one before it left
// published.
class EnglishAtEachStart : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    coffer::publishLanguage(coffer::AppLanguage::english);
  }
};

}  // namespace

// One application object for every test: widgets and timers need it. The
// tests draw offscreen unless a platform is chosen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);
  testing::InitGoogleTest(&argc, argv);
  coffer::testing::useQuickLedgers();
  testing::UnitTest::GetInstance()->listeners().Append(new EnglishAtEachStart);
  const int result = RUN_ALL_TESTS();
  // Answers a test left on their way are delivered while the application
  // object is still there, as the program's event loop would.
  coffer::waitForPool(*QThreadPool::globalInstance());
  QCoreApplication::processEvents();
  return result;
}
