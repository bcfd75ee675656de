#include "database/schema.h"

namespace qz::database {

// Each procedure file registers its procedures with a static initialiser of
// this shared library; calling this function from a program makes sure the
// library is loaded.
void ensureProcedures()
{
    // Loading the schema also records the declared spellings of its names.
    accountSetSchema();
}

} // namespace qz::database
