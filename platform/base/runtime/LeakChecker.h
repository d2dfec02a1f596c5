#pragma once

// In a build with the address sanitizer, its leak checker's interface and
// KAVELO_LEAK_CHECKED, for the few places that must tell it about memory a
// library keeps on purpose; elsewhere nothing.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KAVELO_LEAK_CHECKED 1
#endif
#endif
