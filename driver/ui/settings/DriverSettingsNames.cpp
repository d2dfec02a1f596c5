// Names of the paper sources, papers and media for the pages' lists, from
// the user-interface resource library and the user settings file.

#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

// Slot sizes in characters, the same as Windows uses for DC_BINNAMES (24) and DC_PAPERNAMES (64).
// Callers must step through the buffers by these sizes.
constexpr UINT kSourceSlot = 24;
constexpr UINT kNameSlot = 64;
constexpr UINT kSourceNameBase = 1530;
// GetCurrentPaperName clears this many characters, so its buffer must be that long although the
// name takes at most kNameSlot.
constexpr LONG kCurrentPaperChars = 260;

// The library the caller gave, or one loaded for the call and freed when
// the call ends.
class CNameLibrary {
 public:
  // The loader runs only when no library was given, and ownership follows the same test, so a
  // caller's library is not freed here.
  CNameLibrary(HMODULE given, CDriverSettings& settings, HMODULE (CDriverSettings::*load)())
      : m_module(given ? given : (settings.*load)()), m_owned(!given) {}
  ~CNameLibrary() {
    if (m_owned && m_module) FreeLibrary(m_module);
  }
  // A copy would hold the same module and free it a second time.
  CNameLibrary(const CNameLibrary&) = delete;
  CNameLibrary& operator=(const CNameLibrary&) = delete;
  HMODULE Get() const { return m_module; }

 private:
  HMODULE m_module;
  bool m_owned;
};

// A resource string into one slot, cut to the slot and terminated.
void LoadSlot(HMODULE library, UINT id, WCHAR* slot, UINT chars) {
  // Starts zeroed, so an id without a string leaves an empty name in the slot.
  WCHAR text[MAX_PATH] = {};
  LoadStringW(library, id, text, MAX_PATH);
  SafeStrCopyNW(slot, chars, text, chars - 1);
}

}  // namespace

// Media code 5 has the string id 1105.
LONG ItemTextId(LONG mediaCode) { return mediaCode + 1100; }

LONG TrimStringToLength(WCHAR* text, UINT capacity, UINT n) {
  if (!text) return 0;
  std::size_t length = SafeStrLenW(text, capacity);
  // Lengths count UTF-16 units, and the result can be shorter than n. Two letters followed by a
  // surrogate pair have length 4; cut to 3, the pair goes as a whole and 2 remain.
  while (length > n) {
    --length;
    // Stepping back over a whole character: a surrogate pair goes at once.
    if (length > 0 && text[length] >= 0xDC00 && text[length] <= 0xDFFF && text[length - 1] >= 0xD800 &&
        text[length - 1] <= 0xDBFF)
      --length;
    text[length] = 0;
  }
  return 0;
}

// A null buffer just counts, with the same filter as the filling pass, so the result tells how
// many slots to provide.
LONG CDriverSettings::GetSourceNames(WCHAR* buffer, HMODULE library) {
  LONG count = 0;
  GetRow64Count(&count);
  if (count <= 0) return 0;
  CNameLibrary names(library, *this, &CDriverSettings::LoadUiResourceLibrary);
  if (!names.Get()) return 0;
  const BOOL all = IsHeadRecordEnabling();
  LONG listed = 0;
  for (LONG row = 0; row < count; ++row) {
    // Sources with flag 0x8000 are listed only while IsHeadRecordEnabling answers true.
    if (!all && TestRow64Flags8(static_cast<UINT>(row), 0x8000)) continue;
    if (buffer) {
      LONG code = 0;
      GetRow64Word2(static_cast<UINT>(row), &code);
      // The slot follows listed, not row, so skipped sources leave no gaps.
      LoadSlot(names.Get(), static_cast<UINT>(kSourceNameBase + code), buffer + listed * kSourceSlot, kSourceSlot);
    }
    ++listed;
  }
  return listed;
}

// Lists the model's papers first and then the user's own sizes, both filtered by the mask of the
// default source. The count can depend on the current source for that reason.
LONG CDriverSettings::GetPaperNames(WCHAR* buffer, HMODULE library) {
  CNameLibrary names(library, *this, &CDriverSettings::LoadUiResourceLibrary);
  if (!names.Get()) return 0;
  const DWORD mask = DefaultSourcePaperMask();
  LONG listed = 0;
  const LONG papers = ModelPaperCount();
  for (LONG row = 0; row < papers; ++row) {
    if (!TestRow56Flags16(static_cast<UINT>(row), mask)) continue;
    if (buffer) {
      LONG code = 0;
      GetRow56Word0(static_cast<UINT>(row), &code);
      // Paper codes serve as string ids directly, without a base.
      LoadSlot(names.Get(), static_cast<UINT>(code), buffer + listed * kNameSlot, kNameSlot);
    }
    ++listed;
  }
  if (SourceAllowsUserSize(GetDefaultSource())) {
    LONG users = 0;
    GetUsedPaperCount(&users);
    for (LONG i = 0; i < users; ++i) {
      if (!TestPaperFlags16(i, mask)) continue;
      if (buffer) CopyPaperName(i, buffer + listed * kNameSlot, kNameSlot);
      ++listed;
    }
  }
  return listed;
}

LONG CDriverSettings::GetMediaNames(WCHAR* buffer, HMODULE library) {
  CNameLibrary names(library, *this, &CDriverSettings::LoadUiResourceLibrary);
  if (!names.Get()) return 0;
  LONG count = 0;
  GetRow48Count(&count);
  // No row is skipped, so slot i names the same media as entry i of ListMediaIds.
  for (LONG row = 0; buffer && row < count; ++row) {
    LONG code = 0;
    GetRow48Word16(static_cast<UINT>(row), &code);
    LoadSlot(names.Get(), static_cast<UINT>(ItemTextId(code)), buffer + row * kNameSlot, kNameSlot);
  }
  return count;
}

// The result is the model's paper count cut to 16 bits, whether or not a name was found. An
// unknown paper shows up as an empty buffer.
LONG CDriverSettings::GetCurrentPaperName(WCHAR* buffer, HMODULE library) {
  CNameLibrary names(library, *this, &CDriverSettings::LoadUiResourceLibrary);
  if (!names.Get()) return 0;
  const LONG papers = ModelPaperCount();
  if (!buffer) return papers & 0xFFFF;
  std::memset(buffer, 0, kCurrentPaperChars * sizeof(WCHAR));
  const LONG current = GetPaperSize();
  for (LONG row = 0; row < papers; ++row) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(row), &code) && code == current) {
      LoadSlot(names.Get(), static_cast<UINT>(code), buffer, kNameSlot);
      return papers & 0xFFFF;
    }
  }
  // Reached only when no model paper has the current code, so a model paper wins over a user paper
  // with the same id.
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG i = 0; i < users; ++i) {
    LONG id = 0;
    if (GetPaperId(i, &id) && id == current) {
      CopyPaperName(i, buffer, kNameSlot);
      break;
    }
  }
  return papers & 0xFFFF;
}
