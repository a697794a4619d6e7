// Catching and printing the error enumerations of the database layer in tests:
// the helpers are the core module's, shared by every module's tests.
#pragma once

#include "core/tests/support/failure_test_support.h"
