/*
 * Runs the modal dialog that shows, takes and stores the head adjustment values. Each message
 * builds a short-lived object from the context kept in the window, so lasting state lives in the
 * controls, the registry and the context, not in members. Opening hides what the model lacks, then
 * polls the printer: a reply fills the fields at once, a pending refresh is followed by a timer,
 * and otherwise the registry supplies the values. In that last case the user prints the pattern,
 * which opens the fields for typing. OK checks the fields, stores them and closes.
 */
#include "driver/ui/pages/maintenance/HeadAdjustDialog.h"

#include <cstring>
#include <memory>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/config/status/PrinterStatusItems.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/maintenance/AdjustmentPattern.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/maintenance/MaintenanceChild.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/settings/StatusSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/registry/Registry.h"

#include <tuple>

namespace {

constexpr HelpIdEntry kHeadAdjustHelpTable[] = {
    {3070, 4864}, {3071, 4869}, {3072, 4869}, {3073, 4869}, {3074, 4869}, {3075, 4869}, {3076, 4869},
    {3077, 4869}, {3078, 4869}, {3079, 4869}, {3080, 4869}, {3085, 4869}, {3086, 4869}, {3087, 4869},
    {3088, 4869}, {3089, 4869}, {3090, 4869}, {3091, 4869}, {3120, 4880}, {3121, 4885}, {3122, 4885},
    {3123, 4885}, {3127, 4871}, {3128, 4871}, {3129, 4901}, {3096, 4869}, {3097, 4869}, {3098, 4869},
    {3099, 4869}, {3100, 4869}, {3101, 4869}, {3102, 4869}, {3103, 4869}, {3104, 4869}, {3105, 4869},
    {3106, 4869}, {3107, 4869}, {3108, 4869}, {3109, 4869}, {3110, 4869}, {3111, 4869}, {3130, 4912},
    {3131, 4912}, {3133, 4917}, {3132, 4917}, {3134, 4928}, {3135, 4933}, {3145, 4872}, {3146, 4873},
    {3148, 4944}, {3150, 4869}, {3151, 4869}, {3152, 4869}, {3153, 4869}, {3154, 4869}, {3155, 4869},
    {3156, 4869}, {3157, 4869}, {3158, 4869}, {3159, 4869}, {3160, 4869}, {3161, 4869}, {3162, 4869},
    {3163, 4869}, {3164, 4869}, {3165, 4869}, {3166, 4869}, {3167, 4869}, {3124, -1},   {3125, -1},
    {3126, -1},   {0, 0}};

// Registry value ids: the first holds the binary head record, the second a four-byte on/off state
// for the cutter.
constexpr DWORD kHeadIdId = 116;
constexpr DWORD kCutterInfoId = 115;
// Start value for both rows and the first group when nothing usable is stored; the second group
// starts at 0 instead.
constexpr LONG kDefaultValue = 50;
// First control ids of consecutive runs; field i is the first id plus i. Row 1 covers 3073 to 3080
// with separators 3085 to 3091, always one fewer separator than fields. The loops below rely on
// the dialog template keeping these runs unbroken.
constexpr int kRow1 = 3073, kRow1Separator = 3085, kRow2 = 3097, kRow2Separator = 3105;
constexpr int kGroup1 = 3151, kGroup1Separator = 3155, kGroup2 = 3159, kGroup2Separator = 3163;
constexpr int kSingle = 3167;
constexpr LONG kFieldsPerRow = 8;
constexpr LONG kFieldsPerGroup = 4;

SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? 1 : 0); }
void Hide(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_HIDE); }

struct StatusDeleter {
  void operator()(CPrinterStatus* status) const { delete status; }
};
using StatusPtr = std::unique_ptr<CPrinterStatus, StatusDeleter>;

}  // namespace

