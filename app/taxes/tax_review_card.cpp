/*
 * Shows one filing period of a tax year for review, with the files written for it. Two
 * asynchronous paths run side by side: a read of the period's issues, which ends in the rows, and
 * a write of the summary files, started by the first press, save or show. Each path has a counter,
 * raised when its work is asked for, and an answer carrying an older number is ignored. Choosing
 * another period or refreshing the year forgets the files before reading again, so files and rows
 * belong to the same period. Saving, showing and dragging share one route, which writes the files
 * first when there are none.
 */
#include "app/taxes/tax_review_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QList>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>
#include <variant>

#include "app/kit/choice_menu.h"
#include "app/kit/file_panel.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/row_button.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/support/late_answer.h"
#include "app/taxes/tax_summary_lines.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_review_card {
namespace {

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter
// matches the alternative held. An alternative added to the issue's variant without a lambda for
// it fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets the braces at the call deduce the lambda types, which cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace
}  // namespace tax_review_card

// Relies on the periods being in date order, since the last match wins. With quarters, 30 June
// still gives 1, because the second quarter's last day is not before today; 1 July gives 2.
std::int64_t taxReviewStartPeriod(const TaxYear& year, const CalendarDate& today) {
  std::int64_t start = 1;
  for (const TaxYear::Period& period : year.periods) {
    if (YearMonth::make(year.year, period.lastMonth).lastDay() < today) start = period.number;
  }
  return start;
}

// Only the first kind of issue uses the name and the hidden flag; counts and currency codes are
// shown even when amounts are hidden.
std::string taxReviewSentence(const TaxReviewIssue& issue, const std::string& categoryName,
                              bool hidden) {
  using tax_review_card::Overloaded;
  return std::visit(
      Overloaded{[&](const TaxReviewIssue::IncomeNotCounted& i) {
                   return localizedInAppLanguage(
                       "{name} took in {amount} and does not count",
                       {{"name", categoryName}, {"amount", moneyText(i.amount, hidden)}});
                 },
                 [](const TaxReviewIssue::IncomeWithoutDocument& i) {
                   return localizedInAppLanguage("Income with nothing attached: {count}",
                                                 {{"count", std::to_string(i.count)}});
                 },
                 [](const TaxReviewIssue::Pending& i) {
                   return localizedInAppLanguage("Transactions still pending: {count}",
                                                 {{"count", std::to_string(i.count)}});
                 },
                 [](const TaxReviewIssue::OtherCurrency& i) {
                   return localizedInAppLanguage("Money in {code} is left out of the figures.",
                                                 {{"code", i.currency.code()}});
                 }},
      issue.value);
}

TransactionFilter taxReviewFilter(const TaxYear& year, std::int64_t number,
                                  const TaxReviewIssue& issue) {
  // Looked up by number rather than by position, so a number the year does not have yields the
  // default filter instead of an exception.
  const auto found =
      std::find_if(year.periods.begin(), year.periods.end(),
                   [number](const TaxYear::Period& p) { return p.number == number; });
  TransactionFilter filter;
  if (found == year.periods.end()) return filter;
  // Both ends are whole months: a period of months 4 to 6 runs from 1 April to 30 June.
  filter.dates = DateWindow::between(CalendarDate{year.year, found->firstMonth, 1},
                                     YearMonth::make(year.year, found->lastMonth).lastDay());
  // The other kinds of issue keep the dates alone.
  if (const auto* pending = std::get_if<TaxReviewIssue::Pending>(&issue.value)) {
    filter.categoryIDs = pending->categoryIDs;
    filter.statuses = {TransactionStatus::pending};
  } else if (const auto* bare = std::get_if<TaxReviewIssue::IncomeWithoutDocument>(&issue.value)) {
    filter.categoryIDs = bare->categoryIDs;
  }
  return filter;
}

