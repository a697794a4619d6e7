// The words and lists the bank screens share: how a bank account is named,
// the counts line of one account read and the sentence after an import,
// the state line of a connection, the countries offered with their names,
// and the search over a country's banks.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/dates/timestamp.h"
#include "services/banks/bank_api.h"
#include "services/banks/bank_reader.h"

namespace coffer {

// "Everyday ··4821 (EUR)": the name (or "Account"), the number ending when
// known, the currency code.
QString bankAccountLabel(const BankAccountLink& link);

// "New: 3 · Already here: 2 · … · the bank says 1.234,00 €": the parts that
// are not 0, the first always.
QString bankCountsLine(const BankReader::AccountRead& read, bool hidesAmounts);
// What an import added, or "Nothing new to add.".
QString bankSummarySentence(const BankReader::Summary& summary);

// "Authorized until 3 March 2027 · read 2 hours ago", or "The authorization
// has ended" once `validUntil` is reached.
QString bankStateLine(const BankConnection& connection, Timestamp now);
// Whether the state line is drawn in the caution colour: 14 whole days
// left or fewer.
bool bankStateCautions(const BankConnection& connection, Timestamp now);

// The two-letter codes of the countries whose banks can be read, sorted by
// their names in the interface language the first time they are asked for
// in a run; that order then holds for the run.
const std::vector<std::string>& bankCountries();
// The name of the region in the interface language; the code itself when
// there is none.
QString bankCountryName(const std::string& code);
// The interface locale's region, else the system locale's, when it is one
// of bankCountries(); else "ES".
std::string defaultBankCountry();

// A country's banks with each name folded once, searched as the user types.
class BankSearch {
 public:
  explicit BankSearch(std::vector<BankAPI::Institution> banks = {});

  const std::vector<BankAPI::Institution>& banks() const noexcept { return banks_; }
  // The banks whose name contains `query` (trimmed of spaces, case and
  // diacritics ignored), in the loaded order; every bank for a blank query.
  std::vector<BankAPI::Institution> matching(std::string_view query) const;

 private:
  std::vector<BankAPI::Institution> banks_;
  std::vector<std::string> folded_;
};

}  // namespace coffer
