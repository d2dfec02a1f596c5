// The print dialog and the print set-up dialog: the installed printers with
// what the print system says of the chosen one (status, driver, port,
// comment), its Properties (the driver's document settings), and either the
// paper, source and orientation (set-up) or the pages and copies to print.
// The answer is a DEVMODEA and a DEVNAMES block, and a printer context when
// one is asked for.
//
// The paper and source lists are the common ones the DEVMODE's fields take;
// a dialog that knows a printer's driver offers its own lists through a
// template and hook of its own.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/DevMode.h"
#include "platform/print/WinSpool.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/detail/CommonDialogError.h"
#include "platform/ui/detail/DialogCreation.h"
#include "platform/ui/detail/ModalLoop.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Text.h"

namespace {

// One entry of a paper or source list: the DEVMODE value kept as the item's data, and the text
// shown for it.
struct NamedValue {
  short value;
  const char* name;
};
constexpr NamedValue kPapers[] = {{DMPAPER_LETTER, "Letter"}, {5, "Legal"}, {DMPAPER_A4, "A4"}, {11, "A5"},
                                  {13, "B5 (JIS)"}};
// The first entry's value is also the source PlainDevMode starts with.
constexpr NamedValue kSources[] = {{7, "Automatically Select"}, {1, "Upper tray"}, {4, "Manual feed"}};
// Goes into the driver field of the DEVNAMES block, so CPrintDialog::GetDriverName gives this
// name. The printer's real driver name is in PrinterFacts and is shown as the dialog's Type.
constexpr char kSpooler[] = "winspool";

// What the print system says of a printer, and the settings it starts with.
struct PrinterFacts {
  std::string driver;
  std::string port;
  std::string comment;
  // Zero is shown as "Ready", and any bit set as "Not ready".
  DWORD status = 0;
  // Not empty once ReadPrinter has succeeded. Header and the code that edits the settings rely on
  // that.
  std::vector<BYTE> devMode;  // DEVMODEA, public and driver part
};

// The first call asks only for the buffer size, and the second fills the buffer. The records point
// at strings inside it, so the names are copied out before it goes. No printers and a failed call
// both give an empty list.
std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> names;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (printers[i].pPrinterName) names.emplace_back(printers[i].pPrinterName);
  }
  return names;
}

std::string DefaultPrinterName() {
  char name[MAX_PATH] = {};
  DWORD chars = MAX_PATH;
  return GetDefaultPrinterA(name, &chars) ? std::string(name) : std::string();
}

// The public part only: what a printer without its driver's settings has.
std::vector<BYTE> PlainDevMode(const std::string& printer) {
  DEVMODEA dm{};
  // The record starts zeroed and at most CCHDEVICENAME - 1 characters are copied, so the name
  // stays terminated. PrintDlgA compares the same number of characters.
  std::strncpy(dm.dmDeviceName, printer.c_str(), CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEA);
  // Names the fields that are set below. A reader of a DEVMODE goes by these bits, so a field
  // added here needs its bit too.
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmCopies = 1;
  dm.dmDefaultSource = 7;
  const auto* bytes = reinterpret_cast<const BYTE*>(&dm);
  return std::vector<BYTE>(bytes, bytes + sizeof dm);
}

// The driver's default settings of the printer, or empty.
std::vector<BYTE> DriverDefaults(HANDLE handle, const std::string& printer) {
  WString name = AnsiToWide(printer);
  // With no buffers and mode 0 the call returns the size the driver needs for its whole DEVMODE,
  // its private part included.
  const LONG size = DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0);
  // Catches the negative error result as well as a size too small to hold the record up to
  // dmFields.
  if (size < static_cast<LONG>(offsetof(DEVMODEW, dmFields) + sizeof(DWORD))) return {};
  std::vector<BYTE> wide(static_cast<std::size_t>(size));
  if (DocumentPropertiesW(nullptr, handle, name.data(), reinterpret_cast<DEVMODEW*>(wide.data()), nullptr,
                          DM_OUT_BUFFER) < 0) {
    return {};
  }
  // The driver is asked in wide characters, but the dialog keeps its settings as a DEVMODEA, the
  // form the caller's block takes.
  return DevModeWideToAnsi(DevModeBytes(reinterpret_cast<const DEVMODEW*>(wide.data())));
}

