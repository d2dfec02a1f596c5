/*
 * Opens colour profiles by bare name from the system's colour folder and joins two of them into a
 * transform. The intent code is mapped first, so a bad code opens nothing; then both profiles are
 * opened, and closed again whatever the outcome. The caller owns the returned handle.
 */
#include "driver/jobctl/job/flow/JcIcmProfiles.h"

#include "platform/base/strings/WideString.h"

namespace {

// Separators and colons are refused along with the two dot names, because the name is appended to
// the folder as it stands.
bool IsBareName(WStringView name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\:") == WStringView::npos;
}

}  // namespace

HPROFILE JcOpenIcmProfile(LPCWSTR name) {
  if (!name || !IsBareName(name)) return nullptr;
  WCHAR folder[MAX_PATH] = {};
  DWORD bytes = sizeof(folder);
  if (!GetColorDirectoryW(nullptr, folder, &bytes)) return nullptr;
  const WString path = WString(folder) + u"/" + name;
  if (path.size() > MAX_PATH - 1) return nullptr;
  // The size is in bytes and counts the terminator: a path of 40 characters gives 82.
  PROFILE profile{PROFILE_FILENAME, const_cast<WCHAR*>(path.c_str()), static_cast<DWORD>(2 * (path.size() + 1))};
  HPROFILE opened = OpenColorProfileW(&profile, PROFILE_READ, 0, 0);
  if (!opened) return nullptr;
  BOOL valid = FALSE;
  if (!IsColorProfileValid(opened, &valid) || !valid) {
    CloseColorProfile(opened);
    return nullptr;
  }
  return opened;
}

HTRANSFORM JcCreateIcmTransform(LPCWSTR source, LPCWSTR target, LONG intentCode) {
  if (!source || !target || source[0] == u'\0' || target[0] == u'\0') return nullptr;
  DWORD intent = 0;
  switch (intentCode) {
    case 1: intent = INTENT_SATURATION; break;
    case 2: intent = INTENT_PERCEPTUAL; break;
    case 3: intent = INTENT_RELATIVE_COLORIMETRIC; break;
    case 4: intent = INTENT_ABSOLUTE_COLORIMETRIC; break;
    default: return nullptr;
  }
  HPROFILE profiles[2] = {JcOpenIcmProfile(source), JcOpenIcmProfile(target)};
  HTRANSFORM transform = nullptr;
  if (profiles[0] && profiles[1]) {
    DWORD intents[2] = {intent, intent};
    transform = CreateMultiProfileTransform(profiles, 2, intents, 2, BEST_MODE | ENABLE_GAMUT_CHECKING, INDEX_DONT_CARE);
  }
  if (profiles[0]) CloseColorProfile(profiles[0]);
  if (profiles[1]) CloseColorProfile(profiles[1]);
  return transform;
}
