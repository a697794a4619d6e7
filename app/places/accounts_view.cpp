/*
 * Builds the accounts place: a headline, two summary cards, filter chips and the accounts as tiles
 * or, when there are many, as rows. The store is the source of the figures; its change signals
 * call refresh() on the view and on the cards, which read it again and rebuild what they show.
 * Archived accounts and statement dates are fetched separately by load(), which keeps them in
 * archived_ and reconciled_ and refreshes after each answer. The filter and the months shown are
 * kept here; other clicks go to the navigator, and archiving goes to the store's writes.
 */
#include "app/places/accounts_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/accounts/account_card.h"
#include "app/accounts/account_draft.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/separator_rule.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/overview/overview_strip.h"
#include "app/overview/piece_card.h"
#include "app/sharing/people_net_row.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

std::string typeNameIn(const CofferStore& store, const AccountType& type) {
  return store.accountTypeStyle(type).name;
}

kit::PillButton* pill(const char* key, kit::PillButton::Kind kind) {
  auto* button = new kit::PillButton(kit::interfaceText(key), kind);
  button->setAccessibleName(button->text());
  return button;
}

// The net-worth card's bars: one per month, the latest in the accent.
class TrendBars final : public QWidget {
 public:
  // The two lists run in parallel, oldest month first: the label at an index stands under the bar
  // at that index, and the last bar is the one paintEvent() colours with the accent.
  void set(std::vector<double> fractions, QStringList labels) {
    fractions_ = std::move(fractions);
    labels_ = std::move(labels);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (fractions_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto look = kit::appearanceFor(this);
    const int count = static_cast<int>(fractions_.size());
    const double spacing = 8;
    // The gaps come off before the width is shared out. At 448 wide, 12 bars leave 448 - 11 × 8 =
    // 360, so 30 a month, and the bar of 18 stands 6 in from either side of its column.
    const double width = (this->width() - spacing * (count - 1)) / count;
    QFont font = kit::TypeRamp::font(Step::caption);
    painter.setFont(font);
    const double labelHeight = QFontMetricsF(font).height();
    const double area = std::max(0.0, height() - labelHeight - 4);
    QColor rest = kit::tokenColor(ColorToken::ink, look);
    rest.setAlphaF(static_cast<float>(rest.alphaF() * 0.22));
    for (int i = 0; i < count; ++i) {
      const double x = i * (width + spacing);
      const double barHeight = area * fractions_[static_cast<std::size_t>(i)];
      // Bars grow upward from a common base line at `area`: with an area of 60, a fraction of 0.5
      // gives a bar from 30 down to 60. The corner radius below is half the width, which rounds
      // the ends of a tall enough bar fully.
      QRectF bar(x + (width - 18) / 2, area - barHeight, 18, barHeight);
      QPainterPath path;
      path.addRoundedRect(bar, 9, 9);
      painter.fillPath(path, i == count - 1 ? kit::tokenColor(ColorToken::accent, look) : rest);
      painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
      painter.drawText(QRectF(x, area + 4, width, labelHeight), Qt::AlignCenter, labels_.value(i));
    }
  }

 private:
  std::vector<double> fractions_;
  QStringList labels_;
};

}  // namespace

void addAccountsPlace(PlacePages& pages) {
  pages.add(Destination::accounts, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new AccountsView(*objects.store, *objects.navigator);
  });
}

// The actions run after this call has returned, when `account` may be gone, so they hold their own
// copy, or just the id for archiving. The navigator is held by a QPointer, and an action that
// needs it does nothing once it is destroyed; the store is held by plain pointer and has to
// outlive the menu.
void fillAccountMenu(QMenu& menu, const Account& account, CofferStore& store,
                     Navigator& navigator) {
  QPointer<Navigator> nav(&navigator);
  CofferStore* s = &store;
  menu.addAction(kit::interfaceText("Edit"), [nav, s, account] {
    if (nav) nav->editAccount(account, *s);
  });
  menu.addAction(kit::interfaceText("Record money in"), [nav, s, account] {
    if (nav) nav->setEditorDraft(Navigator::moneyInDraft(MoneyIn::income, account, *s));
  });
  menu.addAction(kit::interfaceText("Move money here from another account"), [nav, s, account] {
    if (nav) nav->setEditorDraft(Navigator::moneyInDraft(MoneyIn::transfer, account, *s));
  });
  menu.addAction(kit::interfaceText("Reconcile"), [nav, account] {
    if (nav) nav->setReconciling(account);
  });
  // Caption and effect are both fixed while the menu is built: an archived account reads
  // "Unarchive" and calls setArchived(id, false), even if the account changes while the menu is
  // open.
  menu.addAction(kit::interfaceText(account.isArchived ? "Unarchive" : "Archive"),
                 [s, id = account.id, archived = !account.isArchived] {
                   s->accountWrites().setArchived(id, archived);
                 });
}