// Works out the model's layout again for every message. A group the model lacks gets count 0, so
// the count doubles as the presence test and loops over it do nothing.
CHeadAdjustDialog::CHeadAdjustDialog(HWND dialog, SheetContext* context) : m_dialog(dialog), m_context(context) {
  CDriverSettings* s = context->settings;
  m_rowCount = GetHeadEntryCount(s);
  m_secondRow = TestModelCapability(s, 0x4000);
  m_group1 = TestModelCapability2(s, 1) ? GetIwfCount(s) : 0;
  m_group2 = TestModelCapability2(s, 2) ? GetHtCount(s) : 0;
  m_single = TestModelFeature2(s, 0x4000);
  m_noValues = TestModelFeature2(s, 128);
}

INT_PTR CHeadAdjustDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (context) CHeadAdjustDialog(dialog, context).OnInitDialog();
    return 1;
  }
  // The window holds no context until WM_INITDIALOG has stored it, so messages that arrive earlier
  // are left to the default handling.
  SheetContext* context = ContextOf(dialog);
  if (!context) return 0;
  CHeadAdjustDialog self(dialog, context);
  switch (message) {
    case WM_COMMAND: self.OnCommand(LOWORD(wParam), HIWORD(wParam)); return 1;
    case WM_TIMER:
      if (wParam == kTimer) self.OnTimer();
      return 1;
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipHeadAdjustment);
      return 1;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kHeadAdjustHelpTable);
      return 1;
    case WM_CONTEXTMENU: ShowControlHelp(dialog, dialog, 10, kHeadAdjustHelpTable); return 1;
    default: return 0;
  }
}

void CHeadAdjustDialog::OnInitDialog() {
  CDriverSettings* s = m_context->settings;
  StatusPtr status(CreatePrinterStatus(s));
  EnsureMakerPrinterKey(s, 0);
  BYTE record[headid::kSize] = {};
  // Makes sure a full record exists before anything else reads it: a missing one, or one of the
  // wrong size, is replaced by a record of default values.
  if (m_rowCount != 0 && !ReadHeadRecord(record)) {
    MakeHeadRecord(record);
    WriteHeadRecord(record);
  }
  // Walks all eight positions, not just those in use, because the template contains every control
  // and the surplus must be hidden. With four entries, fields 0 to 3 and separators 0 to 2 stay;
  // separator 3 goes, since field 4 is not there.
  for (LONG i = 0; i < kFieldsPerRow; ++i) {
    const bool used = i < m_rowCount;
    for (int first : {kRow1, kRow2}) {
      if (first == kRow2 && !m_secondRow) {
        Hide(m_dialog, kRow2 + i);
        if (i < kFieldsPerRow - 1) Hide(m_dialog, kRow2Separator + i);
        continue;
      }
      if (used) SendDlgItemMessageW(m_dialog, first + i, EM_LIMITTEXT, 2, 0);
      else Hide(m_dialog, first + i);
      // The separator after field i sits between fields i and i + 1.
      if (i < kFieldsPerRow - 1 && i + 1 >= m_rowCount)
        Hide(m_dialog, (first == kRow1 ? kRow1Separator : kRow2Separator) + i);
    }
  }
  if (!m_secondRow) Hide(m_dialog, 3096);
  // The text limits follow the value limits: two characters for up to 99 in the first group, three
  // for up to 255 in the second. Separator i - 1 stands before field i, so with two values fields
  // 0 and 1 and separator 0 stay, while fields 2 and 3 take separators 1 and 2 with them.
  for (auto [first, separator, count, chars] :
       {std::tuple{kGroup1, kGroup1Separator, m_group1, 2}, std::tuple{kGroup2, kGroup2Separator, m_group2, 3}}) {
    for (LONG i = 0; i < kFieldsPerGroup; ++i) {
      if (i < count) {
        SendDlgItemMessageW(m_dialog, first + i, EM_LIMITTEXT, chars, 0);
      } else {
        Hide(m_dialog, first + i);
        if (i > 0) Hide(m_dialog, separator + i - 1);
      }
    }
  }
  if (!m_group1) Hide(m_dialog, 3150);
  if (!m_group2) Hide(m_dialog, 3158);
  if (m_single) SendDlgItemMessageW(m_dialog, kSingle, EM_LIMITTEXT, 2, 0);
  else Hide(m_dialog, kSingle), Hide(m_dialog, 3166);

  // Remembers the request state as it was before a new refresh is asked for, since the cutter
  // check below depends on that earlier state. It stays 0 when status option 4 is set or no status
  // object could be made. A state of 1 asks for no refresh.
  LONG r = 0;
  if (!TestStatusOptionFlag(s, 4) && status) {
    r = status->GetRequestFlag();
    if (r != 1) status->RequestRefresh();
  }
  if (TestModelFeature3(s, 16) && !TestModelFeature3(s, 32)) SetupCutterCheck(r == 2);
  // Two independent bits in one number: bit 0 is control 3147, bit 1 is control 3148. A value of 3
  // ticks both and 2 only the second. StorePlaten packs them the same way.
  if (HasPlatenOptionA(s) || HasPlatenOptionB(s)) {
    LONG platen = 0;
    s->ReadPlatenInfo(&platen);
    if (HasPlatenOptionA(s)) CheckDlgButton(m_dialog, 3147, platen & 1);
    if (HasPlatenOptionB(s)) CheckDlgButton(m_dialog, 3148, (platen & 2) != 0);
  }
  CreateDialogToolTips(m_dialog, kToolTipHeadAdjustment);
  // Poll: 0 a fresh reply was loaded, 1 a refresh is under way, 2 the
  // refresh could not be started. Waiting for a refresh that never comes
  // would leave only Cancel: without one the values come from the
  // registry and the pattern can be printed.
  const LONG polled = status ? status->Poll() : 2;
  if (polled == 1) {
    SetTimer(m_dialog, kTimer, 5, nullptr);
    if (!m_noValues) ShowWaiting();
  } else if (polled == 0) {
    if (!m_noValues) ShowValuesFromReply(status.get());
    ShowReplyState(false);
  } else {
    if (!m_noValues) LoadStoredValues();
    ShowReplyState(true);
  }
}

