/*
 * Holds the sentences shown for failures to their exact wording, in English and Spanish. Errors
 * reach failureMessage either directly or as the current exception caught by messageOf, and the
 * type and its case choose the sentence. Reads have their own function, which leaves out the claim
 * that nothing was changed, and restoring or copying has separate sentences again. Each test
 * publishes a language through a scope first, because the text is chosen when the message is
 * built. The final test covers the type names meant for logs, which do not depend on language.
 */
#include "app/model/failure_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/categories/tag.h"
#include "core/debts/debt.h"
#include "core/investments/investment.h"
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

// Publishes a language for as long as it lives and then puts the earlier one back, so one test's
// choice does not leak into the next.
class LanguageScope {
 public:
  explicit LanguageScope(AppLanguage language) : saved_(publishedLanguage()) {
    publishLanguage(language);
  }
  ~LanguageScope() { publishLanguage(saved_); }

 private:
  AppLanguage saved_;
};

// Runs the callable and turns whatever it throws into its message, the way a catch-all handler
// would. The catch takes everything, so values that are not std::exception are covered too. If
// nothing is thrown, the returned text matches no expected sentence and the comparison fails.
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
  // Too few entries and unbalanced entries are different cases of one error but share this
  // sentence, since the person can only act on the amounts.
  const std::string amountsDoNotMatch =
      "This transaction could not be saved because its amounts do not match. Check the amounts "
      "and try again.";
  // Each row throws inside a lambda so that the error travels as a real exception. Counts such as
  // the 3 reconciled transactions or the 2 trades are put into the text, while the file limit
  // reads 12 MB whatever numbers the error carries. The last two rows, an unrelated exception and
  // a plain int, fall back to the general sentence.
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
      {[] { throw InvestmentError(InvestmentErrorCases::CounterAccountOfTrades{2}); },
       "2 trades of other accounts pay from or into this account, so it cannot be deleted. Change "
       "those trades first."},
      {[] { throw std::runtime_error("engine"); }, "Nothing was changed. Try again."},
      {[] { throw 42; }, "Nothing was changed. Try again."},
  };
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.thrower), c.sentence);
}

