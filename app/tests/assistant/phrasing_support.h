// What the phrasing tests share: a language and a system locale of the same
// tongue set for the test and put back after it, and real answers of the
// app's example ledger in a real encrypted space.
#pragma once

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <string>

#include "app/assistant/assistant_model.h"
#include "app/assistant/assistant_phrasing.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer::testing {

// A plan of nothing in particular, in euros.
inline AssistantPlan euroPlan() {
  return AssistantPlan{.query =
                           GroupedQuery{.currency = CurrencyCode::eur(), .today = {2026, 3, 15}}};
}

class PhrasingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    speak(AppLanguage::english);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }

  // The language, with a system of the same tongue, as a user of it has.
  void speak(AppLanguage language) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(language == AppLanguage::spanish ? "es_ES" : "en_US"),
                            status);
    publishLanguage(language);
  }

  static Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

  AssistantPhrasing phrasing{CalendarDate{2026, 3, 15}, false};
  AssistantPhrasing hiding{CalendarDate{2026, 3, 15}, true};

 private:
  icu::Locale saved_ = icu::Locale::getDefault();
};

// The example ledger and the answers of questions asked of it.
class AnsweredPhrasingTest : public PhrasingTest {
 protected:
  void SetUp() override {
    speak(AppLanguage::english);
    AppEnvironment::seedExample(space.space.database, false, CurrencyCode::eur(),
                                space.store.today());
  }

  // The answer of a question that has to be answered.
  AssistantAnswer answerOf(const std::string& question) {
    AssistantModel model;
    waitFor(model.send(question, space.store));
    const auto* answered = std::get_if<AssistantModel::Answered>(&model.exchanges().at(0).state);
    if (!answered) {
      ADD_FAILURE() << "not answered: " << question;
      return AssistantAnswer::of(euroPlan(), AssistantFacts::Help{});
    }
    return answered->answer;
  }

  StoreSpace space{CalendarDate{2026, 3, 15}};
};

}  // namespace coffer::testing
