// A thin bar of an amount against a scale shared by the bars of one piece:
// a track in the ink at 8 %, the amount's share of the widest amount filled
// in the ink, and, with a usual amount, a mark 2 points wide standing out
// above and below where the usual amount lies. Hidden from assistive
// technologies: the row it stands in says the amounts.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

namespace coffer {

class UsualBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kBarHeight = 8;
  static constexpr double kMarkWidth = 2;
  static constexpr double kMarkHeight = 14;
  static constexpr double kTrackOpacity = 0.08;

  // `value` × 10,000 ÷ `widest`, truncated, held within 0 and 10,000; 0 when
  // `widest` is below 1. Never overflows.
  static std::int64_t tenThousandths(std::int64_t value, std::int64_t widest) noexcept;

  UsualBar(std::int64_t spent, std::optional<std::int64_t> usual, std::int64_t widest,
           QWidget* parent = nullptr);

  std::int64_t spent() const noexcept { return spent_; }
  const std::optional<std::int64_t>& usual() const noexcept { return usual_; }
  std::int64_t widest() const noexcept { return widest_; }
  std::int64_t fillShare() const noexcept { return tenThousandths(spent_, widest_); }
  std::optional<std::int64_t> markShare() const noexcept;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t spent_;
  std::optional<std::int64_t> usual_;
  std::int64_t widest_;
};

}  // namespace coffer
