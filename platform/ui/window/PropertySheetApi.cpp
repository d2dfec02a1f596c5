// Property sheets as our own dialog: a tab control over the pages, OK,
// Cancel, Apply (unless PSH_NOAPPLYNOW) and Help. Pages are created when
// first shown. Leaving a page asks it (PSN_KILLACTIVE); OK and Apply send
// PSN_APPLY to every page that was created, in order, and a page answering
// PSNRET_INVALID or PSNRET_INVALID_NOCHANGEPAGE is shown and keeps the
// sheet open; Cancel asks PSN_QUERYCANCEL and sends PSN_RESET.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/detail/DialogCreation.h"
#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/ModalLoop.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/backend/Backend.h"

using namespace ui::detail;

namespace {

// What an HPROPSHEETPAGE really points to: a copy of the caller's record. Strings and templates
// inside it are still the caller's.
struct PageHandle {
  PROPSHEETPAGEW page;
};

// One page as the sheet tracks it. The template is parsed up front because the sheet's size
// depends on every page, while hwnd stays null until the page is first shown.
struct SheetPage {
  PROPSHEETPAGEW psp;
  HWND hwnd = nullptr;
  std::optional<ui::DialogTemplate> dialog;
  WString title;
};

// The state of one open sheet, reached from its window through DWLP_USER. Page windows and
// callbacks are given pointers into the pages vector, so it must not grow or be reordered once the
// sheet's window exists.
struct Sheet {
  DWORD flags = 0;
  PFNPROPSHEETCALLBACK callback = nullptr;
  std::vector<SheetPage> pages;
  // Index into pages, or -1 until a first page has been shown; test it before indexing.
  int current = -1;
  UINT start = 0;
  // Windows of pages with unapplied changes, each listed once; the Apply button is enabled while
  // this is not empty.
  std::vector<HWND> changed;
  // Stays true once an apply has gone through, so that a later Cancel still reports 1 to the
  // caller.
  bool applied = false;
  bool ended = false;
};

// These sizes are in dialog units, not pixels.
constexpr short kMargin = 4;
constexpr short kTabStrip = 14;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// Gives null until WM_INITDIALOG has stored the record.
Sheet* SheetOf(HWND hwnd) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

// Yields nothing when the resource is not found. Such a page still gets a tab, but CreatePage
// refuses to show it.
std::optional<ui::DialogTemplate> PageTemplate(const PROPSHEETPAGEW& psp) {
  if (psp.dwFlags & PSP_DLGINDIRECT) return ui::ParseDialogTemplate(psp.pResource, static_cast<size_t>(-1) / 2);
  const auto [bytes, size] = FindResourceBytes(psp.hInstance, psp.pszTemplate, RT_DIALOG);
  if (!bytes) return std::nullopt;
  return ui::ParseDialogTemplate(bytes, size);
}

// Sends synchronously, so the notification can live on the stack. A page without a window answers
// 0, which callers read as consent: pages never shown cannot block OK or Cancel.
LRESULT NotifyPage(HWND sheet, const SheetPage& page, UINT code, LPARAM lParam = 0) {
  if (!page.hwnd) return 0;
  PSHNOTIFY nm{};
  nm.hdr.hwndFrom = sheet;
  nm.hdr.idFrom = 0;
  nm.hdr.code = code;
  nm.lParam = lParam;
  return SendMessageW(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

// Finds where a page goes, in the sheet's client coordinates. TCM_ADJUSTRECT with FALSE turns the
// tab control's whole client area into the part below the tabs, and the two corners are then
// mapped from the tab control to the sheet.
RECT PageArea(HWND sheet) {
  const HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  RECT r{};
  GetClientRect(tab, &r);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(tab, sheet, reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

// Makes the page's window on first use; later calls find it and return at once. A page that is
// left is only hidden, so its controls keep their contents until the sheet closes.
bool CreatePage(HWND sheet, SheetPage& page) {
  if (page.hwnd) return true;
  if ((page.psp.dwFlags & PSP_USECALLBACK) && page.psp.pfnCallback &&
      !page.psp.pfnCallback(nullptr, PSPCB_CREATE, &page.psp)) {
    return false;
  }
  if (!page.dialog) return false;
  // Works on a copy, leaving the parsed template as the page supplied it.
  ui::DialogTemplate t = *page.dialog;
  // A page is a control parent inside the sheet, whatever frame its
  // template asks for.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_BORDER | WS_THICKFRAME | WS_VISIBLE |
                         DS_CENTER)) |
            WS_CHILD | DS_CONTROL;
  const RECT area = PageArea(sheet);
  t.x = 0;
  t.y = 0;
  // The page receives its own PROPSHEETPAGEW as the lParam of WM_INITDIALOG, the record held in
  // the sheet and not the one the caller passed.
  page.hwnd = CreateDialogFromTemplate(page.psp.hInstance, t, sheet, page.psp.pfnDlgProc,
                                       reinterpret_cast<LPARAM>(&page.psp));
  if (!page.hwnd) return false;
  // Right after the tab control in the order of the sheet's children, which
  // is the tab order: from the tabs into the page, then to the buttons below.
  SetWindowPos(page.hwnd, GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOACTIVATE);
  return true;
}

// Help follows the current page's PSP_HASHELP unless PSH_HASHELP enables it for the whole sheet;
// Apply follows the list of changed pages. Either button may be absent from the template, hence
// the null tests.
void UpdateButtons(HWND sheet, Sheet& s) {
  if (HWND help = GetDlgItem(sheet, IDHELP)) {
    const bool pageHelp = s.current >= 0 && (s.pages[static_cast<size_t>(s.current)].psp.dwFlags & PSP_HASHELP);
    EnableWindow(help, pageHelp || (s.flags & PSH_HASHELP) ? TRUE : FALSE);
  }
  if (HWND apply = GetDlgItem(sheet, ID_APPLY_NOW)) EnableWindow(apply, s.changed.empty() ? FALSE : TRUE);
}

// Leaves the current page if it lets go.
bool LeaveCurrent(HWND sheet, Sheet& s) {
  // With no page shown yet there is nobody to ask.
  if (s.current < 0) return true;
  return NotifyPage(sheet, s.pages[static_cast<size_t>(s.current)], PSN_KILLACTIVE) == 0;
}

// Shows the page; the current one has already let go.
bool ShowPage(HWND sheet, Sheet& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.pages.size())) return false;
  SheetPage& page = s.pages[static_cast<size_t>(index)];
  if (!CreatePage(sheet, page)) return false;
  if (NotifyPage(sheet, page, PSN_SETACTIVE) != 0) {
    // The page refuses to be shown: the one before stays.
    SendDlgItemMessageW(sheet, AFX_IDC_TAB_CONTROL, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
    return false;
  }
  // From here the switch is settled. Both refusals above return before current changes, so the old
  // page stays current.
  const int old = s.current;
  s.current = index;
  // The keyboard stays on the tabs when they had it (the user went by
  // them); from anywhere else, the old page too, which gives it up to the
  // sheet as it is hidden, it goes to the new page.
  const bool onTabs = GetFocus() != nullptr && GetFocus() == GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  ShowWindow(page.hwnd, SW_SHOW);
  // On the first call old is -1, and a page shown again must not hide itself.
  if (old >= 0 && old != index) ShowWindow(s.pages[static_cast<size_t>(old)].hwnd, SW_HIDE);
  // Keeps the tabs in step when the change came from Activate or Apply rather than from a click on
  // a tab.
  SendDlgItemMessageW(sheet, AFX_IDC_TAB_CONTROL, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateButtons(sheet, s);
  // Read again because hiding the old page may have moved the focus. A page that took the focus
  // itself while being shown keeps it.
  const HWND focus = GetFocus();
  if (!onTabs && (!focus || !IsChild(page.hwnd, focus))) {
    if (HWND first = FirstTabItem(page.hwnd)) SetFocus(first);
  }
  return true;
}

// Switches pages for code, asking the current page first. A click on a tab does the same in two
// halves, TCN_SELCHANGING and TCN_SELCHANGE.
bool Activate(HWND sheet, Sheet& s, int index) {
  if (index == s.current) return true;
  if (!LeaveCurrent(sheet, s)) return false;
  return ShowPage(sheet, s, index);
}

// Sends PSN_APPLY to every created page; false when one refused (and is
// then shown).
bool Apply(HWND sheet, Sheet& s, bool okPressed) {
  // The current page has to pass PSN_KILLACTIVE, its chance to validate, before any page is told
  // to apply.
  if (!LeaveCurrent(sheet, s)) return false;
  for (int i = 0; i < static_cast<int>(s.pages.size()); ++i) {
    // The lParam tells the page whether OK (TRUE) or Apply (FALSE) started this.
    const LRESULT r = NotifyPage(sheet, s.pages[static_cast<size_t>(i)], PSN_APPLY, okPressed ? TRUE : FALSE);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // If page 2 of 4 refuses, pages 0 and 1 have already handled PSN_APPLY and page 3 is not
      // asked. The list of changes is left as it was, so Apply stays enabled if it was.
      if (i != s.current) ShowPage(sheet, s, i);
      return false;
    }
  }
  s.applied = true;
  s.changed.clear();
  UpdateButtons(sheet, s);
  return true;
}

void End(HWND sheet, Sheet& s, INT_PTR result) {
  s.ended = true;
  EndDialog(sheet, result);
}

// Only the current page can veto the cancel, by a nonzero answer. After that each created page
// gets PSN_RESET and has no further say.
void Cancel(HWND sheet, Sheet& s) {
  if (s.current >= 0 && NotifyPage(sheet, s.pages[static_cast<size_t>(s.current)], PSN_QUERYCANCEL) != 0) return;
  for (const auto& page : s.pages) NotifyPage(sheet, page, PSN_RESET);
  // Apply followed by Cancel ends with 1, since changes were made; Cancel alone ends with 0.
  End(sheet, s, s.applied ? 1 : 0);
}

// Follows the dialog procedure convention: TRUE means handled, and an answer for the sender goes
// into DWLP_MSGRESULT, because the return value itself does not carry it.
INT_PTR SheetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
  Sheet* s = SheetOf(sheet);
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(sheet, DWLP_USER, lParam);
      s = reinterpret_cast<Sheet*>(lParam);
      const HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
      for (size_t i = 0; i < s->pages.size(); ++i) {
        TCITEMW item{TCIF_TEXT, 0, 0, s->pages[i].title.data(), 0, -1, 0};
        SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
      }
      // Runs after the tabs are inserted but before any page window is created.
      if ((s->flags & PSH_USECALLBACK) && s->callback) s->callback(sheet, PSCB_INITIALIZED, 0);
      // A start index past the end is cut to the last page: 9 with 3 pages gives 2. PropertySheetW
      // refuses an empty sheet, so size() - 1 cannot wrap. If the chosen page cannot be shown, the
      // first one is tried.
      if (!ShowPage(sheet, *s, static_cast<int>(std::min<size_t>(s->start, s->pages.size() - 1)))) ShowPage(sheet, *s, 0);
      // FALSE keeps the dialog manager from moving the focus that ShowPage has just set.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      if (nm->idFrom != static_cast<UINT_PTR>(AFX_IDC_TAB_CONTROL)) return FALSE;
      if (nm->code == TCN_SELCHANGING) {
        // TRUE here forbids the tab change, so the answer of LeaveCurrent is inverted.
        SetWindowLongPtrW(sheet, DWLP_MSGRESULT, LeaveCurrent(sheet, *s) ? FALSE : TRUE);
        return TRUE;
      }
      if (nm->code == TCN_SELCHANGE) {
        // The old page already agreed during TCN_SELCHANGING; going through Activate would send it
        // PSN_KILLACTIVE a second time.
        ShowPage(sheet, *s, static_cast<int>(SendMessageW(nm->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (Apply(sheet, *s, true)) End(sheet, *s, 1);
          return TRUE;
        case IDCANCEL:
          Cancel(sheet, *s);
          return TRUE;
        case ID_APPLY_NOW:
          Apply(sheet, *s, false);
          return TRUE;
        case IDHELP:
          if (s->current >= 0) NotifyPage(sheet, s->pages[static_cast<size_t>(s->current)], PSN_HELP);
          return TRUE;
        default:
          return FALSE;
      }
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // The sheet holds copies, not handles, so a handle is matched by its lParam and template.
      // The last match wins, and with no match index stays -1, which ShowPage rejects.
      if (lParam) {
        index = -1;
        const auto* handle = reinterpret_cast<const PageHandle*>(lParam);
        for (size_t i = 0; i < s->pages.size(); ++i) {
          if (s->pages[i].psp.lParam == handle->page.lParam && s->pages[i].psp.pResource == handle->page.pResource) {
            index = static_cast<int>(i);
          }
        }
      }
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, Activate(sheet, *s, index) ? TRUE : FALSE);
      return TRUE;
    }
    case PSM_CHANGED: {
      const HWND page = reinterpret_cast<HWND>(wParam);
      // Pages may report a change at every keystroke; listing each window once lets a single
      // PSM_UNCHANGED take it off again.
      if (std::find(s->changed.begin(), s->changed.end(), page) == s->changed.end()) s->changed.push_back(page);
      UpdateButtons(sheet, *s);
      return TRUE;
    }
    case PSM_UNCHANGED:
      std::erase(s->changed, reinterpret_cast<HWND>(wParam));
      UpdateButtons(sheet, *s);
      return TRUE;
    case PSM_APPLY:
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, Apply(sheet, *s, false) ? TRUE : FALSE);
      return TRUE;
    case PSM_PRESSBUTTON: {
      const int id = wParam == PSBTN_OK ? IDOK : wParam == PSBTN_CANCEL ? IDCANCEL
                     : wParam == PSBTN_APPLYNOW ? ID_APPLY_NOW : wParam == PSBTN_HELP ? IDHELP : 0;
      // Posted as an ordinary click, so the button's work starts after the current message
      // returns. An unknown button number gives 0 and is dropped.
      if (id) PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      EnableWindow(GetDlgItem(sheet, IDCANCEL), FALSE);
      SetDlgItemTextW(sheet, IDOK, u"Close");
      return TRUE;
    case PSM_QUERYSIBLINGS:
      // Asks the created pages in order and stops at the first nonzero answer, which becomes the
      // result; 0 means none of them answered.
      for (const auto& page : s->pages) {
        if (!page.hwnd) continue;
        if (const LRESULT r = SendMessageW(page.hwnd, PSM_QUERYSIBLINGS, wParam, lParam)) {
          SetWindowLongPtrW(sheet, DWLP_MSGRESULT, r);
          return TRUE;
        }
      }
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, 0);
      return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT,
                        s->current >= 0 ? reinterpret_cast<LONG_PTR>(s->pages[static_cast<size_t>(s->current)].hwnd) : 0);
      return TRUE;
    case PSM_GETTABCONTROL:
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL)));
      return TRUE;
    case PSM_ISDIALOGMESSAGE:
      SetWindowLongPtrW(sheet, DWLP_MSGRESULT, IsDialogMessageW(sheet, reinterpret_cast<LPMSG>(lParam)));
      return TRUE;
    case PSM_SETTITLEW:
      SetWindowTextW(sheet, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_CLOSE:
      Cancel(sheet, *s);
      return TRUE;
    case WM_DESTROY:
      // Covers pages that were never shown too, since the loop does not look at hwnd.
      for (auto& page : s->pages) {
        if ((page.psp.dwFlags & PSP_USECALLBACK) && page.psp.pfnCallback) page.psp.pfnCallback(nullptr, PSPCB_RELEASE, &page.psp);
      }
      return FALSE;
    case WM_NCDESTROY:
      // A modeless sheet owns its record; a modal one's belongs to PropertySheetW.
      if (s && (s->flags & PSH_MODELESS)) delete s;
      return FALSE;
    default:
      return FALSE;
  }
}

