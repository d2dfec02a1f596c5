/*
 * Picks one inherited loader by kind number and returns its result.
 */
#include "driver/ui/config/files/UserDataFiles.h"

CUserDataFiles::CUserDataFiles() = default;
CUserDataFiles::~CUserDataFiles() = default;

BOOL CUserDataFiles::EnsureLoaded(int kind) {
  switch (kind) {
    case 0:
    // Calls the inherited overload, which this one would hide without the class's
    // using-declaration.
    case 1: return EnsureLoaded();
    case 2: return LoadIfNeeded();
    case 3: return EnsureListLoaded();
    default: return FALSE;
  }
}