// Fills the facts only when the printer can be opened and queried; on false they are as they were.
// The settings come from the first source that has them: the printer's own DEVMODE or, when it has
// none, the driver's defaults, and PlainDevMode if that gives nothing.
bool ReadPrinter(const std::string& printer, PrinterFacts* facts) {
  HANDLE handle = nullptr;
  // OpenPrinterA takes a pointer to non-const characters, so it gets a copy of the name.
  std::string name = printer;
  if (!OpenPrinterA(name.data(), &handle, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterA(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  const bool read = needed > 0 && GetPrinterA(handle, 2, buffer.data(), needed, &needed);
  if (read) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    facts->driver = info->pDriverName ? info->pDriverName : "";
    facts->port = info->pPortName ? info->pPortName : "";
    facts->comment = info->pComment ? info->pComment : "";
    facts->status = info->Status;
    facts->devMode = info->pDevMode ? DevModeBytes(info->pDevMode) : DriverDefaults(handle, printer);
    if (facts->devMode.empty()) facts->devMode = PlainDevMode(printer);
  }
  // Closed only here because DriverDefaults above still needs the handle, and closed whether or
  // not the query worked.
  ClosePrinter(handle);
  return read;
}

// Views the bytes as the record they hold. The vector must not be empty, and the pointer is good
// only until the vector is replaced or resized.
DEVMODEA* Header(std::vector<BYTE>& devMode) { return reinterpret_cast<DEVMODEA*>(devMode.data()); }

// The dialog's state: the chosen printer and its settings, and the blocks
// the caller gave, to be put back on Cancel.
struct PrinterChoice {
  // The caller's record, edited in place while the dialog runs.
  PRINTDLGA* pd = nullptr;
  // True for the set-up dialog, false for the print dialog. Both use some of the same control ids
  // for different things, so this decides what such a control means.
  bool setup = false;
  LPSETUPHOOKPROC hook = nullptr;
  std::string printer;
  PrinterFacts facts;
  // Copies of the bytes, not handles, because Publish overwrites or replaces the caller's blocks.
  // Empty means that the caller gave no block.
  std::vector<BYTE> givenDevMode;
  std::vector<BYTE> givenDevNames;
};

// The blocks of the record follow the dialog's choice.
void Publish(PrinterChoice& d) {
  // Runs after each accepted change and not just on OK, so that a hook or a class derived from
  // CPrintDialog that reads the record during the dialog sees the current printer and settings.
  StoreGlobalBlock(&d.pd->hDevMode, d.facts.devMode.data(), d.facts.devMode.size());
  const WORD flags = d.printer == DefaultPrinterName() ? DN_DEFAULTPRN : 0;
  HGLOBAL names = AfxCreateDevNames(kSpooler, d.printer.c_str(), d.facts.port.c_str(), flags);
  if (!names) return;
  const SIZE_T size = GlobalSize(names);
  // The names are built in a block of their own and copied over, so the record keeps its handle
  // when that block can be resized. The temporary block is then freed.
  StoreGlobalBlock(&d.pd->hDevNames, GlobalLock(names), size);
  GlobalUnlock(names);
  GlobalFree(names);
}

// Undoes Publish after Cancel or a failure. A block the caller did not give is freed and its
// handle set to null; one it did give gets its old bytes back. The handle itself may have changed
// on the way, so the caller must go on with the one in the record.
void PutBack(PrinterChoice& d) {
  for (auto [block, given] : {std::pair{&d.pd->hDevMode, &d.givenDevMode}, std::pair{&d.pd->hDevNames, &d.givenDevNames}}) {
    if (given->empty()) {
      if (*block) GlobalFree(*block);
      *block = nullptr;
    } else {
      StoreGlobalBlock(block, given->data(), given->size());
    }
  }
}

std::vector<BYTE> BlockBytes(HGLOBAL block) {
  if (!block) return {};
  const SIZE_T size = GlobalSize(block);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> copy(bytes, bytes + size);
  GlobalUnlock(block);
  return copy;
}

void SetText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

// Refills a list and selects the current value. A value missing from the table gets an entry of
// its own, so showing the settings never changes them: paper 8 is not among the five in kPapers,
// so "Paper 8" is added at index 5 and selected.
void FillValues(HWND dialog, int id, const NamedValue* values, std::size_t count, short current, const char* other) {
  SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  auto add = [&](short value, const std::string& name) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
    // Also serves the extra entry below: adding it sets the selection, so CB_SETCURSEL has a valid
    // index.
    if (value == current) selected = static_cast<int>(at);
  };
  for (std::size_t i = 0; i < count; ++i) add(values[i].value, values[i].name);
  if (selected < 0) add(current, std::string(other) + " " + std::to_string(current));
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The chosen printer's facts and settings in the controls.
void ShowPrinter(HWND dialog, PrinterChoice& d) {
  SetText(dialog, stc12, d.facts.status == 0 ? "Ready" : "Not ready");
  SetText(dialog, stc11, d.facts.driver);
  SetText(dialog, stc14, d.facts.port);
  SetText(dialog, stc13, d.facts.comment);
  const DEVMODEA* dm = Header(d.facts.devMode);
  if (d.setup) {
    FillValues(dialog, cmb2, kPapers, std::size(kPapers), dm->dmPaperSize, "Paper");
    FillValues(dialog, cmb3, kSources, std::size(kSources), dm->dmDefaultSource, "Source");
    CheckRadioButton(dialog, rad1, rad2, dm->dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
  } else if (d.pd->Flags & PD_USEDEVMODECOPIES) {
    // A DEVMODE may hold 0 copies or fewer; at least 1 is shown because TakePrintChoices refuses
    // 0.
    SetDlgItemInt(dialog, edt3, static_cast<UINT>(std::max<short>(dm->dmCopies, 1)), FALSE);
  }
}

// Needs the printer and its facts to be read already. Selecting the printer by message sends no
// CBN_SELCHANGE, so the facts are shown by the explicit ShowPrinter call at the end.
void InitControls(HWND dialog, PrinterChoice& d) {
  for (const std::string& name : InstalledPrinters()) {
    SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendDlgItemMessageA(dialog, cmb1, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(d.printer.c_str()));
  const DWORD flags = d.pd->Flags;
  ShowWindow(GetDlgItem(dialog, pshHelp), (flags & PD_SHOWHELP) ? SW_SHOW : SW_HIDE);
  // There is no network to add printers from.
  ShowWindow(GetDlgItem(dialog, psh3), SW_HIDE);
  if (!d.setup) {
    if (!(flags & PD_USEDEVMODECOPIES)) SetDlgItemInt(dialog, edt3, std::max<WORD>(d.pd->nCopies, 1), FALSE);
    const bool pages = !(flags & PD_NOPAGENUMS);
    EnableWindow(GetDlgItem(dialog, rad3), pages);
    EnableWindow(GetDlgItem(dialog, edt1), pages);
    EnableWindow(GetDlgItem(dialog, edt2), pages);
    EnableWindow(GetDlgItem(dialog, rad2), !(flags & PD_NOSELECTION));
    // A page range counts only when pages may be chosen. With PD_PAGENUMS and PD_NOPAGENUMS both
    // set, the choice falls to "Selection" if PD_SELECTION is set, else to "All".
    const int range = (flags & PD_PAGENUMS) && pages ? rad3 : (flags & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dialog, rad1, rad3, range);
    if (pages) {
      SetDlgItemInt(dialog, edt1, d.pd->nFromPage, FALSE);
      SetDlgItemInt(dialog, edt2, d.pd->nToPage, FALSE);
    }
  }
  ShowPrinter(dialog, d);
}

void ChoosePrinter(HWND dialog, PrinterChoice& d) {
  char name[256] = {};
  const LRESULT at = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
  // The result is the text's length, so an error and an empty name both leave the choice as it is.
  if (at < 0 || SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name)) <= 0) {
    return;
  }
  // Read into a separate record, so a printer that cannot be opened leaves the current choice
  // whole and the list goes back to its name. Picking the same printer again is not read anew,
  // which keeps the settings already changed for it.
  PrinterFacts facts;
  if (name == d.printer || !ReadPrinter(name, &facts)) {
    SendDlgItemMessageA(dialog, cmb1, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(d.printer.c_str()));
    return;
  }
  d.printer = name;
  // The new printer's settings replace the old ones entirely. Paper, source and orientation picked
  // for the previous printer do not carry over.
  d.facts = std::move(facts);
  ShowPrinter(dialog, d);
  Publish(d);
}

// The driver's own settings dialog on the chosen printer's settings.
void ShowProperties(HWND dialog, PrinterChoice& d) {
  HANDLE handle = nullptr;
  std::string name = d.printer;
  WString wideName = AnsiToWide(name);
  // Stays negative when the printer does not open, its settings cannot be converted or the driver
  // asks for too small a buffer, so those cases share the message below.
  LONG result = -1;
  if (OpenPrinterA(name.data(), &handle, nullptr)) {
    std::vector<BYTE> in = DevModeAnsiToWide(d.facts.devMode);
    const LONG size = DocumentPropertiesW(dialog, handle, wideName.data(), nullptr, nullptr, 0);
    if (!in.empty() && size >= static_cast<LONG>(in.size())) {
      std::vector<BYTE> out(static_cast<std::size_t>(size));
      // One call hands the driver the current settings, lets the user edit them and writes the
      // outcome to a second buffer. On Cancel the result is IDCANCEL, which is not negative, so
      // nothing changes and no message appears.
      result = DocumentPropertiesW(dialog, handle, wideName.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                   reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
      if (result == IDOK) {
        std::vector<BYTE> ansi = DevModeWideToAnsi(DevModeBytes(reinterpret_cast<const DEVMODEW*>(out.data())));
        // If the new settings cannot be converted back, the former ones stay, which keeps the
        // settings from becoming empty.
        if (!ansi.empty()) d.facts.devMode = std::move(ansi);
      }
    }
    ClosePrinter(handle);
  }
  if (result < 0) {
    MessageBoxA(dialog, "The settings of this printer cannot be shown.", "Printer", MB_OK | MB_ICONWARNING);
    return;
  }
  if (result == IDOK) {
    ShowPrinter(dialog, d);
    Publish(d);
  }
}

// The print dialog's pages and copies; false (with a message) keeps the
// dialog open.
bool TakePrintChoices(HWND dialog, PrinterChoice& d) {
  PRINTDLGA& pd = *d.pd;
  BOOL ok = FALSE;
  const UINT copies = GetDlgItemInt(dialog, edt3, &ok, FALSE);
  // ok is false for an empty field or one that is no number. The upper limit also keeps the count
  // within the short that dmCopies is.
  if (!ok || copies < 1 || copies > 9999) {
    MessageBoxA(dialog, "The number of copies must be between 1 and 9999.", "Print", MB_OK | MB_ICONWARNING);
    return false;
  }
  // The radio buttons decide both flags afresh. "All" has no flag of its own:
  // CPrintDialog::PrintAll takes it from neither being set.
  pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
  if (IsDlgButtonChecked(dialog, rad3) == BST_CHECKED) {
    BOOL fromOk = FALSE, toOk = FALSE;
    const UINT from = GetDlgItemInt(dialog, edt1, &fromOk, FALSE);
    const UINT to = GetDlgItemInt(dialog, edt2, &toOk, FALSE);
    // Together these tests hold both pages within the limits, so the casts to WORD below lose
    // nothing. With limits 1 and 20, pages 3 to 7 pass, while 7 to 3 and 5 to 21 are refused.
    if (!fromOk || !toOk || from < pd.nMinPage || to > pd.nMaxPage || from > to) {
      const std::string text = "This value is not in the page range.\nEnter a number between " +
                               std::to_string(pd.nMinPage) + " and " + std::to_string(pd.nMaxPage) + ".";
      MessageBoxA(dialog, text.c_str(), "Print", MB_OK | MB_ICONWARNING);
      return false;
    }
    pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = static_cast<WORD>(from);
    pd.nToPage = static_cast<WORD>(to);
  } else if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) {
    pd.Flags |= PD_SELECTION;
  }
  // The count goes to one place so that it is not applied twice. For 3 copies, dmCopies becomes 3
  // and nCopies 1 with the flag; without it nCopies becomes 3 and dmCopies is left alone.
  if (pd.Flags & PD_USEDEVMODECOPIES) {
    Header(d.facts.devMode)->dmCopies = static_cast<short>(copies);
    pd.nCopies = 1;
  } else {
    pd.nCopies = static_cast<WORD>(copies);
  }
  return true;
}

// Stores the selected entry's item data in the DEVMODE field the caller names, so the paper and
// source lists share this code. The data is the short that FillValues put there, so the cast gives
// back the same value.
void TakeChoice(HWND dialog, PrinterChoice& d, int id, short DEVMODEA::*field) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  Header(d.facts.devMode)->*field =
      static_cast<short>(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  Publish(d);
}

// The window keeps a pointer to the PrinterChoice that PrintDlgA passes at creation. After that
// the caller's hook sees each message first, and a non-zero answer from it ends the handling here.
INT_PTR PrinterDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<PrinterChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    d = reinterpret_cast<PrinterChoice*>(lParam);
    InitControls(dialog, *d);
    // The hook runs after the controls are filled, so it can change them. It gets the caller's
    // PRINTDLGA as lParam, not the internal state, and its answer becomes the result of
    // WM_INITDIALOG.
    return d->hook ? static_cast<INT_PTR>(d->hook(dialog, msg, wParam, reinterpret_cast<LPARAM>(d->pd))) : TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no state yet.
  if (!d) return FALSE;
  if (d->hook && d->hook(dialog, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      // Returning without EndDialog keeps the dialog open for the user to correct the entry.
      if (!d->setup && !TakePrintChoices(dialog, *d)) return TRUE;
      // TakePrintChoices may have changed dmCopies in the dialog's own copy, which has yet to
      // reach the caller's block.
      Publish(*d);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      // Nothing is undone here: PrintDlgA puts the caller's blocks back once the loop ends with
      // anything but IDOK.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case cmb1:
      if (code == CBN_SELCHANGE) ChoosePrinter(dialog, *d);
      return TRUE;
    case cmb2:
      if (d->setup && code == CBN_SELCHANGE) TakeChoice(dialog, *d, cmb2, &DEVMODEA::dmPaperSize);
      return TRUE;
    case cmb3:
      if (d->setup && code == CBN_SELCHANGE) TakeChoice(dialog, *d, cmb3, &DEVMODEA::dmDefaultSource);
      return TRUE;
    case rad1:
    case rad2:
      // In the print dialog these two ids are "All" and "Selection", which are read on OK, so only
      // the set-up dialog may treat them as the orientation.
      if (d->setup && code == BN_CLICKED) {
        CheckRadioButton(dialog, rad1, rad2, id);
        Header(d->facts.devMode)->dmOrientation = id == rad2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        Publish(*d);
      }
      return TRUE;
    case psh2:
      if (code == BN_CLICKED) ShowProperties(dialog, *d);
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The upper part both dialogs share. Positions and sizes are in dialog units. The static texts
// left empty here are the ones ShowPrinter fills, so their ids must match the ones it uses. Each
// label with a mnemonic comes just before its control, since the key moves to the next control
// that can take it.
void PrinterGroup(ui::DialogTemplateBuilder& b) {
  using B = ui::DialogTemplateBuilder;
  b.Item(B::kButton, u"Printer", grp4, kChild | BS_GROUPBOX, 8, 4, 272, 84)
      .Item(B::kStatic, u"&Name:", stc6, kChild, 16, 20, 36, 8)
      .Item(B::kComboBox, u"", cmb1, kChild | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL, 52, 18, 152, 152)
      .Item(B::kButton, u"&Properties...", psh2, kChild | WS_TABSTOP, 212, 17, 60, 14)
      .Item(B::kStatic, u"Status:", stc8, kChild, 16, 36, 36, 10)
      .Item(B::kStatic, u"", stc12, kChild | SS_LEFTNOWORDWRAP, 52, 36, 224, 10)
      .Item(B::kStatic, u"Type:", stc7, kChild, 16, 48, 36, 10)
      .Item(B::kStatic, u"", stc11, kChild | SS_LEFTNOWORDWRAP, 52, 48, 224, 10)
      .Item(B::kStatic, u"Where:", stc10, kChild, 16, 60, 36, 10)
      .Item(B::kStatic, u"", stc14, kChild | SS_LEFTNOWORDWRAP, 52, 60, 224, 10)
      .Item(B::kStatic, u"Comment:", stc9, kChild, 16, 72, 36, 10)
      .Item(B::kStatic, u"", stc13, kChild | SS_LEFTNOWORDWRAP, 52, 72, 224, 10);
}

// The row's height is passed in because the dialogs differ: 156 in the 178-unit set-up dialog, 150
// in the 170-unit print dialog. InitControls hides "Network" always, and "Help" unless it is asked
// for.
void Buttons(ui::DialogTemplateBuilder& b, short y, WStringView ok) {
  using B = ui::DialogTemplateBuilder;
  b.Item(B::kButton, u"&Help", pshHelp, kChild | WS_TABSTOP, 8, y, 50, 14)
      .Item(B::kButton, u"Net&work...", psh3, kChild | WS_TABSTOP, 62, y, 50, 14)
      .Item(B::kButton, ok, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 176, y, 50, 14)
      .Item(B::kButton, u"Cancel", IDCANCEL, kChild | WS_TABSTOP, 230, y, 50, 14);
}

std::vector<BYTE> SetupTemplate() {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 288, 178, u"Print Setup");
  PrinterGroup(b);
  // Here grp1, grp2, stc2, stc3, rad1 and rad2 stand for the paper and orientation controls, while
  // PrintTemplate uses the same ids for range and copies.
  b.Item(B::kButton, u"Paper", grp2, kChild | BS_GROUPBOX, 8, 92, 164, 56)
      .Item(B::kStatic, u"Si&ze:", stc2, kChild, 16, 108, 36, 8)
      .Item(B::kComboBox, u"", cmb2, kChild | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL, 52, 106, 112, 112)
      .Item(B::kStatic, u"&Source:", stc3, kChild, 16, 128, 36, 8)
      .Item(B::kComboBox, u"", cmb3, kChild | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL, 52, 126, 112, 112)
      .Item(B::kButton, u"Orientation", grp1, kChild | BS_GROUPBOX, 180, 92, 100, 56)
      .Item(B::kStatic, u"", ico1, kChild, 188, 112, 18, 20)
      .Item(B::kButton, u"P&ortrait", rad1, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 216, 106, 60, 12)
      .Item(B::kButton, u"L&andscape", rad2, kChild | BS_AUTORADIOBUTTON, 216, 126, 60, 12);
  Buttons(b, 156, u"OK");
  return b.Build();
}

std::vector<BYTE> PrintTemplate() {
  using B = ui::DialogTemplateBuilder;
  B b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 288, 170, u"Print");
  PrinterGroup(b);
  // WS_GROUP on the first radio button starts the group that the other two belong to. ES_NUMBER
  // keeps typing to digits, but a field can still be empty or out of range, so TakePrintChoices
  // checks it.
  b.Item(B::kButton, u"Print range", grp1, kChild | BS_GROUPBOX, 8, 92, 164, 56)
      .Item(B::kButton, u"&All", rad1, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 16, 104, 60, 12)
      .Item(B::kButton, u"Selectio&n", rad2, kChild | BS_AUTORADIOBUTTON, 16, 116, 60, 12)
      .Item(B::kButton, u"&Pages", rad3, kChild | BS_AUTORADIOBUTTON, 16, 128, 36, 12)
      .Item(B::kStatic, u"&from:", stc2, kChild, 56, 130, 20, 8)
      .Item(B::kEdit, u"", edt1, kChild | WS_TABSTOP | WS_BORDER | ES_NUMBER, 78, 128, 26, 12)
      .Item(B::kStatic, u"&to:", stc3, kChild, 110, 130, 14, 8)
      .Item(B::kEdit, u"", edt2, kChild | WS_TABSTOP | WS_BORDER | ES_NUMBER, 126, 128, 26, 12)
      .Item(B::kButton, u"Copies", grp2, kChild | BS_GROUPBOX, 180, 92, 100, 56)
      .Item(B::kStatic, u"Number of &copies:", static_cast<DWORD>(-1), kChild, 188, 108, 60, 8)
      .Item(B::kEdit, u"", edt3, kChild | WS_TABSTOP | WS_BORDER | ES_NUMBER, 250, 106, 24, 12);
  Buttons(b, 150, u"OK");
  return b.Build();
}

// The template the record asks for, or the dialog's own; empty when the
// record names one that does not exist.
std::vector<BYTE> ChosenTemplate(const PRINTDLGA& pd, bool setup) {
  const DWORD handleFlag = setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE;
  const DWORD nameFlag = setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  // A template given by handle wins over one given by name. Its bytes are copied, so the block
  // stays the caller's.
  if (pd.Flags & handleFlag) {
    HGLOBAL block = setup ? pd.hSetupTemplate : pd.hPrintTemplate;
    return BlockBytes(block);
  }
  if (pd.Flags & nameFlag) {
    WString storage;
    const LPCWSTR name = ui::detail::WideName(setup ? pd.lpSetupTemplateName : pd.lpPrintTemplateName, storage);
    const auto [bytes, size] = ui::detail::FindResourceBytes(pd.hInstance, name, RT_DIALOG);
    if (!bytes) return {};
    return std::vector<BYTE>(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  }
  return setup ? SetupTemplate() : PrintTemplate();
}

// The printer the dialog starts on: the one the names give when it is
// installed, else the default one, else the first.
std::string StartingPrinter(const PRINTDLGA& pd) {
  // Only the device name of the caller's block counts, not its driver or port. With no default and
  // nothing installed the result is empty, which PrintDlgA reports as PDERR_NODEFAULTPRN.
  const std::vector<std::string> installed = InstalledPrinters();
  DevNamesText names;
  if (ReadDevNames(pd.hDevNames, &names) &&
      std::find(installed.begin(), installed.end(), std::string(names.device)) != installed.end()) {
    return std::string(names.device);
  }
  const std::string fallback = DefaultPrinterName();
  if (!fallback.empty()) return fallback;
  return installed.empty() ? std::string() : installed.front();
}

BOOL ReturnDc(PRINTDLGA* pd) {
  // With neither flag the call succeeds without a context and hDC stays null, as for GetDefaults,
  // which clears both.
  if (!(pd->Flags & (PD_RETURNDC | PD_RETURNIC))) return TRUE;
  // Made from the record's blocks, so the choice must have been published first. PD_RETURNIC gets
  // the same kind of context as PD_RETURNDC.
  pd->hDC = AfxCreateDC(pd->hDevNames, pd->hDevMode);
  if (pd->hDC) return TRUE;
  ui::detail::SetCommonDialogError(PDERR_CREATEICFAILURE);
  return FALSE;
}

BOOL ReturnDefault(PRINTDLGA* pd) {
  // The default printer's blocks are the answer here, so the caller must not hand in any of its
  // own.
  if (pd->hDevMode || pd->hDevNames) {
    ui::detail::SetCommonDialogError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  PrinterChoice d;
  d.pd = pd;
  d.printer = DefaultPrinterName();
  if (d.printer.empty() || !ReadPrinter(d.printer, &d.facts)) {
    ui::detail::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  Publish(d);
  return ReturnDc(pd);
}

}  // namespace

// Shows the dialog the flags ask for, or with PD_RETURNDEFAULT answers without one. It picks a
// starting printer, reads its facts, saves and publishes the blocks, runs the dialog, and then
// either makes the context or puts the blocks back. The error code is cleared first, so FALSE with
// a code of 0 means that the user cancelled.
BOOL PrintDlgA(PRINTDLGA* pd) {
  ui::detail::SetCommonDialogError(0);
  if (!pd || pd->lStructSize < sizeof(PRINTDLGA)) {
    ui::detail::SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // Cleared before any exit below, so a failed or cancelled call leaves no old handle that looks
  // like a new context.
  pd->hDC = nullptr;
  if (pd->Flags & PD_RETURNDEFAULT) return ReturnDefault(pd);
  PrinterChoice d;
  d.pd = pd;
  d.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  d.hook = d.setup ? ((pd->Flags & PD_ENABLESETUPHOOK) ? pd->lpfnSetupHook : nullptr)
                   : ((pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr);
  d.printer = StartingPrinter(*pd);
  if (d.printer.empty() || !ReadPrinter(d.printer, &d.facts)) {
    ui::detail::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  // The caller's settings hold when they are for the printer the dialog
  // starts on.
  const std::vector<BYTE> given = ReadDevModeBlock(pd->hDevMode);
  // dmDeviceName holds at most CCHDEVICENAME - 1 characters and a zero, so a longer printer name
  // is cut there. Comparing just those characters still matches it.
  if (!given.empty() && std::strncmp(reinterpret_cast<const DEVMODEA*>(given.data())->dmDeviceName, d.printer.c_str(),
                                     CCHDEVICENAME - 1) == 0) {
    d.facts.devMode = given;
  }
  // Fetched before the blocks are touched, so a missing template needs nothing put back.
  const std::vector<BYTE> dialogTemplate = ChosenTemplate(*pd, d.setup);
  if (dialogTemplate.empty()) {
    ui::detail::SetCommonDialogError(CDERR_NOTEMPLATE);
    return FALSE;
  }
  // The copies must be taken before Publish, which writes over the blocks.
  d.givenDevMode = BlockBytes(pd->hDevMode);
  d.givenDevNames = BlockBytes(pd->hDevNames);
  // Published before the window exists, so the hook finds the starting printer in the record at
  // WM_INITDIALOG.
  Publish(d);
  const HWND owner = ui::detail::ModalOwner(pd->hwndOwner);
  // The window holds a pointer to d, a local, which is good because the dialog runs to its end
  // inside this call.
  const HWND dialog = ui::detail::CreateDialogFromTemplateBytes(pd->hInstance, dialogTemplate.data(), dialogTemplate.size(),
                                                                pd->hwndOwner, PrinterDialogProc,
                                                                reinterpret_cast<LPARAM>(&d));
  if (!dialog) {
    PutBack(d);
    ui::detail::SetCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  const INT_PTR result = ui::detail::RunDialogBox(dialog, owner);
  if (result != IDOK) {
    PutBack(d);
    // Only -1, a failure of the dialog itself, sets an error; Cancel leaves the code at 0.
    if (result == -1) ui::detail::SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // If the context cannot be made the call fails although the user chose OK, and the record keeps
  // the blocks of that choice.
  return ReturnDc(pd);
}