NetWorthCard::NetWorthCard(CofferStore& store, QWidget* parent)
    : kit::GlassCard(kit::GlassTone::ink, 20, parent), store_(store) {
  setObjectName(QStringLiteral("netWorthCard"));
  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  auto* top = new QHBoxLayout;
  auto* figures = new QVBoxLayout;
  figures->setSpacing(4);
  figures->addWidget(
      new kit::KitLabel(kit::interfaceText("Net worth"), Step::callout, ColorToken::inkSecondary));
  amount_ = new kit::AmountText(store_.netWorth(), kit::AmountText::Size::hero);
  figures->addWidget(amount_);
  change_ = new kit::KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  figures->addWidget(change_);
  top->addLayout(figures, 1);
  three_ = pill("3 M", kit::PillButton::Kind::glass);
  twelve_ = pill("12 M", kit::PillButton::Kind::gold);
  top->addWidget(three_, 0, Qt::AlignTop);
  top->addWidget(twelve_, 0, Qt::AlignTop);
  connect(three_, &QAbstractButton::clicked, this, [this] { setMonths(3); });
  connect(twelve_, &QAbstractButton::clicked, this, [this] { setMonths(12); });
  column->addLayout(top);
  bars_ = new TrendBars;
  bars_->setMinimumHeight(80);
  column->addWidget(bars_, 1);
  setContentLayout(column);
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::netWorth || change == AccountsChange::netWorthTrend) refresh();
  });
  refresh();
}

void NetWorthCard::setMonths(int months) {
  months_ = months;
  refresh();
}

// refresh() leaves the old text in the label when there is no change to tell, so being hidden is
// what means "none". isHidden() asks whether the label itself was hidden, so the answer also holds
// while the card is not on screen.
QString NetWorthCard::changeLine() const {
  return change_->isHidden() ? QString() : change_->text();
}

void NetWorthCard::refresh() {
  static_cast<kit::AmountText*>(amount_)->setMoney(store_.netWorth());
  three_->setKind(months_ == 3 ? kit::PillButton::Kind::gold : kit::PillButton::Kind::glass);
  twelve_->setKind(months_ == 12 ? kit::PillButton::Kind::gold : kit::PillButton::Kind::glass);
  const auto& trend = store_.netWorthTrend();
  // Takes the latest months from the end of the trend, or all of it when it is shorter: with 12
  // points and months_ at 3 the copy starts at the tenth. An empty trend gives an empty copy.
  const std::size_t count = std::min<std::size_t>(trend.size(), static_cast<std::size_t>(months_));
  const std::vector<NetWorthPoint> points(trend.end() - static_cast<std::ptrdiff_t>(count),
                                          trend.end());
  std::vector<Money> totals;
  labels_.clear();
  for (const auto& point : points) {
    totals.push_back(point.total);
    labels_ << QString::fromStdString(monthName(point.month, true, interfaceLocale()));
  }
  fractions_ = trendBarFractions(totals);
  static_cast<TrendBars*>(bars_)->set(fractions_, labels_);
  // Measured over the copied points, so the figure follows the period chosen. It has to be empty
  // for an empty series, because points.front() is read below as soon as there is a change.
  const std::optional<NetWorthChange> change = netWorthChange(points);
  change_->setVisible(change.has_value());
  if (change) {
    QString line = kit::interfaceText(
        "{amount} in {count} months",
        {{"amount", sentenceAmount(change->difference, kit::hidesAmounts(this), true)},
         {"count", change->months}});
    if (auto tail = changePercentText(points.front().total, change->difference))
      line += QStringLiteral(" · ") + QString::fromStdString(*tail);
    change_->setText(line);
  }
}

SplitCard::SplitCard(CofferStore& store, QWidget* parent)
    : kit::GlassCard(kit::GlassTone::clear, 20, parent), store_(store) {
  setObjectName(QStringLiteral("splitCard"));
  column_ = new QVBoxLayout;
  column_->setSpacing(12);
  column_->addWidget(
      new kit::KitLabel(kit::interfaceText("How it splits"), Step::bodyStrong, ColorToken::ink));
  setContentLayout(column_);
  // The net worth counts here too, because its currency is the one handed to splitFigures().
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::balances || change == AccountsChange::netWorth) refresh();
  });
  refresh();
}

