// The display row of a transaction is the design kit's record, which the
// app model fills.
#pragma once

#include "app/kit/transaction_row_item.h"
