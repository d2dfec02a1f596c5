// The folder picker: a tree of folders from the root (the given one, or the
// home folder and the file-system root), filled as the user opens folders.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/detail/Text.h"

namespace fs = std::filesystem;

namespace {

struct Browser {
  BROWSEINFOW* info = nullptr;
  std::vector<std::unique_ptr<WString>> paths;  // item data of the tree's items
  WString chosen;
};

Browser* StateOf(HWND dialog) { return reinterpret_cast<Browser*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

WString PathOf(HWND tree, HTREEITEM item) {
  TVITEMW t{TVIF_PARAM | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
  return t.lParam ? *reinterpret_cast<const WString*>(t.lParam) : WString();
}

bool HasSubfolders(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.' && e.is_directory(ec)) return true;
  }
  return false;
}

HTREEITEM AddFolder(HWND tree, Browser& b, HTREEITEM parent, const fs::path& folder, const std::string& label) {
  b.paths.push_back(std::make_unique<WString>(Utf8ToUtf16(folder.string())));
  const WString text = Utf8ToUtf16(label);
  TVINSERTSTRUCTW insert{parent, TVI_LAST,
                         TVITEMW{TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN, nullptr, 0, 0, const_cast<LPWSTR>(text.c_str()), 0,
                                 0, 0, HasSubfolders(folder) ? 1 : 0, reinterpret_cast<LPARAM>(b.paths.back().get())}};
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FillChildren(HWND tree, Browser& b, HTREEITEM item) {
  if (SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))) return;
  const fs::path folder(Utf16ToUtf8(PathOf(tree, item)));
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

void Chose(HWND dialog, Browser& b, const WString& path) {
  b.chosen = path;
  if (b.info->ulFlags & BIF_EDITBOX) SetDlgItemTextW(dialog, kFolderEdit, path.c_str());
  PIDLIST_ABSOLUTE list = ILCreateFromPathW(path.c_str());
  Notify(dialog, b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
  ILFree(list);
}

// Opens the tree down to a folder and selects it.
void SelectPath(HWND dialog, Browser& b, const WString& wanted) {
  const HWND tree = GetDlgItem(dialog, kFolderTree);
  const std::string target = fs::path(Utf16ToUtf8(wanted)).lexically_normal().string();
  HTREEITEM level = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM best = nullptr;
  while (level) {
    HTREEITEM next = nullptr;
    for (HTREEITEM item = level; item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      std::string path = Utf16ToUtf8(PathOf(tree, item));
      if (path.size() > 1 && path.back() == '/') path.pop_back();
      const bool within = target == path || (target.rfind(path, 0) == 0 && (path == "/" || target[path.size()] == '/'));
      if (within && (!best || path.size() > Utf16ToUtf8(PathOf(tree, best)).size())) {
        best = item;
        FillChildren(tree, b, item);
        next = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
      }
    }
    level = next;
  }
  if (best) SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(best));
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
      if (b->info->pidlRoot) {
        WCHAR root[MAX_PATH] = {};
        SHGetPathFromIDListW(b->info->pidlRoot, root);
        AddFolder(tree, *b, TVI_ROOT, fs::path(Utf16ToUtf8(root)), fs::path(Utf16ToUtf8(root)).filename().string());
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
      SelectPath(dialog, *b, wParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : [&] {
        WCHAR path[MAX_PATH] = {};
        SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        return WString(path);
      }());
      return TRUE;
    case BFFM_SETSELECTIONA:
      SelectPath(dialog, *b, wParam ? ui::detail::FromFileName(reinterpret_cast<LPCSTR>(lParam)) : [&] {
        WCHAR path[MAX_PATH] = {};
        SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        return WString(path);
      }());
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dialog, IDOK), lParam ? TRUE : FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (b->info->ulFlags & BIF_EDITBOX) {
          std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(GetDlgItem(dialog, kFolderEdit))) + 1, 0);
          GetDlgItemTextW(dialog, kFolderEdit, text.data(), static_cast<int>(text.size()));
          if (text[0]) b->chosen = text.data();
        }
        std::error_code ec;
        if (b->chosen.empty() || !fs::is_directory(fs::path(Utf16ToUtf8(b->chosen)), ec)) {
          MessageBeep(0);
          return TRUE;
        }
        EndDialog(dialog, IDOK);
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

}  // namespace

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) {
  const size_t chars = path ? WStrLen(path) : 0;
  const size_t bytes = sizeof(USHORT) + (chars + 1) * sizeof(WCHAR) + sizeof(USHORT);
  auto* list = static_cast<BYTE*>(CoTaskMemAlloc(bytes));
  const USHORT cb = static_cast<USHORT>(sizeof(USHORT) + (chars + 1) * sizeof(WCHAR));
  std::memcpy(list, &cb, sizeof(cb));
  std::memcpy(list + sizeof(USHORT), path ? path : u"", (chars + 1) * sizeof(WCHAR));
  std::memset(list + cb, 0, sizeof(USHORT));  // the list ends with an empty item
  return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

void ILFree(PIDLIST_ABSOLUTE list) { CoTaskMemFree(list); }

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (!list || !path) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof(cb));
  if (cb <= sizeof(USHORT)) return FALSE;
  WString text((cb - sizeof(USHORT)) / sizeof(WCHAR), u'\0');
  std::memcpy(text.data(), reinterpret_cast<const BYTE*>(list) + sizeof(USHORT), text.size() * sizeof(WCHAR));
  text.resize(WStrLen(text.c_str()));
  if (text.size() >= MAX_PATH) return FALSE;
  ui::detail::CopyOut(text, path, MAX_PATH);
  return TRUE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path) {
  WCHAR wide[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(list, wide)) return FALSE;
  return ui::detail::CopyOutFileName(wide, path, MAX_PATH) > 0 ? TRUE : FALSE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  if (!info) return nullptr;
  Browser b;
  b.info = info;
  const std::vector<BYTE> bytes = BrowserTemplate();
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), info->hwndOwner,
                                                 BrowserProc, reinterpret_cast<LPARAM>(&b));
  if (result != IDOK) return nullptr;
  if (info->pszDisplayName) {
    ui::detail::CopyOut(Utf8ToUtf16(fs::path(Utf16ToUtf8(b.chosen)).filename().string()), info->pszDisplayName, MAX_PATH);
  }
  return ILCreateFromPathW(b.chosen.c_str());
}

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  if (!info) return nullptr;
  const WString title = ui::detail::FromAnsi(info->lpszTitle);
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW w{info->hwndOwner, info->pidlRoot, info->pszDisplayName ? name : nullptr,
                info->lpszTitle ? title.c_str() : nullptr, info->ulFlags, info->lpfn, info->lParam, info->iImage};
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&w);
  if (list && info->pszDisplayName) ui::detail::CopyOutFileName(name, info->pszDisplayName, MAX_PATH);
  return list;
}