// One row per case of the file and the engine: what happened, that the
// write was undone, and what to do, in both languages.
TEST(FailureMessages, EachDatabaseFailureSaysWhatHappenedInBothLanguages) {
  using C = CofferDBErrorCases;
  // Here the errors are held as values, not thrown, because each one is turned into a message
  // twice, once per language. Most rows state that nothing was changed. The unsuitable replacement
  // and the corrupt row do not, so that phrase belongs to the individual case and is not appended
  // to every database error.
  const struct {
    CofferDBError error;
    std::string english;
    std::string spanish;
  } rows[] = {
      {C::DiskFull{},
       "The disk is full. Nothing was changed. Free some space on it, then try again.",
       "El disco está lleno. No se ha cambiado nada. Libera espacio en él y vuelve a intentarlo."},
      {C::ReadOnly{},
       "The ledger’s file cannot be written. Nothing was changed. Make sure its folder and its "
       "disk allow writing, then try again.",
       "No se puede escribir en el archivo de la contabilidad. No se ha cambiado nada. Comprueba "
       "que su carpeta y su disco permiten escribir y vuelve a intentarlo."},
      {C::Busy{},
       "Another program or window is using this ledger. Nothing was changed. Try again in a "
       "moment.",
       "Otro programa u otra ventana está usando esta contabilidad. No se ha cambiado nada. "
       "Inténtalo de nuevo dentro de un momento."},
      // A damaged file is never a wrong key.
      {C::Damaged{},
       "The ledger’s file is damaged. Nothing was changed. Restore a backup to go on.",
       "El archivo de la contabilidad está dañado. No se ha cambiado nada. Restaura una copia de "
       "seguridad para seguir."},
      {C::WrongKey{},
       "The key kept on this device does not open this ledger. Nothing was changed. Restore a "
       "backup made on this device.",
       "La clave guardada en este dispositivo no abre esta contabilidad. No se ha cambiado nada. "
       "Restaura una copia de seguridad hecha en este dispositivo."},
      {C::StorageFailure{},
       "The ledger’s file could not be read or written. Nothing was changed. Check the disk, then "
       "try again.",
       "No se ha podido leer ni escribir el archivo de la contabilidad. No se ha cambiado nada. "
       "Revisa el disco y vuelve a intentarlo."},
      {C::OutOfMemory{},
       "There is not enough memory to do this. Nothing was changed. Close other programs, then "
       "try again.",
       "No hay memoria suficiente para hacerlo. No se ha cambiado nada. Cierra otros programas y "
       "vuelve a intentarlo."},
      {C::StatementFailed{},
       "Tallyfern could not work with the data in this ledger. Nothing was changed.",
       "Tallyfern no ha podido trabajar con los datos de esta contabilidad. No se ha cambiado "
       "nada."},
      {C::Constraint{ConstraintKind::unique, {}},
       "This clashes with what is already saved. Nothing was changed.",
       "Esto choca con lo que ya está guardado. No se ha cambiado nada."},
      {C::Closed{}, "The ledger was closed before this was done. Nothing was changed.",
       "La contabilidad se cerró antes de que esto terminara. No se ha cambiado nada."},
      {C::UnsuitableReplacement{Uuid::random()},
       "The history can only move to another category of the same kind.",
       "El historial solo puede pasar a otra categoría del mismo tipo."},
      {C::CorruptRow{"category", "x", "kind"},
       "Tallyfern could not read part of your data. Close and reopen the app.",
       "Tallyfern no ha podido leer parte de tus datos. Cierra la aplicación y vuelve a abrirla."},
  };
  // The same error object serves both languages, which shows that the sentence is chosen when it
  // is asked for and not when the error is made.
  for (const auto& row : rows) {
    {
      // Lives in its own block so that English is withdrawn before Spanish is published.
      LanguageScope english(AppLanguage::english);
      // The error's own text is added to a failed comparison to tell which row it was.
      EXPECT_EQ(failureMessage(row.error), row.english) << row.error.what();
    }
    LanguageScope spanish(AppLanguage::spanish);
    EXPECT_EQ(failureMessage(row.error), row.spanish) << row.error.what();
  }
}

// A read changes nothing, so telling the person that nothing was changed would only raise doubt.
// The same errors are therefore worded without it.
TEST(FailureMessages, AFailedReadSaysWhatHappenedWithoutAnUndoneWrite) {
  using C = CofferDBErrorCases;
  LanguageScope english(AppLanguage::english);
  // The write version of this sentence has "Nothing was changed." between its two halves. Here
  // what happened and what to do remain.
  EXPECT_EQ(readFailureMessage(CofferDBError(C::Damaged{})),
            "The ledger’s file is damaged. Restore a backup to go on.");
  // A sentence that never mentioned a change is used for reads as it stands.
  EXPECT_EQ(readFailureMessage(CofferDBError(C::UnknownAccount{Uuid::random()})),
            "That account no longer exists.");
  // The fallback for reads: it replaces the general sentence that writes use for errors of unknown
  // type.
  const std::string unreadable =
      "Tallyfern could not read part of your data. Close and reopen the app.";
  // The same exception through the write path, for contrast with the read just below.
  EXPECT_EQ(messageOf([] { throw std::runtime_error("engine"); }),
            "Nothing was changed. Try again.");
  EXPECT_EQ(readFailureMessage(std::runtime_error("engine")), unreadable);
  // An empty exception pointer is accepted as well and gives the fallback. Rethrowing it without a
  // check would not be allowed.
  EXPECT_EQ(readFailureMessage(std::exception_ptr()), unreadable);

  LanguageScope spanish(AppLanguage::spanish);
  // An error wrapped in an exception pointer still gets the sentence of its case, and the Spanish
  // text loses its middle sentence in the same way.
  EXPECT_EQ(readFailureMessage(std::make_exception_ptr(CofferDBError(C::Busy{}))),
            "Otro programa u otra ventana está usando esta contabilidad. Inténtalo de nuevo dentro "
            "de un momento.");
}

