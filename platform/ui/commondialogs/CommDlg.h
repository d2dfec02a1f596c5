#pragma once
// The common dialogs, as our own dialogs: opening and saving files,
// choosing a colour, choosing and setting up a printer. CommDlgExtendedError
// says why one answered FALSE (0 when the user cancelled).

#include "platform/ui/window/WinUser.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The names of a printer as a print dialog hands them over, in one global
// block: the offsets (in characters from the start of the block) of the
// driver, device and port names that follow, and whether the printer is the
// default one.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8);
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
// The A forms take and give their paths (the file name, the initial folder,
// the file title) in the file system's own bytes (platform/base/strings/FileNames.h);
// their filters, title and default extension are in the ANSI code page.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
inline BOOL GetOpenFileName(OPENFILENAMEA* ofn) { return GetOpenFileNameA(ofn); }
inline BOOL GetSaveFileName(OPENFILENAMEA* ofn) { return GetSaveFileNameA(ofn); }

// The controls of the file dialog.
constexpr int chx1 = 0x0410;
constexpr int stc1 = 0x0440;
constexpr int stc2 = 0x0441;
constexpr int stc3 = 0x0442;
constexpr int lst1 = 0x0460;
constexpr int lst2 = 0x0461;
constexpr int cmb1 = 0x0470;  // the printers of the print dialogs
constexpr int edt1 = 0x0480;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
using CHOOSECOLORA = CHOOSECOLORW;
using CHOOSECOLOR = CHOOSECOLORW;
BOOL ChooseColorW(CHOOSECOLORW* choose);
inline BOOL ChooseColorA(CHOOSECOLORA* choose) { return ChooseColorW(choose); }
inline BOOL ChooseColor(CHOOSECOLOR* choose) { return ChooseColorW(choose); }

// The controls of the colour dialog.
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_CURRENT = 709;
constexpr int COLOR_ADD = 712;
constexpr int COLOR_BASIC_FIRST = 720;    // 48 basic colours
constexpr int COLOR_CUSTOM_FIRST = 770;   // 16 custom colours

// ---- printers -------------------------------------------------------------

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

// The print dialog (PrintDlg) and the print set-up dialog (PrintDlg with
// PD_PRINTSETUP). hDevMode (a DEVMODEA in a movable block) and hDevNames
// (DEVNAMES) name the printer going in and the choice coming out; both may
// be null going in (the default printer). While the dialog runs they follow
// the printer chosen, so that a hook can read them; the caller frees them.
// A hook sees every message of the dialog first (WM_INITDIALOG after the
// dialog set its controls, with this record as lParam); non-zero keeps the
// dialog's own handling from running. A template (PD_ENABLE...TEMPLATE: the
// resource lp...TemplateName of hInstance; ...TEMPLATEHANDLE: the template
// in memory h...Template) replaces the dialog's own, keeping its control
// ids.
using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLG = PRINTDLGA;
using LPPRINTDLGA = PRINTDLGA*;
using LPPRINTDLG = PRINTDLGA*;

// FALSE when the user cancelled or the dialog failed (CommDlgExtendedError
// tells which); with PD_RETURNDEFAULT the default printer's settings are
// answered without a dialog (hDevMode and hDevNames must be null).
BOOL PrintDlgA(PRINTDLGA* pd);
inline BOOL PrintDlg(PRINTDLGA* pd) { return PrintDlgA(pd); }

// The templates of the two dialogs, and the ids their controls keep in
// templates of the caller's.
constexpr int PRINTDLGORD = 1538;
constexpr int PRNSETUPDLGORD = 1544;
constexpr int psh1 = 0x0400;  // print set-up from the print dialog
constexpr int psh2 = 0x0401;  // the printer's properties
constexpr int psh3 = 0x0402;  // the network button
constexpr int pshHelp = 0x040E;
constexpr int rad1 = 0x0420;  // portrait; all pages in the print dialog
constexpr int rad2 = 0x0421;  // landscape; the selection in the print dialog
constexpr int rad3 = 0x0422;  // the page range in the print dialog
constexpr int grp1 = 0x0430;  // orientation
constexpr int grp2 = 0x0431;  // paper
constexpr int grp4 = 0x0433;  // printer
constexpr int ico1 = 0x043C;  // the orientation's picture
constexpr int stc6 = 0x0445;  // "Name:"
constexpr int stc7 = 0x0446;  // "Type:"
constexpr int stc8 = 0x0447;  // "Status:"
constexpr int stc9 = 0x0448;  // "Comment:"
constexpr int stc10 = 0x0449; // "Where:"
constexpr int stc11 = 0x044A; // the driver's name
constexpr int stc12 = 0x044B; // the printer's status
constexpr int stc13 = 0x044C; // the printer's comment
constexpr int stc14 = 0x044D; // the printer's port
constexpr int cmb2 = 0x0471;  // paper size
constexpr int cmb3 = 0x0472;  // paper source
constexpr int edt2 = 0x0481;  // to page (edt1 the first page)
constexpr int edt3 = 0x0482;  // copies

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
DWORD CommDlgExtendedError();