// The period is clamped against year_, not the parameter already moved from, which works because
// year_ is declared before period_ and so is initialised first. With four periods, 0 becomes 1 and
// 7 becomes 4. The inner max keeps the upper bound at 1 for a year without periods, as std::clamp
// needs bounds in order.
TaxReviewCard::TaxReviewCard(CofferStore& store, TaxYear year, std::int64_t period,
                             Navigator* navigator, bool hidesAmounts,
                             std::function<void(Uuid)> count,
                             std::function<void(std::int64_t)> chose, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent),
      store_(store),
      year_(std::move(year)),
      period_(std::clamp<std::int64_t>(
          period, 1, std::max<std::int64_t>(1, static_cast<std::int64_t>(year_.periods.size())))),
      navigator_(navigator),
      hidesAmounts_(hidesAmounts),
      count_(std::move(count)),
      chose_(std::move(chose)) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxReviewCard"));
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading =
      new kit::KitLabel(kit::interfaceText("Before you file"), Step::title3, ColorToken::ink);
  heading->setHeading(true);
  column->addWidget(heading);
  std::vector<std::int64_t> numbers;
  for (const TaxYear::Period& p : year_.periods) numbers.push_back(p.number);
  // The menu holds no choice of its own: it reads period_ through the first lambda and reports a
  // pick through the second, so choosePeriod stays the one place where the period changes.
  menu_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Period"),
      {[this] { return period_; }, [this](std::int64_t n) { choosePeriod(n); }}, numbers,
      [this](const std::int64_t& n) {
        // Numbers count from 1 and positions from 0, so period 3 is at index 2. This needs the
        // periods numbered without gaps, in order.
        const TaxYear::Period& p = year_.periods.at(static_cast<std::size_t>(n - 1));
        return QString::fromStdString(periodMonthsLabel(p.firstMonth, p.lastMonth, year_.year));
      },
      {}, true);
  column->addWidget(menu_, 0, Qt::AlignLeft);
  rowsHost_ = new QWidget;
  auto* rows = new QVBoxLayout(rowsHost_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  column->addWidget(rowsHost_);
  buildFilesRow(column);
  // Without periods nothing is read, and the files row, which an answer makes visible, stays
  // hidden.
  if (!year_.periods.empty()) read();
}

TaxSummaryDragSource::TaxSummaryDragSource(QWidget* parent) : QWidget(parent) {
  using kit::ColorToken;
  setObjectName(QStringLiteral("taxSummaryDragSource"));
  setCursor(Qt::OpenHandCursor);
  setToolTip(kit::interfaceText("Drag both files into another program"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  line->addWidget(new kit::SymbolMark("square.and.arrow.up", 14, ColorToken::accent), 0,
                  Qt::AlignVCenter);
  auto* label = new kit::KitLabel(kit::interfaceText("Summary for your adviser"),
                                  kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
  line->addWidget(label, 0, Qt::AlignVCenter);
  setAccessibleName(label->text());
  setAccessibleDescription(toolTip());
}

// A left press is not passed to QWidget, whose handler would ignore the event; left accepted, it
// makes this widget receive the moves that follow. The position is kept to measure them from.
void TaxSummaryDragSource::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  start_ = event->position().toPoint();
  dragging_ = false;
  emit pressed();
}

// Tells a drag from a shaky click by the distance from the press, counted as horizontal plus
// vertical. With a start distance of 10, a move of 6 across and 3 down is 9 and does nothing,
// while 6 and 4 make 10 and start the drag.
void TaxSummaryDragSource::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - start_).manhattanLength() <
      QApplication::startDragDistance()) {
    return;
  }
  // Set before the signal, because its handler may run the whole drag before returning. It allows
  // one drag for each press; the next left press clears it.
  dragging_ = true;
  emit dragged();
}

void TaxReviewCard::buildFilesRow(QVBoxLayout* column) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  filesRow_ = new QWidget;
  filesRow_->setObjectName(QStringLiteral("taxSummaryFiles"));
  auto* files = new QVBoxLayout(filesRow_);
  files->setContentsMargins(0, 4, 0, 0);
  files->setSpacing(8);
  dragSource_ = new TaxSummaryDragSource;
  files->addWidget(dragSource_, 0, Qt::AlignLeft);
  // Writing starts at the press, ahead of any movement, so the files may be ready by the time the
  // drag begins.
  connect(dragSource_, &TaxSummaryDragSource::pressed, this, &TaxReviewCard::prepareFiles);
  connect(dragSource_, &TaxSummaryDragSource::dragged, this, [this] { withFiles(After::drag); });
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  saveButton_ = new kit::PillButton(kit::interfaceText("Save both files\u2026"),
                                    kit::PillButton::Kind::glass);
  saveButton_->setObjectName(QStringLiteral("saveTaxSummary"));
  saveButton_->setAccessibleName(saveButton_->text());
  connect(saveButton_, &QAbstractButton::clicked, this, &TaxReviewCard::saveFiles);
  showButton_ =
      new kit::PillButton(kit::interfaceText("Show in file manager"), kit::PillButton::Kind::glass);
  showButton_->setObjectName(QStringLiteral("showTaxSummary"));
  showButton_->setAccessibleName(showButton_->text());
  connect(showButton_, &QAbstractButton::clicked, this, &TaxReviewCard::showFiles);
  buttons->addWidget(saveButton_);
  buttons->addWidget(showButton_);
  buttons->addStretch(1);
  files->addLayout(buttons);
  auto* caption = new kit::KitLabel(
      kit::interfaceText("A PDF with each figure and how it was worked out, and a CSV with the "
                         "transactions behind them."),
      Step::caption, ColorToken::inkSecondary);
  caption->setWordWrap(true);
  files->addWidget(caption);
  filesNote_ = new kit::KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  filesNote_->setObjectName(QStringLiteral("taxSummaryNote"));
  filesNote_->setWordWrap(true);
  filesNote_->setVisible(false);
  files->addWidget(filesNote_);
  // Hidden until the first answer to a read, which shows it whether or not that read succeeded.
  filesRow_->setVisible(false);
  column->addWidget(filesRow_);
}

