// The one table that turns an error met by a write of the app model into a
// plain sentence for the user, in the interface language. Screens that catch
// errors of their own call failureMessage too.
#pragma once

#include <exception>
#include <string>

#include "app/support/error_type_name.h"
#include "db/files/database_restorer.h"
#include "db/files/portable_backup.h"

namespace coffer {

class BankConnectionError;
class BankError;
class CurrencyError;
class DebtError;
class InvestmentError;
class SharingError;

// Never fails: an error the table does not know gives "Nothing was changed.
// Try again.".
std::string failureMessage(const std::exception& error);
std::string failureMessage(const std::exception_ptr& error);
// The same for a read that failed: what happened and what to do, without
// the word on an undone write; an error the table does not know gives
// "Tallyfern could not read part of your data. Close and reopen the app.".
std::string readFailureMessage(const std::exception& error);
std::string readFailureMessage(const std::exception_ptr& error);

// The tables of the errors that carry their own sentences.
std::string debtErrorMessage(const DebtError& error);
std::string investmentErrorMessage(const InvestmentError& error);
std::string sharingErrorMessage(const SharingError& error);
std::string currencyErrorMessage(const CurrencyError& error);
std::string bankErrorMessage(const BankError& error);
std::string bankConnectionErrorMessage(const BankConnectionError& error);
std::string restoreFailureMessage(const DatabaseRestorer::Failure& failure);
// A wrong passphrase cannot be told from a file that is no copy (both look
// like pages no passphrase opens) unless the file opened before as a copy:
// only then is it said to be a wrong passphrase alone.
std::string portableCopyFailureMessage(const PortableBackup::Failure& failure,
                                       bool openedBefore = false);

}  // namespace coffer
