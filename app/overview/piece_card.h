// The frame every panel piece draws in: a glass card padded 20 points, with
// an optional title row (the title as a heading, then at the trailing end an
// accessory and a link "… ›" to the screen behind the piece) above the
// piece's body. While the panel around it is being customised the card keeps
// its title and body and hides the accessory and the link.
//
// A piece's listed items are PieceRows: one button each, at least 32 points
// high, whose content is inset 8 points and which washes in the ink at 6 %
// under the pointer. Rows stand in a PieceRow::stack(), which reaches 8
// points beyond the card's content on both sides, so the content lines up
// with the title while the wash runs past it.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/kit/glass.h"
#include "app/kit/row_button.h"

class QBoxLayout;
class QVariantAnimation;
class QVBoxLayout;

namespace coffer {

namespace kit {
class KitLabel;
}

// Whether the panel around `widget` is being customised: the value set on
// the nearest ancestor (or the widget itself); false when none sets it.
bool isCustomizingPanel(const QWidget* widget);
// Sets the value on `panel` for everything inside it, and redraws every card
// there.
void setCustomizingPanel(QWidget* panel, bool customizing);

class PieceCard : public kit::GlassCard {
  Q_OBJECT

 public:
  static constexpr double kPadding = 20;
  static constexpr int kStackSpacing = 12;
  static constexpr int kTitleRowSpacing = 8;

  struct Parts {
    // Already in the interface language; none: no title row at all.
    std::optional<QString> title;
    kit::GlassTone tone = kit::GlassTone::clear;
    // The link's text, an English key of the interface texts.
    std::optional<std::string> link;
    // What the link does; no link without both.
    std::function<void()> open;
    // At the trailing end of the title row (may be null); the card takes it.
    QWidget* accessory = nullptr;
  };

  explicit PieceCard(Parts parts, QWidget* parent = nullptr);

  // The body under the title row, filling the rest of the card; the card
  // takes it. One or the other, once.
  void setBody(QWidget* body);
  void setBodyLayout(QLayout* body);

  bool isCustomizing() const noexcept { return customizing_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  QWidget* accessory() const noexcept { return accessory_; }
  // The link button; null when the card has none.
  QAbstractButton* linkButton() const noexcept { return link_; }
  QWidget* body() const noexcept { return body_; }

  // Reads isCustomizingPanel again and shows or hides the title row's parts.
  void refreshCustomizing();

 protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void retranslate();

  std::optional<std::string> linkKey_;
  QVBoxLayout* stack_;
  kit::KitLabel* title_ = nullptr;
  QWidget* accessory_ = nullptr;
  QAbstractButton* link_ = nullptr;
  kit::KitLabel* linkText_ = nullptr;
  QWidget* body_ = nullptr;
  bool customizing_ = false;
};

class PieceRow : public kit::RowButton {
  Q_OBJECT

 public:
  static constexpr int kInset = 8;
  static constexpr int kMinimumHeight = 32;
  static constexpr double kCornerRadius = 10;
  static constexpr double kHoverOpacity = 0.06;

  // `content` (may be null) becomes the row's; `accessibleName` is what the
  // row is announced as.
  PieceRow(QWidget* content, const QString& accessibleName, std::function<void()> action,
           QWidget* parent = nullptr);

  // A column for rows as a card's body layout: no spacing, reaching kInset
  // beyond the card's content on both sides.
  static QVBoxLayout* stack();

  QWidget* content() const noexcept { return content_; }
  bool isHovered() const noexcept { return hovered_; }
  // The wash's share of kHoverOpacity drawn now, 0 to 1.
  double washLevel() const noexcept { return wash_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovered(bool hovered);

  QWidget* content_;
  bool hovered_ = false;
  double wash_ = 0;
  QVariantAnimation* fade_;
};

}  // namespace coffer
