/*
 * Shows one account's past reconciliations and lets the undoable one be undone. The first show,
 * and later each revision change of the store, leads through reload() to a read, whose answer
 * fills the model; showRows() then fits the heading, list height and "Undo" button to the rows.
 * The delegate draws straight from the model's summaries and leaves room for that button, so the
 * row height, button width and inset must agree between drawing and layout. An undo goes from the
 * button through a confirmation to the store and does not touch the rows here: they change when a
 * later read answers.
 */
#include "app/reconcile/reconciliation_history.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/design_tokens.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/reconcile/reconcile_figures.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

// Heading, painted rows and the "Undo" holder share this inset, which keeps their edges in line.
int historyInset(kit::Density density) { return density == kit::Density::compact ? 24 : 20; }

}  // namespace

ReconciliationHistoryModel::ReconciliationHistoryModel(CofferStore& store, QObject* parent)
    : kit::KeyedListModel(parent), store_(store) {}

void ReconciliationHistoryModel::setSummaries(std::vector<ReconciliationSummary> summaries) {
  replaceRows(rows_, std::move(summaries),
              [](const ReconciliationSummary& s) { return s.reconciliation.id; });
}

void ReconciliationHistoryModel::setHidesAmounts(bool hidden) {
  // An unchanged flag costs no repaint. The empty check below is needed because the last row would
  // otherwise be index(-1), which is invalid.
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

QString ReconciliationHistoryModel::dateText(const ReconciliationSummary& summary) const {
  return QString::fromStdString(
      shortLabel(summary.reconciliation.statementDate, interfaceLocale(), store_.today().year));
}

QString ReconciliationHistoryModel::amountText(const ReconciliationSummary& summary) const {
  const Money& balance = summary.reconciliation.statementBalance;
  const std::string locale = interfaceLocale().getName();
  // The masked text is made from the currency and locale alone, so neither its digits nor its
  // length depend on the balance.
  if (hidesAmounts_) return QString::fromStdString(hiddenAmountText(balance.currency, locale));
  return kit::drawableAmountText(QString::fromStdString(formatted(balance, locale)));
}

int ReconciliationHistoryModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ReconciliationHistoryModel::data(const QModelIndex& index, int role) const {
  // Turns away invalid and out-of-range indexes, which the unchecked access to rows_ below relies
  // on.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const ReconciliationSummary& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case kSummaryRole:
      return QVariant::fromValue(static_cast<const void*>(&row));
    case kit::kRowKeyRole:
      return QString::fromStdString(row.reconciliation.id.uuidString());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // Accessible text gets the word "Hidden" while amounts are masked, not the mask that
      // amountText() would return.
      return dateText(row) + QStringLiteral(", ") +
             QString::fromStdString(ReconcileFigures::historyCountText(row)) +
             QStringLiteral(", ") +
             (hidesAmounts_ ? kit::interfaceText("Hidden") : amountText(row));
    default:
      return {};
  }
}

ReconciliationRowDelegate::ReconciliationRowDelegate(kit::Density density, QObject* parent)
    : QStyledItemDelegate(parent), density_(density) {}

// The list view stretches a row to its viewport, so a width of 1 merely keeps rows from asking for
// more. The fixed height is what lets showRows() and the history's sizeHint() work out heights by
// multiplying.
QSize ReconciliationRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, kRowHeight};
}

void ReconciliationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  // The cast holds only while the view is set directly on this model; a proxy model in between
  // would break it.
  const auto* model = static_cast<const ReconciliationHistoryModel*>(index.model());
  const ReconciliationSummary& row = model->summaries()[static_cast<std::size_t>(index.row())];
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const QFont body = kit::TypeRamp::font(kit::TypeRamp::Step::body, density_);
  const QFont caption = kit::TypeRamp::font(kit::TypeRamp::Step::caption, density_);
  const QFont amount = kit::TypeRamp::font(kit::TypeRamp::Step::amountSmall, density_);
  const QFontMetricsF bodyMetrics(body), captionMetrics(caption), amountMetrics(amount);
  const int inset = historyInset(density_);
  QRectF room = QRectF(option.rect).adjusted(inset, 0, -inset, 0);
  // Keeps the figure clear of the "Undo" button laid over the row. In a row 400 wide with inset
  // 20, the room ends at 380 and is cut to 272; the button covers 284 to 380, leaving a gap of 12.
  if (row.isUndoable) room.setRight(room.right() - kUndoWidth - 12);

  const QString figure = model->amountText(row);
  const double figureWidth = amountMetrics.horizontalAdvance(figure);
  const QRectF figureBox(room.right() - figureWidth, room.top(), figureWidth, room.height());
  // The figure is measured first and drawn whole; date and count share what is left and are
  // elided. A figure wider than the room would make this negative, hence the floor of 0.
  const double textWidth = std::max(0.0, figureBox.left() - 8 - room.left());
  const double blockHeight = bodyMetrics.height() + 2 + captionMetrics.height();
  // Centres the two text lines as one block. With line heights of 18 and 14 the block is 34, so in
  // a row of 52 it starts 9 below the top.
  const double top = room.top() + (room.height() - blockHeight) / 2;
  const QRectF dateBox(room.left(), top, textWidth, bodyMetrics.height());
  const QRectF countBox(room.left(), dateBox.bottom() + 2, textWidth, captionMetrics.height());

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The list has no selection, so this wash is what marks the keyboard's current row. It is
  // painted before the text so as to lie beneath it.
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    painter->fillRect(option.rect, kit::tokenColor(kit::ColorToken::accentWash, look));
  }
  painter->setFont(body);
  painter->setPen(kit::tokenColor(kit::ColorToken::ink, look));
  painter->drawText(dateBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    bodyMetrics.elidedText(model->dateText(row), Qt::ElideRight, textWidth));
  painter->setFont(caption);
  painter->setPen(kit::tokenColor(kit::ColorToken::inkSecondary, look));
  painter->drawText(
      countBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      captionMetrics.elidedText(QString::fromStdString(ReconcileFigures::historyCountText(row)),
                                Qt::ElideRight, textWidth));
  painter->setFont(amount);
  // The colour asks the widget whether amounts are hidden, while the text follows the model's own
  // flag, so that flag has to be kept in step with the widget.
  const bool hidden = kit::hidesAmounts(option.widget);
  painter->setPen(kit::tokenColor(
      kit::amountFigureColor(row.reconciliation.statementBalance, false, false, hidden), look));
  painter->drawText(figureBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, figure);
  painter->restore();
}

ReconciliationHistory::ReconciliationHistory(CofferStore& store, Account account,
                                             kit::Density density, QWidget* parent)
    : QWidget(parent),
      store_(store),
      account_(std::move(account)),
      density_(density),
      reads_([this](const std::int64_t&, RunTicket ticket) {
        deliverTo(this, store_.reconciliationHistory(account_.id), ticket,
                  [this](std::vector<ReconciliationSummary> history) {
                    // Set even for an empty answer, which tells an account without reconciliations
                    // from one not read yet.
                    hasLoaded_ = true;
                    // Masking is settled before the rows go in, so that new rows are not exposed
                    // with a stale flag.
                    model_->setHidesAmounts(kit::hidesAmounts(this));
                    model_->setSummaries(std::move(history));
                    showRows();
                  });
      }) {
  auto* column = new QVBoxLayout(this);
  const int inset = historyInset(density);
  column->setContentsMargins(0, inset, 0, inset);
  column->setSpacing(8);
  heading_ = new kit::SectionLabel(kit::interfaceText("Past reconciliations"));
  heading_->setContentsMargins(inset, 0, inset, 0);
  column->addWidget(heading_);
  model_ = new ReconciliationHistoryModel(store_, this);
  list_ = new QListView;
  list_->setModel(model_);
  list_->setItemDelegate(new ReconciliationRowDelegate(density, list_));
  list_->setAccessibleName(kit::interfaceText("Past reconciliations"));
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  // Holds because the delegate's size hint is the same for all rows.
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);
  list_->setAutoFillBackground(false);
  list_->viewport()->setAutoFillBackground(false);
  QPalette clear = list_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  list_->setPalette(clear);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  column->addWidget(list_);
  // Collapses the still empty view before the first answer. It uses the heading, model and list,
  // so it must come after all three are made.
  showRows();

  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision) reload();
  });
}

