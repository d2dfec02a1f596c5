// The file open and save dialogs: a list of the files of the current folder
// that match the chosen filter, a list of its folders, the file name and the
// file types. The answer is a full path in OPENFILENAME.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/detail/CommonDialogError.h"
#include "platform/ui/detail/Text.h"

namespace fs = std::filesystem;

namespace {

// Runs the modal open and save dialogs for the wide and narrow entry points. Run parses the filter
// list, builds a template in memory and hands FileDialogProc a FileDialog that stays on Run's
// stack until the dialog ends. The procedure keeps that state behind DWLP_USER, and Fill redraws
// both lists whenever the folder or the patterns change. OK and a double click on a file both end
// in Accept, which checks the typed name and writes the answer straight into the caller's record.
// The narrow calls widen their record first, go through Run, then convert the answer back.
struct Filter {
  WString description;
  std::vector<std::string> patterns;  // UTF-8, lower case
};

// State of one running dialog. It borrows the caller's record, so both must outlive the modal
// call.
struct FileDialog {
  OPENFILENAMEW* ofn = nullptr;
  bool save = false;
  std::vector<Filter> filters;
  // The patterns in force: those of the chosen filter, or those the user typed as a name. Empty
  // means every file matches.
  std::vector<std::string> patterns;
  fs::path folder;
};

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // and UTF-8 bytes above 127 are negative where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Cuts a semicolon list into lower-case patterns, dropping leading spaces and empty pieces:
// "*.KV4; *.txt;" gives "*.kv4" and "*.txt".
std::vector<std::string> SplitPatterns(WStringView text) {
  std::vector<std::string> out;
  std::string all = Utf16ToUtf8(text);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string p = all.substr(start, end - start);
    // For a piece of nothing but spaces the search gives npos, so the whole piece is erased and
    // then skipped.
    p.erase(0, p.find_first_not_of(' '));
    // fnmatch takes the dot in "*.*" literally and would leave out a name such as "Makefile", so
    // that pattern becomes "*".
    if (!p.empty()) out.push_back(Lower(p == "*.*" ? "*" : p));
    start = end + 1;
  }
  return out;
}

// "Labels\0*.kv4\0All files\0*.*\0\0"
std::vector<Filter> ParseFilters(LPCWSTR list) {
  std::vector<Filter> filters;
  // Each round takes two strings, stepping over their zeros: "Labels" moves p by 7 and "*.kv4" by
  // 6. A null list or the empty string at the end stops it.
  for (const WCHAR* p = list; p && *p;) {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    // A description with no patterns after it is dropped, and p never moves past the closing zero.
    if (!*p) break;
    const WString patterns = p;
    p += patterns.size() + 1;
    f.patterns = SplitPatterns(patterns);
    filters.push_back(f);
  }
  return filters;
}

// Both sides are lowered, the patterns already by SplitPatterns, so "A.KV4" matches "*.kv4".
bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  if (patterns.empty()) return true;
  const std::string lower = Lower(name);
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return fnmatch(p.c_str(), lower.c_str(), 0) == 0; });
}

