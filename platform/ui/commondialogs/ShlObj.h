#pragma once
// The folder picker. An item id list here holds one item: a folder's full
// path, in the file system's own bytes; it is freed with CoTaskMemFree.

#include "platform/base/runtime/TaskMemory.h"
#include "platform/ui/window/WinUser.h"

struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_STATUSTEXT = 0x00000004;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_VALIDATE = 0x00000020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x00000200;

constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONA;

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
struct BROWSEINFOA {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPSTR pszDisplayName;
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFO = BROWSEINFOA;

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
// The A forms give and take paths (and the display name) in the file
// system's own bytes (platform/base/strings/FileNames.h).
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info);
inline PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFOA* info) { return SHBrowseForFolderA(info); }
// The path of an item id list, at most MAX_PATH characters: as a window
// shows it (W), or in the file system's own bytes (A).
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, LPSTR path) { return SHGetPathFromIDListA(list, path); }
// An item id list for a path (what BFFM_SETSELECTION and roots take): one
// a person typed (W), or in the file system's own bytes (A).
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path);
void ILFree(PIDLIST_ABSOLUTE list);

// The controls of the folder picker.
constexpr int kFolderTree = 0x3741;
constexpr int kFolderTitle = 0x3742;
constexpr int kFolderEdit = 0x3744;
