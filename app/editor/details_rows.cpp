/*
 * Keeps the date, status, description and tags fields in step with the draft in both directions.
 * An edit goes through the draft's setter, and the draft's `changed` signal comes back to
 * `showDraft`. That writes to a text or date field only when its value differs, so the echo of the
 * user's own typing neither loops nor disturbs the cursor.
 */
#include "app/editor/details_rows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/editor/editor_widgets_internal.h"
#include "app/editor/status_presentation.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/interface_text.h"

namespace coffer {

namespace {

// A description field as tall as its wrapped lines, up to eight; Tab moves
// on rather than typing a tab.
class GrowingDescription final : public QPlainTextEdit {
 public:
  static constexpr int kMostLines = 8;

  GrowingDescription() {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fitHeight(); });
    // Gives a first height before the field is shown; `showEvent` measures again once the real
    // viewport is known.
    fitHeight();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QPlainTextEdit::showEvent(event);
    fitHeight();
  }
  void resizeEvent(QResizeEvent* event) override {
    QPlainTextEdit::resizeEvent(event);
    // `fitHeight` changes the height and so causes a resize itself. Only a new width can wrap the
    // lines differently, so reacting to width alone keeps the two from calling each other
    // endlessly.
    if (event->oldSize().width() != event->size().width()) fitHeight();
  }

 private:
  // Sums the block heights, holds the sum between one and eight lines, then adds the document
  // margins and the chrome. With a line of 16, margins of 4 and chrome of 2, three lines give 48 +
  // 8 + 2 = 58; twelve lines are held at 128 and give 138, and the rest scrolls.
  void fitHeight() {
    // The blocks' laid-out heights, wrapped lines included; one line while
    // the text is not laid out yet.
    qreal text = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      text += blockBoundingRect(block).height();
    }
    const qreal line = fontMetrics().lineSpacing();
    text = std::clamp(text, line, kMostLines * line);
    // Frame, padding and margins: whatever of the field the viewport leaves
    // once it is laid out; the frame alone before.
    const int chrome =
        isVisible() ? std::max(height() - viewport()->height(), 0) : 2 * frameWidth();
    // Rounded up, since cutting off a fraction would leave the text slightly less room than it
    // needs and could bring up the scroll bar.
    setFixedHeight(static_cast<int>(std::ceil(text + 2 * document()->documentMargin())) + chrome);
  }
};

}  // namespace

DetailsRows::DetailsRows(TransactionDraft& draft, QWidget* parent)
    : QWidget(parent), draft_(draft) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  date_ = new kit::DateField(kit::interfaceText("Date"), pickerMoment(draft_.date()));
  column->addWidget(editor_widgets::editorRow(date_, 6));

  // The choices are taken once, when the rows are built; the chosen status is read from the draft
  // through the binding.
  status_ = kit::choiceMenu<TransactionStatus>(
      QStringLiteral("Status"),
      {[this] { return draft_.status(); },
       [this](TransactionStatus status) { draft_.setStatus(status); }},
      draft_.statusChoices(),
      [](const TransactionStatus& status) { return QString::fromStdString(statusName(status)); },
      [](const TransactionStatus& status) { return std::string(statusSymbol(status)); }, true);
  column->addWidget(editor_widgets::editorRow(status_, 6));

  memo_ = new GrowingDescription;
  // Filled before the signals are connected, so the initial text is not written back as an edit.
  memo_->setPlainText(QString::fromStdString(draft_.memo()));
  memo_->setPlaceholderText(kit::interfaceText("Description"));
  memo_->setAccessibleName(kit::interfaceText("Description"));
  column->addWidget(editor_widgets::editorRow(memo_, 6));

  tags_ = new QLineEdit(QString::fromStdString(draft_.tagsText()));
  tags_->setPlaceholderText(kit::interfaceText("Tags, separated by commas"));
  tags_->setAccessibleName(tags_->placeholderText());
  column->addWidget(editor_widgets::editorRow(tags_, 6));

  // The draft takes a day only when it differs from the one it holds.
  connect(date_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { draft_.setDate(pickedDay(moment)); });
  // `textChanged` also fires when `showDraft` sets the text; the draft then just receives the text
  // it already holds.
  connect(memo_, &QPlainTextEdit::textChanged, this,
          [this] { draft_.setMemo(memo_->toPlainText().toStdString()); });
  // `textEdited` fires for the user's typing but not for `setText`, so tags coming from the draft
  // are not sent back to it.
  connect(tags_, &QLineEdit::textEdited, this,
          [this](const QString& text) { draft_.setTagsText(text.toStdString()); });
  connect(&draft_, &TransactionDraft::changed, this, &DetailsRows::showDraft);
}

kit::MenuPicker* DetailsRows::statusPicker() const noexcept { return status_->picker(); }

QDateTime DetailsRows::pickerMoment(const CalendarDate& date) { return kit::dateFieldMoment(date); }

CalendarDate DetailsRows::pickedDay(const QDateTime& moment) { return kit::dateFieldDay(moment); }

void DetailsRows::showDraft(TransactionDraft::Observed field) {
  switch (field) {
    case TransactionDraft::Observed::date:
      // Compares days, not instants: a picker standing at another time of the same day is left
      // alone.
      if (pickedDay(date_->selection()) != draft_.date()) {
        date_->setSelection(pickerMoment(draft_.date()));
      }
      break;
    case TransactionDraft::Observed::status:
      // The picker reads the status through its binding, so it needs only a refresh, not a value.
      status_->picker()->refresh();
      break;
    case TransactionDraft::Observed::memo: {
      const QString memo = QString::fromStdString(draft_.memo());
      // `setPlainText` moves the cursor to the start and clears the undo history, so it must not
      // run for text the user has just typed.
      if (memo_->toPlainText() != memo) memo_->setPlainText(memo);
      break;
    }
    case TransactionDraft::Observed::tagsText: {
      const QString tags = QString::fromStdString(draft_.tagsText());
      if (tags_->text() != tags) tags_->setText(tags);
      break;
    }
    default:
      break;
  }
}

}  // namespace coffer