// Rebuilds both lists from d.folder and d.patterns; call it after changing either. The file name
// box is left alone.
void Fill(HWND dialog, FileDialog& d) {
  SendDlgItemMessageW(dialog, lst1, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageW(dialog, lst2, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> files, folders{".."};
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives no entries instead of throwing; the
  // list still offers ".." as a way out.
  for (const auto& entry : fs::directory_iterator(d.folder, fs::directory_options::skip_permission_denied, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (entry.is_directory(ec)) {
      // Folders skip the pattern test, so the user can still move about while a narrow filter is
      // on.
      folders.push_back(name);
    } else if (Matches(d.patterns, name)) {
      files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  // Sorting starts after the first element to keep ".." on top.
  std::sort(folders.begin() + 1, folders.end());
  for (const auto& f : files) {
    const WString w = Utf8ToUtf16(f);
    SendDlgItemMessageW(dialog, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  }
  for (const auto& f : folders) {
    // The brackets are only for show; the double click in FileDialogProc strips them again.
    const WString w = Utf8ToUtf16("[" + f + "]");
    SendDlgItemMessageW(dialog, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  }
  SetDlgItemTextW(dialog, stc1, Utf8ToUtf16(d.folder.string()).c_str());
}

// Text of a list item as UTF-8. With no selection the index is LB_ERR, the length comes back
// negative and the result is empty.
std::string ItemText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::vector<WCHAR> text(static_cast<size_t>(length) + 1, 0);
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return Utf16ToUtf8(text.data());
}

void EnterFolder(HWND dialog, FileDialog& d, const fs::path& folder) {
  std::error_code ec;
  // Resolves ".." and links, so going up from /home/x stores /home rather than /home/x/.. and the
  // path shown does not grow with each step.
  d.folder = fs::weakly_canonical(folder, ec);
  Fill(dialog, d);
}

int Ask(HWND dialog, const std::string& text, UINT type) {
  WCHAR caption[256] = {};
  GetWindowTextW(dialog, caption, 256);
  return MessageBoxW(dialog, Utf8ToUtf16(text).c_str(), caption, type);
}

// Checks the name the user gave and writes the answer; false keeps the
// dialog open.
bool Accept(HWND dialog, FileDialog& d) {
  std::vector<WCHAR> buffer(static_cast<size_t>(GetWindowTextLengthW(GetDlgItem(dialog, edt1))) + 1, 0);
  GetDlgItemTextW(dialog, edt1, buffer.data(), static_cast<int>(buffer.size()));
  std::string name = Utf16ToUtf8(buffer.data());
  name.erase(0, name.find_first_not_of(' '));
  if (name.empty()) return false;
  OPENFILENAMEW& ofn = *d.ofn;
  // A name with wildcards is a filter, not an answer: "*.txt" refills the list and stays in force
  // until another file type is chosen or another pattern typed.
  if (name.find_first_of("*?") != std::string::npos) {
    d.patterns = SplitPatterns(Utf8ToUtf16(name));
    Fill(dialog, d);
    return false;
  }
  fs::path path = fs::path(name).is_absolute() ? fs::path(name) : d.folder / name;
  std::error_code ec;
  // Tested before the default extension is added, so typing the name of a folder opens it instead
  // of asking for a file with that name.
  if (fs::is_directory(path, ec)) {
    EnterFolder(dialog, d, path);
    SetDlgItemTextW(dialog, edt1, u"");
    return false;
  }
  // Only a name without an extension gets the default one: "notes" with "kv4" becomes "notes.kv4".
  // It has to come before the existence checks, which must look at the final name.
  if (!path.has_extension() && ofn.lpstrDefExt && *ofn.lpstrDefExt) {
    path += "." + Utf16ToUtf8(ofn.lpstrDefExt);
  }
  const bool exists = fs::exists(path, ec);
  const DWORD flags = ofn.Flags;
  if ((flags & OFN_PATHMUSTEXIST) && !fs::is_directory(path.parent_path(), ec)) {
    Ask(dialog, path.string() + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
    return false;
  }
  // OFN_FILEMUSTEXIST wins over OFN_CREATEPROMPT. With neither flag, a missing file is accepted
  // without a question.
  if (!d.save && !exists) {
    if (flags & OFN_FILEMUSTEXIST) {
      Ask(dialog, path.string() + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
      return false;
    }
    if ((flags & OFN_CREATEPROMPT) &&
        Ask(dialog, path.string() + "\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return false;
    }
  }
  if (d.save && exists && (flags & OFN_OVERWRITEPROMPT) &&
      Ask(dialog, path.string() + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING) != IDYES) {
    return false;
  }
  const WString full = Utf8ToUtf16(path.string());
  // The extra 1 is the terminating zero: a path of 8 characters needs nMaxFile of at least 9.
  if (full.size() + 1 > ofn.nMaxFile) {
    // The caller learns how much room the answer needs.
    if (ofn.lpstrFile && ofn.nMaxFile >= 1) ofn.lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(full.size() + 1, 0xFFFF));
    ui::detail::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    // IDABORT closes the dialog but makes Run return FALSE, and since it is not -1, Run leaves the
    // error set here in place.
    EndDialog(dialog, IDABORT);
    return true;
  }
  ui::detail::CopyOut(full, ofn.lpstrFile, static_cast<int>(ofn.nMaxFile));
  const size_t slash = full.rfind(u'/');
  // Offsets count UTF-16 units from the start of the path. For "/home/x/a.kv4" the last slash is
  // at 7 and the dot at 9, giving a file offset of 8 and an extension offset of 10.
  ofn.nFileOffset = static_cast<WORD>(slash == WString::npos ? 0 : slash + 1);
  const size_t dot = full.rfind(u'.');
  // The dot must come after the first character of the file name. A dot in a folder's name, as in
  // "/a.b/c", or one that starts the name gives 0.
  ofn.nFileExtension = static_cast<WORD>(dot != WString::npos && dot > ofn.nFileOffset ? dot + 1 : 0);
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) {
    ui::detail::CopyOut(WStringView(full).substr(ofn.nFileOffset), ofn.lpstrFileTitle, static_cast<int>(ofn.nMaxFileTitle));
  }
  const LRESULT type = SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
  // The combo box counts from 0 and nFilterIndex from 1. Without a selection the caller's value
  // stays.
  if (type >= 0) ofn.nFilterIndex = static_cast<DWORD>(type + 1);
  ofn.Flags = (ofn.Flags & ~OFN_READONLY) | (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED ? OFN_READONLY : 0);
  EndDialog(dialog, IDOK);
  return true;
}

INT_PTR FileDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // The pointer read at the top predates the store above, so it is set again here from lParam.
      d = reinterpret_cast<FileDialog*>(lParam);
      OPENFILENAMEW& ofn = *d->ofn;
      for (const auto& f : d->filters) {
        SendDlgItemMessageW(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
      }
      // An index of 0 means the first filter, and one past the end is held to the last: 5 with two
      // filters selects entry 1 of the combo box. Without filters the result is -1 and nothing is
      // selected.
      const int type = d->filters.empty() ? -1 : static_cast<int>(std::clamp<DWORD>(ofn.nFilterIndex ? ofn.nFilterIndex : 1, 1,
                                                                                     static_cast<DWORD>(d->filters.size())) - 1);
      if (type >= 0) {
        SendDlgItemMessageW(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
        d->patterns = d->filters[static_cast<size_t>(type)].patterns;
      }
      // A path given as the file name sets the folder too.
      fs::path start = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? fs::path(Utf16ToUtf8(ofn.lpstrInitialDir)) : fs::current_path();
      std::string name = ofn.lpstrFile ? Utf16ToUtf8(ofn.lpstrFile) : std::string();
      // "/home/x/a.kv4" starts in /home/x/ with "a.kv4" in the box, overriding lpstrInitialDir.
      if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        start = fs::path(name.substr(0, slash + 1));
        name = name.substr(slash + 1);
      }
      SetDlgItemTextW(dialog, edt1, Utf8ToUtf16(name).c_str());
      if (ofn.Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
      CheckDlgButton(dialog, chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
      // Comes after the patterns are set, because it fills the lists with them.
      EnterFolder(dialog, *d, start);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The result is not needed: Accept ends the dialog itself when the name is good.
          Accept(dialog, *d);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case lst1:
          if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) {
            const HWND list = GetDlgItem(dialog, lst1);
            const std::string name = ItemText(list, static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)));
            // The name goes through the edit box even for a double click, since Accept reads it
            // from there.
            SetDlgItemTextW(dialog, edt1, Utf8ToUtf16(name).c_str());
            if (HIWORD(wParam) == LBN_DBLCLK) Accept(dialog, *d);
          }
          return TRUE;
        case lst2:
          if (HIWORD(wParam) == LBN_DBLCLK) {
            const HWND list = GetDlgItem(dialog, lst2);
            std::string name = ItemText(list, static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)));
            // Takes off the brackets: "[docs]" has 6 characters, so 4 are kept from position 1.
            // The size test also rules out the empty text of a missing selection.
            if (name.size() > 2) EnterFolder(dialog, *d, d->folder / name.substr(1, name.size() - 2));
          }
          return TRUE;
        case cmb1:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT type = SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
            if (type >= 0 && static_cast<size_t>(type) < d->filters.size()) d->patterns = d->filters[static_cast<size_t>(type)].patterns;
            Fill(dialog, *d);
          }
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// Lays out the controls in dialog units and returns the template's bytes, which the caller must
// keep while the dialog is created.
std::vector<BYTE> FileDialogTemplate(const WString& title, bool readOnlyBox) {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 280, 170, title);
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  b.Item(B::kStatic, u"", stc1, child | SS_LEFTNOWORDWRAP, 6, 6, 268, 9)
      .Item(B::kStatic, u"File &name:", stc3, child, 6, 20, 130, 9)
      .Item(B::kEdit, u"", edt1, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 6, 31, 130, 12)
      .Item(B::kListBox, u"", lst1, child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 6, 46, 130, 80)
      .Item(B::kStatic, u"&Folders:", -1, child, 144, 20, 76, 9)
      .Item(B::kListBox, u"", lst2, child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 144, 31, 76, 95)
      .Item(B::kStatic, u"Files of &type:", stc2, child, 6, 130, 130, 9)
      .Item(B::kComboBox, u"", cmb1, child | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 6, 141, 130, 80)
      .Item(B::kButton, u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 224, 31, 50, 14)
      .Item(B::kButton, u"Cancel", IDCANCEL, child | WS_TABSTOP, 224, 49, 50, 14);
  if (readOnlyBox) b.Item(B::kButton, u"&Read only", chx1, child | WS_TABSTOP | BS_AUTOCHECKBOX, 144, 141, 76, 12);
  return b.Build();
}

BOOL Run(OPENFILENAMEW* ofn, bool save) {
  // Cleared first, so that after FALSE a zero error tells the caller the user cancelled.
  ui::detail::SetCommonDialogError(0);
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW)) {
    ui::detail::SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  d.filters = ParseFilters(ofn->lpstrFilter);
  const WString title = ofn->lpstrTitle ? WString(ofn->lpstrTitle) : WString(save ? u"Save As" : u"Open");
  // The read-only box is offered for opening only.
  const std::vector<BYTE> bytes = FileDialogTemplate(title, !save);
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), ofn->hwndOwner,
                                                 FileDialogProc, reinterpret_cast<LPARAM>(&d));
  if (result == -1) ui::detail::SetCommonDialogError(CDERR_DIALOGFAILURE);
  return result == IDOK ? TRUE : FALSE;
}

