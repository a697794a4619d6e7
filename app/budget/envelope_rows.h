// The pieces of the budget's envelope list: the column grid shared by the
// header, the group rows and the envelope rows; the figures each row shows
// (worked out from its states alone, never from the app model); the column
// header; the available pill's look; and the painter of both kinds of row.
//
// Grid, left to right, 12 points apart: the category (all the width left),
// assigned (104, trailing), spent (104, trailing), available (120,
// trailing). Rows are padded 12 points left and right.
#pragma once

#include <QRectF>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "core/budget/budget_month.h"
#include "core/money/money.h"

namespace coffer {

namespace kit {
class KitLabel;
}  // namespace kit

// One group of envelopes: its identity (the parent's id as text, or empty),
// its title (shown as it is) and its envelopes in display order.
struct EnvelopeGroup {
  std::string id;
  std::string title;
  std::vector<BudgetCategoryState> states;
  friend bool operator==(const EnvelopeGroup&, const EnvelopeGroup&) = default;
};

namespace envelope_grid {
inline constexpr double kAssignedWidth = 104;
inline constexpr double kSpentWidth = 104;
inline constexpr double kAvailableWidth = 120;
inline constexpr double kColumnGap = 12;
inline constexpr double kRowInset = 12;
inline constexpr double kIndent = 24;
inline constexpr double kBarMaximumWidth = 220;
inline constexpr int kGroupRowHeight = 44;

struct Columns {
  QRectF category, assigned, spent, available;
};
// The four columns across `row` (the row's whole rectangle).
Columns columns(const QRectF& row);
}  // namespace envelope_grid

// What an envelope row shows of its state.
struct EnvelopeFigures {
  // carriedOver + assigned − spent, in the currency of assigned.
  Money available;
  bool isOverspent = false;
  // The spent share for the bar: none when the envelope holds zero or
  // less; else the share in basis points, not capped.
  std::optional<std::int64_t> spentShare;
  friend bool operator==(const EnvelopeFigures&, const EnvelopeFigures&) = default;
};
EnvelopeFigures envelopeFigures(const BudgetCategoryState& state);
// The bar's value: the share capped at 10,000.
std::int64_t barBasisPoints(std::int64_t spentShare) noexcept;

// The totals a group row shows; each is none when the group has no
// envelopes or an amount is in another currency than the first envelope's
// assigned amount.
struct GroupTotals {
  std::optional<Money> assigned, spent, available;
  friend bool operator==(const GroupTotals&, const GroupTotals&) = default;
};
GroupTotals groupTotals(const EnvelopeGroup& group);

// The capsule behind an available amount: the problem colour for a
// negative amount, the ink otherwise, at 8 %; the amount drawn as a problem
// when negative.
struct PillLook {
  kit::ColorToken fill = kit::ColorToken::ink;
  double fillOpacity = 0.08;
  bool isProblem = false;
  friend bool operator==(const PillLook&, const PillLook&) = default;
};
PillLook availablePillLook(const Money& money);

// The column header: "Category", "Assigned", "Spent", "Available" in the
// caption step, semibold, secondary ink. Not announced: every amount says
// what it is.
class EnvelopeColumns : public QWidget {
  Q_OBJECT

 public:
  explicit EnvelopeColumns(QWidget* parent = nullptr);
  const std::vector<kit::KitLabel*>& labels() const noexcept { return labels_; }

 private:
  std::vector<kit::KitLabel*> labels_;
};

// A row of the envelope list: a group's header or one envelope.
struct EnvelopeListRow {
  enum class Kind { group, envelope };
  Kind kind = Kind::envelope;
  // "group:" and the group's id, or the category's id.
  std::string key;
  // group rows
  EnvelopeGroup group;
  bool isOpen = false;
  // envelope rows
  std::optional<BudgetCategoryState> state;
  std::string symbol;
  bool indented = false;
  friend bool operator==(const EnvelopeListRow&, const EnvelopeListRow&) = default;
};

// What the painter reads its rows from (the list's model).
class EnvelopeRowSource {
 public:
  virtual ~EnvelopeRowSource() = default;
  virtual const EnvelopeListRow& envelopeRow(int row) const = 0;
};

// Paints both kinds of row in the grid. A group row: the chevron (pointing
// down while open), the title, "· N categories" and its totals. An envelope
// row: the neutral icon circle, the name (and "· over" when overspent), the
// spent bar when there is a share, the assigned and spent amounts and the
// available pill; the row under the pointer on a 5 % ink wash, the
// keyboard's current row on the accent wash. Amounts follow the hidden
// flag and locale where the list stands.
class EnvelopeRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit EnvelopeRowDelegate(QObject* parent = nullptr);
  ~EnvelopeRowDelegate() override;

  // Where an envelope row's parts are drawn within the row `row`.
  struct EnvelopeParts {
    QRectF icon, name, marker, bar, assigned, spent, available, pill;
  };
  EnvelopeParts envelopeParts(const EnvelopeListRow& row, const QRectF& rect,
                              const QString& nameText, const QString& availableText) const;
  int envelopeRowHeight() const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paintGroup(QPainter& painter, const QStyleOptionViewItem& option,
                  const EnvelopeListRow& row) const;
  void paintEnvelope(QPainter& painter, const QStyleOptionViewItem& option,
                     const EnvelopeListRow& row) const;

  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace coffer
