/*
 * Turns one ledger alert into the title, detail sentence, symbol and tint that a tile shows.
 * AlertPhrasing::of builds a short-lived AlertWords and lets std::visit pick the call operator for
 * the kind of alert held. Each operator fills an empty AlertPhrasing through the shared helpers
 * for names, amounts and dates, so the masking of amounts and the fallback names are decided in
 * one place. The store is only read and must outlive the call.
 */
#include "app/overview/alert_phrasing.h"

#include <variant>

#include "app/model/coffer_store.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// The parts of one phrasing, in the interface locale of the moment.
class AlertWords {
 public:
  // The locale is read once here, so all amounts and dates of one phrasing agree even though each
  // is formatted by a separate call.
  AlertWords(const CofferStore& store, bool hidesAmounts)
      : store_(store), hidesAmounts_(hidesAmounts), locale_(interfaceLocale()) {}

  std::string payee(const Uuid& id) const {
    if (auto name = store_.payeeName(id)) return *name;
    return localizedInAppLanguage("No payee");
  }
  std::string category(const Uuid& id) const {
    if (auto name = store_.categoryName(id)) return *name;
    return localizedInAppLanguage("Uncategorized");
  }
  // Both branches use the same locale, and the masked text still depends on the currency. Every
  // amount in a detail must go through here, or it would stay readable while amounts are hidden.
  std::string amount(const Money& money) const {
    return hidesAmounts_ ? hiddenAmountText(money.currency, locale_.getName())
                         : formatted(money, locale_.getName());
  }
  std::string date(const CalendarDate& date) const {
    return shortLabel(date, locale_, store_.today().year);
  }

  // One call operator is needed for each kind an alert can hold; std::visit in of() does not
  // compile if a kind has none.
  AlertPhrasing operator()(const DuplicateCharge& charge) const {
    AlertPhrasing words;
    words.title =
        localizedInAppLanguage("Charged twice at {payee}?", {{"payee", payee(charge.payeeID)}});
    // Two charges on one day would otherwise name the same date twice: with both on 3 May the
    // sentence gives that date once, with 3 May and 5 May it gives both.
    if (charge.firstDate == charge.secondDate) {
      words.detail = localizedInAppLanguage(
          "{amount} twice on {date}, from the same account.",
          {{"amount", amount(charge.amount)}, {"date", date(charge.firstDate)}});
    } else {
      words.detail = localizedInAppLanguage(
          "{amount} on {first} and again on {second}, from the same account.",
          {{"amount", amount(charge.amount)},
           {"first", date(charge.firstDate)},
           {"second", date(charge.secondDate)}});
    }
    words.symbolName = "doc.on.doc";
    words.tint = kit::ColorToken::caution;
    return words;
  }

  AlertPhrasing operator()(const UnusualCharge& charge) const {
    AlertPhrasing words;
    words.title =
        localizedInAppLanguage("Unusual charge at {payee}", {{"payee", payee(charge.payeeID)}});
    // The usual amount and the number of payments come from the same estimate, so the count tells
    // how much stands behind the figure.
    words.detail = localizedInAppLanguage(
        "{amount} on {date}. It is typically {usual}, based on {count} earlier payments.",
        {{"amount", amount(charge.amount)},
         {"date", date(charge.date)},
         {"usual", amount(charge.usual.value)},
         {"count", std::to_string(charge.usual.n)}});
    words.symbolName = "exclamationmark.triangle";
    words.tint = kit::ColorToken::caution;
    return words;
  }

  AlertPhrasing operator()(const PriceRise& rise) const {
    AlertPhrasing words;
    words.title =
        localizedInAppLanguage("{payee} now costs more", {{"payee", payee(rise.payeeID)}});
    words.detail = localizedInAppLanguage("Was {previous}, now {current}, charged on {date}.",
                                          {{"previous", amount(rise.previous)},
                                           {"current", amount(rise.current)},
                                           {"date", date(rise.date)}});
    words.symbolName = "arrow.up.right";
    words.tint = kit::ColorToken::caution;
    return words;
  }

  AlertPhrasing operator()(const LimitPace& pace) const {
    AlertPhrasing words;
    const std::string name = category(pace.categoryID);
    // Only the exceeded state gets the negative tint and the spent amount. Any other state takes
    // the else branch, which speaks of the projected amount instead, so a newly added state would
    // be worded as a forecast.
    if (pace.state == LimitPace::State::exceeded) {
      words.title = localizedInAppLanguage("{category} is over budget", {{"category", name}});
      words.detail =
          localizedInAppLanguage("You have spent {spent} of {limit} this month.",
                                 {{"spent", amount(pace.spent)}, {"limit", amount(pace.limit)}});
      words.symbolName = "exclamationmark.triangle.fill";
      words.tint = kit::ColorToken::negative;
    } else {
      words.title =
          localizedInAppLanguage("{category} is on track to go over budget", {{"category", name}});
      words.detail = localizedInAppLanguage(
          "At this pace you will have spent {projected} of {limit} by month end.",
          {{"projected", amount(pace.projected)}, {"limit", amount(pace.limit)}});
      words.symbolName = "chart.pie";
      words.tint = kit::ColorToken::caution;
    }
    return words;
  }

 private:
  const CofferStore& store_;
  bool hidesAmounts_;
  icu::Locale locale_;
};

}  // namespace

AlertPhrasing AlertPhrasing::of(const LedgerAlert::Kind& kind, const CofferStore& store,
                                bool hidesAmounts) {
  return std::visit(AlertWords(store, hidesAmounts), kind);
}

}  // namespace coffer
