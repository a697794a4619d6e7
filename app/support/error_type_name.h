#pragma once

#include <exception>
#include <string>

namespace coffer {

// The plain name of an error's dynamic type, without namespace or enclosing
// type ("LedgerError", "Failure"), for log lines: a fixed table, never the
// error's text.
std::string errorTypeName(const std::exception& error);
// The same for a caught error; "Error" for none or one of no known type.
std::string errorTypeName(const std::exception_ptr& error);

}  // namespace coffer
