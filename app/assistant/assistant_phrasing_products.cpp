// What a product costs and where, a basket at two shops, the products whose
// price moved and how much of each was bought.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "core/receipts/receipt_quantity_text.h"

namespace coffer {

using assistant_phrasing::joinedWith;
using assistant_phrasing::localized;

namespace {

// The fallback is used only when the optional holds nothing; a name that is present but empty is
// returned as it stands. Purchases, shops and products with no name share this wording, while
// basket gives its two shops an empty string instead.
std::string nameOr(const std::optional<std::string>& name) {
  return name ? *name : localized("Not recorded");
}

// The plural form follows the count: 1 gives "1 purchase", 3 gives "3 purchases", and in English 0
// takes the "other" form as well.
std::string purchasesText(std::int64_t count) {
  return localized("{count, plural, one {# purchase} other {# purchases}}", {{"count", count}});
}

}  // namespace

// The amount is formatted first and the unit, or its absence, is handed on to withUnit. Price,
// basket and product change rows all go through here, so a change to the wording reaches each of
// them.
std::string AssistantPhrasing::unitPriceText(const Money& money,
                                             const std::optional<PackageUnit>& unit) const {
  return withUnit(moneyText(money), unit);
}

// The figure picks the headline and basis, while the notes depend mostly on which facts are
// present. "purchases" is the one figure that replaces the shop rows and drops the lowest and
// highest note. A figure with no branch of its own is answered with the latest purchase.
AssistantCardContent AssistantPhrasing::price(const AssistantPrice& facts,
                                              std::string_view figure) const {
  AssistantCardContent content;
  content.link = AssistantLink::product(facts.productID);
  content.linkTitle = localized("Open {name}", {{"name", facts.name}});
  // This binds the product's own unit, so the prices compared within the card are all stated per
  // the same measure. The lambda captures facts by reference and must not outlive the call.
  const auto unitPrice = [&](const Money& money) { return unitPriceText(money, facts.unit); };

  if (figure == "change") {
    content.headline = facts.changeBasisPoints ? percentText(*facts.changeBasisPoints, true)
                                               : localized("Not enough data yet");
    // The basis needs both ends of the comparison, and is tested apart from the percentage. A card
    // can therefore have a headline with no basis line below it.
    if (facts.first && facts.latest) {
      content.basis = localized("{first} on {firstDate}, {last} on {lastDate}",
                                {{"first", unitPrice(facts.first->unitPrice)},
                                 {"firstDate", dateText(facts.first->date)},
                                 {"last", unitPrice(facts.latest->unitPrice)},
                                 {"lastDate", dateText(facts.latest->date)}});
    }
  } else if (figure == "perPackage") {
    // The price per package size has its own unit, packageUnit, so the unitPrice lambda, which is
    // tied to facts.unit, would label it wrongly.
    content.headline = facts.perPackage ? unitPriceText(*facts.perPackage, facts.packageUnit)
                                        : localized("The package size is not known");
    content.basis = localized("From the last price paid and the size of the package");
  } else if (figure == "purchases") {
    // The number comes from facts.n and not from the length of facts.purchases, so the headline
    // does not depend on how many rows are listed below.
    content.headline = purchasesText(facts.n);
  } else if (facts.latest) {
    // Reached for any other figure once a latest purchase exists; without one the headline and
    // basis stay unset. The headline is the amount paid, and the unit price goes to the basis.
    content.headline = moneyText(facts.latest->paid);
    // The date is always the first part, so the basis is never empty here. Shop and unit price are
    // added only when known: a purchase with a shop but no unit reads as date, then shop.
    std::vector<std::string> parts = {dateText(facts.latest->date)};
    if (facts.latest->payeeName) parts.push_back(*facts.latest->payeeName);
    if (facts.unit) parts.push_back(unitPrice(facts.latest->unitPrice));
    content.basis = joinedWith(parts, " · ");
  }

  // Added for every figure that has a typical value. The count is the number of purchases behind
  // that value, not the number of rows on the card.
  if (facts.typical) {
    content.notes.push_back(
        localized("{count, plural, one {Typical {amount}, across # purchase} other {Typical "
                  "{amount}, across # purchases}}",
                  {{"amount", unitPrice(facts.typical->value)}, {"count", facts.typical->n}}));
  }
  // Both extremes must be present because one sentence names them together. With "purchases" the
  // rows already list individual purchases, so the note is left out.
  if (facts.lowest && facts.highest && figure != "purchases") {
    content.notes.push_back(
        localized("Lowest {lowest} on {lowestDate}, highest {highest} on "
                  "{highestDate}",
                  {{"lowest", unitPrice(facts.lowest->amount)},
                   {"lowestDate", dateText(facts.lowest->date)},
                   {"highest", unitPrice(facts.highest->amount)},
                   {"highestDate", dateText(facts.highest->date)}}));
  }

  if (figure == "purchases") {
    for (const auto& point : facts.purchases) {
      // The value is the amount paid at that purchase, not its unit price. The rows differ by the
      // purchase's identity but share one link, since they all concern the same product.
      content.rows.push_back({.id = point.identity(),
                              .label = nameOr(point.payeeName),
                              .detail = dateText(point.date),
                              .value = moneyText(point.paid),
                              .link = AssistantLink::product(facts.productID)});
    }
  } else {
    for (const auto& shop : facts.shops) {
      // Purchases with no payee have no identifier, so "-" takes its place. Row ids stay distinct
      // only while facts.shops holds at most one such entry. The value is the shop's median, and
      // the detail gives its cheapest purchase and how many purchases the median rests on.
      content.rows.push_back(
          {.id = shop.payeeID ? shop.payeeID->uuidString() : std::string("-"),
           .label = nameOr(shop.name),
           .detail = localized("{count, plural, one {Typical, of # purchase; cheapest {amount} on "
                               "{date}} other {Typical, of # purchases; cheapest {amount} on "
                               "{date}}}",
                               {{"count", shop.median.n},
                                {"amount", unitPrice(shop.cheapest.amount)},
                                {"date", dateText(shop.cheapest.date)}}),
           .value = unitPrice(shop.median.value),
           .link = AssistantLink::product(facts.productID)});
    }
  }
  return content;
}

AssistantCardContent AssistantPhrasing::basket(const AssistantBasket& facts,
                                               std::int64_t hidden) const {
  AssistantCardContent content;
  const std::string first = facts.first.name.value_or("");
  const std::string second = facts.second.name.value_or("");
  // The comparison is strict, so a tie goes to the first shop: 3 against 5 names the second shop
  // with 5, while 4 against 4 names the first with 4.
  const bool atSecond = facts.cheaperAtFirst < facts.cheaperAtSecond;
  // The counts are over every product bought at both, the ones beyond the
  // rows shown too.
  const std::int64_t total =
      static_cast<std::int64_t>(facts.rows.size()) + std::max<std::int64_t>(hidden, 0);
  // With 5 rows shown and 4 hidden, total is 9; a negative hidden count adds nothing. Zero means
  // no product was bought at both shops, and then neither shop is named.
  content.headline =
      total == 0 ? localized("Nothing bought at both yet")
                 : localized("{count} of {total} cheaper at {shop}",
                             {{"count", atSecond ? facts.cheaperAtSecond : facts.cheaperAtFirst},
                              {"total", total},
                              {"shop", atSecond ? second : first}});
  content.basis = localized("Products bought at both, by what each usually charged");
  for (const auto& product : facts.rows) {
    // The equals sign stays when neither price is strictly below the other. Otherwise the cheaper
    // shop's name is copied in, which leaves first and second intact for the detail text and the
    // rows that follow.
    std::string cheaper = "=";
    if (product.atFirst.value < product.atSecond.value) {
      cheaper = first;
    } else if (product.atSecond.value < product.atFirst.value) {
      cheaper = second;
    }
    content.rows.push_back(
        {.id = product.productID.uuidString(),
         .label = nameOr(product.name),
         .detail = first + " " + unitPriceText(product.atFirst.value, product.unit) + " · " +
                   second + " " + unitPriceText(product.atSecond.value, product.unit),
         .value = std::move(cheaper),
         .link = AssistantLink::product(product.productID)});
  }
  return content;
}

// The flag comes from the caller, not from the sign of the change, so rise has to match the list
// the row belongs to.
AssistantCardContent::Row AssistantPhrasing::productChangeRow(const AssistantProductChange& change,
                                                              bool rise) const {
  // Designated initializers must follow the order in which Row declares its members. Members can
  // be left out, but not rearranged.
  return {.id = change.productID.uuidString(),
          .label = nameOr(change.name),
          .detail = localized("{first} on {firstDate}, {last} on {lastDate}",
                              {{"first", unitPriceText(change.first.amount, change.unit)},
                               {"firstDate", dateText(change.first.date)},
                               {"last", unitPriceText(change.last.amount, change.unit)},
                               {"lastDate", dateText(change.last.date)}}),
          .value = percentText(change.changeBasisPoints, true),
          .isFlagged = rise,
          .link = AssistantLink::product(change.productID)};
}

// The headline is set only for an empty list, while the basis is given either way. The one rise
// value in the facts applies to every row.
AssistantCardContent AssistantPhrasing::productChanges(const AssistantProductChanges& facts) const {
  AssistantCardContent content;
  if (facts.rows.empty()) content.headline = localized("Nothing moved that way");
  content.basis = localized("First purchase against the last");
  for (const auto& change : facts.rows)
    content.rows.push_back(productChangeRow(change, facts.rise));
  return content;
}

AssistantCardContent AssistantPhrasing::shopRanking(const AssistantShopRanking& facts) const {
  AssistantCardContent content;
  // The first row is taken as the best shop; nothing is sorted here, so the ranking must arrive in
  // order. The pointer refers into facts and is used only within this call.
  const AssistantShopRank* top = facts.rows.empty() ? nullptr : &facts.rows.front();
  // Three cases give no winner: no products compared, no shops, or a leading shop that was
  // cheapest for none. The null test must come before top->cheapest is read. The shop rows are
  // still added below.
  if (facts.products == 0 || !top || top->cheapest == 0) {
    content.headline = localized("Nothing to compare yet");
  } else {
    content.headline = nameOr(top->name);
    content.basis = localized(
        "{count, plural, one {Cheapest for # of {total} products bought at more than one shop} "
        "other {Cheapest for # of {total} products bought at more than one shop}}",
        {{"count", top->cheapest}, {"total", facts.products}});
  }
  for (const AssistantShopRank& shop : facts.rows) {
    TransactionFilter filter;
    // A new filter is made for each shop with just the payee set, so moving it into the link
    // cannot affect the next row.
    filter.payeeIDs = {shop.payeeID};
    // The detail counts the products compared at this shop, which can differ from the total of
    // facts.products in the basis.
    content.rows.push_back(
        {.id = shop.payeeID.uuidString(),
         .label = nameOr(shop.name),
         .detail = localized(
             "{count, plural, one {Of # product compared} other {Of # products compared}}",
             {{"count", shop.compared}}),
         .value = localized("{count, plural, one {# cheapest} other {# cheapest}}",
                            {{"count", shop.cheapest}}),
         .link = AssistantLink::movements(std::move(filter))});
  }
  return content;
}

// When months is set the quantities are monthly averages. The number of purchases and the amount
// spent in the detail are not divided and still cover the whole period.
AssistantCardContent AssistantPhrasing::quantity(const AssistantQuantities& facts) const {
  AssistantCardContent content;
  if (facts.months) {
    content.basis = localized(
        "{count, plural, one {A month, over the last # month} other {A month, over the last # "
        "months}}",
        {{"count", *facts.months}});
  }
  for (const auto& bought : facts.rows) {
    // Quantities are in thousandths, so 13000 over 2 months gives 6500, or 6.5. The division drops
    // any remainder: 10000 over 3 gives 3333. The lower bound of 1 keeps a month count of zero
    // from dividing by zero.
    const std::int64_t shown = facts.months
                                   ? bought.quantityMilli / std::max<std::int64_t>(*facts.months, 1)
                                   : bought.quantityMilli;
    // The test for whole pieces reads the undivided quantity: 13000 is a multiple of 1000, but its
    // average of 6500 is not. With no unit, 1250 is not whole, so it goes to quantityText even
    // when averaged.
    content.rows.push_back(
        {.id = bought.identity(),
         .label = nameOr(bought.name),
         .detail = localized("{count, plural, one {# purchase, {amount}} other {# purchases, "
                             "{amount}}}",
                             {{"count", bought.lines}, {"amount", moneyText(bought.spent)}}),
         // Pieces with no unit, averaged over months, stay pieces ("x6.5"), not
         // the kilograms a fraction without a unit reads as.
         .value = facts.months && (bought.unit == PackageUnit::unit ||
                                   (!bought.unit && bought.quantityMilli % 1000 == 0))
                      ? averagedPiecesText(shown)
                      : quantityText(shown, bought.unit),
         .link = AssistantLink::product(bought.productID)});
  }
  if (content.rows.empty()) content.headline = localized("Nothing yet");
  return content;
}

}  // namespace coffer
