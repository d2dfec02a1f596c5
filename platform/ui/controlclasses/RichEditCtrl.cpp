/*
 * Loads the rich-edit library once, on the first call.
 */
#include "platform/ui/controlclasses/RichEditCtrl.h"


#include "platform/system/modules/ModuleLoader.h"

BOOL AfxInitRichEdit2() {
  // The result is kept, so a failed load is not tried again.
  static HMODULE library = [] {
    RegisterInProcessModule("RICHED20.DLL");
    return LoadLibraryA("RICHED20.DLL");
  }();
  return library != nullptr;
}
