// The floating read-out of a scrubbed month chart: the month's title over
// one row per series, each with its label in the series' tint (when it has
// one) and its amount at the trailing edge as a small figure without a sign,
// masked while amounts are hidden. Padded 12 points on a raised surface
// with corners of 10; it takes no pointer input, so scrubbing goes on
// underneath it, and assistive technologies skip it (the marks carry their
// own labels).
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/kit/design_tokens.h"
#include "core/money/money.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

class ScrubReadout : public QWidget {
  Q_OBJECT

 public:
  struct Line {
    QString id;
    std::optional<QString> label;
    kit::ColorToken tint = kit::ColorToken::inkSecondary;
    Money money;
    bool operator==(const Line&) const = default;
  };

  static constexpr int kPadding = 12;
  static constexpr int kSpacing = 4;
  static constexpr int kLineSpacing = 16;
  static constexpr double kCornerRadius = 10;

  // What one read-out shows.
  struct Content {
    QString title;
    std::vector<Line> lines;
    bool operator==(const Content&) const = default;
  };

  ScrubReadout(QString title, std::vector<Line> lines, QWidget* parent = nullptr);

  const QString& title() const noexcept { return title_; }
  const std::vector<Line>& lines() const noexcept { return lines_; }
  // Shows another title and lines in place.
  void setContent(QString title, std::vector<Line> lines);

  kit::KitLabel* titleLabel() const noexcept { return titleLabel_; }
  // The label of each line (null where it has none) and its figure.
  const std::vector<kit::KitLabel*>& lineLabels() const noexcept { return lineLabels_; }
  const std::vector<kit::AmountText*>& figures() const noexcept { return figures_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();

  QString title_;
  std::vector<Line> lines_;
  kit::KitLabel* titleLabel_;
  QWidget* rows_ = nullptr;
  std::vector<kit::KitLabel*> lineLabels_;
  std::vector<kit::AmountText*> figures_;
};

}  // namespace coffer
