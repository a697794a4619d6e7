/*
 * Shows the connected banks from one loaded state and opens the sheets that change it. reload()
 * asks the store for that state, and the answer replaces `state_` and rebuilds everything below
 * the header; the actions don't edit the page themselves but lead to another reload. `sheet_` and
 * `confirmation_` also serve as locks that keep a second sheet or question from opening over the
 * first. `shownRevision_` is the store revision the latest load was started for, which lets a
 * hidden page ignore changes and catch up when shown.
 */
#include "app/banks/banks_view.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/banks/bank_connect_view.h"
#include "app/banks/bank_link_form.h"
#include "app/banks/bank_setup_view.h"
#include "app/banks/bank_texts.h"
#include "app/kit/card.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;
using kit::ColorToken;
using kit::KitLabel;

// The button has no parent yet, so the caller must put it in a layout that ends up on a widget,
// which then owns it.
kit::PillButton* pageButton(const QString& text, kit::PillButton::Kind kind) {
  auto* pressed = new kit::PillButton(text, kind);
  pressed->setAccessibleName(text);
  return pressed;
}

}  // namespace

BanksView::BanksView(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store), load_(QtFuture::makeReadyFuture()) {
  setObjectName(QStringLiteral("banksView"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(32, 0, 32, 32);
  column_->setSpacing(24);
  auto* header = new QVBoxLayout;
  header->setContentsMargins(0, 8, 0, 0);
  header->setSpacing(8);
  auto* title = new KitLabel(kit::interfaceText("Connected banks"), Ramp::hero, ColorToken::ink);
  title->setHeading(true);
  auto* subtitle = new KitLabel(kit::interfaceText("Your bank’s transactions, read by this device"),
                                Ramp::callout, ColorToken::inkSecondary);
  subtitle->setWordWrap(true);
  header->addWidget(title);
  header->addWidget(subtitle);
  column_->addLayout(header);
  // The header is item 0 and this stretch stays last; rebuild() inserts the body between them at
  // index 1, so a new item above it would shift that index.
  column_->addStretch(1);
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  // A hidden page does nothing here and leaves the reload to showEvent(). The revision check stops
  // a second load for a revision already asked for.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible() && shownRevision_ != store_.revision())
      reload();
  });
  // There is no state yet, so this only puts an empty body in place.
  rebuild();
}

