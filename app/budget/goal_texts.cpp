/*
 * Turns a goal, or its progress in one month, into localized text, and for progress also a tint
 * and a symbol. Both public functions switch on an enum and fill an amount into a translated
 * pattern. Amounts go through one helper that looks up the interface locale at each call, so
 * nothing is cached here.
 */
#include "app/budget/goal_texts.h"

#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// The masked form is built from the currency and locale alone, so the figure itself never reaches
// the text.
std::string amountText(const Money& amount, bool hidden) {
  const std::string locale = interfaceLocale().getName();
  return hidden ? hiddenAmountText(amount.currency, locale) : formatted(amount, locale);
}

std::string withAmount(const char* key, const Money& amount, bool hidden) {
  return localizedInAppLanguage(key, {{"amount", amountText(amount, hidden)}});
}

}  // namespace

// There is no hide flag here: amounts are always written out in full.
std::string summary(const CategoryTarget& target) {
  switch (target.kind) {
    case CategoryTargetKind::monthlyContribution:
      return withAmount("{amount} every month", target.amount, false);
    case CategoryTargetKind::spendingCap:
      return withAmount("Under {amount} a month", target.amount, false);
    case CategoryTargetKind::byDate:
      if (!target.targetMonth) return amountText(target.amount, false);
      return localizedInAppLanguage(
          "{amount} by {month}", {{"amount", amountText(target.amount, false)},
                                  {"month", monthTitle(*target.targetMonth, interfaceLocale())}});
  }
  // Reached when the kind matches no case above; the amount alone is still a usable line.
  return amountText(target.amount, false);
}

GoalStatusLook statusLook(const TargetProgress& progress, bool hidesAmounts) {
  using kit::ColorToken;
  switch (progress.status) {
    case TargetStatus::met:
      return {localizedInAppLanguage("Goal met"), ColorToken::positive, "checkmark.circle.fill"};
    case TargetStatus::onTrack:
      // A cap is an upper limit, so it shows what remains to spend; other goals on track need no
      // amount.
      if (progress.target.kind == CategoryTargetKind::spendingCap)
        return {withAmount("{amount} left under the cap", progress.remaining, hidesAmounts),
                ColorToken::positive, "target"};
      return {localizedInAppLanguage("On track"), ColorToken::positive, "target"};
    case TargetStatus::behind:
      return {withAmount("Add {amount} this month", progress.neededThisMonth, hidesAmounts),
              ColorToken::inkSecondary, "target"};
    case TargetStatus::missed:
      return {withAmount("{amount} short of the goal", progress.remaining, hidesAmounts),
              ColorToken::negative, "xmark.circle.fill"};
    case TargetStatus::exceeded:
      return {withAmount("{amount} over the cap", progress.overshoot, hidesAmounts),
              ColorToken::negative, "exclamationmark.triangle.fill"};
  }
  // A status that no case handles gives empty text and symbol with the default secondary tint.
  return {};
}

}  // namespace coffer