ReconciliationHistory::~ReconciliationHistory() = default;

// Only the first show reads from here; afterwards revision changes keep the rows current, even
// while the view is hidden. shown_ must be set before reload(), which does nothing without it.
void ReconciliationHistory::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  reload();
}

bool ReconciliationHistory::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    // Needed besides the model's signal: the figure's colour depends on the widget, and the model
    // stays silent when its flag is unchanged.
    list_->viewport()->update();
  }
  return QWidget::event(event);
}

void ReconciliationHistory::reload() {
  if (!shown_) return;
  reads_.update(store_.revision());
}

// Follows the layout showRows() sets, up to four rows. Six rows at inset 20 give 20 + heading + 8
// + 4 × 52 + 20; the 8 is the column's spacing and has to change with it.
QSize ReconciliationHistory::sizeHint() const {
  if (model_->rowCount() == 0) return {0, 0};
  const int rows = std::min(model_->rowCount(), 4);
  const QMargins margins = layout()->contentsMargins();
  return {QWidget::sizeHint().width(), margins.top() + heading_->sizeHint().height() + 8 +
                                           rows * ReconciliationRowDelegate::kRowHeight +
                                           margins.bottom()};
}

void ReconciliationHistory::showRows() {
  const auto& rows = model_->summaries();
  const bool any = !rows.empty();
  heading_->setVisible(any);
  list_->setVisible(any);
  // Empty, the column takes no room at the foot of the sheet.
  const int inset = any ? historyInset(density_) : 0;
  layout()->setContentsMargins(0, inset, 0, inset);
  // Deletion is deferred in case the button is still delivering a signal. The pointer is cleared
  // by hand because a QPointer empties only on destruction, and until then undoButton() would
  // return the outgoing button.
  if (undoButton_) {
    undoButton_->deleteLater();
    undoButton_ = nullptr;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].isUndoable) continue;
    // Copied for the click handler, since the next read replaces the rows this refers to.
    const ReconciliationSummary summary = rows[i];
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    // Margins of 4 above and below the button's minimum of 44 add up to the row height of 52. The
    // right margin matches the inset paint() uses.
    line->setContentsMargins(0, 4, historyInset(density_), 4);
    line->addStretch(1);
    undoButton_ = new kit::PillButton(kit::interfaceText("Undo"), kit::PillButton::Kind::glass);
    undoButton_->setAccessibleName(kit::interfaceText("Undo"));
    undoButton_->setMinimumHeight(44);
    undoButton_->setFixedWidth(ReconciliationRowDelegate::kUndoWidth);
    line->addWidget(undoButton_);
    connect(undoButton_, &QAbstractButton::clicked, this, [this, summary] { askToUndo(summary); });
    list_->setIndexWidget(model_->index(static_cast<int>(i)), holder);
    break;
  }
  // Seven rows give a height of 208 and the rest scroll; no rows give 0. The size hint depends on
  // the row count, so the parent layout has to be told afterwards.
  const int visibleRows = std::min(static_cast<int>(rows.size()), 4);
  list_->setFixedHeight(visibleRows * ReconciliationRowDelegate::kRowHeight);
  updateGeometry();
}

// While a confirmation exists, further requests are ignored, so undoing_ keeps describing the
// reconciliation being asked about.
void ReconciliationHistory::askToUndo(const ReconciliationSummary& summary) {
  if (confirmation_) return;
  undoing_ = summary;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Undo this reconciliation?"),
      QString::fromStdString(ReconcileFigures::undoMessage(summary)),
      kit::interfaceText("Undo reconciliation"));
  // The id is captured by value because closing the dialog resets undoing_; the undo then does not
  // depend on which of the two signals comes first.
  const Uuid id = summary.reconciliation.id;
  connect(confirmation_, &QDialog::accepted, this, [this, id] { undo(id); });
  connect(confirmation_, &QDialog::finished, this, [this] { undoing_.reset(); });
  confirmation_->open();
}

QFuture<void> ReconciliationHistory::undo(const Uuid& reconciliationID) {
  return store_.undoReconciliation(reconciliationID);
}

}  // namespace coffer