bool SplitCard::event(QEvent* event) {
  // splitFigures() takes the setting for hidden amounts as an argument and its result is turned
  // into fixed labels, so this event has to rebuild the card. The base class still gets the event
  // afterwards.
  if (event->type() == kit::amountFiguresRefreshEvent()) refresh();
  return kit::GlassCard::event(event);
}

void SplitCard::refresh() {
  figures_ = splitFigures(store_.balances(), store_.netWorth().currency,
                          store_.accountTypeCatalog(), kit::hidesAmounts(this),
                          [this](const AccountType& type) { return typeNameIn(store_, type); });
  // The chips and the label for other currencies are children of content_ and go with it, so the
  // pointers to them are cleared at once.
  delete content_;
  chips_.clear();
  others_ = nullptr;
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  if (!figures_.shares.empty()) {
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    for (std::size_t i = 0; i < std::min<std::size_t>(2, figures_.shares.size()); ++i) {
      const AccountTypeShare& share = figures_.shares[i];
      auto* chip = new kit::KitLabel(
          QString::fromStdString(share.name + " " + kit::wholePercentText(share.basisPoints / 100)),
          Step::caption, i == 0 ? ColorToken::accent : ColorToken::ink);
      chip->setContentsMargins(8, 2, 8, 2);
      chips->addWidget(chip);
      chips_.push_back(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    auto* bar = new QWidget;
    bar->setFixedHeight(10);
    bar->setAccessibleName(QString());
    auto* segments = new QHBoxLayout(bar);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(2);
    // The segments are bars with the same value; their lengths come from the stretch factors.
    // Shares of 7,500 and 2,500 basis points stand about 3 to 1. A share of 0 is raised to 1, and
    // the minimum width of 4 keeps the smallest visible.
    for (std::size_t i = 0; i < figures_.shares.size(); ++i) {
      auto* part = new kit::ProgressBar(
          10'000, i == 0   ? kit::tokenColor(ColorToken::accent, kit::appearanceFor(this))
                  : i == 1 ? kit::tokenColor(ColorToken::teal, kit::appearanceFor(this))
                           : std::optional<QColor>());
      part->setMinimumWidth(4);
      segments->addWidget(
          part, static_cast<int>(std::max<std::int64_t>(1, figures_.shares[i].basisPoints)));
    }
    column->addWidget(bar);
  }
  const auto row = [&](const char* key, QWidget* value) {
    auto* line = new QHBoxLayout;
    line->addWidget(
        new kit::KitLabel(kit::interfaceText(key), Step::callout, ColorToken::inkSecondary));
    line->addStretch(1);
    line->addWidget(value);
    column->addLayout(line);
  };
  row("What you have", new kit::AmountText(figures_.owned, kit::AmountText::Size::small));
  row("What you owe", new kit::AmountText(figures_.owed, kit::AmountText::Size::small));
  if (figures_.otherCurrencies) {
    others_ = new kit::KitLabel(QString::fromStdString(*figures_.otherCurrencies), Step::callout,
                                ColorToken::ink);
    row("In other currencies", others_);
  }
  column_->addWidget(content_);
  column_->addStretch(0);
}

// Builds the fixed frame once. Chips, accounts and the summary line are filled in by refresh(),
// which writes to widgets made throughout this constructor, so it is called after all of them
// exist, followed by the first request to load. loading_ starts as a finished future, so there is
// something to wait on before any load has run.
AccountsView::AccountsView(CofferStore& store, Navigator& navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      loading_(QtFuture::makeReadyFuture()),
      task_([this](const std::int64_t&, RunTicket ticket) { load(ticket); }) {
  setObjectName(QStringLiteral("accountsView"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 8, 32, 32);
  column->setSpacing(20);

  auto* head = new QHBoxLayout;
  head->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  auto* title = new kit::KitLabel(kit::interfaceText("Accounts"), Step::hero, ColorToken::ink);
  title->setHeading(true);
  summary_ = new kit::KitLabel(QString(), Step::callout, ColorToken::inkSecondary);
  titles->addWidget(title);
  titles->addWidget(summary_);
  head->addLayout(titles);
  head->addStretch(1);
  moveMoney_ = pill("Move money", kit::PillButton::Kind::glass);
  reconcile_ = pill("Reconcile", kit::PillButton::Kind::glass);
  import_ = pill("Import", kit::PillButton::Kind::glass);
  newAccount_ = pill("New account", kit::PillButton::Kind::ink);
  for (auto* button : {moveMoney_, reconcile_, import_, newAccount_})
    head->addWidget(button, 0, Qt::AlignBottom);
  connect(moveMoney_, &QAbstractButton::clicked, this,
          [this] { navigator_.newTransaction(store_, DraftShape::transfer); });
  connect(reconcile_, &QAbstractButton::clicked, this, [this] {
    reconcileMenu()->popup(reconcile_->mapToGlobal(QPoint(0, reconcile_->height())));
  });
  connect(import_, &QAbstractButton::clicked, this,
          [this] { importMenu()->popup(import_->mapToGlobal(QPoint(0, import_->height()))); });
  connect(newAccount_, &QAbstractButton::clicked, this, [this] {
    navigator_.setAccountDraft(Navigator::AccountDraftPointer(newAccountDraft(store_)));
  });
  column->addLayout(head);

  unconvertible_ = new kit::UnconvertibleNotice(store_.unconvertibleCurrencies());
  column->addWidget(unconvertible_);
  empty_ = new kit::EmptyState(
      "building.columns", kit::interfaceText("No accounts yet"),
      kit::interfaceText("Add the account you spend from, such as your current account or cash."));
  column->addWidget(empty_);

  full_ = new QWidget;
  auto* blocks = new QVBoxLayout(full_);
  blocks->setContentsMargins(0, 0, 0, 0);
  blocks->setSpacing(20);
  auto* cards = new QHBoxLayout;
  cards->setSpacing(16);
  netWorth_ = new NetWorthCard(store_);
  split_ = new SplitCard(store_);
  split_->setFixedWidth(360);
  auto* cardsRow = new QWidget;
  cardsRow->setFixedHeight(260);
  cardsRow->setLayout(cards);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->addWidget(netWorth_, 1);
  cards->addWidget(split_);
  blocks->addWidget(cardsRow);
  chipRow_ = new QHBoxLayout;
  chipRow_->setSpacing(8);
  blocks->addLayout(chipRow_);
  // Not yet in a layout, so without a parent: refresh() puts it in the chip row before
  // rebuildAccounts() decides whether it shows. Made visible without a parent it would open as a
  // window of its own.
  note_ = new kit::KitLabel(
      kit::interfaceText("More than {count} accounts read as a list",
                         {{"count", static_cast<std::int64_t>(kAccountsGridLimit)}}),
      Step::caption, ColorToken::inkSecondary);
  accounts_ = new QWidget;
  accounts_->setLayout(new QVBoxLayout);
  accounts_->layout()->setContentsMargins(0, 0, 0, 0);
  accounts_->setObjectName(QStringLiteral("accountsArea"));
  blocks->addWidget(accounts_);
  people_ = new PeopleNetRow(store_, navigator_);
  blocks->addWidget(people_);
  column->addWidget(full_);
  column->addStretch(1);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::balances || change == AccountsChange::unconvertibleCurrencies ||
        change == AccountsChange::accountTypes || change == AccountsChange::accounts)
      refresh();
  });
  // What load() fetches is not among the figures refresh() reads straight from the store, so a new
  // revision or environment asks task_ for it again.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision || change == SessionChange::environment)
      task_.update(store_.revision());
  });
  refresh();
  task_.update(store_.revision());
}

