// A stand-in for the graphics driver module in the printer set-up tests: a
// module that loads and has the entry points the print system calls of a
// graphics module. The set-up never calls them.

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

STAND_IN_EXPORT int DrvEnableDriver() { return 0; }
STAND_IN_EXPORT void DrvDisableDriver() {}