// Fills the fields from the printer's reply. A row is written only when the reply has exactly as
// many entries as the model; otherwise its fields keep what they show, which is why OnTimer loads
// the stored values first. Groups and the single value fall back to the registry one by one.
void CHeadAdjustDialog::ShowValuesFromReply(CPrinterStatus* status) {
  CDriverSettings* s = m_context->settings;
  auto showReplyRow = [&](int first, const BYTE* bytes, LONG count) {
    if (!bytes || count != m_rowCount) return;
    LONG values[kFieldsPerRow] = {};
    // The reply bytes are signed, so 0xFE is shown as -2 and not as 254.
    for (LONG i = 0; i < m_rowCount; ++i) values[i] = static_cast<signed char>(bytes[i]);
    ShowRow(first, values);
  };
  LONG count = 0;
  const BYTE* first = status->GetHeadDataFirst(&count);
  showReplyRow(kRow1, first, count);
  if (m_secondRow) {
    const BYTE* second = status->GetHeadDataSecond(&count);
    showReplyRow(kRow2, second, count);
  }
  BYTE block[8] = {};
  if (m_group1) {
    if (!status->GetIwfInfo(block)) s->ReadIwfInfo(block);
    ShowGroup(kGroup1, m_group1, block);
  }
  if (m_group2) {
    // The buffer is shared with the first group, so its bytes are cleared lest they show up as
    // values of the second.
    std::memset(block, 0, sizeof block);
    if (!status->GetHtInfo(block)) s->ReadHtInfo(block);
    ShowGroup(kGroup2, m_group2, block);
  }
  if (m_single) {
    BYTE rt = 0;
    const LONG value = status->GetRtInfo(&rt) ? rt : s->ReadRtInfo();
    SetDlgItemInt(m_dialog, kSingle, static_cast<UINT>(value), 0);
  }
}

