/*
 * Turns what was typed into a draft into amounts, category parts, spending and account shares, and
 * switches the draft between its single and split forms. Readings start from readDraftAmount,
 * which answers none instead of throwing; transactionParts is the exception and lets errors out,
 * and spending() catches them for callers that only want to look. Nothing is cached, so each call
 * reads the current texts again. Signs matter throughout: category parts are positive for an
 * expense and negative for an income, while account shares have the opposite sign. The two split
 * switches call each other and keep splitsAccounts from being set without isSplit.
 */
#include "app/drafts/draft_values.h"

#include "core/ledger/ledger_error.h"
#include "core/money/amount_text.h"
#include "core/support/blank_text.h"
#include "core/support/checked_int.h"

namespace coffer {

namespace {

// Every minor-unit count but INT64_MIN has a negation.
std::optional<Money> negatedDraftMoney(const Money& amount) {
  if (amount.minorUnits == kInt64Min) return std::nullopt;
  return Money(-amount.minorUnits, amount.currency);
}

Money negatedOrThrow(const Money& amount) {
  if (auto negated = negatedDraftMoney(amount)) return *negated;
  throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount.minorUnits)});
}

Money magnitudeOrThrow(const Money& amount) {
  return amount.minorUnits < 0 ? negatedOrThrow(amount) : amount;
}

// For comparing sizes only: 128 bits hold the magnitude of every 64-bit count, so this needs no
// failure case.
__int128 wideMagnitude(const Money& amount) {
  const __int128 units = amount.minorUnits;
  return units < 0 ? -units : units;
}

}  // namespace

std::string_view toText(DraftShape shape) {
  switch (shape) {
    case DraftShape::expense:
      return "expense";
    case DraftShape::income:
      return "income";
    case DraftShape::transfer:
      return "transfer";
  }
  return "expense";
}

// Searches through toText, so the two directions cannot drift apart; a new shape must also be
// listed in draftShapeAllCases to be found.
std::optional<DraftShape> draftShapeFromText(std::string_view text) {
  for (DraftShape shape : draftShapeAllCases) {
    if (toText(shape) == text) return shape;
  }
  return std::nullopt;
}

std::optional<Money> readDraftAmount(std::string_view text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, std::nullopt, true);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::string draftAmountText(const Money& amount, std::string_view localeID) {
  if (amount.minorUnits >= 0) return plainAmountText(amount, localeID);
  const std::optional<Money> magnitude = negatedDraftMoney(amount);
  // The empty text does not read back as an amount, so INT64_MIN ends up as no amount rather than
  // a wrong one.
  if (!magnitude) return {};
  std::string text = "-";
  text.append(plainAmountText(*magnitude, localeID));
  return text;
}

DraftValues::DraftValues(CalendarDate date, CurrencyCode currency, std::optional<Uuid> accountID)
    : date(date), accountID(accountID), currency(std::move(currency)) {}

std::optional<Money> DraftValues::parsedAmount() const {
  return readDraftAmount(amountText, currency);
}

std::optional<Uuid> DraftValues::accountOf(const DraftPart& part) const {
  return part.accountID ? part.accountID : accountID;
}

// For an expense, typed 500 gives 500; for an income it gives -500. A split keeps the typed sign,
// so -200 stays -200 in an expense and becomes 200 in an income, whereas an unsplit draft first
// drops the sign of the whole amount.
std::vector<TransactionPart> DraftValues::transactionParts(const Money& amount) const {
  const bool income = shape == DraftShape::income;
  std::vector<TransactionPart> result;
  if (isSplit) {
    for (const DraftPart& part : parts) {
      if (!part.categoryID) continue;
      const std::optional<Uuid> account = accountOf(part);
      if (!account) continue;
      // Blank rows are skipped before parsing, since an empty text would throw and spoil the whole
      // split.
      if (text::trimmedBlanks(part.amountText).empty()) continue;
      Money typed = parsingMoney(part.amountText, currency, std::nullopt, true);
      result.push_back(
          {part.id, *account, *part.categoryID, income ? negatedOrThrow(typed) : typed});
    }
    return result;
  }
  if (!accountID || !categoryID) throw LedgerError(LedgerError::TooFewEntries{1});
  const Money whole = magnitudeOrThrow(amount);
  result.push_back({singlePartID, *accountID, *categoryID, income ? negatedOrThrow(whole) : whole});
  return result;
}

std::map<Uuid, Money> DraftValues::spending() const {
  if (shape == DraftShape::transfer) return {};
  const std::optional<Money> amount = parsedAmount();
  if (!amount || amount->minorUnits == 0) return {};
  std::vector<TransactionPart> made;
  try {
    made = transactionParts(*amount);
  } catch (const Error&) {
    return {};
  }
  // Parts may share a category: 300 and 200 on the same one become a single 500.
  std::map<Uuid, std::vector<Money>> groups;
  for (const TransactionPart& part : made) groups[part.categoryID].push_back(part.amount);
  std::map<Uuid, Money> result;
  for (const auto& [category, amounts] : groups) {
    try {
      result.emplace(category, Money::sum(amounts, currency));
    } catch (const MoneyError&) {
      // Left out: the group has no sum.
    }
  }
  return result;
}

