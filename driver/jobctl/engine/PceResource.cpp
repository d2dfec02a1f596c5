/*
 * Finds, loads and locks numbered resources, passing a null on from loading to locking.
 */
#include "driver/jobctl/engine/PceResource.h"

#include "platform/system/resources/ResourceAccess.h"

// Masking the id to 16 bits makes it an integer resource name, which the system would otherwise
// take for a string pointer.
HGLOBAL PceLoadResource(HMODULE module, uint32_t id) {
  const HRSRC found =
      FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id & 0xFFFF)), MAKEINTRESOURCEW(kPceResourceType));
  return found == nullptr ? nullptr : LoadResource(module, found);
}

const uint8_t* PceLockResource(HGLOBAL resource) {
  return resource == nullptr ? nullptr : static_cast<const uint8_t*>(LockResource(resource));
}

// FreeResource answers FALSE when it has released the resource.
int32_t PceFreeResource(HGLOBAL resource) { return FreeResource(resource) == FALSE ? 1 : 0; }
