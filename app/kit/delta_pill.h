// A change shown as coloured text with an arrow (no background): up-right or
// down-right by the direction, good-news or bad-news colour by whether the
// change is favourable, whatever its direction; a neutral change (none at
// all) is a flat dash in the secondary ink. Text in `caption`, semibold,
// shown as passed; announced as one element: the text and " higher" or
// " lower" in the interface language, a neutral change by its text alone.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"

namespace coffer::kit {

struct DeltaLook {
  std::string_view symbol;
  ColorToken color;
};
DeltaLook deltaLook(bool isUp, bool isFavorable, bool isNeutral = false) noexcept;
std::string deltaAccessibleLabel(std::string_view text, bool isUp);

class DeltaPill : public QWidget {
  Q_OBJECT

 public:
  DeltaPill(const QString& text, bool isUp, bool isFavorable, QWidget* parent = nullptr);

  const QString& text() const noexcept { return text_; }
  bool isUp() const noexcept { return isUp_; }
  bool isFavorable() const noexcept { return isFavorable_; }
  bool isNeutral() const noexcept { return isNeutral_; }
  void setNeutral(bool neutral);
  void setDensity(Density density);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kSpacing = 4;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool isUp_;
  bool isFavorable_;
  bool isNeutral_ = false;
  Density density_ = kDefaultDensity;
};

}  // namespace coffer::kit