TEST(FailureMessages, EveryBankKeyFailureGivesOneSentence) {
  LanguageScope english(AppLanguage::english);
  using C = BankKeyFailureCases;
  // The person can do the same thing about each of these failures, so the cases are not told apart
  // and the status code -1 is not shown.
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
  // The number is placed inside the translated sentence, as in English.
  EXPECT_EQ(failureMessage(StatementImportError(StatementImportErrorCases::Reconciled{3})),
            "3 de sus movimientos están conciliados. Deshaz antes esa conciliación.");
  // A count of one has a sentence of its own, "Una operación", with singular verbs and no digit.
  // Merely inserting the number into the plural form would read wrongly.
  EXPECT_EQ(failureMessage(InvestmentError(InvestmentErrorCases::CounterAccountOfTrades{1})),
            "Una operación de otra cuenta paga desde esta cuenta o hacia ella, así que no se puede "
            "eliminar. Cambia antes esa operación.");
}

TEST(FailureMessages, RestoreAndCopyFailuresHaveTheirOwnSentences) {
  LanguageScope english(AppLanguage::english);
  using R = DatabaseRestorer::Failure;
  using P = PortableBackup::Failure;
  // Restoring a backup and opening a portable copy fail in similar ways but are worded apart,
  // "backup" against "copy", because they concern different files. Both go through the general
  // failureMessage here, so it has to recognise the two nested Failure types. The missing random
  // source has no remedy to offer and uses the general sentence.
  const struct {
    std::function<void()> thrower;
    std::string sentence;
  } cases[] = {
      {[] { throw R(R::NotACofferDatabase{}); }, "That file is not a Tallyfern backup."},
      {[] { throw P(P::NotAPortableBackup{}); }, "That file is not a Tallyfern copy."},
      // Pages no passphrase opens may be no copy at all: both are said.
      {[] { throw P(P::WrongPassphrase{}); },
       "That passphrase does not open this file, or the file is not a Tallyfern copy."},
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

  // A copy that opened before is only told the passphrase is wrong.
  EXPECT_EQ(portableCopyFailureMessage(P(P::WrongPassphrase{}), true),
            "That passphrase does not open this copy.");
  // Published over the English scope, which is still alive. The functions specific to restoring
  // and copying are called directly from here on.
  LanguageScope spanish(AppLanguage::spanish);
  EXPECT_EQ(restoreFailureMessage(R(R::NotACofferDatabase{})),
            "Ese archivo no es una copia de seguridad de Tallyfern.");
  // Without the second argument the copy is not taken to have opened before.
  EXPECT_EQ(portableCopyFailureMessage(P(P::NotAPortableBackup{})),
            "Ese archivo no es una copia de Tallyfern.");
}

// These names come from the error's type and leave out its case and its data.
TEST(FailureMessages, LogNamesAreFixedPerType) {
  EXPECT_EQ(errorTypeName(LedgerError(LedgerErrorCases::TooFewEntries{1})), "LedgerError");
  // Only the last part of a nested type's name is used, so the bank key's failure and the database
  // key's failure both read "Failure" and cannot be told apart by name.
  EXPECT_EQ(errorTypeName(BankKey::Failure(BankKeyFailureCases::SigningFailed{})), "Failure");
  EXPECT_EQ(errorTypeName(CofferDBError(CofferDBErrorCases::Busy{})), "CofferDBError");
  EXPECT_EQ(errorTypeName(DatabaseKey::Failure(DatabaseKeyFailureCases::CorruptStoredKey{})),
            "Failure");
  // The exception's own text could hold personal data, such as the payee here, so an unrecognised
  // type gives just "Error".
  EXPECT_EQ(errorTypeName(std::runtime_error("secret payee")), "Error");
}

}  // namespace
}  // namespace failure_messages_test
}  // namespace coffer
