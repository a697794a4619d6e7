// A line of text in a type-ramp step and a colour token, resolved for the
// look it is drawn in (a gold card's content in the light scheme). Plain
// text always: labels show user and outside text as it is.
#pragma once

#include <QLabel>

#include "app/kit/design_tokens.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

class KitLabel : public QLabel {
  Q_OBJECT

 public:
  KitLabel(const QString& text, TypeRamp::Step step, ColorToken token, QWidget* parent = nullptr);

  TypeRamp::Step step() const noexcept { return step_; }
  ColorToken token() const noexcept { return token_; }
  void setToken(ColorToken token);
  void setDensity(Density density);
  // One line cut with an ellipsis when narrower than the text.
  void setElided(bool elided);
  // Announced to assistive technologies as a heading.
  void setHeading(bool heading);
  bool isHeading() const noexcept { return heading_; }
  // The colour the text is drawn in now.
  QColor textColor() const;

  QSize minimumSizeHint() const override;
  // Resolves the font again (after a change of density or of parent); the
  // colour is resolved at each paint.
  void refreshLook();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TypeRamp::Step step_;
  ColorToken token_;
  Density density_ = kDefaultDensity;
  bool elided_ = false;
  bool heading_ = false;
};

// Installs the accessibility interfaces of the kit's widgets (headings).
void installKitAccessibility();

}  // namespace coffer::kit