void TaxReviewCard::prepareFiles() { withFiles(After::nothing); }

void TaxReviewCard::saveFiles() {
  // An earlier chooser is closed before the new one is stored: its rejected handler sets panel_ to
  // null and would otherwise wipe the new pointer.
  if (panel_) panel_->reject();
  auto* panel = kit::filePanel(window(), kit::interfaceText("Choose a folder for both files"),
                               kit::FileFolder::exports);
  // Opening in directory mode picks an existing folder rather than a file name, since two files go
  // into it.
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setFileMode(QFileDialog::Directory);
  panel->setOption(QFileDialog::ShowDirsOnly, true);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString& folder) {
    panel_ = nullptr;
    saveInto(folder);
  });
  connect(panel, &QDialog::rejected, this, [this] { panel_ = nullptr; });
  panel_ = panel;
  panel->open();
}

// May run twice for one choice. Without files it remembers the folder and asks for them; once they
// are written, filesReady calls it again with that folder and the save itself happens.
void TaxReviewCard::saveInto(const QString& folder) {
  if (!files_) {
    pendingFolder_ = folder;
    withFiles(After::save);
    return;
  }
  // The counter is read, not raised, as no new write starts here. If the files are dropped before
  // the save answers, the number differs and the note says nothing about the earlier period's
  // files.
  const int asked = writes_;
  deliverTo(
      this, store_.taxes().saveTaxSummary(files_, std::filesystem::path(folder.toStdString())),
      [this, asked, folder](bool saved) {
        if (asked != writes_) return;
        sayAboutFiles(saved ? kit::interfaceText("Both files are saved in {folder}.",
                                                 {{"folder", folder.toStdString()}})
                            : kit::interfaceText("The files could not be saved in that folder."));
      });
}

void TaxReviewCard::showFiles() { withFiles(After::show); }

// The single way to the files for every action. Files at hand are used at once; otherwise the
// action is remembered in after_ and carried out when the write answers.
void TaxReviewCard::withFiles(After after) {
  if (files_) {
    filesReady(after);
    return;
  }
  // The latest action wins: asking to show while a save waits replaces the save. A mere press
  // carries no action and must not erase one that is waiting.
  if (after != After::nothing) after_ = after;
  // One write at a time; its answer will pick up the action just remembered.
  if (writing_) return;
  if (year_.periods.empty()) return;
  const TaxYear::Period& p = chosen();
  TaxSummaryRequest request;
  // The lines are worked out here, before the write is handed over, so an exception from them is
  // reported in the note and writing_ is never set.
  try {
    request = TaxSummaryRequest{
        year_.year,
        p.firstMonth,
        p.lastMonth,
        taxSummaryName(year_, p),
        taxSummaryLines(
            year_, p, store_.today(),
            [this](const Uuid& id) { return store_.categoryName(id).value_or(std::string()); }),
        taxSummaryHeadings()};
  } catch (const std::exception&) {
    // A figure beyond the range of minor units.
    after_ = After::nothing;
    sayAboutFiles(kit::interfaceText("The summary files could not be written."));
    return;
  }
  writing_ = true;
  sayAboutFiles(QString());
  // Marks this write; dropFiles raises the counter again, which turns the answer stale.
  const int asked = ++writes_;
  using Files = std::shared_ptr<const TaxSummaryFiles>;
  deliverTo(this, store_.taxes().writeTaxSummary(std::move(request)),
            [this, asked](ReadResult<Files> written) {
              if (asked != writes_) return;
              writing_ = false;
              // Taken when the answer arrives, not when the write was asked for, so an action
              // chosen in between is honoured. The exchange also keeps it from running again.
              const After then = std::exchange(after_, After::nothing);
              Files* files = std::get_if<Files>(&written);
              // Two outcomes count as failure: an answer that holds no files alternative, and one
              // whose pointer is null.
              if (files == nullptr || !*files) {
                // Forgotten so that a folder chosen for this attempt is not used by a later one.
                pendingFolder_.clear();
                sayAboutFiles(kit::interfaceText("The summary files could not be written."));
                return;
              }
              // Must be stored before filesReady, whose actions read files_; without it, a save
              // would ask for the files once more.
              files_ = std::move(*files);
              filesReady(then);
            });
}

