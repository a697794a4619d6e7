#include "app/model/failure_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/categories/tag.h"
#include "core/debts/debt.h"
#include "core/ledger/ledger_error.h"
#include "core/money/custom_currency.h"
#include "core/money/money.h"
#include "core/receipts/attachment.h"
#include "core/rules/rule.h"
#include "core/support/app_language.h"
#include "db/access/coffer_db_error.h"
#include "db/keys/bank_key.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "services/banks/bank_error.h"

namespace coffer {
namespace failure_messages_test {
namespace {

class LanguageScope {
 public:
  explicit LanguageScope(AppLanguage language) : saved_(publishedLanguage()) {
    publishLanguage(language);
  }
  ~LanguageScope() { publishLanguage(saved_); }

 private:
  AppLanguage saved_;
};

std::string messageOf(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return failureMessage(std::current_exception());
  }
  return "(nothing thrown)";
}

TEST(FailureMessages, EachTypeChoosesItsSentenceByCase) {
  LanguageScope english(AppLanguage::english);
  const std::string amountsDoNotMatch =
      "This transaction could not be saved because its amounts do not match. Check the amounts "
      "and try again.";
  const struct {
    std::function<void()> thrower;
    std::string sentence;
  } cases[] = {
      {[] { throw LedgerError(LedgerErrorCases::TooFewEntries{1}); }, amountsDoNotMatch},
      {[] {
         throw LedgerError(LedgerErrorCases::Unbalanced{CurrencyCode::eur(), 3});
       },
       amountsDoNotMatch},
      {[] { throw RuleError(RuleErrorCases::EmptyAction{}); }, "A rule needs to do something."},
      {[] { throw MoneyError(MoneyErrorCases::EmptySum{}); }, "There is nothing to add up yet."},
      {[] { throw MoneyError(MoneyErrorCases::InvalidAllocationWeights{}); },
       "Enter an amount for each part."},
      {[] {
         throw AttachmentError(AttachmentErrorCases::TooLarge{99, 1});
       },
       "That file is too large: up to 12 MB."},
      {[] { throw StatementImportError(StatementImportErrorCases::Reconciled{3}); },
       "3 of its transactions are reconciled. Undo that reconciliation first."},
      {[] { throw CurrencyError(CurrencyErrorCases::EmptyName{}); }, "Give the currency a name."},
      {[] { throw DebtError(DebtErrorCases::CurrencyMismatch{}); },
       "The payment has to be in the debt\u2019s currency."},
      {[] { throw BankError(BankErrorCases::RateLimited{}); },
       "Your bank allows only a few reads a day. Try again later."},
      {[] { throw CofferDBError(CofferDBErrorCases::UnknownPayee{Uuid::random()}); },
       "That payee no longer exists."},
      {[] { throw CofferDBError(CofferDBErrorCases::Busy{}); }, "Nothing was changed. Try again."},
      {[] { throw std::runtime_error("engine"); }, "Nothing was changed. Try again."},
      {[] { throw 42; }, "Nothing was changed. Try again."},
  };
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.thrower), c.sentence);
}

TEST(FailureMessages, EveryBankKeyFailureGivesOneSentence) {
  LanguageScope english(AppLanguage::english);
  using C = BankKeyFailureCases;
  const std::string sentence =
      "This device could not use its bank key. Try again, or set up the application again.";
  EXPECT_EQ(failureMessage(BankKey::Failure(C::KeychainFailed{-1})), sentence);
  EXPECT_EQ(failureMessage(BankKey::Failure(C::GenerationFailed{})), sentence);
  EXPECT_EQ(failureMessage(BankKey::Failure(C::SigningFailed{})), sentence);
  EXPECT_EQ(failureMessage(BankKey::Failure(C::ExportFailed{})), sentence);
}

TEST(FailureMessages, SpanishChosenInTheAppOnAnEnglishSystem) {
  LanguageScope spanish(AppLanguage::spanish);
  EXPECT_EQ(failureMessage(TagError(TagErrorCases::EmptyName{})), "Ponle un nombre.");
  EXPECT_EQ(failureMessage(std::runtime_error("x")), "No se ha cambiado nada. Inténtalo de nuevo.");
  EXPECT_EQ(failureMessage(StatementImportError(StatementImportErrorCases::Reconciled{3})),
            "3 de sus movimientos están conciliados. Deshaz antes esa conciliación.");
}

TEST(FailureMessages, RestoreAndCopyFailuresHaveTheirOwnSentences) {
  LanguageScope english(AppLanguage::english);
  using R = DatabaseRestorer::Failure;
  using P = PortableBackup::Failure;
  const struct {
    std::function<void()> thrower;
    std::string sentence;
  } cases[] = {
      {[] { throw R(R::NotACofferDatabase{}); }, "That file is not a Tallyfern backup."},
      {[] { throw P(P::NotAPortableBackup{}); }, "That file is not a Tallyfern copy."},
      // A damaged file is never a wrong key or passphrase.
      {[] { throw R(R::Damaged{}); },
       "This backup is damaged, so it cannot be restored. Choose another file."},
      {[] { throw P(P::Damaged{}); },
       "This copy is damaged, so it cannot be opened. Choose another file."},
      {[] { throw R(R::DiskFull{}); },
       "There is not enough free disk space. Free some space, then try again."},
      {[] { throw P(P::CouldNotReplaceLive{}); },
       "Your data could not be replaced. Nothing was changed."},
      {[] { throw P(P::NoSecureRandom{}); }, "Nothing was changed. Try again."},
  };
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.thrower), c.sentence);

  LanguageScope spanish(AppLanguage::spanish);
  EXPECT_EQ(restoreFailureMessage(R(R::NotACofferDatabase{})),
            "Ese archivo no es una copia de seguridad de Tallyfern.");
  EXPECT_EQ(portableCopyFailureMessage(P(P::NotAPortableBackup{})),
            "Ese archivo no es una copia de Tallyfern.");
}

TEST(FailureMessages, LogNamesAreFixedPerType) {
  EXPECT_EQ(errorTypeName(LedgerError(LedgerErrorCases::TooFewEntries{1})), "LedgerError");
  EXPECT_EQ(errorTypeName(BankKey::Failure(BankKeyFailureCases::SigningFailed{})), "Failure");
  EXPECT_EQ(errorTypeName(CofferDBError(CofferDBErrorCases::Busy{})), "CofferDBError");
  EXPECT_EQ(errorTypeName(DatabaseKey::Failure(DatabaseKeyFailureCases::CorruptStoredKey{})),
            "Failure");
  EXPECT_EQ(errorTypeName(std::runtime_error("secret payee")), "Error");
}

}  // namespace
}  // namespace failure_messages_test
}  // namespace coffer
