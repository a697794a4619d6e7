#include "app/taxes/taxes_view.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "app/kit/card.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/pressable.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_profile_editor.h"
#include "app/taxes/tax_rules_card.h"
#include "app/taxes/tax_rules_editor.h"
#include "app/taxes/tax_texts.h"
#include "core/money/money.h"

namespace coffer {

namespace taxes_view {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using TaxStep = kit::TypeRamp::Step;

// One category that counts: its name and how it counts, pressed to edit.
kit::PressableArea* profileRow(const QString& name, const QString& text) {
  auto* row = new kit::PressableArea;
  row->setFocusPolicy(Qt::StrongFocus);
  row->setAccessibleName(name + QStringLiteral(", ") + text);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(8);
  auto* title = new KitLabel(name, TaxStep::body, ColorToken::ink);
  line->addWidget(title, 1, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, TaxStep::caption, ColorToken::inkSecondary), 0,
                  Qt::AlignVCenter);
  line->addWidget(new kit::SymbolMark("chevron.right", 11, ColorToken::inkTertiary), 0,
                  Qt::AlignVCenter);
  return row;
}

}  // namespace
}  // namespace taxes_view

TaxesView::TaxesView(CofferStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      year_(store.today().year),
      load_(QtFuture::makeReadyFuture()),
      task_([this](const Key&, RunTicket ticket) { read(ticket); }) {
  using taxes_view::TaxStep;
  setObjectName(QStringLiteral("taxesView"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(32, 8, 32, 32);
  column_->setSpacing(24);
  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  auto* title = new kit::KitLabel(kit::interfaceText("Taxes"), TaxStep::hero, kit::ColorToken::ink);
  title->setHeading(true);
  auto* subtitle = new kit::KitLabel(
      kit::interfaceText("VAT and income tax for the self-employed, by your own rules"),
      TaxStep::callout, kit::ColorToken::inkSecondary);
  subtitle->setWordWrap(true);
  header->addWidget(title);
  header->addWidget(subtitle);
  column_->addLayout(header);
  column_->addStretch(1);
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible()) {
      task_.update({store_.revision(), rulesSaves_});
    }
  });
  rebuild();
}

TaxesView::~TaxesView() {
  if (sheet_) {
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

void TaxesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update({store_.revision(), rulesSaves_});
}

void TaxesView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  task_.cancel();
}

void TaxesView::read(RunTicket ticket) {
  ++reads_;
  auto failed = [this] {
    state_ = State::failed;
    rebuild();
  };
  load_ =
      deliverTo(this, store_.taxes().taxRules(), ticket,
                [this, ticket, failed](ReadResult<std::optional<TaxRules>> rules) {
                  if (!std::holds_alternative<std::optional<TaxRules>>(rules)) return failed();
                  rules_ = std::get<std::optional<TaxRules>>(rules);
                  load_ = deliverTo(
                      this, store_.taxes().storedTaxProfiles(), ticket,
                      [this, ticket, failed](ReadResult<std::vector<TaxProfile>> stored) {
                        if (!std::holds_alternative<std::vector<TaxProfile>>(stored))
                          return failed();
                        profiles_ = std::get<std::vector<TaxProfile>>(stored);
                        load_ = deliverTo(
                            this, store_.taxes().taxProfiles(), ticket,
                            [this, ticket, failed](ReadResult<std::vector<TaxProfile>> effective) {
                              if (!std::holds_alternative<std::vector<TaxProfile>>(effective)) {
                                return failed();
                              }
                              effective_ = std::get<std::vector<TaxProfile>>(effective);
                              load_ = deliverTo(this, store_.taxes().taxSummary(year_), ticket,
                                                [this, failed](std::optional<TaxSummary> summary) {
                                                  if (!summary) return failed();
                                                  summary_ = std::move(summary);
                                                  state_ = State::full;
                                                  rebuild();
                                                });
                            });
                      });
                });
}