AccountsView::~AccountsView() = default;

// Without an environment nothing is read and the values of the last load stay. Otherwise two reads
// run one after the other with the same ticket, and the page is refreshed after each, so archived
// accounts appear without waiting for the dates.
void AccountsView::load(RunTicket ticket) {
  if (!store_.environment()) return;
  // The archived accounts first, then the statement dates.
  loading_ = deliverTo(
      this, store_.accountWrites().archivedBalances(), ticket,
      [this, ticket](ReadResult<std::vector<AccountBalance>> read) -> QFuture<void> {
        auto* balances = std::get_if<std::vector<AccountBalance>>(&read);
        // A failed read counts as no archived accounts, replacing those of an earlier load.
        archived_ = balances ? std::move(*balances) : std::vector<AccountBalance>();
        refresh();
        return deliverTo(this, store_.accountWrites().latestStatementDates(), ticket,
                         [this](ReadResult<std::unordered_map<Uuid, CalendarDate>> dates) {
                           // The dates go through a fresh map that replaces reconciled_ as a
                           // whole. After a failed read it is empty, so no date from an earlier
                           // load is kept. Ids are matched against the active balances as they are
                           // when the answer arrives.
                           std::unordered_map<Uuid, CalendarDate> latest;
                           using Dates = std::unordered_map<Uuid, CalendarDate>;
                           if (auto* found = std::get_if<Dates>(&dates)) {
                             // Only active accounts carry a date.
                             for (const AccountBalance& balance : activeBalances()) {
                               auto date = found->find(balance.account.id);
                               if (date != found->end()) latest.emplace(date->first, date->second);
                             }
                           }
                           reconciled_ = std::move(latest);
                           refresh();
                         });
      });
}