// An unsplit draft with a category answers at once. Otherwise the parts decide, and parts without
// a category or a readable amount do not compete.
std::optional<Uuid> DraftValues::mainCategoryID() const {
  if (categoryID && !isSplit) return categoryID;
  std::optional<Uuid> best;
  __int128 bestMagnitude = -1;
  for (const DraftPart& part : parts) {
    if (!part.categoryID) continue;
    const std::optional<Money> amount = readDraftAmount(part.amountText, currency);
    if (!amount) continue;
    const __int128 magnitude = wideMagnitude(*amount);
    // Starting from -1 lets a part of zero win when there is nothing larger, and means `best` is
    // set before a tie can compare against it. The tie rule makes the answer independent of the
    // order of the parts.
    if (magnitude > bestMagnitude || (magnitude == bestMagnitude && *part.categoryID < *best)) {
      best = part.categoryID;
      bestMagnitude = magnitude;
    }
  }
  return best;
}

std::vector<TransactionStatus> DraftValues::statusChoices() const {
  std::vector<TransactionStatus> choices = {TransactionStatus::pending, TransactionStatus::cleared};
  if (original && original->status == TransactionStatus::reconciled)
    choices.push_back(TransactionStatus::reconciled);
  return choices;
}

// Both the saved and the current status count, so choosing another status unlocks the draft, and
// choosing reconciled again locks it.
bool DraftValues::isLocked() const {
  return original && original->status == TransactionStatus::reconciled &&
         status == TransactionStatus::reconciled;
}

// "food, , trip" gives food and trip. Names typed twice are kept twice.
std::vector<std::string> DraftValues::tagNames() const {
  std::vector<std::string> names;
  std::string_view rest = tagsText;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = text::trimmedBlanks(rest.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

bool DraftValues::usesSingleAccount() const {
  return shape == DraftShape::transfer || !splitsAccounts;
}

// When several accounts pay, the first part with its own account stands for the draft;
// firstProblem excuses the unfollowed currency for this account alone.
std::optional<Uuid> DraftValues::primaryAccountID() const {
  if (usesSingleAccount()) return accountID;
  for (const DraftPart& part : parts) {
    if (part.accountID) return part.accountID;
  }
  return accountID;
}

std::vector<DraftAccountShare> DraftValues::accountShares() const {
  std::vector<Uuid> order;
  std::map<Uuid, std::vector<Money>> amounts;
  for (const DraftPart& part : parts) {
    const std::optional<Uuid> account = accountOf(part);
    if (!account) continue;
    const std::optional<Money> typed = readDraftAmount(part.amountText, currency);
    if (!typed) continue;
    // Money leaves the account in an expense: parts of 300 on A, 200 on B and 100 on A give A -400
    // and B -200.
    const std::optional<Money> signed_ =
        shape == DraftShape::income ? typed : negatedDraftMoney(*typed);
    if (!signed_) continue;
    // The map sorts by identifier, so the order of first appearance is kept separately.
    auto [group, inserted] = amounts.try_emplace(*account);
    if (inserted) order.push_back(*account);
    group->second.push_back(*signed_);
  }
  std::vector<DraftAccountShare> shares;
  shares.reserve(order.size());
  for (const Uuid& account : order) {
    try {
      shares.push_back({account, Money::sum(amounts.at(account), currency)});
    } catch (const MoneyError&) {
      // Left out: no sum.
    }
  }
  return shares;
}

// A total of -1000 with parts of 600 and 300 leaves 100. Parts that do not read count as nothing,
// and an overflow gives none.
std::optional<Money> DraftValues::remainder() const {
  if (!isSplit) return std::nullopt;
  const std::optional<Money> total = parsedAmount();
  if (!total) return std::nullopt;
  std::vector<Money> allocated;
  allocated.reserve(parts.size());
  for (const DraftPart& part : parts) {
    if (auto amount = readDraftAmount(part.amountText, currency)) allocated.push_back(*amount);
  }
  try {
    return magnitudeOrThrow(*total).subtracting(Money::sum(allocated, currency));
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

void DraftValues::setSplit(bool on) {
  if (on == isSplit) return;
  if (!on) {
    // Must run before the parts are given up, because it moves a part's account to the draft.
    setSplitsAccounts(false);
    const DraftPart* kept = nullptr;
    for (const DraftPart& part : parts) {
      if (part.categoryID) {
        kept = &part;
        break;
      }
    }
    if (!kept && !parts.empty()) kept = &parts.front();
    if (kept) {
      // The kept part's identifier becomes the single part's, and setSplit(true) hands it back to
      // the first part, so the part keeps its identity across both switches. The draft's amount
      // text is not touched.
      singlePartID = kept->id;
      categoryID = kept->categoryID;
    }
    isSplit = false;
    return;
  }
  // The first part takes the whole amount and the category; the second starts empty for the person
  // to fill.
  parts = {DraftPart{singlePartID, std::nullopt, categoryID, amountText}, DraftPart::empty()};
  isSplit = true;
}

void DraftValues::setSplitsAccounts(bool on) {
  if (on == splitsAccounts) return;
  if (!on) {
    // The first account named by a part becomes the draft's before all of them are cleared. If no
    // part names one, the draft's account stays.
    for (const DraftPart& part : parts) {
      if (part.accountID) {
        accountID = part.accountID;
        break;
      }
    }
    for (DraftPart& part : parts) part.accountID.reset();
    splitsAccounts = false;
    return;
  }
  // Does nothing when already split; otherwise it creates the parts that the loop below gives an
  // account.
  setSplit(true);
  for (DraftPart& part : parts) {
    if (!part.accountID) part.accountID = accountID;
  }
  splitsAccounts = true;
}

}  // namespace coffer
