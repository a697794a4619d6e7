// The two figure cards of a report period side by side: "Saved" (the share
// of what came in that was not spent, as a whole percentage) and "Daily
// spending" (the period's spending over its days). Worked out from the
// period's summary on every build; no state.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"

namespace coffer {

namespace kit {
class Card;
}

class PeriodStats final : public QWidget {
  Q_OBJECT

 public:
  // What a card shows under its heading: a text figure or an amount, and a
  // caption.
  struct Figure {
    QString value;
    std::optional<Money> amount;
    kit::ColorToken valueColor = kit::ColorToken::ink;
    QString caption;
    bool operator==(const Figure&) const = default;
  };

  explicit PeriodStats(PeriodSummary summary, kit::Density density = kit::kDefaultDensity,
                       QWidget* parent = nullptr);

  // (income − expense) × 10000 ÷ income, truncated, held at the int64
  // limits; none without income.
  static std::optional<std::int64_t> savedRate(const PeriodSummary& summary);
  static Figure savedFigure(const PeriodSummary& summary);
  static Figure dailyFigure(const PeriodSummary& summary);
  // A whole percentage in the system locale's percent style.
  static QString wholePercentText(std::int64_t percent);

  const PeriodSummary& summary() const noexcept { return summary_; }
  kit::Card* savedCard() const noexcept { return saved_; }
  kit::Card* dailyCard() const noexcept { return daily_; }

 private:
  kit::Card* card(const QString& heading, const Figure& figure, kit::Density density);

  PeriodSummary summary_;
  kit::Card* saved_;
  kit::Card* daily_;
};

}  // namespace coffer