std::vector<AccountBalance> AccountsView::activeBalances() const {
  std::vector<AccountBalance> active;
  for (const AccountBalance& balance : store_.balances())
    if (!balance.account.isArchived) active.push_back(balance);
  return active;
}

std::vector<AccountBalance> AccountsView::shown() const {
  return shownBalances(kind_, activeBalances(), archived_);
}

void AccountsView::setKind(const AccountKindFilter& kind) {
  kind_ = kind;
  refresh();
}

void AccountsView::showTransactions(const Account& account) {
  TransactionFilter filter;
  // The window is set outright, so the list covers the account's whole history whatever dates a
  // new filter starts with.
  filter.dates = DateWindow::allTime();
  filter.accountIDs = {account.id};
  navigator_.showTransactions(filter);
}

// One such menu exists at a time: the former is deleted when the next is asked for, so a caller
// may not keep the pointer past that. reconcileMenu() and importMenu() work the same way, each
// with its own menu.
QMenu* AccountsView::menuFor(const Account& account) {
  delete accountMenu_;
  accountMenu_ = new QMenu(this);
  fillAccountMenu(*accountMenu_, account, store_, navigator_);
  return accountMenu_;
}

QMenu* AccountsView::reconcileMenu() {
  delete reconcileMenu_;
  reconcileMenu_ = new QMenu(this);
  for (const AccountBalance& balance : activeBalances()) {
    reconcileMenu_->addAction(
        QString::fromStdString(balance.account.name),
        [this, account = balance.account] { navigator_.setReconciling(account); });
  }
  return reconcileMenu_;
}

QMenu* AccountsView::importMenu() {
  delete importMenu_;
  importMenu_ = new QMenu(this);
  importMenu_->addAction(kit::interfaceText("Statement from your bank"),
                         [this] { navigator_.setShowingImporter(true); });
  importMenu_->addAction(kit::interfaceText("From another app"),
                         [this] { navigator_.setShowingAppImporter(true); });
  return importMenu_;
}

void AccountsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(store_.revision());
}

void AccountsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTiles();
}

// Runs for store changes, for a new filter and after each of the two answers in load(). It may not
// count on archived_ or reconciled_ being filled: before the first load both are empty.
void AccountsView::refresh() {
  const std::vector<AccountBalance> active = activeBalances();
  summary_->setText(QString::fromStdString(accountsSummaryLine(active, reconciled_)));
  // Without active accounts the menu of this button would open empty.
  reconcile_->setEnabled(!active.empty());
  unconvertible_->setCurrencies(store_.unconvertibleCurrencies());
  // Archived accounts count as accounts: someone who has archived all of them still gets the chips
  // to reach them, not the invitation to add a first one.
  const bool empty = store_.balances().empty() && archived_.empty();
  empty_->setVisible(empty);
  full_->setVisible(!empty);
  chips_ = accountKindChips(active, archived_.size(),
                            [this](const AccountType& type) { return typeNameIn(store_, type); });
  for (auto* button : chipButtons_) delete button;
  chipButtons_.clear();
  // With the buttons deleted and the note taken out by hand, the loop finds just the stretch of
  // the last run. It deletes layout items, not widgets, so the note lives on and is added again at
  // the end.
  chipRow_->removeWidget(note_);
  while (chipRow_->count() > 0) delete chipRow_->takeAt(0);
  for (const KindChip& chip : chips_) {
    auto* button = new kit::PillButton(
        QString::fromStdString(chip.label()),
        chip.filter == kind_ ? kit::PillButton::Kind::ink : kit::PillButton::Kind::glass);
    button->setAccessibleName(button->text());
    connect(button, &QAbstractButton::clicked, this,
            [this, filter = chip.filter] { setKind(filter); });
    chipRow_->addWidget(button);
    chipButtons_.push_back(button);
  }
  chipRow_->addStretch(1);
  chipRow_->addWidget(note_);
  rebuildAccounts();
}

