// The wrapper's binding to a printer, its raw access to the settings link,
// the display lists, and the printer functions.

#include "app/printing/VwTvq.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/application/WinApp.h"

namespace {

constexpr std::size_t kNameBuffer = 512;
// The items and text kinds of the four lists.
constexpr LONG kSourceItem = 1, kPaperItem = 2, kMediaItem = 9, kQualityItem = 10;
// The same four lists carry two numberings: the item finds the list in the range record, the kind
// selects the text in TVQ_GetString. Media types, for example, are item 9 but kind 3.
constexpr LONG kSourceText = 1, kPaperText = 2, kMediaText = 3, kQualityText = 4;
constexpr LONG kTrayId = 4;
constexpr LONG kA4 = 9, kLetter = 1;
constexpr LONG kDiscMedia = 283, kGlossyDiscMedia = 335;

// A locked view of a global block, unlocked when it goes.
template <class T>
class Locked {
 public:
  // A null block and a failed lock both give a null get(), which users test, and the destructor
  // unlocks only what was locked. The view has to end before the block is freed, hence the inner
  // braces where it is used.
  explicit Locked(HGLOBAL block) : m_block(block), m_data(block ? static_cast<T*>(GlobalLock(block)) : nullptr) {}
  ~Locked() {
    if (m_data) GlobalUnlock(m_block);
  }
  T* get() const { return m_data; }

 private:
  HGLOBAL m_block;
  T* m_data;
};

}  // namespace

CVwTvq::CVwTvq() = default;

CVwTvq::~CVwTvq() { Reset(); }

std::unique_ptr<CTvqPresetLink> CVwTvq::CreateLink() { return MakeTvqLink(); }

// Leaves m_openFailure alone, so that Open can store the reason and still clear the rest
// afterwards.
void CVwTvq::Reset() {
  m_pTvq.reset();
  m_printerType = TVQ_PRINTERTYPE{};
  m_strPrinterName.Empty();
  m_strDriverName.Empty();
  m_strPortName.Empty();
  m_paperSources.RemoveAll();
  m_paperSizes.RemoveAll();
  m_mediaTypes.RemoveAll();
  m_qualities.RemoveAll();
}

// Specifies the printer, checks its type, then applies the caller's settings if there are any.
// Only a failed first step can put words into m_openFailure; an unsupported type or refused
// settings answer FALSE with it empty. After success the lists are still empty until a Load method
// fills them.
BOOL CVwTvq::Open(LPCSTR printerName, LPCSTR driverName, LPCSTR portName, const DEVMODEA* devMode) {
  Reset();
  m_openFailure.clear();
  m_pTvq = CreateLink();
  if (!m_pTvq || !printerName) {
    Reset();
    return FALSE;
  }
  // The link expects a zero-filled buffer of 512 bytes. At most 511 are copied, so the last byte
  // stays zero and a longer name is cut.
  char name[kNameBuffer] = {};
  std::strncpy(name, printerName, kNameBuffer - 1);
  const bool specified = m_pTvq->TVQ_PrinterSpecifies(&m_printerType, name) == 0;
  if (specified && IsSupportedPrinter() && (!devMode || m_pTvq->TVQ_SetDevMode(devMode) == 0)) {
    m_strPrinterName = printerName;
    m_strDriverName = driverName ? driverName : "";
    m_strPortName = portName ? portName : "";
    return TRUE;
  }
  // Taken before Reset, which destroys the link that holds the text.
  if (!specified) m_openFailure = m_pTvq->Failure();
  Reset();
  return FALSE;
}

BOOL CVwTvq::OpenByName(LPCSTR printerName, const DEVMODEA* devMode) {
  Reset();
  m_openFailure.clear();
  HGLOBAL info = GetPrinterInfo2(printerName);
  // No printer of the name is none the interface serves; printer settings
  // that could not be read are a failure.
  if (!info) m_openFailure = RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, "the printer settings");
  if (!info) return FALSE;
  BOOL opened = FALSE;
  {
    // The names in the record point into this same block, so Open runs while it is locked, and the
    // block is freed only after the view has gone.
    Locked<PRINTER_INFO_2A> printer(info);
    if (printer.get())
      opened = Open(printer.get()->pPrinterName, printer.get()->pDriverName, printer.get()->pPortName, devMode);
  }
  GlobalFree(info);
  return opened;
}

