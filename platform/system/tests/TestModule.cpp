// A module bound at run time by the module-binding tests: exports reached by
// name and by ordinal, one ordinal naming an export that does not exist, and
// a data export to check that addresses come back unchanged.

#include "platform/system/modules/ModuleOrdinals.h"

extern "C" {

__attribute__((visibility("default"))) int TestModuleAdd(int a, int b) { return a + b; }
__attribute__((visibility("default"))) int TestModuleTwice(int a) { return 2 * a; }
__attribute__((visibility("default"))) extern const char TestModuleName[] = "kavelo test module";

}

KAVELO_MODULE_ORDINALS({1, "TestModuleAdd"}, {7, "TestModuleTwice"}, {9, "TestModuleMissing"});
