/*
 * Registers, then loads RICHED20.DLL on the first call; later calls reuse the result.
 */
#include "platform/ui/RichEditCtrl.h"


#include "platform/system/ModuleLoader.h"

BOOL AfxInitRichEdit2() {
  static HMODULE library = [] {
    RegisterInProcessModule("RICHED20.DLL");
    return LoadLibraryA("RICHED20.DLL");
  }();
  return library != nullptr;
}
