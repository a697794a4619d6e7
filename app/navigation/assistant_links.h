// Following an assistant card's link from the Ask window: the window closes
// and the navigator goes where the link leads, at once behind the closing
// window for the ledger, the accounts and the budget, or by a request
// carried out once the window is gone for the commitments, a product's page
// and the other places (the settings window among them).
#pragma once

#include "app/assistant/assistant_card_content.h"

namespace coffer {

class CofferStore;
class Navigator;

void followAssistantLink(Navigator& navigator, const CofferStore& store, const AssistantLink& link);

}  // namespace coffer
