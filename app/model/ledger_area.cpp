// The area is declared whole in its header; this file has moc read it.
#include "app/model/ledger_area.h"