void AccountsView::rebuildAccounts() {
  const std::vector<AccountBalance> balances = shown();
  // Strictly above the limit, so exactly kAccountsGridLimit accounts still stand as tiles. The
  // filtered accounts are counted, so choosing a kind can turn the list back into a grid.
  list_ = balances.size() > kAccountsGridLimit;
  note_->setVisible(list_);
  // These widgets and the grid belong to the old body, so both references are dropped before it
  // goes. A null grid_ also makes placeTiles() do nothing while the list is shown.
  accountWidgets_.clear();
  grid_ = nullptr;
  if (body_ != nullptr) {
    // The action that led here may come from a widget inside the old body, so it is destroyed
    // later, from the event loop. Until then it stays in the layout beside the new one; hidden, it
    // takes no room.
    body_->hide();
    body_->deleteLater();
  }
  body_ = new QWidget;
  accounts_->layout()->addWidget(body_);
  const bool hides = kit::hidesAmounts(this);
  // Used for rows and tiles alike. The account is copied because `balances` ends with this
  // function while the handler lives as long as the widget. The point asked for is in the widget's
  // own coordinates, hence the mapping to the screen.
  const auto withMenu = [this](QWidget* widget, const Account& account) {
    widget->setObjectName(QStringLiteral("AccountCard"));
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget, account](const QPoint& at) {
              menuFor(account)->popup(widget->mapToGlobal(at));
            });
    accountWidgets_.push_back(widget);
  };
  if (list_) {
    auto* holder = new QVBoxLayout(body_);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
    card->setObjectName(QStringLiteral("accountsList"));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (std::size_t i = 0; i < balances.size(); ++i) {
      const AccountBalance& balance = balances[i];
      if (i > 0) rows->addWidget(new kit::SeparatorRule);
      auto* accountCard = new AccountCard(
          balance, store_.today(), store_.accountTypeStyle(balance.account.type), false, hides);
      accountCard->setContentsMargins(0, 8, 0, 8);
      auto* row = new PieceRow(accountCard, accountCard->accessibleName(),
                               [this, account = balance.account] { showTransactions(account); });
      row->setToolTip(kit::interfaceText("Show transactions"));
      rows->addWidget(row);
      withMenu(row, balance.account);
    }
    card->setContentLayout(rows);
    holder->addWidget(card);
    return;
  }
  grid_ = new QGridLayout(body_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(16);
  for (const AccountBalance& balance : balances) {
    auto* button = new kit::RowButton;
    button->setAccessibleName(QString::fromStdString(balance.account.name));
    button->setAccessibleDescription(kit::interfaceText("Show transactions"));
    button->setToolTip(kit::interfaceText("Show transactions"));
    // An account without an entry, as each is until the dates are loaded, gets a tile without a
    // date.
    const auto found = reconciled_.find(balance.account.id);
    auto* tile = new AccountTile(
        balance, store_,
        found == reconciled_.end() ? std::nullopt : std::optional<CalendarDate>(found->second),
        hides);
    // The tile covers the button it lies in; letting the mouse through makes clicks and the
    // context menu reach the button, which holds both handlers.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QVBoxLayout(button);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(tile);
    connect(button, &QAbstractButton::clicked, this,
            [this, account = balance.account] { showTransactions(account); });
    withMenu(button, balance.account);
  }
  placeTiles();
}

void AccountsView::placeTiles() {
  if (grid_ == nullptr) return;
  const int width = std::max(accounts_->width(), 230);
  // n tiles of 230 with gaps of 16 need n × 246 - 16, so adding 16 before dividing gives the most
  // that fit. At 1,000 wide, 1,016 / 246 is 4, and those take 968; the sixth tile then goes to row
  // 1, column 1. The floor of 230 above gives one column for a narrower area.
  const int columns = std::max(1, (width + 16) / (230 + 16));
  // Adding a widget that is already in the grid moves it, so the same loop serves a new body and a
  // resize.
  for (std::size_t i = 0; i < accountWidgets_.size(); ++i)
    grid_->addWidget(accountWidgets_[i], static_cast<int>(i) / columns,
                     static_cast<int>(i) % columns);
  for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
}

}  // namespace coffer