// The W record of an A one; the strings live in the holder.
struct Widened {
  // Its pointers lead into the members below, so a copy of the holder would still point into the
  // first one. Widen therefore fills it in place.
  OPENFILENAMEW w{};
  WString filter, initialDir, title, defExt;
  std::vector<WCHAR> file, fileTitle;
};

void Widen(const OPENFILENAMEA& a, Widened& h) {
  h.w.lStructSize = sizeof(OPENFILENAMEW);
  h.w.hwndOwner = a.hwndOwner;
  h.w.hInstance = a.hInstance;
  if (a.lpstrFilter) {
    // A list of strings ended by an empty one.
    const char* p = a.lpstrFilter;
    while (*p) {
      h.filter += AnsiToWide(p);
      h.filter.push_back(0);
      p += std::char_traits<char>::length(p) + 1;
    }
    // This extra zero is the empty string at which ParseFilters stops. The pointer is taken only
    // afterwards, as appending can move the text.
    h.filter.push_back(0);
    h.w.lpstrFilter = h.filter.c_str();
  }
  h.w.nFilterIndex = a.nFilterIndex;
  // Twice the caller's count, and never empty even for nMaxFile 0. Run measures the wide path
  // against this size; RunAnsi then measures the narrow path against the caller's own.
  h.file.assign(std::max<DWORD>(a.nMaxFile, 1) * 2, 0);
  if (a.lpstrFile) ui::detail::CopyOut(ui::detail::FromFileName(a.lpstrFile), h.file.data(), static_cast<int>(h.file.size()));
  h.w.lpstrFile = h.file.data();
  h.w.nMaxFile = static_cast<DWORD>(h.file.size());
  h.fileTitle.assign(std::max<DWORD>(a.nMaxFileTitle, 1) * 2, 0);
  // Stays null when the caller wants no title, which makes Accept skip it.
  h.w.lpstrFileTitle = a.lpstrFileTitle ? h.fileTitle.data() : nullptr;
  h.w.nMaxFileTitle = a.lpstrFileTitle ? static_cast<DWORD>(h.fileTitle.size()) : 0;
  if (a.lpstrInitialDir) h.initialDir = ui::detail::FromFileName(a.lpstrInitialDir), h.w.lpstrInitialDir = h.initialDir.c_str();
  if (a.lpstrTitle) h.title = AnsiToWide(a.lpstrTitle), h.w.lpstrTitle = h.title.c_str();
  if (a.lpstrDefExt) h.defExt = AnsiToWide(a.lpstrDefExt), h.w.lpstrDefExt = h.defExt.c_str();
  h.w.Flags = a.Flags;
  h.w.lCustData = a.lCustData;
}

