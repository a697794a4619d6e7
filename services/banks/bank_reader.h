// Working with the banks the user connected: reading every linked account
// of a connection into an import plan, committing those plans through the
// statement import, and making, renewing and ending connections.
//
// A read writes nothing; a commit writes each account's plan as its own
// statement import and then records the time of the read. Made by its caller
// for each operation, over the open space's database and a bank provider.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "services/banks/bank_api.h"
#include "services/banks/bank_client.h"
#include "services/banks/bank_import.h"

namespace coffer {

// A bank session that was not closed: the bank keeps the user's consent
// until it ends or the user revokes it at the bank. Kept so that closing can
// be tried again; the session identifier is never logged or shown.
struct OpenBankSession {
  std::string bankName;
  std::string sessionID;
  // Why closing failed; none when it could not be tried.
  std::exception_ptr failure;

  // Whether the identifier can go into a request, so closing can be tried.
  bool closable() const;

  friend bool operator==(const OpenBankSession&, const OpenBankSession&) = default;
};

struct BankSessionErrorCases {
  // The bank opened a session whose identifier cannot be used, and it could
  // not be closed again.
  struct UnusableSession {
    static constexpr const char* description = "unusable bank session left open";
    OpenBankSession session;
    bool operator==(const UnusableSession&) const = default;
  };
};

class BankSessionError final : public CaseError<BankSessionErrorCases::UnusableSession>,
                               public BankSessionErrorCases {
 public:
  using CaseError::CaseError;
};

class BankReader {
 public:
  // One linked account's reading.
  struct AccountRead {
    BankAccountLink link;
    Uuid accountID;
    BankPlan bankPlan;
    // As the bank reports it, in the link's currency; none when none fits.
    std::optional<Money> balance;
    // The bank had more pages than one read takes: the plan lacks the rest.
    bool truncated = false;

    friend bool operator==(const AccountRead&, const AccountRead&) = default;
  };

  // The counts of a commit, summed over the accounts.
  struct Summary {
    std::int64_t imported = 0;
    std::int64_t alreadyIn = 0;
    std::int64_t pending = 0;
    // Candidates flagged as duplicates, selected or not.
    std::int64_t duplicates = 0;
    std::int64_t failures = 0;
    // The statement imports recorded, in the order of the accounts.
    std::vector<Uuid> importIDs;
    // Accounts whose read was cut short; the connection's last read then
    // stays where it was, so the next read asks for the same days again.
    std::int64_t truncated = 0;

    friend bool operator==(const Summary&, const Summary&) = default;
  };

  // Interim available, closing available, interim booked, closing booked,
  // expected.
  static constexpr std::array<const char*, 5> preferredBalanceTypes = {"ITAV", "CLAV", "ITBD",
                                                                       "CLBD", "XPCD"};
  // The longest authorisation asked for.
  static constexpr std::int64_t maximumConsentDays = 180;

  // `provider` must outlive the reader. `timeZone` (an IANA identifier, empty
  // for the system's) gives the calendar day of the last read.
  BankReader(AppDatabase database, BankProvider& provider, std::string timeZone = {});

  // One read per link that names an account, in the links' order. Throws
  // BankConnectionError Unknown, BankError Expired when validUntil is at or
  // before `now` (nothing is asked of the bank), and the provider's and the
  // database's errors. Writes nothing.
  std::vector<AccountRead> read(const Uuid& connectionID, const CalendarDate& today,
                                Timestamp now) const;

  // The balance of the most preferred type (else the first), when it is in
  // `currency` and its amount reads.
  static std::optional<Money> preferredBalance(const std::vector<BankAPI::Balance>& balances,
                                               const CurrencyCode& currency);

  // Commits each read's selected candidates as one statement import, money
  // going out under the connection's spending category and money coming in
  // (zero included) under `incomeCategoryID`, then marks the connection read
  // at `now` unless a read was cut short. Throws BankConnectionError Unknown
  // or NoCategory before writing, and the first commit's error (the accounts
  // committed before it stay committed; the last read stays).
  Summary commit(const std::vector<AccountRead>& reads, const Uuid& connectionID,
                 const Uuid& incomeCategoryID, Timestamp now) const;

  // Starts an authorisation at the bank for as many whole days as it grants,
  // 1 to 180.
  BankAPI::Authorization authorize(const BankAPI::Institution& institution,
                                   const std::string& redirectURL, const std::string& state,
                                   Timestamp now) const;

  // Opens the session of `code` and stores its connection, renewing the
  // stored one `renewing` names (its id, last read and category stay, and its
  // links' accounts are carried over by the repository). Throws the
  // provider's errors; an unusable session identifier throws BankError
  // Unreadable once the session is closed again, else BankSessionError
  // UnusableSession with the session left open; the repository's errors.
  BankConnection connect(const std::string& code, const std::string& bankName,
                         const std::string& country, const std::optional<Uuid>& renewing,
                         Timestamp now) const;

  // Removes the connection, closing its bank session first. The session when
  // the bank did not close it. Throws BankConnectionError Unknown and the
  // database's errors.
  std::optional<OpenBankSession> disconnect(const Uuid& connectionID) const;

  // Removes every connection, closing each bank session first; the sessions
  // the bank did not close.
  std::vector<OpenBankSession> forgetAll() const;

  // Tries to close the sessions again; those still open.
  std::vector<OpenBankSession> closeSessions(const std::vector<OpenBankSession>& sessions) const;

 private:
  // The account's ledger transactions on the days the bank's transactions
  // could be duplicates of.
  std::vector<LedgerTransaction> ledgerNear(const std::vector<BankAPI::Transaction>& transactions,
                                            const Uuid& accountID) const;
  // None when the bank closed it.
  std::optional<OpenBankSession> close(OpenBankSession session) const;

  AppDatabase database_;
  BankProvider* provider_;
  std::string timeZone_;
};

// An internet date-time (RFC 3339) with a time zone, with or without
// fractional seconds: "2025-01-31T10:00:00Z", "2025-01-31T11:00:00.250+01:00".
std::optional<Timestamp> readInternetDateTime(std::string_view text);

}  // namespace coffer