BOOL CVwTvq::OpenFromPrintDialog(CPrintDialog* dialog, const DEVMODEA* devMode) {
  Reset();
  m_openFailure.clear();
  // Declared outside the branch because dialog may point to it until the end. Without a dialog the
  // application's default printer is used.
  CPrintDialog defaults(FALSE);
  if (!dialog) {
    CWinApp* app = AfxGetApp();
    if (!app || !app->GetPrinterDeviceDefaults(&defaults.m_pd)) return FALSE;
    dialog = &defaults;
  }
  const CString device = dialog->GetDeviceName();
  if (device.IsEmpty()) return FALSE;
  // Settings passed by the caller win over those of the dialog. The dialog's are held in this
  // vector until Open returns, since devMode then points into it; if the vector is empty, devMode
  // stays null and Open applies none.
  const std::vector<BYTE> dialogs = devMode ? std::vector<BYTE>() : ReadDevModeBlock(dialog->m_pd.hDevMode);
  if (!devMode && !dialogs.empty()) devMode = reinterpret_cast<const DEVMODEA*>(dialogs.data());
  return Open(device, dialog->GetDriverName(), dialog->GetPortName(), devMode);
}

BOOL CVwTvq::IsSupportedPrinter() const {
  // Reads the record that TVQ_PrinterSpecifies filled. Open needs this test besides the result
  // code, because a printer can be specified without being of a model kind handled here.
  return m_pTvq && m_printerType.hasSource1024 == 1 && (m_printerType.modelKind == 1 || m_printerType.modelKind == 2);
}

// ---- raw access ---------------------------------------------------------------------------

BOOL CVwTvq::GetData(char* message, TVQ_DATAINF* data) { return m_pTvq && m_pTvq->TVQ_GetData(message, data) == 0; }

BOOL CVwTvq::GetRange(TVQ_RANGEINF* range) { return m_pTvq && m_pTvq->TVQ_GetRange(range) == 0; }

BOOL CVwTvq::GetPrintingInfo(TVQ_PRINTINGINF* info) { return m_pTvq && m_pTvq->TVQ_GetPrintingInfo(info) == 0; }

BOOL CVwTvq::SetDevMode(const DEVMODEA* devMode) { return m_pTvq && m_pTvq->TVQ_SetDevMode(devMode) == 0; }