BOOL RunAnsi(OPENFILENAMEA* a, bool save) {
  if (!a || a->lStructSize < sizeof(OPENFILENAMEA)) {
    ui::detail::SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  Widened h;
  Widen(*a, h);
  const BOOL ok = Run(&h.w, save);
  if (!ok) return FALSE;
  const std::string path = WideToFileName(h.w.lpstrFile);
  // Measured in bytes, terminator included, before anything is written to the caller's record.
  if (path.size() + 1 > a->nMaxFile) {
    ui::detail::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  ui::detail::CopyOutFileName(h.w.lpstrFile, a->lpstrFile, static_cast<int>(a->nMaxFile));
  const size_t slash = path.rfind('/');
  // Offsets are worked out anew because bytes and UTF-16 units differ: in UTF-8, "/é/a.kv4" has
  // its file name at byte 4 but at unit 3.
  a->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = path.rfind('.');
  a->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > a->nFileOffset ? dot + 1 : 0);
  if (a->lpstrFileTitle) ui::detail::CopyOutFileName(h.w.lpstrFileTitle, a->lpstrFileTitle, static_cast<int>(a->nMaxFileTitle));
  a->nFilterIndex = h.w.nFilterIndex;
  a->Flags = h.w.Flags;
  return TRUE;
}

}  // namespace

// The W forms let the dialog write into the caller's record directly; the A forms change theirs
// only after success.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return Run(ofn, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return Run(ofn, true); }
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunAnsi(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunAnsi(ofn, true); }
