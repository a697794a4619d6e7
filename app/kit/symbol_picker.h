// Choosing the symbol of a named thing (a category, an account type): the
// picker row shows the chosen symbol in a tile, its display name and
// "Change…"; clicking it opens the icon browser in a sheet, a searchable
// grid of the icon catalogue under its group titles. Clicking a tile chooses
// that symbol and closes the sheet; "Cancel" closes it without a change.
// The value is a plain symbol name owned by the editor.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/pressable.h"

namespace coffer::kit {

class KitLabel;
class SheetHost;
class SheetStack;
class PillButton;

// A symbol on a 40-point rounded tile: the accent on the accent wash when
// selected, the secondary ink on the third surface otherwise. An empty tile
// for a name without a picture. Decoration: hidden from assistive
// technologies (the button around it is labelled).
class IconTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 40;
  static constexpr double kRadius = 10;

  IconTile(std::string symbol, bool selected, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  bool isSelected() const noexcept { return selected_; }
  void setSelected(bool selected);
  // Changes the symbol, cross-fading from the old one with `animation`
  // (at once without one).
  void setSymbol(std::string symbol, std::optional<Motion::Animation> animation = std::nullopt);
  bool isCrossFading() const;
  // Whether the picture of a name is drawn (a name without one leaves the
  // tile empty).
  static bool drawsSymbol(const std::string& symbol);
  // The colours of the symbol and of the tile behind it.
  QColor symbolColor() const;
  QColor fillColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  std::string fading_;  // the symbol faded out while a change runs
  bool selected_;
  QVariantAnimation crossFade_;
};

// The search field, the groups and their tiles; a sheet's content.
class IconBrowser : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 460;
  static constexpr int kMinimumHeight = 560;
  static constexpr int kTileCell = 44;
  static constexpr int kGridSpacing = 8;

  // `selection` is the symbol chosen now.
  explicit IconBrowser(std::string selection, QWidget* parent = nullptr);

  const std::string& selection() const noexcept { return selection_; }
  QString query() const;
  void setQuery(const QString& query);

  SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  PillButton* cancelButton() const noexcept { return cancel_; }
  QScrollArea* scrollArea() const noexcept { return scroll_; }
  KitLabel* noMatch() const noexcept { return noMatch_; }
  // The titles of the groups shown now, in order.
  std::vector<QString> shownGroupTitles() const;
  // The tile buttons shown now, in order.
  std::vector<QAbstractButton*> shownTiles() const;
  // The tile button of a symbol (shown or not); null for one not in the
  // catalogue.
  QAbstractButton* tileButton(const std::string& symbol) const;
  // How many tiles stand in one row of a group now.
  int columnCount() const;

  // The animation with which a chosen symbol takes its place: the snappy
  // spring's settle (0.2 s with reduced motion).
  static Motion::Animation choiceAnimation(bool reduceMotion);

 signals:
  // A tile was clicked; the sheet closes after.
  void chosen(const QString& symbol);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyLanguage();
  void choose(const std::string& symbol);
  void filter();

  struct Section {
    QWidget* box = nullptr;
    KitLabel* title = nullptr;
    std::vector<std::pair<std::string, QAbstractButton*>> tiles;
  };

  std::string selection_;
  bool spanish_;
  SheetStack* stack_;
  QLineEdit* search_;
  PillButton* cancel_;
  QScrollArea* scroll_;
  KitLabel* noMatch_;
  std::vector<Section> sections_;
};

// The picker row of an editor.
class SymbolPicker : public PressableArea {
  Q_OBJECT

 public:
  explicit SymbolPicker(std::string selection, QWidget* parent = nullptr);

  const std::string& selection() const noexcept { return selection_; }
  // Sets the symbol the editor holds; `animated` cross-fades the tile.
  void setSelection(std::string selection, bool animated = false);
  // The display name of the selection in the language of where the row
  // stands, or "Icon" for a symbol outside the catalogue.
  QString shownName() const;

  IconTile* tile() const noexcept { return tile_; }
  KitLabel* nameLabel() const noexcept { return name_; }
  KitLabel* changeLabel() const noexcept { return change_; }

  // Opens the browser in a sheet over the row's window.
  void browse();
  bool isBrowsing() const;
  // The open sheet's browser; null when none is open.
  IconBrowser* browser() const;

 signals:
  void selectionChanged(const QString& symbol);

 protected:
  void showEvent(QShowEvent* event) override;
  // The keyboard focus: a ring in the accent around the row.
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshName();

  std::string selection_;
  IconTile* tile_;
  KitLabel* name_;
  KitLabel* change_;
  QPointer<SheetHost> browsing_;
};

}  // namespace coffer::kit
