/*
 * Turns a caught exception into a sentence for the user in the app's language. failureMessage
 * serves failed writes: it finds the error's type through a chain of dynamic_casts and passes it
 * to the function for that family, which picks the sentence by case. readFailureMessage serves
 * failed reads and tells only database errors apart. In the families tested with is<>, the last
 * return has no test and takes whatever case is left, so a new case needs its own test above it.
 */
#include "app/model/failure_messages.h"

#include <filesystem>
#include <new>
#include <string_view>
#include <variant>

#include "app/support/no_open_space.h"
#include "core/accounts/bank_connection.h"
#include "core/accounts/reconciliation.h"
#include "core/budget/category_target.h"
#include "core/categories/tag.h"
#include "core/debts/debt.h"
#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "core/ledger/tax_error.h"
#include "core/ledger/trash.h"
#include "core/money/custom_currency.h"
#include "core/money/money.h"
#include "core/receipts/attachment.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/reports/saved_view.h"
#include "core/repositories/usage_records.h"
#include "core/rules/rule.h"
#include "core/sharing/sharing.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"
#include "db/access/coffer_db_error.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "services/banks/bank_error.h"
#include "services/banks/bank_panel.h"

namespace coffer {

namespace {

// For a failed write whose error is not recognised, and for a portable copy failure without a
// sentence of its own.
constexpr std::string_view kFallback = "Nothing was changed. Try again.";
// Shared by the restore of a backup and the opening of a portable copy, the two operations that
// replace the live data.
constexpr std::string_view kNotReplaced = "Your data could not be replaced. Nothing was changed.";
constexpr std::string_view kUnopenableFile = "That file could not be opened. Choose another one.";
// Shared by restoring and copying. A full disk met by an ordinary write has other words, in
// databaseSentence.
constexpr std::string_view kDiskFull =
    "There is not enough free disk space. Free some space, then try again.";
constexpr std::string_view kOutOfMemory =
    "There is not enough memory to do this. Close other programs, then try again.";

// The English sentence is itself the lookup key, so its wording here has to match the key its
// translation is kept under, down to the punctuation.
std::string sentenceOf(std::string_view key) { return localizedInAppLanguage(key); }

// Like the other functions here that end in Key, it returns a view of a string literal. Literals
// live as long as the program, so the view outlasts the call; a view of a text built inside the
// function would not.
std::string_view ledgerKey(const LedgerError& e) {
  using C = LedgerErrorCases;
  // Too few entries and entries that do not balance share one sentence, as the user's remedy is
  // the same: check the amounts.
  if (e.is<C::TooFewEntries>() || e.is<C::Unbalanced>()) {
    return "This transaction could not be saved because its amounts do not match. Check the "
           "amounts and try again.";
  }
  if (e.is<C::AccountCurrencyMismatch>()) {
    return "This account uses a different currency. Choose another account.";
  }
  if (e.is<C::SplitDoesNotSumToTotal>()) return "The split parts do not add up to the total.";
  if (e.is<C::TransferToSameAccount>()) return "A transfer needs two different accounts.";
  // What is left after the tests above is a refund linked to itself.
  return "A refund cannot be linked to itself.";
}

std::string_view ruleKey(const RuleError& e) {
  using C = RuleErrorCases;
  if (e.is<C::IncoherentCondition>()) return "That condition could never be true.";
  if (e.is<C::EmptyConditions>()) {
    return "A rule needs at least one condition, or it matches everything.";
  }
  // Left over is a rule that has conditions but no action.
  return "A rule needs to do something.";
}

std::string_view targetKey(const CategoryTargetError& e) {
  using C = CategoryTargetErrorCases;
  if (e.is<C::TargetMonthNotApplicable>()) return "That kind of goal does not take a deadline.";
  if (e.is<C::AmountNotPositive>()) return "Enter an amount above zero for the goal.";
  // The counterpart of the first case: there a deadline was given to a goal that takes none, here
  // a goal that needs one lacks its month.
  return "A goal with a deadline needs a month to reach it by.";
}

std::string_view reconciliationKey(const ReconciliationError& e) {
  using C = ReconciliationErrorCases;
  if (e.is<C::UnknownReconciliation>()) return "That reconciliation no longer exists.";
  if (e.is<C::NotLatest>()) return "Only the latest reconciliation of an account can be undone.";
  // Neither unknown nor superseded: this reconciliation has no record of its transactions, so
  // there is nothing to tell an undo which ones to release.
  return "This reconciliation was made before Tallyfern recorded its transactions, so it cannot "
         "be undone.";
}

// Returns finished text and not a key, unlike its neighbours, because one of its sentences carries
// a count that has to be filled in during translation.
std::string statementImportMessage(const StatementImportError& e) {
  using C = StatementImportErrorCases;
  // get returns a pointer to the case's data, or null when the error holds another case, so one
  // call both tests and reads.
  if (const auto* reconciled = e.get<C::Reconciled>()) {
    return localizedInAppLanguage(
        "{count,number,integer} of its transactions are reconciled. Undo that reconciliation "
        "first.",
        {{"count", reconciled->count}});
  }
  if (e.is<C::NotTheLatest>()) return sentenceOf("Only the last import can be undone.");
  // Left over is an import that was already undone.
  return sentenceOf("That import was undone already.");
}

std::string_view attachmentKey(const AttachmentError& e) {
  using C = AttachmentErrorCases;
  if (e.is<C::TooLarge>()) return "That file is too large: up to 12 MB.";
  if (e.is<C::UnsupportedFileType>()) return "Only a PDF or a photo can be kept.";
  // Left over is a document whose file is missing, as opposed to one that was refused.
  return "That document\u2019s file is no longer here.";
}

std::string_view taxKey(const TaxError& e) {
  using C = TaxErrorCases;
  if (e.is<C::NotAnEverydayCategory>()) {
    return "Only an expense or an income category counts for taxes.";
  }
  // The two percentages have different limits: the deductible part may be 100, while a rate has to
  // stay below it.
  if (e.is<C::PercentOutOfRange>()) return "Type the deductible part, from 0 to 100.";
  if (e.is<C::RateOutOfRange>()) return "Type each rate as a percentage below 100.";
  if (e.is<C::DueDayOutOfRange>()) return "Type a day from 1 to 31.";
  // Left over is a paid amount that could not be taken.
  return "Type what you paid as an amount.";
}

std::string_view savedViewKey(const SavedViewError& e) {
  if (e.is<SavedViewErrorCases::EmptyName>()) return "Give the view a name.";
  // Left over is a view whose question cannot be stored; its name was fine.
  return "That question cannot be kept.";
}

std::string_view undoKey(const TransactionUndoError& e) {
  if (e.is<TransactionUndoErrorCases::NotTrashed>()) {
    return "That transaction cannot be restored any more.";
  }
  // Undoing a join would overwrite later edits of the joined transaction, so this case refuses it.
  // The case tested above belongs to the undo of a deletion.
  return "The joined transaction was edited afterwards, so the join cannot be undone.";
}

std::string_view moneyKey(const MoneyError& e) {
  using C = MoneyErrorCases;
  if (e.is<C::CurrencyMismatch>()) return "Those amounts are in different currencies.";
  // A text that cannot be read as an amount is told apart from one that can be read in two ways,
  // the next case, because the second is cured by adding a decimal point.
  if (e.is<C::InvalidAmountFormat>()) {
    return "Check the amount: use digits and one decimal separator.";
  }
  if (e.is<C::AmbiguousAmountFormat>()) {
    return "This could mean two different amounts. Add a decimal point to make it clear.";
  }
  if (e.is<C::AmountOutOfBounds>()) return "That amount is too large.";
  if (e.is<C::TooManyDecimals>()) return "That amount has more decimals than its currency uses.";
  if (e.is<C::InvalidSplitCount>()) return "Add at least one part.";
  if (e.is<C::EmptySum>()) return "There is nothing to add up yet.";
  // Left over is a split where a part has no amount.
  return "Enter an amount for each part.";
}

std::string_view receiptLineKey(const ReceiptLineError& e) {
  using C = ReceiptLineErrorCases;
  if (e.is<C::InvalidQuantity>()) return "The quantity must be more than zero.";
  if (e.is<C::CategoryNotInTransaction>()) {
    return "One item is in a category this transaction does not use. Change its category.";
  }
  if (e.is<C::CurrencyMismatch>()) return "Those amounts are in different currencies.";
  // The items of a category have to sum to what the transaction spends in it. The next case is the
  // one where that sum cannot be made, because the category holds two currencies.
  if (e.is<C::UnbalancedCategory>()) {
    return "The items do not add up to what this transaction spends.";
  }
  if (e.is<C::CategoryInMultipleCurrencies>()) {
    return "This category has amounts in two currencies, so its items cannot be checked.";
  }
  // Left over is an item without a name.
  return "An item needs a name.";
}

std::string_view bankPanelKey(const BankPanelError& e) {
  using C = BankPanelErrorCases;
  if (e.is<C::Link>()) {
    return "That link was used already, has expired or belongs to another email. Ask for a new "
           "one.";
  }
  if (e.is<C::Email>())
    return "That is not an email Enable Banking accepts. Check it and try again.";
  // Left over is an ended sign-in, which only a new email round can renew.
  return "Your Enable Banking sign-in has ended. Enter your email again to continue.";
}

// A database error's sentence in parts: what happened, whether a write
// met by it was undone, and what to do next.
struct DatabaseSentence {
  // The one part that is shown for reads and writes alike.
  std::string_view what;
  // Set on failures that can stop any statement, such as a full disk or a busy file. It stays
  // false on refusals like a locked transaction, whose sentence already says why nothing happened.
  bool undone = false;
  // Empty when there is no advice to give; databaseMessage then leaves it out.
  std::string_view next = {};
};

constexpr std::string_view kNothingChanged = "Nothing was changed.";
// Both the sentence for rows that cannot be understood and the fallback for a failed read.
constexpr std::string_view kUnreadable =
    "Tallyfern could not read part of your data. Close and reopen the app.";

// Every case names its own sentence: a new case does not compile until it
// has one.
DatabaseSentence databaseSentence(const CofferDBError& e) {
  using C = CofferDBErrorCases;
  using S = DatabaseSentence;
  return std::visit(
      Overloaded{
          [](const C::CorruptRow&) { return S{kUnreadable}; },
          [](const C::NotFound&) { return S{kUnreadable}; },
          [](const C::UnknownAccount&) { return S{"That account no longer exists."}; },
          [](const C::UnknownCategory&) { return S{"That category no longer exists."}; },
          [](const C::UnknownPayee&) { return S{"That payee no longer exists."}; },
          [](const C::UnknownProduct&) { return S{"That product no longer exists."}; },
          [](const C::UnknownTransaction&) { return S{"That transaction no longer exists."}; },
          [](const C::UnknownAttachment&) { return S{"That document is no longer here."}; },
          [](const C::CannotReassignToSelf&) {
            return S{"Pick a different category to move the history to."};
          },
          [](const C::TransactionLocked&) {
            return S{
                "This transaction is reconciled, so it is locked. Mark it as Confirmed again to "
                "change it."};
          },
          [](const C::AccountHasHistory&) {
            return S{
                "This account already has transactions, so its currency, opening balance and "
                "opening date stay as they are."};
          },
          [](const C::UnsuitableReplacement&) {
            return S{"The history can only move to another category of the same kind."};
          },
          [](const C::EmptyPayeeAlias&) { return S{"Enter a name."}; },
          [](const C::Busy&) {
            return S{"Another program or window is using this ledger.", true,
                     "Try again in a moment."};
          },
          [](const C::DiskFull&) {
            return S{"The disk is full.", true, "Free some space on it, then try again."};
          },
          [](const C::OutOfMemory&) {
            return S{"There is not enough memory to do this.", true,
                     "Close other programs, then try again."};
          },
          [](const C::WrongKey&) {
            return S{"The key kept on this device does not open this ledger.", true,
                     "Restore a backup made on this device."};
          },
          [](const C::Damaged&) {
            return S{"The ledger\u2019s file is damaged.", true, "Restore a backup to go on."};
          },
          [](const C::ReadOnly&) {
            return S{"The ledger\u2019s file cannot be written.", true,
                     "Make sure its folder and its disk allow writing, then try again."};
          },
          [](const C::StorageFailure&) {
            return S{"The ledger\u2019s file could not be read or written.", true,
                     "Check the disk, then try again."};
          },
          [](const C::StatementFailed&) {
            return S{"Tallyfern could not work with the data in this ledger.", true};
          },
          [](const C::Constraint&) {
            return S{"This clashes with what is already saved.", true};
          },
          [](const C::Closed&) {
            return S{"The ledger was closed before this was done.", true};
          },
      },
      e.errorCase());
}

// The sentence of a write (`write`) or of a read.
std::string databaseMessage(const CofferDBError& e, bool write) {
  // The parts are translated one by one and joined with spaces. A full disk during a write gives
  // "The disk is full. Nothing was changed. Free some space on it, then try again."; during a read
  // the middle sentence is left out.
  const DatabaseSentence parts = databaseSentence(e);
  std::string sentence = sentenceOf(parts.what);
  // Both conditions are needed: a read had nothing to undo, and a refusal needs no such assurance.
  if (write && parts.undone) sentence += " " + sentenceOf(kNothingChanged);
  if (!parts.next.empty()) sentence += " " + sentenceOf(parts.next);
  return sentence;
}

}  // namespace

// Words an investment error. Each test returns at once, so a sentence further down is reached only
// when the cases above it do not hold.
std::string investmentErrorMessage(const InvestmentError& e) {
  using C = InvestmentErrorCases;
  if (const auto* quantity = e.get<C::QuantityDoesNotFit>()) {
    // One case covers two opposite mistakes. A dividend was given units it cannot have, while any
    // other kind of trade came without the units it needs.
    return sentenceOf(quantity->kind == TradeKind::dividend
                          ? "A dividend has no units. Leave the units empty."
                          : "Type how many units.");
  }
  // The trade's currency and the price's currency are separate cases with one remedy: an account
  // in the investment's currency.
  if (e.is<C::CurrencyMismatch>() || e.is<C::PriceCurrencyMismatch>()) {
    return sentenceOf(
        "This investment is priced in another currency than the account. Choose an account in "
        "its currency.");
  }
  if (e.is<C::SellsMoreThanHeld>())
    return sentenceOf("This sells more units than were held on that day.");
  if (e.is<C::UnknownSecurity>()) return sentenceOf("This investment is no longer there.");
  if (e.is<C::AmountNotPositive>()) return sentenceOf("Type the amount, above zero.");
  if (e.is<C::DividendWithoutCategory>()) {
    return sentenceOf("Choose the income category for the dividend.");
  }
  if (e.is<C::EmptyName>()) return sentenceOf("Give it a name.");
  // Raised for a transaction that a trade or a price stands behind, so the user is sent to change
  // it there and not in the ledger.
  if (e.is<C::OwnedByInvestments>()) {
    return sentenceOf(
        "This transaction belongs to your investments. Change the trade or the price in "
        "Investments.");
  }
  if (e.is<C::CurrencyInUse>()) {
    return sentenceOf(
        "This investment already has prices or trades in its currency, so the currency cannot "
        "change.");
  }
  // The only case left, so the pointer is used below without a test. A new InvestmentError case
  // has to return before this line, or `trades` would be null here.
  const auto* trades = e.get<C::CounterAccountOfTrades>();
  // The count chooses the form: 1 gives the sentence about a single trade, 3 gives "3 trades of
  // other accounts pay from or into this account".
  return localizedInAppLanguage(
      "{count, plural, one {A trade of another account pays from or into this account, so it "
      "cannot be deleted. Change that trade first.} other {# trades of other accounts pay from or "
      "into this account, so it cannot be deleted. Change those trades first.}}",
      {{"count", trades->tradeCount}});
}

// Words a debt error. Most cases name the field of the payment plan that has to be corrected.
std::string debtErrorMessage(const DebtError& e) {
  using C = DebtErrorCases;
  if (e.is<C::DayOutOfRange>()) return sentenceOf("Choose a payment day from 1 to 31.");
  if (e.is<C::NotADebt>()) return sentenceOf("Only a loan or a card can have a payment plan.");
  if (e.is<C::RateOutOfRange>()) {
    return sentenceOf("Type the yearly interest as a percentage, from 0 to 100.");
  }
  if (e.is<C::PaymentNotPositive>()) return sentenceOf("Type the monthly payment, above zero.");
  if (e.is<C::CurrencyMismatch>())
    return sentenceOf("The payment has to be in the debt\u2019s currency.");
  if (e.is<C::NoInterestCategory>())
    return sentenceOf("Choose the category the interest is filed under.");
  if (e.is<C::PayerInvalid>())
    return sentenceOf("Pay it from another account in the same currency.");
  // Left over is a payment that is valid by itself but smaller than or equal to the interest, so
  // the debt would not shrink.
  return sentenceOf("This payment does not cover the interest, so nothing comes off the debt.");
}

// Words an error in shared expenses, covering both the people on the list and the parts of an
// expense.
std::string sharingErrorMessage(const SharingError& e) {
  using C = SharingErrorCases;
  if (e.is<C::AmountNotPositive>()) return sentenceOf("Type the amount, above zero.");
  if (e.is<C::NegativeShare>()) return sentenceOf("No part can be below zero.");
  if (e.is<C::CurrencyMismatch>()) {
    return sentenceOf("Everybody has to be in the currency of the account that pays.");
  }
  if (e.is<C::NoOneToShareWith>()) return sentenceOf("Choose somebody to share it with.");
  // Differs from the case above: there is somebody to share with, but the user's own part is
  // missing, and that part is what counts in this ledger.
  if (e.is<C::NoShareOfYours>()) {
    return sentenceOf(
        "Type your part: what somebody else paid only counts here for what was yours.");
  }
  if (e.is<C::EmptyName>()) return sentenceOf("Give it a name.");
  if (e.is<C::StillOwed>()) return sentenceOf("Settle up first: money is still owed.");
  if (e.is<C::NotAPerson>()) return sentenceOf("That account is not a person's.");
  // The reverse of the case before it: there a person's account was needed, here one was given
  // where the user's own account has to pay.
  if (e.is<C::PersonIsNotYours>()) {
    return sentenceOf("A person cannot pay from your side: choose one of your accounts.");
  }
  if (e.is<C::NoCategory>()) return sentenceOf("Choose the category.");
  if (e.is<C::PersonTypeFixed>()) {
    return sentenceOf("A person stays a person: add one in Shared expenses.");
  }
  if (e.is<C::NameTaken>()) return sentenceOf("Somebody on the list already has that name.");
  // Left over are parts whose sum differs from the amount.
  return sentenceOf("The parts have to add up to the amount.");
}

// Words an error about the user's own currencies. A code can fail in three ways: by its form, by
// being an official code, or by being taken already.
std::string currencyErrorMessage(const CurrencyError& e) {
  using C = CurrencyErrorCases;
  if (e.is<C::MalformedCode>()) {
    return sentenceOf("A code is three to five letters or digits, starting with a letter.");
  }
  if (e.is<C::IsoCode>()) {
    return sentenceOf("That code is already an official currency. Look for it in the list.");
  }
  if (e.is<C::CodeTaken>()) return sentenceOf("You already made a currency with that code.");
  if (e.is<C::ScaleOutOfRange>()) return sentenceOf("Choose between 0 and 8 decimal places.");
  // Code and decimals are fixed once amounts use them, so an edit that touches either is refused
  // with this sentence.
  if (e.is<C::InUse>()) {
    return sentenceOf("This currency is in use, so its code and decimals stay as they are.");
  }
  // Left over is a currency without a name.
  return sentenceOf("Give the currency a name.");
}

// Words a failure of the bank service. The tests separate what the user can act on: the
// connection, the key, the authorization, or waiting.
std::string bankErrorMessage(const BankError& e) {
  using C = BankErrorCases;
  if (e.is<C::Unreachable>()) {
    return sentenceOf("Your bank did not answer. Check the connection and try again.");
  }
  // The request was signed with a key the service did not match to the application, so the advice
  // is to compare the application ID and not to retry.
  if (e.is<C::Signature>()) {
    return sentenceOf(
        "Enable Banking did not accept this device\u2019s key. Check that the application ID "
        "is the one registered with the key from this device.");
  }
  if (e.is<C::Expired>()) {
    return sentenceOf(
        "The bank\u2019s authorization has ended. Authorize again to keep reading it.");
  }
  if (e.is<C::RateLimited>()) {
    return sentenceOf("Your bank allows only a few reads a day. Try again later.");
  }
  // Left over is any other refusal by the service, for which trying again is the only advice.
  return sentenceOf("Enable Banking did not accept the request. Try again in a moment.");
}

// Words an error in the link between a bank account and a ledger account, as opposed to a failed
// request, which bankErrorMessage covers.
std::string bankConnectionErrorMessage(const BankConnectionError& e) {
  using C = BankConnectionErrorCases;
  if (e.is<C::Unknown>()) return sentenceOf("That connection is no longer on this device.");
  if (e.is<C::OtherCurrency>()) {
    return sentenceOf(
        "That account is in another currency. Choose one in the bank account\u2019s currency.");
  }
  if (e.is<C::AccountTaken>()) {
    return sentenceOf("That account already reads another bank account. Choose a different one.");
  }
  if (e.is<C::NoApplication>()) return sentenceOf("Set up your Enable Banking application first.");
  if (e.is<C::NotAnApplicationID>()) {
    // The ID in the sentence only shows the expected shape: groups of 8, 4, 4, 4 and 12
    // hexadecimal digits.
    return sentenceOf(
        "That is not an application ID. It looks like 3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c.");
  }
  // Left over is a connection that has no category yet for its charges.
  return sentenceOf("Choose where charges go before reading.");
}

// Words a failed restore. The first cases are about the chosen file, the later ones about this
// device.
std::string restoreFailureMessage(const DatabaseRestorer::Failure& e) {
  using C = DatabaseRestorerFailureCases;
  if (e.is<C::NotACofferDatabase>()) return sentenceOf("That file is not a Tallyfern backup.");
  // Tested apart from a damaged or unreadable backup because another file would not help: the
  // backup opens only on the device that made it.
  if (e.is<C::WrongKey>()) {
    return sentenceOf(
        "This backup came from another device and cannot be opened here. Backups only open on "
        "the device that made them.");
  }
  if (e.is<C::CouldNotReadBackup>()) {
    return sentenceOf("This backup could not be opened. Choose another file.");
  }
  if (e.is<C::Damaged>()) {
    return sentenceOf("This backup is damaged, so it cannot be restored. Choose another file.");
  }
  if (e.is<C::DiskFull>()) return sentenceOf(kDiskFull);
  if (e.is<C::OutOfMemory>()) return sentenceOf(kOutOfMemory);
  // Left over is a failure to put the backup in the place of the live data.
  return sentenceOf(kNotReplaced);
}

// Words a failure to write or to open a portable copy. failureMessage calls it without
// `openedBefore`, so the default in the declaration picks the wording there.
std::string portableCopyFailureMessage(const PortableBackup::Failure& e, bool openedBefore) {
  using C = PortableBackupFailureCases;
  if (e.is<C::PassphraseTooShort>()) {
    return sentenceOf("The passphrase needs at least 10 characters.");
  }
  if (e.is<C::PassphraseTooSimple>()) {
    return sentenceOf(
        "That passphrase is too easy to guess. Use more different characters, or take a "
        "suggested one.");
  }
  if (e.is<C::WrongPassphrase>()) {
    // A copy that opened before is known to be one, so only the passphrase is blamed. For a file
    // not opened yet, a wrong passphrase and a foreign file cannot be told apart, and the sentence
    // names both.
    return sentenceOf(openedBefore
                          ? "That passphrase does not open this copy."
                          : "That passphrase does not open this file, or the file is not a "
                            "Tallyfern copy.");
  }
  if (e.is<C::NotAPortableBackup>()) return sentenceOf("That file is not a Tallyfern copy.");
  if (e.is<C::NewerThanThisApp>()) {
    return sentenceOf(
        "This copy was made by a newer version of Tallyfern. Update the app, then open it "
        "again.");
  }
  if (e.is<C::CouldNotWrite>()) {
    return sentenceOf("The copy could not be written. Nothing was changed.");
  }
  // The new data was ready but could not take the place of the live data; the sentence is the one
  // a failed restore shows.
  if (e.is<C::CouldNotReplaceLive>()) return sentenceOf(kNotReplaced);
  if (e.is<C::Damaged>()) {
    return sentenceOf("This copy is damaged, so it cannot be opened. Choose another file.");
  }
  if (e.is<C::CouldNotRead>()) return sentenceOf(kUnopenableFile);
  // One attached file that cannot be read stops the whole copy, so no copy is written with a
  // document missing.
  if (e.is<C::CouldNotReadAttachment>()) {
    return sentenceOf(
        "An attached file could not be read, so the copy was not written. Nothing was "
        "changed.");
  }
  if (e.is<C::DiskFull>()) return sentenceOf(kDiskFull);
  if (e.is<C::OutOfMemory>()) return sentenceOf(kOutOfMemory);
  // Any case not named above gets the general sentence, which stays true of a case added later
  // only if that case changes nothing.
  return sentenceOf(kFallback);
}

// The first matching type wins, and dynamic_cast also matches classes derived from the one named.
// An error type that derives from another one in this chain therefore has to be tested before its
// base.
std::string failureMessage(const std::exception& error) {
  // The pointer form of dynamic_cast gives null on a mismatch, where the reference form would
  // throw.
  if (dynamic_cast<const NoOpenSpaceError*>(&error) != nullptr) {
    return sentenceOf("Nothing was saved, because no space is open.");
  }
  if (const auto* e = dynamic_cast<const LedgerError*>(&error)) return sentenceOf(ledgerKey(*e));
  if (const auto* e = dynamic_cast<const RuleError*>(&error)) return sentenceOf(ruleKey(*e));
  if (const auto* e = dynamic_cast<const CategoryTargetError*>(&error))
    return sentenceOf(targetKey(*e));
  // This type, like TagError below, has one sentence for all its cases, so only the type is tested
  // and the error's content is not read.
  if (dynamic_cast<const AccountMoveError*>(&error) != nullptr) {
    return sentenceOf("Pick a different account to move the transactions to.");
  }
  if (const auto* e = dynamic_cast<const ReconciliationError*>(&error)) {
    return sentenceOf(reconciliationKey(*e));
  }
  if (dynamic_cast<const TagError*>(&error) != nullptr) return sentenceOf("Give it a name.");
  if (const auto* e = dynamic_cast<const CurrencyError*>(&error)) return currencyErrorMessage(*e);
  if (const auto* e = dynamic_cast<const StatementImportError*>(&error)) {
    return statementImportMessage(*e);
  }
  if (const auto* e = dynamic_cast<const InvestmentError*>(&error)) {
    return investmentErrorMessage(*e);
  }
  if (const auto* e = dynamic_cast<const DebtError*>(&error)) return debtErrorMessage(*e);
  if (const auto* e = dynamic_cast<const SharingError*>(&error)) return sharingErrorMessage(*e);
  if (const auto* e = dynamic_cast<const AttachmentError*>(&error)) {
    return sentenceOf(attachmentKey(*e));
  }
  if (const auto* e = dynamic_cast<const TaxError*>(&error)) return sentenceOf(taxKey(*e));
  if (const auto* e = dynamic_cast<const SavedViewError*>(&error))
    return sentenceOf(savedViewKey(*e));
  if (const auto* e = dynamic_cast<const TransactionUndoError*>(&error))
    return sentenceOf(undoKey(*e));
  if (const auto* e = dynamic_cast<const MoneyError*>(&error)) return sentenceOf(moneyKey(*e));
  if (const auto* e = dynamic_cast<const ReceiptLineError*>(&error)) {
    return sentenceOf(receiptLineKey(*e));
  }
  if (const auto* e = dynamic_cast<const BankError*>(&error)) return bankErrorMessage(*e);
  if (const auto* e = dynamic_cast<const BankConnectionError*>(&error)) {
    return bankConnectionErrorMessage(*e);
  }
  if (const auto* e = dynamic_cast<const BankPanelError*>(&error))
    return sentenceOf(bankPanelKey(*e));
  // The two keychain failures are told apart by type alone: this one concerns the sign-in, the
  // next one the key that signs requests.
  if (dynamic_cast<const BankPanelKeychain::Failure*>(&error) != nullptr) {
    return sentenceOf("This device could not keep your Enable Banking sign-in. Try again.");
  }
  if (dynamic_cast<const BankKey::Failure*>(&error) != nullptr) {
    return sentenceOf(
        "This device could not use its bank key. Try again, or set up the application again.");
  }
  // `true` marks a write, so a database failure that was rolled back also says that nothing was
  // changed.
  if (const auto* e = dynamic_cast<const CofferDBError*>(&error)) return databaseMessage(*e, true);
  if (const auto* e = dynamic_cast<const DatabaseRestorer::Failure*>(&error)) {
    return restoreFailureMessage(*e);
  }
  if (const auto* e = dynamic_cast<const PortableBackup::Failure*>(&error)) {
    return portableCopyFailureMessage(*e);
  }
  return sentenceOf(kFallback);
}

// Rethrows the stored exception to reach the object, then lets the overload above choose the
// sentence.
std::string failureMessage(const std::exception_ptr& error) {
  try {
    // Rethrowing a null exception_ptr is undefined, so a null one skips this and ends at the
    // general sentence.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The text is built while the handler keeps the exception alive, and the returned string owns
    // its characters.
    return failureMessage(e);
  } catch (...) {
  }
  // Reached by a null pointer and by a thrown object that does not derive from std::exception.
  return sentenceOf(kFallback);
}

// For a failed read. Only database errors get their own sentence, because the other families
// describe refused input, which a read does not have.
std::string readFailureMessage(const std::exception& error) {
  // `false` leaves out "Nothing was changed.", which would make no sense after a read; a busy
  // ledger still gets its advice to try again in a moment.
  if (const auto* e = dynamic_cast<const CofferDBError*>(&error)) return databaseMessage(*e, false);
  return sentenceOf(kUnreadable);
}

std::string readFailureMessage(const std::exception_ptr& error) {
  try {
    // Guarded for the same reason as in the failureMessage overload that takes a pointer.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return readFailureMessage(e);
  } catch (...) {
  }
  // A null pointer or an object outside std::exception ends here, with the sentence other
  // unrecognised read errors get.
  return sentenceOf(kUnreadable);
}

}  // namespace coffer