BanksView::~BanksView() {
  if (sheet_) {
    // reject() emits finished, whose handler would start a reload on a page that is being
    // destroyed, so the connections to this page are cut first.
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

void BanksView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Catches up with changes that came while the page was hidden; showing it again at the same
  // revision loads nothing.
  if (shownRevision_ != store_.revision()) reload();
}

BanksView::Content BanksView::content() const noexcept {
  // `none` covers both the time before the first answer and an answer that held no state. In
  // either case rebuild() leaves the body empty.
  if (!state_) return Content::none;
  return state_->applicationID ? Content::connections : Content::setUp;
}

QFuture<void> BanksView::reload() {
  // The revision is noted when the load starts, not when it ends. If the store moves on meanwhile,
  // the numbers differ and the next change or show event loads again.
  shownRevision_ = store_.revision();
  load_ = deliverTo(this, store_.banks().bankState(), [this](std::optional<BankState> state) {
    state_ = std::move(state);
    // Counts answers that arrived, not requests made.
    ++loads_;
    rebuild();
  });
  return load_;
}

BanksView::MainAction BanksView::mainAction(const BankConnection& connection, Timestamp now) {
  // The order matters: an expired connection asks for authorization even when it also has no
  // linked accounts. A valid one with linked accounts but no spending category still goes to
  // chooseAccounts, so readNow needs all three conditions met.
  if (connection.isExpired(now)) return MainAction::authorizeAgain;
  if (connection.linkedAccounts().empty() || !connection.spendingCategoryID)
    return MainAction::chooseAccounts;
  return MainAction::readNow;
}

// Expects a host that is already on screen; this only records it as the open sheet and waits for
// its end.
void BanksView::present(kit::SheetHost* host) {
  sheet_ = host;
  // A closed sheet no longer holds the page while it fades and goes away.
  connect(host, &QDialog::finished, this, [this, host] {
    // The connect sheet can take over while the set-up sheet is still closing. Comparing the host
    // keeps the older sheet's late signal from clearing the newer one. The reload follows however
    // the sheet ended, since it may have changed something before being closed.
    if (sheet_.data() == host) sheet_ = nullptr;
    reload();
  });
}

// Serves both the first set-up and "Change"; in the second case the current ID goes along to the
// sheet.
void BanksView::setUp() {
  if (sheet_) return;
  std::optional<std::string> current;
  if (state_) current = state_->applicationID;
  // The sheet keeps the callback and could outlive the page, so the page is reached through a
  // pointer that turns null with it.
  QPointer<BanksView> self(this);
  present(presentBankSetup(this, store_, current, [self] {
    // The set-up sheet closed itself: the connect sheet follows.
    if (!self.isNull()) self->connectBank();
  }));
}

void BanksView::connectBank() {
  // Unlike the other openers this lets a hidden sheet pass: it is called when set-up is done, and
  // `sheet_` may still point at the set-up sheet then.
  if (sheet_ && sheet_->isVisible()) return;
  present(presentBankConnect(this, store_, std::nullopt));
}

void BanksView::renew(const BankConnection& connection) {
  if (sheet_) return;
  // The same sheet as in connectBank(), given a connection in place of nullopt.
  present(presentBankConnect(this, store_, connection));
}

void BanksView::read(const BankConnection& connection) {
  if (sheet_) return;
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  // The callback needs the holder to find the sheet around it. The guard makes a callback that
  // comes after the sheet is gone do nothing.
  QPointer<QWidget> guard(holder);
  column->addWidget(new BankReadView(store_, connection.id, [guard] {
    if (!guard.isNull()) kit::dismissSheet(guard.data());
  }));
  auto* host = new kit::SheetHost(
      closableBankSheet(holder, QString::fromStdString(connection.bankName)), window());
  // The host is given the window, not this page, so the setting for hidden amounts is read from
  // the page and handed on.
  host->sheetChromeForwarding(kit::hidesAmounts(this));
  host->present();
  // Two different calls: the host shows itself, then the page's own present() records it for the
  // lock and the reload.
  present(host);
}

void BanksView::chooseAccounts(const BankConnection& connection) {
  if (sheet_) return;
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> guard(holder);
  // The form needs no link to this page: its callback closes the sheet, and the handler set in
  // present() then reloads the cards.
  column->addWidget(new BankLinkForm(store_, connection, false, [guard] {
    if (!guard.isNull()) kit::dismissSheet(guard.data());
  }));
  auto* host = new kit::SheetHost(
      closableBankSheet(holder, kit::interfaceText("Accounts and category")), window());
  host->sheetChrome();
  host->present();
  present(host);
}

void BanksView::askToDisconnect(const BankConnection& connection) {
  if (confirmation_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Disconnect this bank?"),
      kit::interfaceText("The bank stops being read. The transactions it brought stay."),
      kit::interfaceText("Disconnect"));
  confirmation_->setObjectName(QStringLiteral("disconnectBankConfirmation"));
  // The ID is copied because the answer comes later, when a reload may have replaced the
  // connection this reference points to.
  const Uuid id = connection.id;
  connect(confirmation_, &QDialog::accepted, this,
          [this, id] { deliverTo(this, store_.banks().disconnectBank(id), [this] { reload(); }); });
  // open() returns at once, so the disconnecting happens in the accepted handler and a refusal
  // changes nothing. The page reloads after the store has finished.
  confirmation_->open();
}

void BanksView::askToForget() {
  // Shares `confirmation_` with askToDisconnect(), so the two questions can't be open together.
  if (confirmation_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Forget your bank application?"),
      kit::interfaceText("Every bank connected through it stops being read on this device. The "
                         "transactions stay, and you can set it up again."),
      kit::interfaceText("Forget"));
  confirmation_->setObjectName(QStringLiteral("forgetBankConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] {
    // When the reload finds no application ID, rebuild() shows the set-up card instead of the
    // connections.
    deliverTo(this, store_.banks().forgetBankApplication(), [this] { reload(); });
  });
  confirmation_->open();
}

// Builds the card and records its parts in `cards_`. `now` comes from the caller, so the state
// line, its colour and the main action all judge the same instant.
QWidget* BanksView::connectionCard(const BankConnection& connection, Timestamp now) {
  CardParts parts;
  auto* inside = new QWidget;
  auto* column = new QVBoxLayout(inside);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(
      new KitLabel(QString::fromStdString(connection.bankName), Ramp::title3, ColorToken::ink), 0,
      Qt::AlignBaseline);
  titleRow->addStretch(1);
  auto* mark = new kit::SymbolMark("ellipsis.circle", 18, ColorToken::inkSecondary);
  // The connection is captured by value, here and in the commands, because a load replaces
  // `state_` and would leave a reference dangling. All three commands are offered whatever the
  // main button says, so a connection can be renewed before it expires.
  auto menuEntries = [this, connection]() {
    std::vector<kit::MenuEntry> entries;
    entries.push_back(kit::MenuCommand{kit::interfaceText("Accounts and category"), "list.bullet",
                                       [this, connection] { chooseAccounts(connection); }});
    entries.push_back(kit::MenuCommand{kit::interfaceText("Authorize again"), "repeat",
                                       [this, connection] { renew(connection); }});
    entries.push_back(kit::MenuCommand{kit::interfaceText("Disconnect"), "xmark.circle.fill",
                                       [this, connection] { askToDisconnect(connection); }});
    return entries;
  };
  parts.menu = new kit::PopUpMenuButton(menuEntries, mark);
  parts.menu->setAccessibleName(kit::interfaceText("More"));
  parts.menu->setFocusPolicy(Qt::StrongFocus);
  titleRow->addWidget(parts.menu, 0, Qt::AlignVCenter);
  column->addLayout(titleRow);

  parts.stateLine = new KitLabel(
      bankStateLine(connection, now), Ramp::caption,
      bankStateCautions(connection, now) ? ColorToken::caution : ColorToken::inkSecondary);
  parts.stateLine->setWordWrap(true);
  column->addWidget(parts.stateLine);

  const auto& accounts = store_.accounts();
  for (const BankAccountLink& link : connection.accounts) {
    auto* row = new QHBoxLayout;
    row->addWidget(new KitLabel(bankAccountLabel(link), Ramp::body, ColorToken::ink), 1,
                   Qt::AlignVCenter);
    // Stays "Not read" in two cases: the bank account is linked to nothing, or its linked ID is
    // not among the store's accounts.
    QString into = kit::interfaceText("Not read");
    if (link.accountID) {
      auto found = std::find_if(accounts.begin(), accounts.end(),
                                [&](const Account& a) { return a.id == *link.accountID; });
      if (found != accounts.end()) into = QString::fromStdString(found->name);
    }
    auto* name = new KitLabel(into, Ramp::callout, ColorToken::inkSecondary);
    parts.accountNames.push_back(name);
    row->addWidget(name, 0, Qt::AlignVCenter);
    column->addLayout(row);
  }

  // Decided once and captured by the click handler, so the button does what its label says even if
  // the authorization runs out while the page stays open.
  const MainAction action = mainAction(connection, now);
  const char* label = action == MainAction::authorizeAgain   ? "Authorize again"
                      : action == MainAction::chooseAccounts ? "Choose the accounts"
                                                             : "Read now";
  parts.mainButton = pageButton(kit::interfaceText(label), kit::PillButton::Kind::ink);
  connect(parts.mainButton, &QAbstractButton::clicked, this, [this, connection, action] {
    switch (action) {
      case MainAction::authorizeAgain:
        renew(connection);
        break;
      case MainAction::chooseAccounts:
        chooseAccounts(connection);
        break;
      case MainAction::readNow:
        read(connection);
        break;
    }
  });
  column->addWidget(parts.mainButton, 0, Qt::AlignLeft);
  auto* card = new kit::Card(inside);
  parts.card = card;
  // `cards_` takes a copy, so `parts` must be complete by now; anything set on it later would be
  // lost.
  cards_.push_back(parts);
  return card;
}

// Replaces the whole body instead of updating it, so pointers to its widgets are good only until
// the next rebuild.
void BanksView::rebuild() {
  if (body_ != nullptr) {
    column_->removeWidget(body_);
    body_->hide();
    // Deletion waits for the event loop because a rebuild may run while a widget of the old body
    // is still handling an event; hiding it first takes it off the screen at once.
    body_->deleteLater();
  }
  // These all point into the old body and must be cleared before it goes. The branches below fill
  // in only what they show, so `setUp_` is null when there is an application and `connect_`,
  // `change_` and `forget_` are null when there is none.
  cards_.clear();
  setUp_ = connect_ = change_ = forget_ = nullptr;
  applicationText_ = nullptr;
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(24);
  column_->insertWidget(1, body_);
  if (!state_) return;

  if (!state_->applicationID) {
    auto* inside = new QWidget;
    auto* stack = new QVBoxLayout(inside);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new KitLabel(kit::interfaceText("Read your bank on its own"), Ramp::title2,
                                  ColorToken::ink));
    auto* text = new KitLabel(
        kit::interfaceText(
            "Tallyfern reads your accounts through your own free application at Enable Banking. "
            "The transactions go from your bank to this device, and nothing passes through "
            "Tallyfern. It takes your email and a couple of minutes at your bank."),
        Ramp::body, ColorToken::inkSecondary);
    text->setWordWrap(true);
    stack->addWidget(text);
    stack->addSpacing(4);
    setUp_ = pageButton(kit::interfaceText("Set up my application"), kit::PillButton::Kind::ink);
    connect(setUp_, &QAbstractButton::clicked, this, [this] { setUp(); });
    stack->addWidget(setUp_, 0, Qt::AlignLeft);
    column->addWidget(new kit::Card(inside));
    return;
  }

  // Read once, so that two cards can't fall on different sides of an expiry.
  const Timestamp now = timestampNow();
  for (const BankConnection& connection : state_->connections)
    column->addWidget(connectionCard(connection, now));

  connect_ = pageButton(QStringLiteral("+  ") + kit::interfaceText("Connect a bank"),
                        kit::PillButton::Kind::glass);
  // Replaces the name set by pageButton(), which would have a screen reader say the plus sign.
  connect_->setAccessibleName(kit::interfaceText("Connect a bank"));
  connect(connect_, &QAbstractButton::clicked, this, [this] { connectBank(); });
  column->addWidget(connect_, 0, Qt::AlignLeft);

  auto* application = new QVBoxLayout;
  application->setSpacing(4);
  application->addWidget(new kit::SectionLabel(kit::interfaceText("Your application")));
  applicationText_ = new KitLabel(QString::fromStdString(*state_->applicationID), Ramp::caption,
                                  ColorToken::inkSecondary);
  // Lets the user select the ID by mouse or keyboard to copy it.
  applicationText_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
  application->addWidget(applicationText_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  change_ = pageButton(kit::interfaceText("Change"), kit::PillButton::Kind::plain);
  forget_ = pageButton(kit::interfaceText("Forget"), kit::PillButton::Kind::plain);
  connect(change_, &QAbstractButton::clicked, this, [this] { setUp(); });
  connect(forget_, &QAbstractButton::clicked, this, [this] { askToForget(); });
  buttons->addWidget(change_);
  buttons->addWidget(forget_);
  buttons->addStretch(1);
  application->addLayout(buttons);
  column->addLayout(application);
}

// A sheet of the page: `content` under a bar with `title` and "Close".
QWidget* closableBankSheet(QWidget* content, const QString& title) {
  auto* sheet = new QWidget;
  auto* stack = new kit::SheetStack(content, sheet);
  stack->setTitle(title);
  auto* close = pageButton(kit::interfaceText("Close"), kit::PillButton::Kind::glass);
  // The platform's cancel key, Escape on most systems, presses this button and so closes the sheet
  // the same way.
  close->setShortcut(QKeySequence::Cancel);
  stack->addToolbarItem(close, kit::ToolbarPlacement::cancellation);
  QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet] { kit::dismissSheet(sheet); });
  kit::setSheetSize(sheet, kit::SheetSize::managing);
  // Borrows the connect sheet's minimum size, so the sheets built here start from the same
  // measure.
  kit::sheetFrame(sheet, BankConnectView::kMinimumWidth, BankConnectView::kMinimumHeight);
  auto* outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
  return sheet;
}

void addBanksPlace(PlacePages& pages) {
  pages.add(Destination::banks, [](const PageObjects& objects) -> QWidget* {
    // Without a store there is nothing to show, and BanksView takes a reference, so the maker
    // returns null and whoever calls it must expect that.
    if (objects.store == nullptr) return nullptr;
    return new BanksView(*objects.store);
  });
}

}  // namespace coffer