void CHeadAdjustDialog::ShowRow(int first, const LONG* values) {
  // Narrowing to 16 bits and passing 1 as the last argument keeps the sign, so negative values
  // appear with a minus.
  for (LONG i = 0; i < m_rowCount; ++i) SetDlgItemInt(m_dialog, first + i, static_cast<UINT>(static_cast<SHORT>(values[i])), 1);
}

void CHeadAdjustDialog::ShowGroup(int first, LONG count, const BYTE* block) {
  // Byte 0 is the count; at most seven values follow in the 8 bytes.
  for (LONG i = 0; i < count && i < 7; ++i) SetDlgItemInt(m_dialog, first + i, block[1 + i], 0);
}

// State while a refresh is pending: only Cancel (3125) can be used, so nothing can be typed or
// stored that the reply would overwrite. OnTimer leaves this state through ShowReplyState. Without
// resources the message field is simply emptied.
void CHeadAdjustDialog::ShowWaiting() {
  WCHAR text[260] = {};
  if (m_context->resources) m_context->resources->LoadString(8080, text, 260);
  SetDlgItemTextW(m_dialog, 3123, text);
  EnableEntries(false);
  Enable(m_dialog, 3120, false);
  Enable(m_dialog, 3124, false);
  Enable(m_dialog, 3125, true);
}

// Opens or closes the entry controls the model has, captions and separators included. It touches
// only the enabled state, so controls hidden at opening stay hidden.
void CHeadAdjustDialog::EnableEntries(bool on) {
  for (LONG i = 0; i < m_rowCount; ++i) {
    Enable(m_dialog, kRow1 + i, on);
    if (m_secondRow) Enable(m_dialog, kRow2 + i, on);
    if (i + 1 < m_rowCount) {
      Enable(m_dialog, kRow1Separator + i, on);
      if (m_secondRow) Enable(m_dialog, kRow2Separator + i, on);
    }
  }
  for (int id : {3071, 3072}) Enable(m_dialog, id, on);
  if (m_secondRow) Enable(m_dialog, 3096, on);
  for (auto [caption, first, separator, count] : {std::tuple{3150, kGroup1, kGroup1Separator, m_group1},
                                                  std::tuple{3158, kGroup2, kGroup2Separator, m_group2}}) {
    if (!count) continue;
    Enable(m_dialog, caption, on);
    for (LONG i = 0; i < count; ++i) {
      Enable(m_dialog, first + i, on);
      if (i > 0) Enable(m_dialog, separator + i - 1, on);
    }
  }
  if (m_single) {
    Enable(m_dialog, 3166, on);
    Enable(m_dialog, kSingle, on);
  }
}

// Ends the waiting state and frees OK and Cancel. The fields stay closed in both cases; with
// registry values the print button 3120 is opened, and a successful print then opens the fields.
// Models without values keep their button and text as they are.
void CHeadAdjustDialog::ShowReplyState(bool fromRegistry) {
  if (!m_noValues) {
    EnableEntries(false);
    Enable(m_dialog, 3120, fromRegistry);
  }
  Enable(m_dialog, 3124, true);
  Enable(m_dialog, 3125, true);
  if (!m_noValues) {
    WCHAR text[260] = {};
    if (m_context->resources) m_context->resources->LoadString(fromRegistry ? 8091 : 8092, text, 260);
    SetDlgItemTextW(m_dialog, 3123, text);
  }
}

