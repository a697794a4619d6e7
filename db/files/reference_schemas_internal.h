// Test seam of the schema check of outside database files, for the mains of
// fuzz targets only: no public header includes it, and the program never
// calls it. Once remembering is on, the schema this build's first n
// migrations make is built once per n in this process and kept until it
// ends. A fuzz target reads thousands of files, and each check would
// otherwise run the migrations on an empty database again.
#pragma once

namespace coffer::detail {

void rememberReferenceSchemas() noexcept;

}  // namespace coffer::detail
