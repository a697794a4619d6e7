/*
 * Chooses a whole sentence by frequency and interval, so that each can be translated as one text
 * and not joined from parts.
 */
#include "app/model/frequency_text.h"

#include <initializer_list>

#include "core/support/interface_texts.h"

namespace coffer {

std::string frequencyText(const Recurrence& recurrence) {
  using Frequency = Recurrence::Frequency;
  // Only exactly 1 takes the short words: a monthly interval of 3 gives "Every 3 months", and 0
  // gives "Every 0 months".
  if (recurrence.interval == 1) {
    switch (recurrence.frequency) {
      case Frequency::daily:
        return localizedInAppLanguage("Daily");
      case Frequency::weekly:
        return localizedInAppLanguage("Weekly");
      case Frequency::monthly:
        return localizedInAppLanguage("Monthly");
      case Frequency::yearly:
        return localizedInAppLanguage("Yearly");
    }
  }
  const std::initializer_list<TextArgument> count{{"count", recurrence.interval}};
  switch (recurrence.frequency) {
    case Frequency::daily:
      return localizedInAppLanguage("Every {count,number,integer} days", count);
    case Frequency::weekly:
      return localizedInAppLanguage("Every {count,number,integer} weeks", count);
    case Frequency::monthly:
      return localizedInAppLanguage("Every {count,number,integer} months", count);
    case Frequency::yearly:
      return localizedInAppLanguage("Every {count,number,integer} years", count);
  }
  // Reached only by a frequency outside the four named values, which reads as months even with an
  // interval of 1.
  return localizedInAppLanguage("Every {count,number,integer} months", count);
}

}  // namespace coffer
