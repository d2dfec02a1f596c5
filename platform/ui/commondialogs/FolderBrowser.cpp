// The folder picker: a tree of folders from the root (the given one, or the
// home folder and the file-system root), filled as the user opens folders.
// Folders are kept by their paths in the file system's own bytes and shown
// by their names as a window shows a file name; OK takes the folder chosen
// or says why it cannot.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/detail/Text.h"

namespace fs = std::filesystem;

namespace {

// An item id list's one item holds a folder's path in the file system's
// own bytes, ended by a zero byte, so that every folder the picker shows
// (one named in another system's characters too) comes back as it is on
// disk.
PIDLIST_ABSOLUTE ListOf(std::string_view path) {
  const size_t bytes = sizeof(USHORT) + path.size() + 1 + sizeof(USHORT);
  auto* list = static_cast<BYTE*>(CoTaskMemAlloc(bytes));
  const USHORT cb = static_cast<USHORT>(sizeof(USHORT) + path.size() + 1);
  std::memcpy(list, &cb, sizeof(cb));
  std::memcpy(list + sizeof(USHORT), path.data(), path.size());
  list[sizeof(USHORT) + path.size()] = 0;
  std::memset(list + cb, 0, sizeof(USHORT));  // the list ends with an empty item
  return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

std::optional<std::string> PathOfList(PCIDLIST_ABSOLUTE list) {
  if (!list) return std::nullopt;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof(cb));
  if (cb <= sizeof(USHORT)) return std::nullopt;
  const char* path = reinterpret_cast<const char*>(list) + sizeof(USHORT);
  return std::string(path, strnlen(path, cb - sizeof(USHORT)));
}

struct Browser {
  BROWSEINFOW* info = nullptr;
  std::vector<std::unique_ptr<std::string>> paths;  // item data of the tree's items, the folders' bytes
  std::string chosen;
};

Browser* StateOf(HWND dialog) { return reinterpret_cast<Browser*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

std::string PathOf(HWND tree, HTREEITEM item) {
  TVITEMW t{TVIF_PARAM | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
  return t.lParam ? *reinterpret_cast<const std::string*>(t.lParam) : std::string();
}

bool HasSubfolders(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.' && e.is_directory(ec)) return true;
  }
  return false;
}

// A folder of the tree, shown by its name as a window shows a file name.
HTREEITEM AddFolder(HWND tree, Browser& b, HTREEITEM parent, const fs::path& folder, const std::string& label) {
  b.paths.push_back(std::make_unique<std::string>(folder.string()));
  const WString text = FileNameToWide(label);
  TVINSERTSTRUCTW insert{parent, TVI_LAST,
                         TVITEMW{TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN, nullptr, 0, 0, const_cast<LPWSTR>(text.c_str()), 0,
                                 0, 0, HasSubfolders(folder) ? 1 : 0, reinterpret_cast<LPARAM>(b.paths.back().get())}};
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FillChildren(HWND tree, Browser& b, HTREEITEM item) {
  if (SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))) return;
  const fs::path folder(PathOf(tree, item));
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.' && e.is_directory(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) AddFolder(tree, b, item, folder / n, n);
}

void Notify(HWND dialog, Browser& b, UINT message, LPARAM lParam) {
  if (b.info->lpfn) b.info->lpfn(dialog, message, lParam, b.info->lParam);
}

void Chose(HWND dialog, Browser& b, const std::string& path) {
  b.chosen = path;
  if (b.info->ulFlags & BIF_EDITBOX) SetDlgItemTextW(dialog, kFolderEdit, FileNameToWide(path).c_str());
  PIDLIST_ABSOLUTE list = ListOf(path);
  Notify(dialog, b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
  ILFree(list);
}

// Opens the tree down to a folder (its bytes) and selects it.
void SelectPath(HWND dialog, Browser& b, const std::string& wanted) {
  const HWND tree = GetDlgItem(dialog, kFolderTree);
  const std::string target = fs::path(wanted).lexically_normal().string();
  HTREEITEM level = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM best = nullptr;
  while (level) {
    HTREEITEM next = nullptr;
    for (HTREEITEM item = level; item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      std::string path = PathOf(tree, item);
      if (path.size() > 1 && path.back() == '/') path.pop_back();
      const bool within = target == path || (target.rfind(path, 0) == 0 && (path == "/" || target[path.size()] == '/'));
      if (within && (!best || path.size() > PathOf(tree, best).size())) {
        best = item;
        FillChildren(tree, b, item);
        next = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
      }
    }
    level = next;
  }
  if (best) SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(best));
}

// Why the folder chosen cannot be taken, as the picker says it; empty when
// it can: a folder that is there (not gone since it was shown, nor a file
// named in the box), whose path the callers' MAX_PATH buffers hold.
std::string RefusalOf(const std::string& path) {
  if (path.empty()) return "Choose a folder.";
  struct stat info {};
  const int error = ::stat(path.c_str(), &info) != 0 ? errno : !S_ISDIR(info.st_mode) ? ENOTDIR : 0;
  if (error == 0 && path.size() >= MAX_PATH) return "File name too long.";
  if (error == 0) return std::string();
  return std::string(std::strerror(error)) + ".\nCheck the folder and try again.";
}

// Takes the folder chosen (or typed into the box) and ends the picker, or
// says why it cannot and stays.
void Accept(HWND dialog, Browser& b) {
  if (b.info->ulFlags & BIF_EDITBOX) {
    std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(GetDlgItem(dialog, kFolderEdit))) + 1, 0);
    GetDlgItemTextW(dialog, kFolderEdit, text.data(), static_cast<int>(text.size()));
    // The box shows the folder chosen as a window shows its name; only
    // another name typed there stands for another folder.
    if (text[0] && WString(text.data()) != FileNameToWide(b.chosen)) b.chosen = WideToFileName(text.data());
  }
  const std::string refusal = RefusalOf(b.chosen);
  if (refusal.empty()) {
    EndDialog(dialog, IDOK);
    return;
  }
  WCHAR caption[256] = {};
  GetWindowTextW(dialog, caption, 256);
  const WString said =
      b.chosen.empty() ? Utf8ToUtf16(refusal) : FileNameToWide(b.chosen) + u"\n" + Utf8ToUtf16(refusal);
  MessageBoxW(dialog, said.c_str(), caption, MB_OK | MB_ICONWARNING);
}

