// The labels the documents screens show for a document: its kind's title
// and where it stands against its end date, in the interface language.
#pragma once

#include <optional>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/receipts/attachment.h"

namespace coffer {

// "Invoice", "Warranty", "Contract", "Document".
std::string documentKindTitle(DocumentKind kind);

// "Until" and the end date, "Ends in" so many days, "Ends today", "Ended
// on" and the end date; none without details or an end date.
std::optional<std::string> documentExpiryLabel(const std::optional<DocumentDetails>& details,
                                               const CalendarDate& today);

}  // namespace coffer
