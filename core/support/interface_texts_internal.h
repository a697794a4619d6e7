// The Spanish catalogue is one table spread over files by area; each part
// is a list of translations keyed by the English text.
#pragma once

#include <span>
#include <string_view>

namespace coffer::detail {

struct Translation {
  std::string_view english;
  std::string_view spanish;
};

// The app model's texts (model_texts_spanish.cpp).
std::span<const Translation> spanishModelTexts();
// The ledger's and its lists' texts (ledger_texts_spanish.cpp).
std::span<const Translation> spanishLedgerTexts();
// The account screens' texts (account_texts_spanish.cpp).
std::span<const Translation> spanishAccountTexts();
// The forms' and the window extras' texts (screen_texts_spanish.cpp).
std::span<const Translation> spanishScreenTexts();
// The help topics' texts (help_texts_spanish.cpp).
std::span<const Translation> spanishHelpTexts();
// The transaction editor's texts (editor_texts_spanish.cpp).
std::span<const Translation> spanishEditorTexts();

}  // namespace coffer::detail
