/*
 * Init and exit hooks that do nothing, beside a constant identity table.
 */
#include "stub.h"

namespace
{

[[maybe_unused]] const char *const stub_identity[] = {"C++20   ", "20090802", "OVT"};

} // namespace

void stub_init(void) {}

void stub_exit(void) {}
