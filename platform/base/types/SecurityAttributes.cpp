/*
 * Fills in security descriptor records. InitializeSecurityDescriptor must come first, since
 * SetSecurityDescriptorDacl refuses a record without the right revision.
 */
#include "platform/base/types/SecurityAttributes.h"

#include "platform/base/types/WinError.h"

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(descriptor ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  *static_cast<SECURITY_DESCRIPTOR*>(descriptor) = SECURITY_DESCRIPTOR{static_cast<BYTE>(revision), 0, 0, nullptr,
                                                                       nullptr, nullptr, nullptr};
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL daclPresent, PACL dacl, BOOL daclDefaulted) {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Both bits are cleared first so that a repeated call replaces the earlier setting; other
  // control bits stay.
  sd->Control = static_cast<WORD>(sd->Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (daclPresent) sd->Control |= SE_DACL_PRESENT;
  if (daclPresent && daclDefaulted) sd->Control |= SE_DACL_DEFAULTED;
  // Just the pointer is stored, so the ACL must outlive its use through the descriptor.
  sd->Dacl = daclPresent ? dacl : nullptr;
  return TRUE;
}