void CHeadAdjustDialog::OnTimer() {
  // The timer is stopped first and set again only while the state is 0, so each tick is a single
  // shot and ticks cannot pile up during the work below.
  KillTimer(m_dialog, kTimer);
  CDriverSettings* s = m_context->settings;
  StatusPtr status(CreatePrinterStatus(s));
  if (!status) return;
  const bool cutter = TestModelFeature3(s, 16) && !TestModelFeature3(s, 32);
  switch (status->GetRequestFlag()) {
    case 2:
      status->LoadStoredReply();
      if (!m_noValues) {
        LONG count = 0;
        // Stored values go in first when the reply's first row is missing or has another count,
        // because ShowValuesFromReply would leave that row unfilled. The reply then overwrites
        // whatever it does carry.
        if (m_rowCount != 0 && (!status->GetHeadDataFirst(&count) || count != m_rowCount)) LoadStoredValues();
        ShowValuesFromReply(status.get());
      }
      ShowReplyState(false);
      if (cutter) SetupCutterCheck(true);
      break;
    case 0:
      SetTimer(m_dialog, kTimer, 1, nullptr);
      break;
    // No reply is to be had: the registry values are shown and the pattern can be printed, as when
    // the refresh could not be started at opening.
    case 1:
      if (!m_noValues) LoadStoredValues();
      ShowReplyState(true);
      if (cutter) SetupCutterCheck(false);
      break;
    default:
      break;
  }
}

void CHeadAdjustDialog::LoadStoredValues() {
  CDriverSettings* s = m_context->settings;
  if (m_rowCount != 0) {
    BYTE record[headid::kSize] = {};
    const bool read = ReadHeadRecord(record);
    // A record whose presence mark and count are both zero is treated like a missing one. It is
    // rebuilt with defaults and written back, so the fields show 50 and not 0.
    if (!read || (LoadLE32(record + headid::kHeadPresent) == 0 && LoadLE32(record + headid::kHeadCount) == 0)) {
      MakeHeadRecord(record);
      WriteHeadRecord(record);
    }
    LONG values[kFieldsPerRow] = {};
    // Entries are 32-bit little-endian numbers, four bytes apart: entry 3 starts 12 bytes into its
    // group.
    for (LONG i = 0; i < m_rowCount; ++i)
      values[i] = static_cast<LONG>(LoadLE32(record + headid::kFirstGroup + 4 * i));
    ShowRow(kRow1, values);
    if (m_secondRow) {
      for (LONG i = 0; i < m_rowCount; ++i)
        values[i] = static_cast<LONG>(LoadLE32(record + headid::kSecondGroup + 4 * i));
      ShowRow(kRow2, values);
    }
  }
  BYTE block[8] = {};
  if (m_group1) {
    // Values start at byte 1 because byte 0 is the count. After a failed read each one shows the
    // default of 50.
    if (!s->ReadIwfInfo(block))
      for (LONG i = 0; i < m_group1; ++i) block[1 + i] = kDefaultValue;
    ShowGroup(kGroup1, m_group1, block);
  }
  if (m_group2) {
    std::memset(block, 0, sizeof block);
    // Clears the block again so that a failed read shows zeros, whatever it may have left in the
    // buffer.
    if (!s->ReadHtInfo(block)) std::memset(block, 0, sizeof block);
    ShowGroup(kGroup2, m_group2, block);
  }
  if (m_single) SetDlgItemInt(m_dialog, kSingle, static_cast<UINT>(s->ReadRtInfo()), 0);
}

// A value of any other size counts as missing, so callers never take offsets into a record that is
// too short.
bool CHeadAdjustDialog::ReadHeadRecord(BYTE* record) {
  DWORD size = headid::kSize;
  return GetRegistryValueById(m_context->settings, nullptr, nullptr, kHeadIdId, record, &size, 0) &&
         size == headid::kSize;
}

void CHeadAdjustDialog::WriteHeadRecord(const BYTE* record) {
  SetRegistryValueById(m_context->settings, nullptr, nullptr, kHeadIdId, REG_BINARY, record, headid::kSize, 4);
}

