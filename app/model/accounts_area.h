// The app model's area of accounts and what they hold: the accounts (live
// and archived) and their types, today's balances (the person accounts'
// apart, in `people`), the net worth and its trend with the currencies
// neither could convert.
#pragma once

#include <QObject>
#include <vector>

#include "app/model/store_area.h"
#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"

namespace coffer {

enum class AccountsChange {
  accounts,
  archivedAccounts,
  accountTypes,
  accountTypeCatalog,
  balances,
  people,
  netWorth,
  netWorthTrend,
  unconvertibleCurrencies,
  unconvertibleInTrend,
};

class AccountsArea final : public QObject {
  Q_OBJECT

 public:
  using Change = AccountsChange;

  COFFER_AREA_FIELD(std::vector<Account>, accounts, setAccounts)
  COFFER_AREA_FIELD(std::vector<Account>, archivedAccounts, setArchivedAccounts)
  COFFER_AREA_FIELD(std::vector<AccountTypeDefinition>, accountTypes, setAccountTypes)
  COFFER_AREA_FIELD(AccountTypeCatalog, accountTypeCatalog, setAccountTypeCatalog)
  COFFER_AREA_FIELD(std::vector<AccountBalance>, balances, setBalances)
  COFFER_AREA_FIELD(std::vector<AccountBalance>, people, setPeople)
  COFFER_AREA_FIELD(Money, netWorth, setNetWorth, {0, CurrencyCode::eur()})
  // Month ends by the trend's own rule for rates, so its last point can
  // differ from netWorth, which rolls today's balances up at today's rates.
  COFFER_AREA_FIELD(std::vector<NetWorthPoint>, netWorthTrend, setNetWorthTrend)
  COFFER_AREA_FIELD(CurrencyCodeSet, unconvertibleCurrencies, setUnconvertibleCurrencies)
  COFFER_AREA_FIELD(CurrencyCodeSet, unconvertibleInTrend, setUnconvertibleInTrend)

 signals:
  void changed(coffer::AccountsChange change);
};

}  // namespace coffer
