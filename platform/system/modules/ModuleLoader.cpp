/*
 * Turns the Windows module calls into work on the shared module table. A load goes from in-process
 * names to the search folders and then to the table, whose record address becomes the handle.
 * Narrow entry points widen their name and join the wide ones, except that the narrow file-name
 * query copies the stored path bytes directly. Failures are told through the thread's last error,
 * and a failed load also puts the requested name in front of the reason.
 */
#include "platform/system/modules/ModuleLoader.h"

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/modules/ModuleTable.h"

namespace {

// One of these bits is enough to make a data load; the other load flags are not looked at.
constexpr DWORD kDataFileFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

// Splits at either kind of slash, so "C:\x\USP10.DLL" gives "USP10.DLL".
std::string FileNameOf(std::string_view path) {
  std::string native(path);
  const std::size_t slash = native.find_last_of("/\\");
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

// The folders in words: "A", "A or B", "A, B or C".
std::string FoldersInWords(const std::vector<std::string>& folders) {
  std::string words;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    words += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + folders[i];
  }
  return words;
}

// The text must be shorter than `size` to leave room for the terminator. "/a/b.so" has 7
// characters: size 8 copies them whole and answers 7, while size 7 copies 6 and also answers 7.
// The last error alone tells the two apart, which is why success sets it too.
template <typename Char>
DWORD CopyTruncated(const std::basic_string<Char>& text, Char* out, DWORD size) {
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() < size) {
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
  }
  std::copy(text.begin(), text.begin() + (size - 1), out);
  out[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  if (!fileName || !*fileName || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool dataFile = (flags & kDataFileFlags) != 0;
  const std::string name = Utf16ToUtf8(fileName);
  if (!dataFile) {
    // Asked before the file search, so a registered name wins over a module file of the same name.
    // Data loads skip this, as an in-process module has no resources to read.
    if (CLoadedModule* inProcess = CModuleTable::Instance().LoadInProcess(name)) return ToHandle(inProcess);
  }
  const std::string path = ResolveModulePath(name, dataFile);
  if (path.empty()) {
    SetLastErrorAt(ERROR_MOD_NOT_FOUND, name + ": not found in " + FoldersInWords(ModuleSearchFolders(name)));
    return nullptr;
  }
  CLoadedModule* loaded = CModuleTable::Instance().Load(path, dataFile);
  // The table's error code is kept; its words gain the requested name in front.
  if (!loaded) SetLastErrorAt(GetLastError(), name + ": " + GetLastErrorPlace());
  return ToHandle(loaded);
}

void RegisterInProcessModule(const char* fileName) {
  if (fileName && *fileName) CModuleTable::Instance().RegisterInProcess(fileName);
}

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
  // The temporary wide string lives until the call returns, which keeps the pointer valid
  // throughout.
  return LoadLibraryExW(CWideArgument(fileName).Get(), file, flags);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE module) { return CModuleTable::Instance().Release(module) ? TRUE : FALSE; }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  CLoadedModule* loaded = CModuleTable::Instance().Find(module);
  // Find has already set the error. A null module reaches the executable here, whereas FreeLibrary
  // refuses null as an unknown handle.
  if (!loaded) return nullptr;
  if (!procName) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(loaded->FindExport(procName));
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return ToHandle(CModuleTable::Instance().Executable());
  // The folder is dropped, so a full path matches a loaded module by file name alone.
  const std::string fileName = FileNameOf(Utf16ToUtf8(moduleName));
  CLoadedModule* loaded = CModuleTable::Instance().FindByFileName(ModuleFileNameCandidates(fileName, false));
  if (!loaded) SetLastError(ERROR_MOD_NOT_FOUND);
  return ToHandle(loaded);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandleW(CWideArgument(moduleName).Get()); }

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CModuleTable& table = CModuleTable::Instance();
  CLoadedModule* loaded = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    // Here the argument is an address and must not be read as a string.
    loaded = table.FindByAddress(moduleName);
  } else {
    HMODULE found = GetModuleHandleW(moduleName);
    loaded = found ? table.Find(found) : nullptr;
  }
  *module = ToHandle(loaded);
  if (!loaded) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  // The added reference is the caller's to give back with FreeLibrary.
  if (!(flags & (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_PIN))) {
    table.AddReference(loaded);
  }
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  CLoadedModule* loaded = CModuleTable::Instance().Find(module);
  if (!loaded) return 0;
  return CopyTruncated(Utf8ToUtf16(loaded->Path()), fileName, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  CLoadedModule* loaded = CModuleTable::Instance().Find(module);
  if (!loaded) return 0;
  // A narrow path holds the file system's own bytes.
  return CopyTruncated(loaded->Path(), fileName, size);
}
