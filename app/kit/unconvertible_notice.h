// One warning line under a total that left out amounts in currencies without
// an exchange rate: which ones (sorted by their text, joined as the interface
// locale joins a list) and where to add a rate. Draws nothing and takes no
// space when nothing was left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/kit/kit_label.h"
#include "core/money/currency_code.h"

namespace coffer::kit {

// The codes' texts sorted ascending, character by character.
std::vector<std::string> sortedCurrencyTexts(const CurrencyCodeSet& currencies);
// The texts as a conjunctive list of standard width in the interface locale
// ("CHF, GBP, and USD"; "CHF, GBP y USD").
std::string conjunctiveList(const std::vector<std::string>& texts);
// The message in the interface language; none for an empty set.
std::optional<std::string> unconvertibleMessage(const CurrencyCodeSet& currencies);

class UnconvertibleNotice : public QWidget {
  Q_OBJECT

 public:
  explicit UnconvertibleNotice(CurrencyCodeSet currencies = {}, QWidget* parent = nullptr);

  void setCurrencies(CurrencyCodeSet currencies);
  const CurrencyCodeSet& currencies() const noexcept { return currencies_; }
  KitLabel* messageLabel() const noexcept { return message_; }
  // Words the message again in the interface language.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CurrencyCodeSet currencies_;
  KitLabel* message_;
  bool hiddenWhileEmpty_ = false;
};

}  // namespace coffer::kit