// Asks for the size with a null buffer, then fills a zeroed block of that size. The caller owns
// the block returned; on failure it is freed here and the answer is null.
HGLOBAL CVwTvq::CopyDevMode() {
  LONG size = 0;
  if (!m_pTvq || m_pTvq->TVQ_GetDevMode(nullptr, &size) != 0 || size <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
  if (!block) return nullptr;
  bool copied = false;
  {
    Locked<DEVMODEA> devMode(block);
    copied = devMode.get() && m_pTvq->TVQ_GetDevMode(devMode.get(), &size) == 0;
  }
  if (copied) return block;
  GlobalFree(block);
  return nullptr;
}

// ---- lists ----------------------------------------------------------------------------------

// The available values of an item with their display texts. A count the
// range record cannot hold is refused. Qualities are positions, kept only
// within the standard window of the record and with a text.
BOOL CVwTvq::LoadList(PaperList* list, LONG item, LONG kind, bool qualityBounds) {
  if (!m_pTvq) return FALSE;
  // Emptied before the range is read, so a failed or refused range leaves an empty list rather
  // than the earlier entries. Without a link the list is left untouched.
  list->RemoveAll();
  auto range = std::make_unique<TVQ_RANGEINF>();
  if (m_pTvq->TVQ_GetRange(range.get()) != 0) return FALSE;
  // The result is dereferenced untested, so item must be one that TvqListPlaceOf knows.
  const TvqListPlace& place = *TvqListPlaceOf(item);
  const LONG count = TvqListHeader(range.get(), place)->count;
  if (count < 0 || count > place.capacity) return FALSE;
  const TvqValueSlotA* slots = TvqListSlots(range.get(), place);
  // The standard qualities are the positions 1 to the match count when the
  // interface found any among the offered ones (match flag 1), else none.
  const TvqUserLengthRange* match = TvqUserLength(range.get());
  const LONG standard = match->qualityMatchFlag == 1 ? match->qualityMatchCount : 0;
  for (LONG i = 0; i < count; ++i) {
    if (!slots[i].enabled) continue;
    const LONG value = slots[i].value;
    // With a match flag of 1 and a match count of 3, values 1 to 3 pass and 4 is dropped. With any
    // other flag standard is 0 and no quality passes, yet the load still answers TRUE with an
    // empty list.
    if (qualityBounds && (value < 1 || value > standard)) continue;
    PAPERINFO info{};
    info.id = value;
    // A value whose text cannot be had is left out without failing the load. The last byte of the
    // name is then forced to zero, so a text that fills the whole field still ends.
    if (m_pTvq->TVQ_GetString(info.name, kind, value) != 0) continue;
    info.name[sizeof info.name - 1] = 0;
    if (qualityBounds && info.name[0] == 0) continue;
    list->AddTail(info);
  }
  return TRUE;
}

BOOL CVwTvq::LoadPaperSourceList() { return LoadList(&m_paperSources, kSourceItem, kSourceText, false); }
BOOL CVwTvq::LoadPaperSizeList() { return LoadList(&m_paperSizes, kPaperItem, kPaperText, false); }
BOOL CVwTvq::LoadMediaTypeList() { return LoadList(&m_mediaTypes, kMediaItem, kMediaText, false); }
BOOL CVwTvq::LoadQualityList() { return LoadList(&m_qualities, kQualityItem, kQualityText, true); }

// Stops at the first list that fails; the lists after it keep what they held.
BOOL CVwTvq::LoadAllLists() { return LoadPaperSourceList() && LoadDependentLists(); }

BOOL CVwTvq::LoadDependentLists() { return LoadPaperSizeList() && LoadMediaTypeList() && LoadQualityList(); }

void CVwTvq::FillCombo(CComboBox* combo, PaperList& list, bool (*keep)(LONG id, const void* context),
                       const void* context) {
  // keep is a plain function pointer, so the filters below are lambdas without captures and
  // receive their setting through context. It is used only during this call, which is why the
  // address of a parameter will do. A null keep adds the whole list.
  combo->ResetContent();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    PAPERINFO& info = list.GetNext(pos);
    if (!keep || keep(info.id, context)) combo->AddString(info.name);
  }
}

void CVwTvq::FillPaperSourceCombo(CComboBox* combo, BOOL withTray) {
  // Source 4 is added only when withTray is set; other sources pass either way.
  FillCombo(
      combo, m_paperSources, [](LONG id, const void* tray) { return id != kTrayId || *static_cast<const BOOL*>(tray); },
      &withTray);
}

void CVwTvq::FillPaperSizeCombo(CComboBox* combo, const int* filter) {
  FillCombo(
      combo, m_paperSizes,
      [](LONG id, const void* context) {
        const int* f = static_cast<const int*>(context);
        if (!f) return true;
        // Filter 0 keeps id 9, filter 1 keeps id 1 and filter 2 keeps both. Another number, like a
        // null filter, keeps the whole list.
        switch (*f) {
          case 0: return id == kA4;
          case 1: return id == kLetter;
          case 2: return id == kA4 || id == kLetter;
          default: return true;
        }
      },
      filter);
}

void CVwTvq::FillMediaTypeCombo(CComboBox* combo, BOOL discOnly) {
  FillCombo(
      combo, m_mediaTypes,
      [](LONG id, const void* only) {
        return !*static_cast<const BOOL*>(only) || id == kDiscMedia || id == kGlossyDiscMedia;
      },
      &discOnly);
}

void CVwTvq::FillQualityCombo(CComboBox* combo) { FillCombo(combo, m_qualities, nullptr, nullptr); }

// The pointer returned lies inside the list entry, so it holds only until that list is reloaded or
// Reset clears it. An id that is not in the list gives null.
LPCSTR CVwTvq::NameOf(PaperList& list, LONG id) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    PAPERINFO& info = list.GetNext(pos);
    if (info.id == id) return info.name;
  }
  return nullptr;
}

// Compares the display text exactly, with case, and the first match wins if two entries share a
// text. A null name skips the loop and gives none.
LONG CVwTvq::IdOf(PaperList& list, LPCSTR name, LONG none) {
  for (POSITION pos = list.GetHeadPosition(); name && pos != nullptr;) {
    PAPERINFO& info = list.GetNext(pos);
    if (std::strcmp(info.name, name) == 0) return info.id;
  }
  return none;
}

