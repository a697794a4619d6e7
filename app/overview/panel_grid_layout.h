// The grid the overview's pieces are laid on: 4 columns from 960 points wide,
// 3 from 620, else 2; each piece covers one or two columns and rows (its
// PanelSize, read from the widget) and takes the first free place, lowest
// row first, then leftmost column, so a later small piece fills a hole left
// above. Nothing is kept between passes: every measure and every placing
// packs afresh from the pieces and the width at hand.
#pragma once

#include <QLayout>
#include <span>
#include <vector>

namespace coffer {

// The columns and rows a piece covers; a widget that carries none counts
// as 1 × 1.
struct PanelSize {
  int columns = 1;
  int rows = 1;
  friend bool operator==(const PanelSize&, const PanelSize&) = default;
};

void setPanelSize(QWidget* piece, PanelSize size);
PanelSize panelSize(const QWidget* piece);

class PanelGridLayout final : public QLayout {
 public:
  // The place found for one piece.
  struct Slot {
    int index = 0;  // among the pieces given
    int column = 0;
    int row = 0;
    int columns = 1;  // after cutting to the grid's width
    int rows = 1;
    friend bool operator==(const Slot&, const Slot&) = default;
  };

  // The width measured when none is offered.
  static constexpr double kUnboundedWidth = 960;

  PanelGridLayout(double spacing, double rowHeight, QWidget* parent = nullptr);
  ~PanelGridLayout() override;

  double panelSpacing() const noexcept { return spacing_; }
  double rowHeight() const noexcept { return rowHeight_; }

  // Adds `piece` covering `size`.
  void addPiece(QWidget* piece, PanelSize size);

  static int columnCount(double width) noexcept;
  // The first-fit packing of `sizes`, in their order.
  static std::vector<Slot> pack(std::span<const PanelSize> sizes, double width);
  // The rows the slots take, down to the last one.
  static int rowsUsed(std::span<const Slot> placed) noexcept;
  // The height of the grid packed at `width`.
  double heightAt(std::span<const PanelSize> sizes, double width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // The sizes of the shown pieces and their items, in order.
  std::vector<PanelSize> shownSizes(std::vector<QLayoutItem*>* items = nullptr) const;

  double spacing_;
  double rowHeight_;
  std::vector<QLayoutItem*> items_;
};

}  // namespace coffer
