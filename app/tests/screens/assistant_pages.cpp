// The gallery's Ask window: empty with its welcome, answered over a month of
// spending, refused without an open space, a long conversation scrolled to
// its newest answer, and the exchange view in each of its states with the
// cards it places (thinking, a ranked answer, a function card, a how-to
// card, a refusal with candidates and suggestion chips).
#include <QCoreApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "app/assistant/assistant_exchange_view.h"
#include "app/assistant/assistant_view.h"
#include "app/kit/sheet_frame.h"
#include "app/model/app_environment.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The store's clock, the hand-built plans and the phrasing all use this day, so they agree on the
// current month. The seeded spending lies in the same March.
constexpr CalendarDate kToday{2026, 3, 15};

bool inSpanish(GalleryLanguage language) { return language == GalleryLanguage::spanish; }

// The language is published for the whole app and not passed along, so it has to be set before a
// page calls localizedInAppLanguage().
void speak(GalleryLanguage language) {
  publishLanguage(inSpanish(language) ? AppLanguage::spanish : AppLanguage::english);
}

// A month of spending in a ledger of its own, with the window's conversation.
struct AssistantGalleryModel {
  AssistantGalleryModel(GalleryLanguage language, bool withLedger)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(kToday), std::nullopt, nullptr) {
    speak(language);
    // Here the store never receives the environment, so a question sent to it ends in the refusal.
    // The language is already set, as this window is shown in both too.
    if (!withLedger) return;
    store.setEnvironment(environment);
    GalleryLedgerSeed seed(environment);
    const bool spanish = inSpanish(language);
    const Uuid account = seed.account("Everyday");
    const Uuid groceries = seed.category(spanish ? "Supermercado" : "Groceries", "cart", 2);
    const Uuid rent = seed.category(spanish ? "Alquiler" : "Rent", "house", 3);
    const Uuid eating = seed.category(spanish ? "Restaurantes" : "Eating out", "fork.knife", 5);
    const Uuid market = seed.payee("Lumen Market");
    seed.spend(account, rent, 95000, {2026, 3, 1}, std::nullopt);
    // Gives 4460, 4850, 5370 and 5760, together 20440. Groceries therefore rank below the rent of
    // 95000 and above the 3850 for eating out, and no two categories tie.
    for (int day : {2, 5, 9, 12})
      seed.spend(account, groceries, 4200 + day * 130, {2026, 3, day}, market);
    seed.spend(account, eating, 3850, {2026, 3, 7}, std::nullopt);
    settled(store.reload());
  }

  AppEnvironment environment;
  CofferStore store;
  AssistantModel model;
};

// The window in its sheet over a dimmed page, after the questions asked.
class AssistantWindowScene : public QWidget {
 public:
  // The questions are answered before the view exists, so it is built over a finished
  // conversation. An empty list leaves the welcome.
  AssistantWindowScene(GalleryLanguage language, bool withLedger,
                       const std::vector<const char*>& questions, bool scrolledToEnd = false)
      : model_(std::make_unique<AssistantGalleryModel>(language, withLedger)),
        layers_(this),
        scrolledToEnd_(scrolledToEnd) {
    for (const char* question : questions) {
      // Each question is an English text looked up in the language the model's constructor has
      // published. It is settled before the next one goes out.
      settled(model_->model.send(localizedInAppLanguage(question), model_->store));
    }
    layers_.setHeadedPage(inSpanish(language) ? QStringLiteral("Resumen")
                                              : QStringLiteral("Overview"));
    layers_.addScrim();
    auto* view = new AssistantView(model_->model, model_->store, {});
    view_ = view;
    layers_.setSheet(view, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::fixed(
                         {AssistantView::kMinimumWidth + 40, AssistantView::kMinimumHeight + 60}),
                     32);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Layout first: where the end of the conversation lies depends on the height the sheet has
    // just been given.
    layers_.layOut();
    scrollToEnd();
  }
  void showEvent(QShowEvent*) override { scrollToEnd(); }

  // Rows measured at the end may move it: again until it stays.
  void scrollToEnd() {
    if (!scrolledToEnd_) return;
    // A fixed count and not a test for a steady position, so the loop ends even if the rows keep
    // moving.
    for (int round = 0; round < 4; ++round) {
      view_->conversation()->scrollToBottom();
      view_->exchangeViews();
    }
  }

 private:
  std::unique_ptr<AssistantGalleryModel> model_;
  GallerySheetLayers layers_;
  AssistantView* view_ = nullptr;
  bool scrolledToEnd_;
};

// Many questions, the welcome's four over and over.
std::vector<const char*> longConversation() {
  // Ten rounds of four make 40 questions. The pointers refer to string literals, so they stay
  // valid after the return.
  std::vector<const char*> questions;
  for (int i = 0; i < 10; ++i) {
    for (const char* question :
         {"How much did I spend this month?", "Where do I spend the most?",
          "Did I spend more than last month?", "How much did I save this year?"}) {
      questions.push_back(question);
    }
  }
  return questions;
}