void TaxesView::rebuild() {
  using kit::ColorToken;
  using kit::KitLabel;
  using taxes_view::TaxStep;
  // Only a read's answer rebuilds, never a press inside the old body.
  delete body_;
  profileRows_.clear();
  stateText_ = nullptr;
  add_ = nullptr;
  body_ = new QWidget;
  auto* blocks = new QVBoxLayout(body_);
  blocks->setContentsMargins(0, 0, 0, 0);
  blocks->setSpacing(24);
  column_->insertWidget(1, body_);
  if (state_ != State::full) {
    stateText_ =
        new KitLabel(state_ == State::loading ? kit::interfaceText("Reading your taxes\u2026")
                                              : kit::interfaceText("Your taxes could not be read."),
                     TaxStep::body, ColorToken::inkSecondary);
    stateText_->setWordWrap(true);
    blocks->addWidget(stateText_);
    return;
  }
  const bool hidden = kit::hidesAmounts(this);
  if (rules_) {
    blocks->addWidget(new TaxRulesCard(*rules_, hidden, [this] { editRules(); }));
  } else {
    blocks->addWidget(new TaxRulesPrompt([this] { editRules(); }));
  }
  if (summary_ && summary_->year) {
    const TaxYear& year = *summary_->year;
    auto yearBlock = std::make_unique<QWidget>();
    auto* yearColumn = new QVBoxLayout(yearBlock.get());
    yearColumn->setContentsMargins(0, 0, 0, 0);
    yearColumn->setSpacing(24);
    try {
      yearColumn->addWidget(new TaxYearCard(*summary_, year));
      auto* grid = new QGridLayout;
      grid->setSpacing(16);
      for (std::size_t i = 0; i < year.periods.size() && i < year.instalments.size(); ++i) {
        grid->addWidget(new TaxPeriodCard(year.periods[i], year.instalments[i], year, hidden, {}),
                        static_cast<int>(i / 2), static_cast<int>(i % 2));
      }
      yearColumn->addLayout(grid);
    } catch (const MoneyError&) {
      // A total beyond the range of minor units: no figure of the year is shown.
      state_ = State::failed;
      rebuild();
      return;
    }
    blocks->addWidget(yearBlock.release());
  }

  auto* content = new QWidget;
  auto* card = new QVBoxLayout(content);
  card->setContentsMargins(0, 0, 0, 0);
  card->setSpacing(12);
  auto* titleRow = new QHBoxLayout;
  auto* heading =
      new KitLabel(kit::interfaceText("Categories that count"), TaxStep::title3, ColorToken::ink);
  heading->setHeading(true);
  titleRow->addWidget(heading, 1, Qt::AlignVCenter);
  add_ = new kit::PillButton(kit::interfaceText("Add"), kit::PillButton::Kind::glass);
  add_->setAccessibleName(add_->text());
  titleRow->addWidget(add_, 0, Qt::AlignVCenter);
  connect(add_, &QAbstractButton::clicked, this, [this] { editProfile({TaxEditing::New{}}); });
  card->addLayout(titleRow);
  for (const TaxProfile& profile : profiles_) {
    bool income = false;
    for (const auto* list : {&store_.categories(), &store_.archivedCategories()}) {
      const auto found = std::find_if(list->begin(), list->end(), [&](const Category& category) {
        return category.id == profile.categoryID;
      });
      if (found != list->end()) {
        income = found->kind == CategoryKind::income;
        break;
      }
    }
    const QString name =
        QString::fromStdString(store_.categoryName(profile.categoryID).value_or(std::string()));
    kit::PressableArea* row =
        taxes_view::profileRow(name, QString::fromStdString(profileText(profile, income)));
    connect(row, &QAbstractButton::clicked, this,
            [this, profile] { editProfile({TaxEditing{profile}}); });
    card->addWidget(row);
    profileRows_.emplace_back(row, profile);
  }
  blocks->addWidget(new kit::Card(content));
  auto* footnote = new KitLabel(
      kit::interfaceText("A guide worked out from your data and your rules, not a tax return. "
                         "Each transaction counts on the day the money moved, or on its "
                         "invoice\u2019s date when it has one. Check it with your adviser "
                         "before you file."),
      TaxStep::caption, ColorToken::inkSecondary);
  footnote->setWordWrap(true);
  blocks->addWidget(footnote);
}

void TaxesView::present(QWidget* content) {
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  sheet_->present();
}

void TaxesView::editRules() {
  if (sheet_) return;
  present(new TaxRulesEditor(store_, rules_, [this](const TaxRules& rules) {
    rules_ = rules;
    ++rulesSaves_;
    task_.update({store_.revision(), rulesSaves_});
  }));
}

void TaxesView::editProfile(TaxEditing editing) {
  if (sheet_) return;
  present(new TaxProfileEditor(store_, profiles_, effective_, std::move(editing)));
}

kit::SheetHost* TaxesView::sheet() const { return sheet_.data(); }

TaxRulesEditor* TaxesView::rulesEditor() const {
  return sheet_ ? qobject_cast<TaxRulesEditor*>(sheet_->content()) : nullptr;
}

TaxProfileEditor* TaxesView::profileEditor() const {
  return sheet_ ? qobject_cast<TaxProfileEditor*>(sheet_->content()) : nullptr;
}

void addTaxesPlace(PlacePages& pages) {
  pages.add(Destination::taxes, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr) return nullptr;
    return new TaxesView(*objects.store);
  });
}

}  // namespace coffer