// Carries out the remembered action. Apart from After::nothing, the cases need files_ to be set,
// which both calls in withFiles ensure.
void TaxReviewCard::filesReady(After after) {
  switch (after) {
    case After::nothing:
      return;
    case After::save:
      // Emptied as it is handed on, so one choice of folder leads to one save.
      if (!pendingFolder_.isEmpty()) saveInto(std::exchange(pendingFolder_, QString()));
      return;
    case After::show: {
      const int asked = writes_;
      showInFileManager(
          this, files_->files(), files_->folder(), fileManager_, [this, asked](bool shown) {
            // Speaks only of a failure, and only while the same files are still the card's.
            if (asked != writes_ || shown) return;
            sayAboutFiles(kit::interfaceText("No file manager could show the files."));
          });
      return;
    }
    case After::drag:
      // Only while the button that began the drag is still held.
      if (QGuiApplication::mouseButtons() & Qt::LeftButton) startDrag();
      return;
  }
}

// Without files the data is empty rather than null.
std::unique_ptr<QMimeData> TaxReviewCard::filesMimeData() const {
  auto data = std::make_unique<QMimeData>();
  if (!files_) return data;
  QList<QUrl> urls;
  for (const auto& file : files_->files()) {
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  }
  data->setUrls(urls);
  return data;
}

