/*
 * Checks how mapBankFailure sorts a refused answer into a BankError from its status and body, and
 * that Refused compares by both status and code. The cases are independent of each other.
 */
#include "services/banks/bank_error.h"

#include <gtest/gtest.h>

namespace coffer {
namespace bank_error_test {
namespace {

TEST(BankErrorTest, MapBankFailure) {
  struct Case {
    std::int64_t status;
    const char* body;
    BankError expected;
  };
  // The order of the rules shows where two could apply: 429 wins over any text, and
  // SESSION_EXPIRED wins over the plain meaning of 401. Words are looked for in both error and
  // message, ignoring case. A body that does not read as a Refusal counts as having no text: with
  // "error": 12 the message "session" is ignored too, leaving Refused 400 without a code.
  const Case cases[] = {
      {429, R"({"error": "SIGNATURE_INVALID"})", BankError::RateLimited{}},
      {400, R"({"error": "bad jwt"})", BankError::Signature{}},
      {400, R"({"message": "unknown Kid"})", BankError::Signature{}},
      {403, R"({"message": "The consent is gone"})", BankError::Expired{}},
      {401, R"({"error": "SESSION_EXPIRED"})", BankError::Expired{}},
      {401, "", BankError::Signature{}},
      {401, R"({"error": "WRONG"})", BankError::Signature{}},
      {500, R"({"code": 7, "error": "Internal Trouble", "message": "Try Later"})",
       BankError::Refused{500, "Internal Trouble"}},
      {404, "<html>not found</html>", BankError::Refused{404, std::nullopt}},
      {404, R"({"message": "nothing here"})", BankError::Refused{404, std::nullopt}},
      {400, R"({"error": 12, "message": "session"})", BankError::Refused{400, std::nullopt}},
      {300, R"(["session"])", BankError::Refused{300, std::nullopt}},
      // Upper-cased by Unicode rules: "ß" becomes "SS", so "seßion" reads as SESSION.
      {409, R"({"error": "seßion"})", BankError::Expired{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mapBankFailure(c.status, c.body), c.expected) << c.status << " " << c.body;
}

TEST(BankErrorTest, RefusedComparesStatusAndCode) {
  BankError x400 = BankError::Refused{400, "X"};
  EXPECT_EQ(x400, (BankError::Refused{400, "X"}));
  EXPECT_NE(x400, (BankError::Refused{400, std::nullopt}));
  EXPECT_NE(x400, (BankError::Refused{409, "X"}));
  EXPECT_EQ(BankError(BankError::Refused{400, std::nullopt}),
            (BankError::Refused{400, std::nullopt}));
}

}  // namespace
}  // namespace bank_error_test
}  // namespace coffer
