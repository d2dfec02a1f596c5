// A resource bundle, the way a module's resources are read from it: the
// bundle's header and directory, then through the module calls its
// strings (wide and ANSI), version data, dialog templates, menus and
// accelerators. The input is a bundle file loaded as a data module.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/system/resources/ResourceBundle.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/modules/VersionInfo.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Exercises the 16 string ids of the first string block only. Block n holds ids (n - 1) * 16
// onwards, so block 7 covers 96 to 111. Id 0 is turned away because id - 1u would wrap.
void Strings(HMODULE module, const CResourceBundle& bundle) {
  const ResourceBundleEntry* block = bundle.FindFirstOfType(RT_STRING.id);
  if (block == nullptr || block->id == 0) return;
  const UINT first = (block->id - 1u) * 16u;
  WCHAR wide[64];
  char narrow[64];
  for (UINT id = first; id < first + 16; ++id) {
    LoadStringW(module, id, wide, 64);
    // The same string again with room for two characters and the terminator, so that the cut-off
    // path runs as well as the full copy.
    LoadStringW(module, id, wide, 3);
    LoadStringA(module, id, narrow, 64);
    LoadStringA(module, id, narrow, 2);
    // With a length of 0, LoadStringW stores a pointer to the string itself instead of copying, so
    // the buffer argument is really the address of a pointer.
    LPWSTR direct = nullptr;
    LoadStringW(module, id, reinterpret_cast<LPWSTR>(&direct), 0);
  }
}

void Version(const WString& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  // The size comes from the input, so blocks above 1 MiB are dropped before anything is allocated.
  if (size == 0 || size > (1u << 20)) return;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return;
  LPVOID value = nullptr;
  UINT length = 0;
  VerQueryValueW(block.data(), u"\\", &value, &length);
  // The translation entry is read as two WORDs, hence the check for 4 bytes. The pair 0x0409,
  // 0x04B0 gives the key \StringFileInfo\040904b0\FileVersion.
  if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* pair = static_cast<const WORD*>(value);
    char key[64];
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileVersion", pair[0], pair[1]);
    VerQueryValueW(block.data(), Utf8ToUtf16(key).c_str(), &value, &length);
  }
  VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\ProductName", &value, &length);
}

void Templates(HMODULE module, const CResourceBundle& bundle) {
  // The dialog is parsed straight from the bundle's bytes, while the menu and the accelerator
  // table are loaded by id through the module and destroyed at once.
  if (const ResourceBundleEntry* dialog = bundle.FindFirstOfType(RT_DIALOG.id))
    ui::ParseDialogTemplate(bundle.Data(*dialog), dialog->size);
  if (const ResourceBundleEntry* menu = bundle.FindFirstOfType(RT_MENU.id))
    if (HMENU loaded = LoadMenuW(module, MAKEINTRESOURCEW(menu->id))) DestroyMenu(loaded);
  if (const ResourceBundleEntry* table = bundle.FindFirstOfType(RT_ACCELERATOR.id))
    if (HACCEL loaded = LoadAcceleratorsW(module, MAKEINTRESOURCEW(table->id))) DestroyAcceleratorTable(loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  // Parsing in memory comes first, so input that is no bundle ends here without a file being
  // written.
  const std::unique_ptr<CResourceBundle> bundle =
      CResourceBundle::FromBytes(std::vector<std::uint8_t>(data, data + size), &error);
  if (!bundle) return 0;
  const FuzzInputFile input(data, size, ".res");
  const WString path = Utf8ToUtf16(input.Path());
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return 0;
  Strings(module, *bundle);
  Templates(module, *bundle);
  Version(path);
  FreeLibrary(module);
  return 0;
}
