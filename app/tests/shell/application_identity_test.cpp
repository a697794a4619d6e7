/*
 * Reads the names and type of the application object this test binary already runs under, so the
 * checks depend on setup done before the test body.
 */
#include "app/shell/application_identity.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace application_identity_test {
namespace {

TEST(ApplicationIdentityTest, TheRunningApplicationCarriesTheProgramsNames) {
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tallyfern"));
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.mireval.Tallyfern"));
  EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
}

}  // namespace
}  // namespace application_identity_test