LPCSTR CVwTvq::GetPaperSourceName(LONG id) { return NameOf(m_paperSources, id); }
LPCSTR CVwTvq::GetPaperSizeName(LONG id) { return NameOf(m_paperSizes, id); }
LPCSTR CVwTvq::GetMediaTypeName(LONG id) { return NameOf(m_mediaTypes, id); }
LPCSTR CVwTvq::GetQualityName(LONG id) { return NameOf(m_qualities, id); }
LONG CVwTvq::FindPaperSource(LPCSTR name) { return IdOf(m_paperSources, name, 0); }
LONG CVwTvq::FindPaperSize(LPCSTR name) { return IdOf(m_paperSizes, name, 0); }
LONG CVwTvq::FindMediaType(LPCSTR name) { return IdOf(m_mediaTypes, name, 0); }
// Not found is -1 for qualities but 0 for the other three lists, so callers cannot share one test.
LONG CVwTvq::FindQuality(LPCSTR name) { return IdOf(m_qualities, name, -1); }

LONG CVwTvq::GetFirstQuality() { return m_qualities.IsEmpty() ? -1 : m_qualities.GetHead().id; }

// entry is an index into the data record and differs from the item numbers of the range record:
// paper size is entry 3 here but item 2 there. The list must be loaded first, since a current
// value it does not hold gives null.
LPCSTR CVwTvq::CurrentName(PaperList& list, int entry) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return nullptr;
  return NameOf(list, data.entries[entry].value);
}

LPCSTR CVwTvq::GetCurrentPaperSourceName() { return CurrentName(m_paperSources, 0); }
LPCSTR CVwTvq::GetCurrentPaperSizeName() { return CurrentName(m_paperSizes, 3); }
LPCSTR CVwTvq::GetCurrentMediaTypeName() { return CurrentName(m_mediaTypes, 7); }
LPCSTR CVwTvq::GetCurrentQualityName() { return CurrentName(m_qualities, 8); }

// ---- printer functions ------------------------------------------------------------------------

HGLOBAL GetPrinterInfo2(LPCSTR printerName) {
  if (!printerName) return nullptr;
  HANDLE printer = nullptr;
  std::string name = printerName;
  if (!OpenPrinterA(name.data(), &printer, nullptr)) return nullptr;
  DWORD needed = 0;
  // Reports only the size. The block has to hold the record and the strings it points to, so the
  // size comes from the spooler and not from the structure. If it stays 0, nothing is allocated
  // and the answer is null.
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  HGLOBAL block = needed ? GlobalAlloc(GHND, needed) : nullptr;
  bool filled = false;
  if (block) {
    Locked<BYTE> bytes(block);
    filled = bytes.get() && GetPrinterA(printer, 2, bytes.get(), needed, &needed);
  }
  ClosePrinter(printer);
  // The caller owns the block and releases it with GlobalFree; one that could not be filled is
  // freed here.
  if (filled) return block;
  if (block) GlobalFree(block);
  return nullptr;
}

BOOL IsTvqPrinter(LPCSTR printerName) {
  HGLOBAL info = GetPrinterInfo2(printerName);
  if (!info) return FALSE;
  BOOL supported = FALSE;
  {
    Locked<PRINTER_INFO_2A> printer(info);
    // A throwaway wrapper does the full binding and drops it again at the end of this scope, so
    // with the plain link each test may load and unload the driver's module.
    CVwTvq probe;
    // A printer whose settings could not be opened this moment is still
    // the interface's: it is listed, and opening it tells why it cannot
    // print, where leaving it out would tell that no such printer is there.
    if (printer.get())
      supported =
          probe.Open(printer.get()->pPrinterName, printer.get()->pDriverName, printer.get()->pPortName, nullptr) ||
          !probe.OpenFailure().empty();
  }
  GlobalFree(info);
  return supported;
}

HGLOBAL MakeDevNames(LPCSTR deviceName, LPCSTR portName, BOOL isDefault) {
  // The driver name is the fixed WINSPOOL that Windows uses for spooler printers, so only the
  // device, the port and the default flag vary.
  return AfxCreateDevNames("WINSPOOL", deviceName, portName, isDefault ? DN_DEFAULTPRN : 0);
}