void TaxReviewCard::startDrag() {
  auto* drag = new QDrag(dragSource_);
  // QDrag takes ownership of the data, hence the release.
  drag->setMimeData(filesMimeData().release());
  // Runs until the drop or its cancelling. Only copying is offered, so the receiving program is
  // not invited to move the files away.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// Raising the counter makes the answers still under way stale. Such an answer returns before it
// resets writing_, so the flag is cleared here; otherwise no later write could start.
void TaxReviewCard::dropFiles() {
  ++writes_;
  writing_ = false;
  after_ = After::nothing;
  pendingFolder_.clear();
  files_.reset();
  sayAboutFiles(QString());
}

void TaxReviewCard::sayAboutFiles(const QString& sentence) {
  filesNote_->setText(sentence);
  filesNote_->setVisible(!sentence.isEmpty());
}

// Throws when the year has no periods, so callers check for that first.
const TaxYear::Period& TaxReviewCard::chosen() const {
  return year_.periods.at(static_cast<std::size_t>(period_ - 1));
}

void TaxReviewCard::choosePeriod(std::int64_t period) {
  // The test for less than 1 comes before the cast, which would turn a negative number into a huge
  // unsigned one. Choosing the current period again keeps its files and rows.
  if (period == period_ || period < 1 || static_cast<std::size_t>(period) > year_.periods.size()) {
    return;
  }
  // Set first, since the menu's refresh, the callback and the read all use the new value.
  period_ = period;
  menu_->picker()->refresh();
  if (chose_) chose_(period_);
  dropFiles();
  read();
}

// Keeps period_ without clamping it again, so the new year must still have a period of that
// number.
void TaxReviewCard::refresh(TaxYear year) {
  year_ = std::move(year);
  dropFiles();
  if (!year_.periods.empty()) read();
}

void TaxReviewCard::read() {
  const int asked = ++reads_;
  using Issues = std::vector<TaxReviewIssue>;
  const TaxYear::Period& p = chosen();
  deliverTo(this, store_.taxes().taxReview(year_.year, p.firstMonth, p.lastMonth),
            [this, asked](ReadResult<Issues> read) {
              // A later choice's answer wins.
              if (asked != reads_) return;
              // Recorded for failures too, so answered() means that the last read is over, not
              // that it succeeded.
              answered_ = asked;
              const bool failed = !std::holds_alternative<Issues>(read);
              std::optional<Issues> issues;
              if (!failed) issues = std::get<Issues>(std::move(read));
              // The same rows again keep their place and focus.
              const bool same = failed == failed_ && issues == issues_ &&
                                (!issues || namesOf(*issues) == rowNames_);
              // The first answer always counts as different: a failure changes failed_, and even
              // an empty list is not equal to having none. Names are compared as well, because a
              // renamed category alters a sentence while its issue stays equal.
              failed_ = failed;
              issues_ = std::move(issues);
              if (!same) rebuildRows();
              filesRow_->setVisible(true);
            });
}

// Gives one entry for each issue, in the same order, so that two lists can be compared directly. A
// category the store cannot name gives an empty string.
std::vector<std::string> TaxReviewCard::namesOf(const std::vector<TaxReviewIssue>& issues) const {
  std::vector<std::string> names;
  for (const TaxReviewIssue& issue : issues) {
    const auto* notCounted = std::get_if<TaxReviewIssue::IncomeNotCounted>(&issue.value);
    names.push_back(notCounted ? store_.categoryName(notCounted->categoryID).value_or(std::string())
                               : std::string());
  }
  return names;
}

// Builds from failed_ and issues_, which must be up to date before the call. The pointers in rows_
// and note_ are dropped along with the widgets they name.
void TaxReviewCard::rebuildRows() {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  auto* layout = static_cast<QVBoxLayout*>(rowsHost_->layout());
  kit::clearLayout(layout);
  rows_.clear();
  note_ = nullptr;
  rowNames_ = issues_ ? namesOf(*issues_) : std::vector<std::string>();
  // A failure and an empty list both show a note in place of rows, with different words.
  if (failed_ || (issues_ && issues_->empty())) {
    note_ = new kit::KitLabel(failed_ ? kit::interfaceText("This period could not be reviewed.")
                                      : kit::interfaceText("Nothing to look at in this period."),
                              Step::body, ColorToken::inkSecondary);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    return;
  }
  if (!issues_) return;
  for (const TaxReviewIssue& issue : *issues_) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new kit::SymbolMark("exclamationmark.circle", 14, ColorToken::caution), 0,
                    Qt::AlignTop);
    std::string name;
    const auto* notCounted = std::get_if<TaxReviewIssue::IncomeNotCounted>(&issue.value);
    if (notCounted) name = store_.categoryName(notCounted->categoryID).value_or(std::string());
    auto* sentence =
        new kit::KitLabel(QString::fromStdString(taxReviewSentence(issue, name, hidesAmounts_)),
                          Step::body, ColorToken::ink);
    sentence->setWordWrap(true);
    line->addWidget(sentence, 1);
    kit::PillButton* button = nullptr;
    if (notCounted) {
      button = new kit::PillButton(kit::interfaceText("Decide"), kit::PillButton::Kind::glass);
      // Copied into the click handler, because issues_ is replaced at each current answer even
      // when the rows are kept; a reference into it would dangle.
      const Uuid id = notCounted->categoryID;
      connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (count_) count_(id);
      });
    } else if (navigator_ && !std::holds_alternative<TaxReviewIssue::OtherCurrency>(issue.value)) {
      button = new kit::PillButton(kit::interfaceText("See them"), kit::PillButton::Kind::glass);
      connect(button, &QAbstractButton::clicked, this, [this, issue] { seeThem(issue); });
    }
    if (button != nullptr) {
      // Several rows may have the same button text, so the sentence is added to tell them apart,
      // as in "See them, Transactions still pending: 3".
      button->setAccessibleName(button->text() + QStringLiteral(", ") + sentence->text());
      line->addWidget(button, 0, Qt::AlignVCenter);
    }
    layout->addWidget(row);
    rows_.push_back({sentence, button});
  }
}

// Tested again at the click, as the navigator may have been destroyed since the row was made; the
// QPointer is then null.
void TaxReviewCard::seeThem(const TaxReviewIssue& issue) {
  if (!navigator_) return;
  TransactionFilter filter = taxReviewFilter(year_, period_, issue);
  navigator_->setTransactionDetail(std::nullopt);
  navigator_->showTransactions(std::move(filter));
}

}  // namespace coffer
