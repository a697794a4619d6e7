/*
 * Works out prices per item and per package unit, counts the months a window touches, and gives
 * the price facts their identities and hashes. Quantities and sizes come in thousandths, so both
 * price functions scale by 1000, and the result of the first can be fed to the second. The hashes
 * take the same fields as the defaulted equality compares, so equal values hash alike; a field
 * compared but not hashed would only add collisions.
 */
#include "core/assistant/price_facts.h"

#include <fmt/format.h>

#include "core/assistant/assistant_internal.h"

namespace coffer {

namespace {
constexpr std::int64_t kMilli = 1000;

std::string shopText(const std::optional<Uuid>& payee) {
  return payee ? payee->uuidString() : std::string("-");
}
}  // namespace

Money assistantPricePerItem(const Money& paid, std::int64_t quantityMilli) {
  // 300 minor units paid for 1500 thousandths give 300 × 1000 / 1500 = 200 per item.
  return paid.multiplied(kMilli, quantityMilli);
}

Money assistantPricePerPackageUnit(const Money& perItem, std::int64_t packageSizeMilli) {
  // An item at 150 minor units in a package of 500 thousandths gives 150 × 1000 / 500 = 300 per
  // whole unit.
  return perItem.multiplied(kMilli, packageSizeMilli);
}

std::optional<std::int64_t> assistantMonthsSpanned(const CalendarDate& first,
                                                   const CalendarDate& last) {
  // Without this check a reversed pair within one month would count as 1 month instead of nothing.
  if (last < first) return std::nullopt;
  // 31 January to 1 February is a difference of 1, plus 1 for the starting month, so 2, though the
  // days are adjacent.
  return YearMonth::of(first).months(YearMonth::of(last)) + 1;
}

std::string AssistantPricePoint::identity() const {
  // Currency, unit price and shop name stay out, so two purchases on one day at one shop with
  // equal paid amount and quantity share an identity.
  return fmt::format("{}|{}|{}|{}", date.isoString(), shopText(payeeID), paid.minorUnits,
                     quantityMilli);
}

std::string AssistantShopPrice::identity() const { return shopText(payeeID); }

std::string AssistantQuantity::identity() const {
  // The unit is part of the text because a product bought in two units makes two rows, which its
  // UUID alone could not tell apart.
  return productID.uuidString() + "|" + (unit ? std::string(toText(*unit)) : std::string("-"));
}

}  // namespace coffer

using coffer::detail::hashFields;

namespace {
std::optional<std::string_view> unitText(const std::optional<coffer::PackageUnit>& unit) {
  if (!unit) return std::nullopt;
  return coffer::toText(*unit);
}
}  // namespace

std::size_t std::hash<coffer::AssistantPricePoint>::operator()(
    const coffer::AssistantPricePoint& v) const {
  return hashFields(v.date, v.payeeID, v.payeeName, v.unitPrice, v.paid, v.quantityMilli);
}
std::size_t std::hash<coffer::AssistantShopPrice>::operator()(
    const coffer::AssistantShopPrice& v) const {
  return hashFields(v.payeeID, v.name, v.median, v.cheapest, v.latestPaid);
}
std::size_t std::hash<coffer::AssistantPrice>::operator()(const coffer::AssistantPrice& v) const {
  return hashFields(v.productID, v.name, unitText(v.unit), v.n, v.typical, v.lowest, v.highest,
                    v.latest, v.first, v.changeBasisPoints, v.shops, v.perPackage,
                    unitText(v.packageUnit), v.purchases);
}
std::size_t std::hash<coffer::AssistantBasketRow>::operator()(
    const coffer::AssistantBasketRow& v) const {
  return hashFields(v.productID, v.name, v.atFirst, v.atSecond, unitText(v.unit));
}
std::size_t std::hash<coffer::AssistantBasket>::operator()(const coffer::AssistantBasket& v) const {
  return hashFields(v.first, v.second, v.rows, v.cheaperAtFirst, v.cheaperAtSecond);
}
std::size_t std::hash<coffer::AssistantShopRank>::operator()(
    const coffer::AssistantShopRank& v) const {
  return hashFields(v.payeeID, v.name, v.compared, v.cheapest);
}
std::size_t std::hash<coffer::AssistantShopRanking>::operator()(
    const coffer::AssistantShopRanking& v) const {
  return hashFields(v.rows, v.products);
}
std::size_t std::hash<coffer::AssistantProductChange>::operator()(
    const coffer::AssistantProductChange& v) const {
  return hashFields(v.productID, v.name, v.first, v.last, v.changeBasisPoints, v.n,
                    unitText(v.unit));
}
std::size_t std::hash<coffer::AssistantProductChanges>::operator()(
    const coffer::AssistantProductChanges& v) const {
  return hashFields(v.rise, v.rows);
}
std::size_t std::hash<coffer::AssistantQuantity>::operator()(
    const coffer::AssistantQuantity& v) const {
  return hashFields(v.productID, v.name, v.quantityMilli, unitText(v.unit), v.lines, v.spent);
}
std::size_t std::hash<coffer::AssistantQuantities>::operator()(
    const coffer::AssistantQuantities& v) const {
  return hashFields(v.rows, v.months);
}