// Both groups get defaults even when the model has a single row, so the record always has the same
// complete shape.
void CHeadAdjustDialog::MakeHeadRecord(BYTE* record) {
  std::memset(record, 0, headid::kSize);
  StoreLE32(record + headid::kHeadPresent, 1);
  StoreLE32(record + headid::kHeadCount, static_cast<std::uint32_t>(m_rowCount));
  for (LONG i = 0; i < m_rowCount; ++i) {
    StoreLE32(record + headid::kFirstGroup + 4 * i, kDefaultValue);
    StoreLE32(record + headid::kSecondGroup + 4 * i, kDefaultValue);
  }
}

// Sets the cutter box and the two buttons that depend on it from one of two sources. With a fresh
// reply the printer decides: its state is saved to the registry and the box is locked. Otherwise
// the registry decides, and a missing value is created as 0 with both buttons closed.
void CHeadAdjustDialog::SetupCutterCheck(bool fresh) {
  CDriverSettings* s = m_context->settings;
  SheetState* state = m_context->state;
  StatusPtr status;
  if (state && state->monitorOff == 0 && !TestStatusOptionFlag(s, 4)) {
    status.reset(CreatePrinterStatus(s));
    if (status && fresh) {
      status->LoadStoredReply();
      const BOOL on = status->IsItem20One();
      CheckDlgButton(m_dialog, 3133, on);
      Enable(m_dialog, 3134, on);
      Enable(m_dialog, 3135, on);
      const DWORD value = on ? 1 : 0;
      SetRegistryValueById(s, nullptr, nullptr, kCutterInfoId, REG_BINARY, &value, sizeof value, 4);
      // The box shows what the printer reported, so the user cannot change it here.
      Enable(m_dialog, 3133, false);
      return;
    }
  }
  DWORD value = 0, size = sizeof value;
  if (GetRegistryValueById(s, nullptr, nullptr, kCutterInfoId, &value, &size, 0)) {
    CheckDlgButton(m_dialog, 3133, value != 0);
    Enable(m_dialog, 3134, value != 0);
    Enable(m_dialog, 3135, value != 0);
  } else {
    Enable(m_dialog, 3134, false);
    Enable(m_dialog, 3135, false);
    value = 0;
    SetRegistryValueById(s, nullptr, nullptr, kCutterInfoId, REG_BINARY, &value, sizeof value, 4);
  }
}

// Accepts digits only, from 0 to the maximum; an empty field fails. The limit is tested after
// every digit, so the number cannot overflow however long the text is. With a maximum of 255,
// "256" runs 2, 25, 256 and fails at the last digit, while "007" passes as 7.
bool CHeadAdjustDialog::CheckField(int id, LONG maximum) {
  WCHAR text[16] = {};
  GetDlgItemTextW(m_dialog, id, text, 16);
  if (!text[0]) return false;
  LONG value = 0;
  for (const WCHAR* c = text; *c; ++c) {
    if (*c < u'0' || *c > u'9') return false;
    value = value * 10 + (*c - u'0');
    if (value > maximum) return false;
  }
  return true;
}

void CHeadAdjustDialog::ShowRangeError(LONG maximum) {
  WCHAR format[256] = {}, text[256] = {}, caption[256] = {};
  if (m_context->resources) {
    m_context->resources->LoadString(8077, format, 256);
    m_context->resources->LoadString(8079, caption, 256);
  }
  // The message's format takes two numbers, the lower limit 0 and the upper limit.
  SafeStrPrintfW(text, 256, format, 0, static_cast<int>(maximum));
  MessageBoxW(m_dialog, text, caption, MB_ICONERROR);
}

// Checks the fields whose limit is 99. The second group is left out because its limit is 255; the
// OK branch checks it separately so that the message names the right range.
bool CHeadAdjustDialog::ValidateEntries() {
  if (m_rowCount != 0 && TestModelCapability(m_context->settings, 256)) {
    for (LONG i = 0; i < m_rowCount; ++i) {
      if (!CheckField(kRow1 + i, 99)) return false;
      if (m_secondRow && !CheckField(kRow2 + i, 99)) return false;
    }
  }
  for (LONG i = 0; i < m_group1; ++i)
    if (!CheckField(kGroup1 + i, 99)) return false;
  return !m_single || CheckField(kSingle, 99);
}