INT_PTR BrowserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  Browser* b = StateOf(dialog);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      b = reinterpret_cast<Browser*>(lParam);
      if (b->info->lpszTitle) SetDlgItemTextW(dialog, kFolderTitle, b->info->lpszTitle);
      if (!(b->info->ulFlags & BIF_EDITBOX)) ShowWindow(GetDlgItem(dialog, kFolderEdit), SW_HIDE);
      const HWND tree = GetDlgItem(dialog, kFolderTree);
      if (const auto root = PathOfList(b->info->pidlRoot)) {
        AddFolder(tree, *b, TVI_ROOT, fs::path(*root), fs::path(*root).filename().string());
      } else {
        const char* home = std::getenv("HOME");
        if (home) AddFolder(tree, *b, TVI_ROOT, fs::path(home), "Home");
        AddFolder(tree, *b, TVI_ROOT, fs::path("/"), "/");
      }
      Notify(dialog, *b, BFFM_INITIALIZED, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(lParam);
      if (nm->hdr.idFrom != static_cast<UINT_PTR>(kFolderTree)) return FALSE;
      if (nm->hdr.code == TVN_ITEMEXPANDINGW) FillChildren(nm->hdr.hwndFrom, *b, nm->itemNew.hItem);
      if (nm->hdr.code == TVN_SELCHANGEDW) Chose(dialog, *b, PathOf(nm->hdr.hwndFrom, nm->itemNew.hItem));
      return FALSE;
    }
    case BFFM_SETSELECTIONW:
      SelectPath(dialog, *b,
                 wParam ? WideToFileName(reinterpret_cast<LPCWSTR>(lParam))
                        : PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)).value_or(std::string()));
      return TRUE;
    case BFFM_SETSELECTIONA:
      SelectPath(dialog, *b,
                 wParam ? std::string(reinterpret_cast<LPCSTR>(lParam))
                        : PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)).value_or(std::string()));
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dialog, IDOK), lParam ? TRUE : FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        Accept(dialog, *b);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

std::vector<BYTE> BrowserTemplate() {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 220, 200, u"Browse for Folder");
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  b.Item(B::kStatic, u"", kFolderTitle, child, 6, 6, 208, 18)
      .Item(WC_TREEVIEWW, u"", kFolderTree, child | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                               TVS_SHOWSELALWAYS, 6, 26, 208, 132)
      .Item(B::kEdit, u"", kFolderEdit, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 6, 162, 208, 12)
      .Item(B::kButton, u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 108, 180, 50, 14)
      .Item(B::kButton, u"Cancel", IDCANCEL, child | WS_TABSTOP, 164, 180, 50, 14);
  return b.Build();
}

// Runs the picker; the folder chosen in the file system's bytes, or none
// when it was cancelled.
std::optional<std::string> Browse(BROWSEINFOW& info) {
  Browser b;
  b.info = &info;
  const std::vector<BYTE> bytes = BrowserTemplate();
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), info.hwndOwner,
                                                 BrowserProc, reinterpret_cast<LPARAM>(&b));
  if (result != IDOK) return std::nullopt;
  return b.chosen;
}

}  // namespace

PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path) { return ListOf(path ? path : ""); }

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) { return ListOf(WideToFileName(path ? path : u"")); }

void ILFree(PIDLIST_ABSOLUTE list) { CoTaskMemFree(list); }

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  const auto bytes = PathOfList(list);
  if (!bytes || !path) return FALSE;
  const WString text = FileNameToWide(*bytes);
  if (text.size() >= MAX_PATH) return FALSE;
  ui::detail::CopyOut(text, path, MAX_PATH);
  return TRUE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path) {
  const auto bytes = PathOfList(list);
  if (!bytes || !path || bytes->size() >= MAX_PATH) return FALSE;
  std::memcpy(path, bytes->c_str(), bytes->size() + 1);
  return TRUE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  if (!info) return nullptr;
  const auto chosen = Browse(*info);
  if (!chosen) return nullptr;
  if (info->pszDisplayName) {
    ui::detail::CopyOut(FileNameToWide(fs::path(*chosen).filename().string()), info->pszDisplayName, MAX_PATH);
  }
  return ListOf(*chosen);
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  if (!info) return nullptr;
  const WString title = ui::detail::FromAnsi(info->lpszTitle);
  BROWSEINFOW w{info->hwndOwner, info->pidlRoot, nullptr, info->lpszTitle ? title.c_str() : nullptr,
                info->ulFlags, info->lpfn, info->lParam, info->iImage};
  const auto chosen = Browse(w);
  if (!chosen) return nullptr;
  if (info->pszDisplayName) {
    // The folder's own name, as its bytes are; one too long for the
    // buffer is left out rather than cut.
    const std::string name = fs::path(*chosen).filename().string();
    const size_t kept = name.size() < MAX_PATH ? name.size() : 0;
    std::memcpy(info->pszDisplayName, name.data(), kept);
    info->pszDisplayName[kept] = '\0';
  }
  return ListOf(*chosen);
}