// Puts an exchange together by hand, without the model or a store, so a page can show a state
// directly. The question must arrive in the language to be shown.
AssistantModel::Exchange exchange(const char* question, AssistantModel::State state,
                                  std::vector<AssistantSuggestion> suggestions = {}) {
  return AssistantModel::Exchange{.id = Uuid::timeOrdered(),
                                  .question = question,
                                  .state = std::move(state),
                                  .suggestions = std::move(suggestions)};
}

// The window is the month around kToday. A page that needs a grouping must set the dimension on
// the interpretation and the query alike, as rankedPage() does.
AssistantPlan euroPlan() {
  AssistantPlan plan{.query = GroupedQuery{.currency = CurrencyCode::eur(), .today = kToday}};
  plan.interpretation.window = DateWindow::month(YearMonth{2026, 3});
  return plan;
}

// Each row gets a fresh identifier as its key, so rows stay distinct even with equal labels.
// Amounts are in cents: 95000 with a count of 1 is a single entry of 950 euros.
GroupedRow groupRow(const char* label, std::int64_t cents, std::int64_t count) {
  return GroupedRow{.key = GroupKey{.id = Uuid::timeOrdered().uuidString(), .label = label},
                    .total = {euros(cents), count},
                    .statistics = Statistics(std::vector<Sighting>{}, CurrencyCode::eur())};
}

// Exchange views on the window's ground, inset as the conversation shows
// them.
std::unique_ptr<QWidget> exchangesPage(GalleryLanguage,
                                       const std::vector<AssistantModel::Exchange>& exchanges) {
  auto page = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(16, 24, 16, 24);
  column->setSpacing(24);
  const AssistantPhrasing phrasing{kToday, false};
  for (const auto& shown : exchanges) {
    // The layout belongs to the page, so adding a view makes the page its parent and owner.
    column->addWidget(new AssistantExchangeView(shown, phrasing, {}, true));
  }
  column->addStretch(1);
  return page;
}

std::unique_ptr<QWidget> thinkingPage(GalleryLanguage language) {
  speak(language);
  // The localised text is a temporary, but it lives until the whole return expression is done,
  // exchangesPage() included, so the pointer from c_str() holds that long.
  return exchangesPage(language,
                       {exchange(localizedInAppLanguage("How much did I spend this month?").c_str(),
                                 AssistantModel::Thinking{})});
}

std::unique_ptr<QWidget> rankedPage(GalleryLanguage language) {
  speak(language);
  const bool spanish = inSpanish(language);
  AssistantPlan plan = euroPlan();
  plan.interpretation.dimension = GroupDimension::category;
  // Set on both halves before AssistantAnswer::of() takes the plan, so the answer carries a plan
  // that groups by category.
  plan.query.dimension = GroupDimension::category;
  AssistantAnswer answer = AssistantAnswer::of(plan, AssistantFacts::Statistics{});
  answer.rows = {groupRow(spanish ? "Alquiler" : "Rent", 95000, 1),
                 groupRow(spanish ? "Supermercado" : "Groceries", 20540, 4),
                 groupRow(spanish ? "Restaurantes" : "Eating out", 3850, 1)};
  answer.hiddenRows = 2;
  // The whole has to cover the hidden rows too. The three rows shown add up to 119390 over 6
  // entries, so 121390 over 8 leaves 2000 and 2 entries for the two hidden ones. If a row changes,
  // these figures must follow.
  answer.whole = {euros(121390), 8};
  answer.unconvertible = {CurrencyCode("USD"), CurrencyCode("CHF")};
  return exchangesPage(language,
                       {exchange(localizedInAppLanguage("Where do I spend the most?").c_str(),
                                 AssistantModel::Answered{std::move(answer)})});
}

std::unique_ptr<QWidget> functionCardPage(GalleryLanguage language) {
  speak(language);
  const bool spanish = inSpanish(language);
  auto page = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(24, 24, 24, 24);
  AssistantCardContent content;
  // The amounts on this card are finished text, written out per language; nothing here adds them
  // up. The headline is the sum of the three rows, 840.50 − 120.00 + 520.00 = 1240.50, and has to
  // be kept so by hand.
  content.headline = spanish ? "1.240,50 €" : "€1,240.50";
  content.basis = spanish ? "En 3 cuentas" : "Across 3 accounts";
  content.notes = {spanish ? "Patrimonio neto 9.870,00 €" : "Net worth €9,870.00"};
  // Each row covers another case: one with detail and link, one flagged as well, and one with
  // neither detail nor link.
  content.rows = {{.id = "a",
                   .label = spanish ? "Cuenta diaria" : "Everyday",
                   .detail = spanish ? "Corriente" : "Checking",
                   .value = spanish ? "840,50 €" : "€840.50",
                   .link = AssistantLink::accounts()},
                  {.id = "b",
                   .label = spanish ? "Tarjeta" : "Card",
                   .detail = spanish ? "Vence el 20 de marzo" : "Due on 20 March",
                   .value = spanish ? "−120,00 €" : "−€120.00",
                   .isFlagged = true,
                   .link = AssistantLink::accounts()},
                  {.id = "c",
                   .label = spanish ? "Ahorro" : "Savings",
                   .value = spanish ? "520,00 €" : "€520.00"}};
  content.more = 1;
  content.link = AssistantLink::accounts();
  content.linkTitle = localizedInAppLanguage("See the transactions");
  AssistantPlan plan = euroPlan();
  plan.interpretation.assumed = {{.term = "cash", .name = spanish ? "Cuenta diaria" : "Everyday"}};
  const AssistantPhrasing phrasing{kToday, false};
  column->addWidget(
      new AssistantFunctionCard(AssistantAnswer::of(plan, AssistantFacts::Statistics{}), content,
                                phrasing, std::nullopt, {}, {}));
  column->addStretch(1);
  return page;
}