// The dialog units the row of the pages' tabs needs in the tab control, as
// the windows show it.
short TabRowUnits(const Sheet& s) {
  std::vector<WString> titles;
  for (const auto& page : s.pages) titles.push_back(page.title);
  const int pixels = ui::CurrentBackend().TabRowWidth(titles);
  // Four horizontal dialog units make one base unit, and the division rounds up so the last tab is
  // not cut. Were the base unit 8, 101 pixels would give (404 + 7) / 8 = 51.
  return static_cast<short>((pixels * 4 + ui::kDialogBaseUnitX - 1) / ui::kDialogBaseUnitX);
}

// The sheet is as wide as its widest page or its row of tabs, whichever is
// wider: the pages, the tab control's frame and the buttons below all take
// that width.
std::vector<BYTE> SheetTemplate(const Sheet& s, const WString& caption) {
  // The least page size, used when all pages are smaller. At 212 wide there is still room for a
  // row of four buttons.
  short width = 212, height = 140;
  for (const auto& page : s.pages) {
    if (!page.dialog) continue;
    width = std::max(width, page.dialog->cx);
    height = std::max(height, page.dialog->cy);
  }
  width = std::max(width, static_cast<short>(TabRowUnits(s) - 6));
  // With the least size the tab control is 218 by 160, the sheet 226 wide, the buttons start at 4
  // + 160 + 4 = 168, and the sheet is 168 + 14 + 4 = 186 high.
  const short tabWidth = static_cast<short>(width + 6);
  const short tabHeight = static_cast<short>(height + kTabStrip + 6);
  const short sheetWidth = static_cast<short>(tabWidth + 2 * kMargin);
  const short buttonsTop = static_cast<short>(kMargin + tabHeight + 4);
  ui::DialogTemplateBuilder b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, sheetWidth,
                              static_cast<short>(buttonsTop + kButtonHeight + kMargin), caption);
  b.ExStyle(WS_EX_CONTROLPARENT);
  b.Item(WC_TABCONTROLW, u"", AFX_IDC_TAB_CONTROL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, kMargin, kMargin,
         tabWidth, tabHeight);
  std::vector<std::pair<int, const char16_t*>> buttons{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (!(s.flags & PSH_NOAPPLYNOW)) buttons.emplace_back(ID_APPLY_NOW, u"&Apply");
  bool anyHelp = (s.flags & PSH_HASHELP) != 0;
  for (const auto& page : s.pages) anyHelp = anyHelp || (page.psp.dwFlags & PSP_HASHELP);
  if (anyHelp) buttons.emplace_back(IDHELP, u"Help");
  // Aligns the row to the right. The final + 4 takes back the gap after the last button: three
  // buttons on a 226 wide sheet start at 226 - 4 - 162 + 4 = 64, and the last ends at 222, one
  // margin from the edge.
  short x = static_cast<short>(sheetWidth - kMargin - static_cast<short>(buttons.size()) * (kButtonWidth + 4) + 4);
  for (const auto& [id, label] : buttons) {
    b.Item(ui::DialogTemplateBuilder::kButton, label, static_cast<DWORD>(id),
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, buttonsTop,
           kButtonWidth, kButtonHeight);
    x = static_cast<short>(x + kButtonWidth + 4);
  }
  return b.Build();
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (!page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* handle = new PageHandle{*page};
  // The callback is given the copy inside the handle, so what it writes there is what a sheet
  // later reads.
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, PSPCB_ADDREF, &handle->page);
  return reinterpret_cast<HPROPSHEETPAGE>(handle);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  auto* handle = reinterpret_cast<PageHandle*>(page);
  if (!handle) return FALSE;
  delete handle;
  return TRUE;
}

