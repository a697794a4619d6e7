// The one-line offer under a receipt line that the product matcher gave a
// product: "Looks like" the product for a sure or normalised match, or the
// question "Same as “…”?" for a similar one, with "Use" and "No". The row
// decides nothing and keeps no state: each press calls its action once.
// The leading symbol (a question mark for a similar match, else a check
// mark, in the warm accent) is shown only when asked for.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/kit/pressable.h"
#include "core/receipts/product_matcher.h"

namespace coffer {

namespace kit {
class KitLabel;
class SymbolMark;
}  // namespace kit

// A word that acts, in the caption step and a colour token, dimming while
// pressed; reached by Tab, pressed with Space or Return.
class ProposalAnswerButton : public kit::PressableArea {
  Q_OBJECT

 public:
  ProposalAnswerButton(const QString& text, kit::ColorToken token, QWidget* parent = nullptr);

  kit::KitLabel* label() const noexcept { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kit::KitLabel* label_;
};

class ProductProposalRow : public QWidget {
  Q_OBJECT

 public:
  ProductProposalRow(ProductMatch proposal, std::string name, std::function<void()> onAccept,
                     std::function<void()> onDecline, bool showsGlyph, QWidget* parent = nullptr);

  const ProductMatch& proposal() const noexcept { return proposal_; }
  const std::string& name() const noexcept { return name_; }
  bool showsGlyph() const noexcept { return showsGlyph_; }

  // The offer's words for a tier and a name.
  static QString offerText(ProductMatchTier tier, const std::string& name);
  // The symbol a tier shows.
  static std::string glyphSymbol(ProductMatchTier tier);

  // Null while the symbol is not shown.
  kit::SymbolMark* glyph() const noexcept { return glyph_; }
  kit::KitLabel* offer() const noexcept { return offer_; }
  ProposalAnswerButton* useButton() const noexcept { return use_; }
  ProposalAnswerButton* noButton() const noexcept { return no_; }

  static constexpr int kSpacing = 8;

 private:
  ProductMatch proposal_;
  std::string name_;
  bool showsGlyph_;
  kit::SymbolMark* glyph_ = nullptr;
  kit::KitLabel* offer_ = nullptr;
  ProposalAnswerButton* use_ = nullptr;
  ProposalAnswerButton* no_ = nullptr;
};

}  // namespace coffer
