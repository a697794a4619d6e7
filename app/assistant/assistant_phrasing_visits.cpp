// When something happened first or last, and the rows and links the
// spending cards share.
#include <string>
#include <utility>

#include "app/assistant/assistant_phrasing.h"
#include "app/model/display_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

// Builds the card for a first or last date. A missing facts.date makes the headline "Never", and
// the movement behind the date becomes a row only when there is one.
AssistantCardContent AssistantPhrasing::when(const AssistantWhen& facts,
                                             const AssistantAnswer& answer) const {
  AssistantCardContent content;
  content.headline = facts.date ? dateText(*facts.date) : localizedInAppLanguage("Never");
  content.basis = facts.first
                      ? localizedInAppLanguage("The first time, of {count}", {{"count", facts.n}})
                      : localizedInAppLanguage("The last time, of {count}", {{"count", facts.n}});
  if (facts.movement) content.rows.push_back(movementRow(*facts.movement));
  return withMovementsLink(std::move(content), answer);
}

AssistantCardContent::Row AssistantPhrasing::movementRow(const AssistantMovement& movement) const {
  AssistantCardContent::Row row;
  row.id = movement.id.uuidString();
  row.label = movement.payeeName ? *movement.payeeName : localizedInAppLanguage("Not recorded");
  row.detail = dateText(movement.date);
  row.value = moneyText(movement.amount);
  row.link = AssistantLink::movement(movement.id);
  return row;
}

AssistantCardContent::Row AssistantPhrasing::placeRow(const AssistantPlace& place,
                                                      bool isNew) const {
  AssistantCardContent::Row row;
  row.id = place.payeeID.uuidString();
  row.label = place.name ? *place.name : localizedInAppLanguage("Not recorded");
  // A new place tells only when it first appeared. Otherwise the plural form picks the noun from
  // n: 1 gives "1 visit", 3 gives "3 visits".
  row.detail = isNew ? localizedInAppLanguage("First time {date}", {{"date", dateText(place.date)}})
                     : localizedInAppLanguage(
                           "Last time {date}, {count, plural, one {# visit} other {# visits}}",
                           {{"date", dateText(place.date)}, {"count", place.n}});
  row.value = moneyText(place.total);
  // The link starts from a fresh filter for this payee over all time, so the list it opens may go
  // beyond the period of the question.
  TransactionFilter filter;
  filter.payeeIDs = {place.payeeID};
  filter.dates = DateWindow::allTime();
  row.link = AssistantLink::movements(std::move(filter));
  return row;
}

AssistantCardContent::Row AssistantPhrasing::amountRow(const AssistantAmountRow& amount) const {
  AssistantCardContent::Row row;
  row.id = amount.id;
  row.label = amount.name ? *amount.name : localizedInAppLanguage("Not recorded");
  row.detail = transactionsText(amount.n);
  row.value = moneyText(amount.amount);
  return row;
}

AssistantCardContent AssistantPhrasing::withMovementsLink(AssistantCardContent content,
                                                          const AssistantAnswer& answer) {
  // A link or title the caller has already set is kept; only what is missing is filled, the link
  // from the answer's own query filter.
  if (!content.link) content.link = AssistantLink::movements(answer.query.filter);
  if (!content.linkTitle) content.linkTitle = localizedInAppLanguage("See the transactions");
  return content;
}

// Turns a grouping token into a name to show, trying the fixed words first, then a month, then a
// weekday digit. A token that fits none of them comes back unchanged.
std::string AssistantPhrasing::keyName(const std::optional<std::string>& token) const {
  if (!token || *token == "-") return localizedInAppLanguage("Not recorded");
  if (*token == "recurrent") return localizedInAppLanguage("Repeats");
  if (*token == "oneOff") return localizedInAppLanguage("One-off");
  if (*token == "all") return localizedInAppLanguage("Everything");
  // The range is tested after parsing, so a month of 13 never reaches monthText() and falls
  // through to the steps below.
  if (auto month = YearMonth::fromISOString(*token);
      month && month->year >= 1 && month->year <= 9999 && month->month >= 1 && month->month <= 12) {
    return monthText(*month);
  }
  // Only a single digit can be a weekday: "3" asks for weekday 3, while "12" skips this step. When
  // weekdayName() has no name for the digit, the digit itself is returned.
  if (token->size() == 1 && (*token)[0] >= '0' && (*token)[0] <= '9') {
    if (auto name = weekdayName((*token)[0] - '0', interfaceLocale())) return *name;
  }
  return *token;
}

// Narrows a copy of the filter to one group. The key replaces the IDs the filter held for that
// dimension instead of joining them, and a key that is no Uuid leaves the filter unchanged.
TransactionFilter AssistantPhrasing::filter(TransactionFilter filter, std::string_view keyID,
                                            GroupDimension dimension) {
  const auto id = Uuid::parse(keyID);
  if (!id) return filter;
  switch (dimension) {
    case GroupDimension::category:
      filter.categoryIDs = {*id};
      break;
    case GroupDimension::payee:
      filter.payeeIDs = {*id};
      break;
    case GroupDimension::account:
      filter.accountIDs = {*id};
      break;
    case GroupDimension::tag:
      filter.tagIDs = {*id};
      break;
    case GroupDimension::product:
      filter.productIDs = {*id};
      break;
    case GroupDimension::commitment:
      filter.scheduleIDs = {*id};
      break;
    // These groups have no ID list to narrow, so the filter goes back as it came.
    case GroupDimension::none:
    case GroupDimension::month:
    case GroupDimension::recurrence:
    case GroupDimension::weekday:
      break;
  }
  return filter;
}

}  // namespace coffer
