/*
 * Runs PamAuthenticator against the service files in PrivatePam's folder and compares its outcome
 * and relayed messages with what each stack should give. Each authenticator is built from a
 * service name and that folder, so the PrivatePam value must outlive it.
 */
#include "platform/device_authenticator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/private_pam.h"

namespace coffer {
namespace device_authenticator_test {
namespace {

using testing::PrivatePam;
using Outcome = DeviceAuthenticator::Outcome;

SecretBytes secret(std::string_view text) {
  return SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(PamAuthenticator, AnswersAsTheServiceStackDecidesForTheCurrentUser) {
  ASSERT_TRUE(PamAuthenticator::currentUserName());
  const PrivatePam pam;
  struct Case {
    const char* service;
    const char* password;
    Outcome outcome;
  };
  // "permit" succeeds with an empty password and "deny" fails with the right one, so the stack
  // decides, not the password alone. "password" is the service whose outcome turns on the text
  // given.
  for (const Case& c : {
           Case{"permit", "", Outcome::succeeded},
           Case{"deny", PrivatePam::kPassword, Outcome::failed},
           Case{"password", PrivatePam::kPassword, Outcome::succeeded},
           Case{"password", "correct horse", Outcome::failed},
           Case{"password", "", Outcome::failed},
           Case{"expired", "", Outcome::failed},
       }) {
    SCOPED_TRACE(std::string(c.service) + " / " + c.password);
    PamAuthenticator authenticator(c.service, pam.folder());
    // Holds for "deny" and "expired" too: being able to ask says nothing about the answer.
    EXPECT_TRUE(authenticator.canAuthenticate());
    EXPECT_EQ(authenticator.authenticate(secret(c.password), {}), c.outcome);
  }
}

TEST(PamAuthenticator, RelaysTheStacksMessages) {
  const PrivatePam pam;
  std::vector<std::pair<std::string, bool>> told;
  const DeviceAuthenticator::MessageSink sink = [&](std::string_view text, bool isError) {
    // Copies the text, since the view need not stay valid after the call.
    told.emplace_back(std::string(text), isError);
  };
  PamAuthenticator authenticator("message", pam.folder());
  EXPECT_EQ(authenticator.authenticate(secret(PrivatePam::kPassword), sink), Outcome::succeeded);
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{PrivatePam::kMessage, false}}));
}

}  // namespace
}  // namespace device_authenticator_test
}  // namespace coffer