std::unique_ptr<QWidget> helpCardPage(GalleryLanguage language) {
  speak(language);
  return exchangesPage(language,
                       {exchange(inSpanish(language) ? "¿Qué puedo preguntar?" : "What can I ask?",
                                 AssistantModel::Answered{
                                     AssistantAnswer::of(euroPlan(), AssistantFacts::Help{})})});
}

std::unique_ptr<QWidget> howToPage(GalleryLanguage language) {
  speak(language);
  // Takes the first catalogue topic that has a place, so the page does not depend on a fixed id;
  // without such a topic the id stays empty. The question below is fixed text and has no part in
  // the choice.
  std::string withPlace;
  for (const HelpTopic& topic : HelpTopic::catalogue()) {
    if (topic.place) {
      withPlace = std::string(topic.id);
      break;
    }
  }
  return exchangesPage(
      language,
      {exchange(inSpanish(language) ? "¿Cómo añado una cuenta?" : "How do I add an account?",
                AssistantModel::Declined{AssistantOutcome::HowTo{withPlace}})});
}

std::unique_ptr<QWidget> refusedPage(GalleryLanguage language) {
  speak(language);
  const bool spanish = inSpanish(language);
  // Two categories of the same name with different ids; only the parent name sets them apart, and
  // the second has none.
  const AssistantCandidate home{.id = Uuid::timeOrdered(),
                                .name = spanish ? "Comida" : "Food",
                                .parentName = spanish ? "Casa" : "Home"};
  const AssistantCandidate out{.id = Uuid::timeOrdered(), .name = spanish ? "Comida" : "Food"};
  AssistantPlan plan = euroPlan();
  // Offers both candidates together in place of a choice between them.
  const AssistantSuggestion all{
      .kind = AssistantSuggestion::AllOf{AssistantNameKind::category, {home, out}},
      .term = "food",
      .plan = plan};
  const AssistantSuggestion help{};
  return exchangesPage(
      language,
      {exchange(spanish ? "¿Cuánto en comida?" : "How much on food?",
                AssistantModel::Declined{AssistantOutcome::AmbiguousName{
                    AssistantNameKind::category, spanish ? "comida" : "food", {home, out}}},
                {all, help}),
       exchange(spanish ? "¿Qué tiempo hace?" : "What's the weather like?",
                AssistantModel::Declined{AssistantOutcome::NotUnderstood{}}, {help})});
}

}  // namespace

// Pages are handed over as functions, so a scene is built only when its entry is called with a
// language. The published language is shared between them, which is why each page sets it again.
std::vector<GalleryPage> assistantPages() {
  return {
      {QStringLiteral("assistant-window-empty"),
       [](GalleryLanguage l) {
         return std::make_unique<AssistantWindowScene>(l, true, std::vector<const char*>{});
       }},
      {QStringLiteral("assistant-window-answered"),
       [](GalleryLanguage l) {
         return std::make_unique<AssistantWindowScene>(
             l, true,
             std::vector<const char*>{"How much did I spend this month?",
                                      "Where do I spend the most?"});
       }},
      {QStringLiteral("assistant-window-failed"),
       [](GalleryLanguage l) {
         return std::make_unique<AssistantWindowScene>(
             l, false, std::vector<const char*>{"How much did I spend this month?"});
       }},
      {QStringLiteral("assistant-window-long"),
       [](GalleryLanguage l) {
         return std::make_unique<AssistantWindowScene>(l, true, longConversation(), true);
       }},
      {QStringLiteral("assistant-exchange-thinking"), thinkingPage},
      {QStringLiteral("assistant-exchange-ranked"), rankedPage},
      {QStringLiteral("assistant-function-card"), functionCardPage},
      {QStringLiteral("assistant-help-card"), helpCardPage},
      {QStringLiteral("assistant-how-to-card"), howToPage},
      {QStringLiteral("assistant-exchange-refused"), refusedPage},
  };
}

}  // namespace coffer::gallery