// Copies each page and parses its template, sizes the sheet from them, then creates the window. A
// modal call returns when the dialog has ended, and until then the record is owned here.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
  if (!header || header->nPages == 0) return -1;
  auto sheet = std::make_unique<Sheet>();
  sheet->flags = header->dwFlags;
  sheet->callback = header->pfnCallback;
  // With PSH_USEPSTARTPAGE the union holds a pointer, which must not be read as an index.
  sheet->start = (header->dwFlags & PSH_USEPSTARTPAGE) ? 0 : header->nStartPage;
  for (UINT i = 0; i < header->nPages; ++i) {
    SheetPage page;
    page.psp = (header->dwFlags & PSH_PROPSHEETPAGE) ? header->ppsp[i]
                                                      : reinterpret_cast<const PageHandle*>(header->phpage[i])->page;
    page.dialog = PageTemplate(page.psp);
    if ((page.psp.dwFlags & PSP_USETITLE) && page.psp.pszTitle) {
      page.title = IS_INTRESOURCE(page.psp.pszTitle) ? WString() : WString(page.psp.pszTitle);
    } else if (page.dialog) {
      page.title = page.dialog->title;
    }
    sheet->pages.push_back(std::move(page));
  }
  const WString caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? WString(header->pszCaption) : WString();
  const std::vector<BYTE> bytes = SheetTemplate(*sheet, caption);
  // Called while no window exists yet, so it gets null and the finished template bytes.
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) {
    header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(bytes.data()));
  }
  const HWND owner = ModalOwner(header->hwndParent);
  const HWND dialog = CreateDialogFromTemplateBytes(header->hInstance, bytes.data(), bytes.size(), header->hwndParent,
                                                    SheetProc, reinterpret_cast<LPARAM>(sheet.get()));
  if (!dialog) return -1;
  if (header->dwFlags & PSH_MODELESS) {
    sheet.release();  // the sheet window frees it
    ShowWindow(dialog, SW_SHOW);
    return reinterpret_cast<INT_PTR>(dialog);
  }
  return RunDialogBox(dialog, owner);
}
