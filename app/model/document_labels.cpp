/*
 * Words a document's kind and its standing against its end date. documentExpiryLabel leaves the
 * judgement to DocumentDetails::expiry and passes it the caller's `today`, so this code reads no
 * clock.
 */
#include "app/model/document_labels.h"

#include <variant>

#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"

namespace coffer {

std::string documentKindTitle(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::invoice:
      return localizedInAppLanguage("Invoice");
    case DocumentKind::warranty:
      return localizedInAppLanguage("Warranty");
    case DocumentKind::contract:
      return localizedInAppLanguage("Contract");
    case DocumentKind::other:
      return localizedInAppLanguage("Document");
  }
  // A value outside the cases above gets the same title as `other`.
  return localizedInAppLanguage("Document");
}

std::optional<std::string> documentExpiryLabel(const std::optional<DocumentDetails>& details,
                                               const CalendarDate& today) {
  // The details are tested first, since the end date is read through them.
  if (!details || !details->expiresOn) return std::nullopt;
  const CalendarDate end = *details->expiresOn;
  // The state picks the words: Holds and Ended print the end date itself, EndingSoon brings its
  // own count of days, and Open gives no label.
  return std::visit(
      Overloaded{
          [](const DocumentExpiry::Open&) -> std::optional<std::string> { return std::nullopt; },
          [&](const DocumentExpiry::Holds&) -> std::optional<std::string> {
            return localizedInAppLanguage("Until {date}",
                                          {{"date", dateLabel(end, "dMMMy", interfaceLocale())}});
          },
          [](const DocumentExpiry::EndingSoon& soon) -> std::optional<std::string> {
            // Zero has its own words; 1 gives "Ends in 1 day" and 5 gives "Ends in 5 days".
            if (soon.daysLeft == 0) return localizedInAppLanguage("Ends today");
            return localizedInAppLanguage("Ends in {days, plural, one {# day} other {# days}}",
                                          {{"days", soon.daysLeft}});
          },
          [&](const DocumentExpiry::Ended&) -> std::optional<std::string> {
            return localizedInAppLanguage("Ended on {date}",
                                          {{"date", dateLabel(end, "dMMMy", interfaceLocale())}});
          },
      },
      details->expiry(today).value);
}

}  // namespace coffer
