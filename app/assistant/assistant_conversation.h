// The Ask window's conversation: a list view over the exchange list, one row
// per exchange. An exchange view, with its live buttons and chips, is kept
// only for the rows on screen and half a screen around them, and for the row
// holding the focus. Its delegate gives a built row's measure (kept per
// exchange, state, hiding of amounts and width) and, for a row never built
// at this width, the mean of the measured rows; when a row built comes out
// of another height, the row at the top of the screen stays where it was.
// The delegate draws the question of a row not yet built.
#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariantAnimation>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/assistant/assistant_exchange_list.h"
#include "app/assistant/assistant_exchange_view.h"

namespace coffer {

class AssistantConversation;

class AssistantExchangeDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit AssistantExchangeDelegate(AssistantConversation& conversation);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  AssistantConversation& conversation_;
};

class AssistantConversation : public QListView {
  Q_OBJECT

 public:
  using Phrasing = std::function<AssistantPhrasing()>;
  using Actions = std::function<AssistantExchangeActions(const Uuid&)>;

  AssistantConversation(AssistantExchangeList& list, Phrasing phrasing, Actions actions,
                        QWidget* parent = nullptr);

  // Around each exchange view, inside its row.
  static constexpr QMargins kRowPadding{16, 12, 16, 12};

  // The exchange views built now, in the order of the conversation.
  std::vector<AssistantExchangeView*> builtViews();
  // The view of that row, built when it is not.
  AssistantExchangeView* viewOf(int row);
  // The row's height at the view's width.
  int rowHeight(int row) const;
  // Builds every view again (after a change of phrasing).
  void rephrase();
  // Scrolls, animated, to the top of that exchange's row (or as far as it
  // goes), following the row should rows above it change height.
  void scrollToRow(int row);
  bool isScrolling() const { return scrolling_.state() == QAbstractAnimation::Running; }

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = {}) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

 private:
  struct Built {
    QPointer<QWidget> holder;
    AssistantExchangeView* view = nullptr;
    std::size_t revision = 0;
    bool hidesAmounts = false;
  };
  // A row's measure: exchange, revision, hiding of amounts, width.
  using MeasureKey = std::tuple<Uuid, std::size_t, bool, int>;

  int rowWidth() const;
  // The row's height once built at this width; none before.
  std::optional<int> measured(int row) const;
  QWidget* build(int row, const AssistantPhrasing& words, AssistantExchangeView** view) const;
  // The first row whose bottom reaches that y of the viewport.
  int firstRowReaching(int y) const;
  // The content's y of the row's top.
  int rowTop(int row) const;
  void place();
  void drop(const Uuid& id);
  void keepFocusShown(QWidget* focused);

  AssistantExchangeList& list_;
  Phrasing phrasing_;
  Actions actions_;
  AssistantExchangeDelegate delegate_;
  std::unordered_map<Uuid, Built> built_;
  // The figure a dropped answer card showed, rolled from when it is built
  // again with another.
  mutable std::unordered_map<Uuid, QString> shownFigures_;
  // Exchanges asked since the list was shown, brought in when built: when
  // their first build began (on the clock below); none before it.
  mutable std::unordered_map<Uuid, std::optional<qint64>> entering_;
  QElapsedTimer clock_;
  mutable std::map<MeasureKey, int> heights_;
  mutable long long measuredSum_ = 0;
  mutable int measuredCount_ = 0;
  bool placing_ = false;
  // The row at the top of the screen and its offset, kept across a relayout.
  std::optional<std::pair<Uuid, int>> anchor_;
  QVariantAnimation scrolling_;
  std::optional<Uuid> scrollTarget_;
  int scrollStart_ = 0;
};

}  // namespace coffer
