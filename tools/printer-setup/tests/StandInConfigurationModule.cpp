// A stand-in for the configuration module in the printer set-up tests: a
// module that loads and has the entry points the print system calls of a
// configuration module. The set-up never calls them.

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

STAND_IN_EXPORT long DrvDeviceCapabilities() { return -1; }
STAND_IN_EXPORT long DrvDocumentPropertySheets() { return -1; }
