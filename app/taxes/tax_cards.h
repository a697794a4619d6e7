// The cards of one tax year: the year's totals (`TaxYearCard`) and one card
// per filing period (`TaxPeriodCard`), both made of labelled amount rows
// (`TaxLine`); and the figures of a period that open to show how they are
// worked out (`TaxFigure`, with `TaxFigureItem` naming one open figure of
// one period). The cards only show what the tax model worked out.
#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kit/card.h"
#include "core/money/money.h"
#include "core/taxes/tax_summary.h"
#include "core/taxes/tax_year.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

enum class TaxFigure {
  vatCharged,
  vatDeductible,
  vatResult,
  income,
  expenses,
  withheld,
  instalment
};
inline constexpr std::array<TaxFigure, 7> kTaxFigures = {
    TaxFigure::vatCharged, TaxFigure::vatDeductible, TaxFigure::vatResult, TaxFigure::income,
    TaxFigure::expenses,   TaxFigure::withheld,      TaxFigure::instalment};

// The case name: "vatCharged".
std::string_view taxFigureName(TaxFigure figure);
// The figure's own title, an English interface text ("Payment on account"
// for the instalment, recorded or not).
std::string_view taxFigureTitle(TaxFigure figure);

// One figure of one period (numbered from 1).
struct TaxFigureItem {
  TaxFigure figure = TaxFigure::vatCharged;
  std::int64_t period = 1;

  // "vatResult-3".
  std::string id() const;
  friend bool operator==(const TaxFigureItem&, const TaxFigureItem&) = default;
};

// One labelled amount: the title in the body step (strong body when
// `strong`), the amount small and signed when `signed`, and with an action
// the chevron; the whole row is then a button that runs it. Without one the
// row takes no press and no focus.
class TaxLine : public QWidget {
  Q_OBJECT

 public:
  // `titleKey` is an English interface text.
  TaxLine(std::string_view titleKey, const Money& money, bool strong, bool isSigned,
          std::function<void()> open, QWidget* parent = nullptr);

  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  // Null without an action.
  QWidget* chevron() const noexcept { return chevron_; }
  // The button around the row; null without an action.
  QAbstractButton* button() const noexcept { return button_; }
  bool opens() const noexcept { return button_ != nullptr; }

 private:
  kit::KitLabel* title_ = nullptr;
  kit::AmountText* amount_ = nullptr;
  QWidget* chevron_ = nullptr;
  QAbstractButton* button_ = nullptr;
};

// One VAT rate of a period, indented: its line text and, unless it would
// repeat the line above (`showsAmount` false), its VAT, both in the
// secondary ink. Opens nothing.
class TaxVATRow : public QWidget {
  Q_OBJECT

 public:
  TaxVATRow(const TaxYear::VATLine& line, bool hidesAmounts, bool showsAmount = true,
            QWidget* parent = nullptr);
  std::int64_t rate() const noexcept { return rate_; }
  kit::KitLabel* label() const noexcept { return label_; }
  // Null when the row shows no amount.
  kit::AmountText* amount() const noexcept { return amount_; }

 private:
  std::int64_t rate_;
  kit::KitLabel* label_;
  kit::AmountText* amount_ = nullptr;
};

// The card of one filing period: its months as heading, the VAT charged
// and deductible with a row per rate, the VAT of the period, then the
// income, expenses, withholding, the flat deduction so far (when there is
// one) and, under rules with an instalment, the payment on account.
// `explain` is told the figure of each opening row pressed; without one no
// row opens.
class TaxPeriodCard : public kit::Card {
  Q_OBJECT

 public:
  TaxPeriodCard(const TaxYear::Period& period, const TaxYear::Instalment& instalment,
                const TaxYear& year, bool hidesAmounts, std::function<void(TaxFigure)> explain,
                QWidget* parent = nullptr);

  kit::KitLabel* heading() const noexcept { return heading_; }
  // Every TaxLine in order, and each one's figure.
  const std::vector<TaxLine*>& lines() const noexcept { return lines_; }
  const std::vector<TaxFigure>& figures() const noexcept { return figures_; }
  const std::vector<TaxVATRow*>& chargedRows() const noexcept { return charged_; }
  const std::vector<TaxVATRow*>& deductibleRows() const noexcept { return deductible_; }
  // The line titled with the English `titleKey`; null when not shown.
  TaxLine* line(std::string_view titleKey) const;

 private:
  kit::KitLabel* heading_ = nullptr;
  std::vector<TaxLine*> lines_;
  std::vector<std::string> keys_;
  std::vector<TaxFigure> figures_;
  std::vector<TaxVATRow*> charged_;
  std::vector<TaxVATRow*> deductible_;
};

// The card of the year's totals under "The year"; none of its rows opens.
class TaxYearCard : public kit::Card {
  Q_OBJECT

 public:
  TaxYearCard(const TaxSummary& summary, const TaxYear& year, QWidget* parent = nullptr);

  kit::KitLabel* heading() const noexcept { return heading_; }
  const std::vector<TaxLine*>& lines() const noexcept { return lines_; }
  TaxLine* line(std::string_view titleKey) const;

 private:
  kit::KitLabel* heading_ = nullptr;
  std::vector<TaxLine*> lines_;
  std::vector<std::string> keys_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TaxFigureItem> {
  std::size_t operator()(const coffer::TaxFigureItem& item) const noexcept {
    return std::hash<std::int64_t>()(item.period * 8 + static_cast<std::int64_t>(item.figure));
  }
};
