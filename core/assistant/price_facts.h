// The facts of answers built from receipt lines and products: one product's
// prices, a basket compared between two shops, price changes and quantities
// bought. Plain values compared and hashed over every field in order.
// Quantities are thousandths of a unit; changes are basis points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/movement_facts.h"
#include "core/dates/calendar_date.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

// The price per item of a line: paid × 1000 / quantityMilli, half to even.
// Throws MoneyError AmountOutOfBounds for a quantity of 0.
Money assistantPricePerItem(const Money& paid, std::int64_t quantityMilli);
// A price per item over a package size in thousandths (per kilogram, litre
// or unit), half to even. Throws MoneyError AmountOutOfBounds for a size of 0.
Money assistantPricePerPackageUnit(const Money& perItem, std::int64_t packageSizeMilli);
// Calendar months from the first day's month to the last day's, both
// included; nothing when the last is before the first.
std::optional<std::int64_t> assistantMonthsSpanned(const CalendarDate& first,
                                                   const CalendarDate& last);

// One purchase of a product.
struct AssistantPricePoint {
  CalendarDate date;
  std::optional<Uuid> payeeID;
  std::optional<std::string> payeeName;
  Money unitPrice;
  Money paid;
  std::int64_t quantityMilli = 0;

  // "YYYY-MM-DD|shop UUID or -|paid in minor units|quantityMilli".
  std::string identity() const;

  friend bool operator==(const AssistantPricePoint&, const AssistantPricePoint&) = default;
};

// One shop's prices of a product; identity: the shop's UUID text or "-".
struct AssistantShopPrice {
  std::optional<Uuid> payeeID;
  std::optional<std::string> name;
  Measured<Money> median;
  DatedMoney cheapest;
  Money latestPaid;

  std::string identity() const;

  friend bool operator==(const AssistantShopPrice&, const AssistantShopPrice&) = default;
};

struct AssistantPrice {
  Uuid productID;
  std::string name;
  // Shared by all purchases; absent when they differ or none is known.
  std::optional<PackageUnit> unit;
  std::int64_t n = 0;
  std::optional<Measured<Money>> typical;
  std::optional<DatedMoney> lowest;
  std::optional<DatedMoney> highest;
  std::optional<AssistantPricePoint> latest;
  std::optional<AssistantPricePoint> first;
  std::optional<std::int64_t> changeBasisPoints;
  std::vector<AssistantShopPrice> shops;
  std::optional<Money> perPackage;
  std::optional<PackageUnit> packageUnit;
  std::vector<AssistantPricePoint> purchases;

  friend bool operator==(const AssistantPrice&, const AssistantPrice&) = default;
};

// One product bought at both shops; identity: `productID`.
struct AssistantBasketRow {
  Uuid productID;
  std::optional<std::string> name;
  Measured<Money> atFirst;
  Measured<Money> atSecond;
  std::optional<PackageUnit> unit;

  friend bool operator==(const AssistantBasketRow&, const AssistantBasketRow&) = default;
};

struct AssistantBasket {
  AssistantAmountRow first;
  AssistantAmountRow second;
  std::vector<AssistantBasketRow> rows;
  std::int64_t cheaperAtFirst = 0;
  std::int64_t cheaperAtSecond = 0;

  friend bool operator==(const AssistantBasket&, const AssistantBasket&) = default;
};

// One shop of a ranking by price; identity: `payeeID`.
struct AssistantShopRank {
  Uuid payeeID;
  std::optional<std::string> name;
  // Products bought there and at another shop ranked, and of those the
  // ones whose typical unit price is lowest there alone.
  std::int64_t compared = 0;
  std::int64_t cheapest = 0;

  friend bool operator==(const AssistantShopRank&, const AssistantShopRank&) = default;
};

// The shops ranked, most often cheapest first, and the products compared
// (bought at two or more of them in one unit).
struct AssistantShopRanking {
  std::vector<AssistantShopRank> rows;
  std::int64_t products = 0;

  friend bool operator==(const AssistantShopRanking&, const AssistantShopRanking&) = default;
};

// One product's price change; identity: `productID`.
struct AssistantProductChange {
  Uuid productID;
  std::optional<std::string> name;
  DatedMoney first;
  DatedMoney last;
  std::int64_t changeBasisPoints = 0;
  std::int64_t n = 0;
  std::optional<PackageUnit> unit;

  friend bool operator==(const AssistantProductChange&, const AssistantProductChange&) = default;
};

struct AssistantProductChanges {
  // Rises; clear for falls.
  bool rise = false;
  std::vector<AssistantProductChange> rows;

  friend bool operator==(const AssistantProductChanges&, const AssistantProductChanges&) = default;
};

// One product in one unit.
struct AssistantQuantity {
  Uuid productID;
  std::optional<std::string> name;
  std::int64_t quantityMilli = 0;
  std::optional<PackageUnit> unit;
  std::int64_t lines = 0;
  Money spent;

  // The product's UUID text, "|", the unit's raw value or "-".
  std::string identity() const;

  friend bool operator==(const AssistantQuantity&, const AssistantQuantity&) = default;
};

struct AssistantQuantities {
  std::vector<AssistantQuantity> rows;
  // Months the window spans, when a per-month figure was asked.
  std::optional<std::int64_t> months;

  friend bool operator==(const AssistantQuantities&, const AssistantQuantities&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantPricePoint> {
  std::size_t operator()(const coffer::AssistantPricePoint& value) const;
};
template <>
struct std::hash<coffer::AssistantShopPrice> {
  std::size_t operator()(const coffer::AssistantShopPrice& value) const;
};
template <>
struct std::hash<coffer::AssistantPrice> {
  std::size_t operator()(const coffer::AssistantPrice& value) const;
};
template <>
struct std::hash<coffer::AssistantBasketRow> {
  std::size_t operator()(const coffer::AssistantBasketRow& value) const;
};
template <>
struct std::hash<coffer::AssistantBasket> {
  std::size_t operator()(const coffer::AssistantBasket& value) const;
};
template <>
struct std::hash<coffer::AssistantShopRank> {
  std::size_t operator()(const coffer::AssistantShopRank& value) const;
};
template <>
struct std::hash<coffer::AssistantShopRanking> {
  std::size_t operator()(const coffer::AssistantShopRanking& value) const;
};
template <>
struct std::hash<coffer::AssistantProductChange> {
  std::size_t operator()(const coffer::AssistantProductChange& value) const;
};
template <>
struct std::hash<coffer::AssistantProductChanges> {
  std::size_t operator()(const coffer::AssistantProductChanges& value) const;
};
template <>
struct std::hash<coffer::AssistantQuantity> {
  std::size_t operator()(const coffer::AssistantQuantity& value) const;
};
template <>
struct std::hash<coffer::AssistantQuantities> {
  std::size_t operator()(const coffer::AssistantQuantities& value) const;
};