// Reads the fields back and writes them to the registry. On a value above its limit it shows the
// message itself and returns false, so the caller must only stay open and not report again.
bool CHeadAdjustDialog::StoreValues() {
  CDriverSettings* s = m_context->settings;
  // Text that is not a number reads as 0, so this relies on the earlier field checks to tell a
  // typed 0 from an empty field.
  auto number = [&](int id) { return static_cast<LONG>(GetDlgItemInt(m_dialog, id, nullptr, 0)); };
  if (m_rowCount != 0) {
    BYTE record[headid::kSize] = {};
    // Starts from the existing record so that the parts not shown here survive, such as the second
    // group on a model with one row.
    if (!ReadHeadRecord(record)) MakeHeadRecord(record);
    for (LONG i = 0; i < m_rowCount; ++i) {
      const LONG first = number(kRow1 + i);
      const LONG second = m_secondRow ? number(kRow2 + i) : 0;
      if (first > 99 || second > 99) {
        ShowRangeError(99);
        return false;
      }
      StoreLE32(record + headid::kFirstGroup + 4 * i, static_cast<std::uint32_t>(first));
      if (m_secondRow) StoreLE32(record + headid::kSecondGroup + 4 * i, static_cast<std::uint32_t>(second));
    }
    WriteHeadRecord(record);
  }
  for (auto [first, count, fill, maximum, group1] :
       {std::tuple<int, LONG, LONG, LONG, bool>{kGroup1, m_group1, kDefaultValue, 99, true},
        std::tuple<int, LONG, LONG, LONG, bool>{kGroup2, m_group2, 0, 255, false}}) {
    if (!count) continue;
    BYTE block[8] = {};
    block[0] = static_cast<BYTE>(count);
    for (LONG i = 0; i < count; ++i) block[1 + i] = static_cast<BYTE>(fill);
    // The old block is read first so that bytes past the model's count are written back as they
    // were. The read may also replace byte 0, hence the count is set again below. Three values of
    // 50 give 03 32 32 32, followed by the old bytes.
    if (group1) s->ReadIwfInfo(block);
    else s->ReadHtInfo(block);
    block[0] = static_cast<BYTE>(count);
    for (LONG i = 0; i < count; ++i) {
      const LONG value = number(first + i);
      if (value > maximum) {
        ShowRangeError(maximum);
        return false;
      }
      block[1 + i] = static_cast<BYTE>(value);
    }
    if (group1) s->WriteIwfInfo(block);
    else s->WriteHtInfo(block);
  }
  if (m_single) {
    const LONG value = number(kSingle);
    if (value >= 100) {
      ShowRangeError(99);
      return false;
    }
    s->WriteRtInfo(value);
  }
  return true;
}

void CHeadAdjustDialog::StoreCutter() {
  CDriverSettings* s = m_context->settings;
  // Kept as a four-byte binary 0 or 1, the form SetupCutterCheck reads at the next opening.
  const DWORD on = IsDlgButtonChecked(m_dialog, 3133) == BST_CHECKED ? 1 : 0;
  SetRegistryValueById(s, nullptr, nullptr, kCutterInfoId, REG_BINARY, &on, sizeof on, 4);
  if (!on) {
    s->ChangePrintFlagsD(1, 0);
    s->ChangePrintFlagsD(2, 0);
  }
}

