// One named step of a database's schema history.
#pragma once

#include <string_view>

#include "db/access/connection.h"

namespace coffer {

struct Migration {
  std::string_view identifier;
  // Runs the step's statements on the connection, inside the migrator's
  // transaction and with foreign-key enforcement off.
  void (*apply)(Connection& connection);
};

}  // namespace coffer