// Adds 1 and 2 for the ticked options, so both give 3. An option the model lacks adds nothing, and
// with neither option the registry value is not touched.
void CHeadAdjustDialog::StorePlaten() {
  CDriverSettings* s = m_context->settings;
  const bool a = HasPlatenOptionA(s), b = HasPlatenOptionB(s);
  if (!a && !b) return;
  const LONG first = a && IsDlgButtonChecked(m_dialog, 3147) == BST_CHECKED ? 1 : 0;
  const LONG second = b && IsDlgButtonChecked(m_dialog, 3148) == BST_CHECKED ? 2 : 0;
  s->WritePlatenInfo(first + second);
}

// The one way out of the dialog: timer and tooltips go before the window ends. The result matters
// to the caller, which treats a positive one as stored and 0 as cancelled.
void CHeadAdjustDialog::Finish(INT_PTR result) {
  KillTimer(m_dialog, kTimer);
  RemoveDialogToolTips(kToolTipHeadAdjustment);
  EndDialog(m_dialog, result);
}

void CHeadAdjustDialog::OnCommand(int id, UINT code) {
  CDriverSettings* s = m_context->settings;
  const bool rangeField = (id >= kRow1 && id < kRow1 + kFieldsPerRow) || (id >= kRow2 && id < kRow2 + kFieldsPerRow) ||
                          (id >= kGroup1 && id < kGroup1 + kFieldsPerGroup) || id == kSingle;
  // Each field is checked when it loses the focus, against 99 or, in the second group, 255. Other
  // notifications from the fields end here too, so they never reach the switch.
  if (rangeField || (id >= kGroup2 && id < kGroup2 + kFieldsPerGroup)) {
    if (code == EN_KILLFOCUS) {
      const LONG maximum = rangeField ? 99 : 255;
      if (!CheckField(id, maximum)) ShowRangeError(maximum);
    }
    return;
  }
  // Either flag makes the cutter buttons work, but the box is loaded and stored only with flag 16
  // set and 32 clear.
  const bool cutterModel = TestModelFeature3(s, 16) || TestModelFeature3(s, 32);
  switch (id) {
    case 3120:
      // A pattern that did not reach the printer cannot be read: the
      // fields stay closed and the user is told.
      if (SendAdjustmentPatternCommand(s)) {
        EnableEntries(true);
      } else {
        WCHAR text[256] = {}, caption[256] = {};
        if (m_context->resources) {
          m_context->resources->LoadString(8093, text, 256);
          m_context->resources->LoadString(8079, caption, 256);
        }
        MessageBoxW(m_dialog, text, caption, MB_ICONERROR);
      }
      break;
    case 3124:
      // All these checks come before the first write of this branch, so a field that fails here
      // leaves the registry unchanged and the dialog open.
      if (!m_noValues) {
        if (!ValidateEntries()) {
          ShowRangeError(99);
          return;
        }
        for (LONG i = 0; i < m_group2; ++i) {
          if (!CheckField(kGroup2 + i, 255)) {
            ShowRangeError(255);
            return;
          }
        }
      }
      if (TestModelFeature3(s, 16) && !TestModelFeature3(s, 32)) StoreCutter();
      // On false the message has already been shown; the dialog stays open and the platen options
      // are not written.
      if (!m_noValues && !StoreValues()) return;
      StorePlaten();
      Finish(IDOK);
      break;
    case IDCANCEL:
    case 3125: Finish(0); break;
    case 3126: ShowPageHelp(m_dialog, m_context, 4864); break;
    case 3133:
      if (cutterModel) {
        const bool on = IsDlgButtonChecked(m_dialog, 3133) == BST_CHECKED;
        Enable(m_dialog, 3134, on);
        Enable(m_dialog, 3135, on);
      }
      break;
    case 3134:
    case 3135:
      if (cutterModel) MaintenanceRunUtility(m_context, id);
      break;
    case 3148:
      // The message appears on ticking the box, not on clearing it.
      if (IsDlgButtonChecked(m_dialog, 3148) == BST_CHECKED) ShowDriverMessage(m_dialog, m_context, MB_OK, 26);
      break;
    default: break;
  }
}
