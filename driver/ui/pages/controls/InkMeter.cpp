/*
 * Implements the ink meter's window procedure, its state and the helpers that set it up from a
 * dialog. Each window owns one InkMeterState in global memory, its pointer kept at offset 0 of the
 * window's extra bytes from WM_CREATE to WM_DESTROY. A WM_USER message stores its command as the
 * mode, lets RunCommand update the state, clamps the levels and repaints. InkMeterModeGroup and
 * InkMeterDisplayedLevel then derive from mode and kind which level counts.
 */
#include "driver/ui/pages/controls/InkMeter.h"

#include <algorithm>
#include <cstdint>

#include "driver/ui/pages/controls/CustomControls.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/WinUser.h"

namespace {

InkMeterState* StateOf(HWND window) { return reinterpret_cast<InkMeterState*>(GetWindowLongPtrW(window, 0)); }

bool IsLevelIndex(LONG i) { return i >= 1 && i <= kInkMeterLevels; }

HMODULE ModuleAt(const LONG* data, int first) {
  // Going through uint32_t stops sign extension: a low half of 0x80000000 would otherwise fill the
  // upper 32 bits with ones.
  const std::uint64_t low = static_cast<std::uint32_t>(data[first]);
  const std::uint64_t high = static_cast<std::uint32_t>(data[first + 1]);
  return reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(low | (high << 32)));
}

void PutModule(LONG* data, int first, HMODULE module) {
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<UINT_PTR>(module));
  data[first] = static_cast<LONG>(static_cast<std::uint32_t>(value));
  data[first + 1] = static_cast<LONG>(static_cast<std::uint32_t>(value >> 32));
}

// The cartridge segments share levels [2] to [n + 1].
LONG CartridgeSpan(const InkMeterState* s) { return s->kind == 7 ? 6 : 5; }

void CopyLevel(InkMeterState* s, const LONG* data, LONG i) {
  // Indexes outside the levels the meter keeps are ignored.
  if (IsLevelIndex(i)) s->levels[i] = data[i];
}

void SetLevel(InkMeterState* s, LONG i, LONG value) {
  if (IsLevelIndex(i)) s->levels[i] = value;
}

// WM_USER runs this after its command, which may have copied raw values: 130 becomes 100 and -5
// becomes 0.
void ClampLevels(InkMeterState* s) {
  for (LONG i = 1; i <= kInkMeterLevels; ++i) s->levels[i] = std::clamp<LONG>(s->levels[i], 0, 100);
}

// Repaint: an opaque meter invalidates itself; any other one its rectangle
// in the parent, so that the parent's background is painted under it.
void Repaint(HWND window, const InkMeterState* s) {
  HWND parent = GetParent(window);
  if (!s->opaque && parent) {
    // The window rectangle comes in screen coordinates and must be mapped to the parent's before
    // it can be invalidated there.
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(parent, &rect, TRUE);
  }
  InvalidateRect(window, nullptr, TRUE);
}

// Applies one command to the state; `d` may be null, and commands that need data then change
// nothing here. The span n is taken from the kind before the command runs. Unknown commands leave
// these fields alone, though the caller has already stored the mode.
void RunCommand(InkMeterState* s, WPARAM command, const LONG* d) {
  const LONG n = CartridgeSpan(s);
  switch (command) {
    case 0:
      if (!d) return;
      s->kind = d[0];
      s->levels[1] = 0;
      s->module = ModuleAt(d, 2);
      return;
    case 1:
      if (d) s->levels[1] = d[1];
      return;
    case 2: s->levels[1] = 5; return;
    case 3: s->levels[1] = 0; return;
    case 5:
      if (!d) return;
      s->kind = d[0];
      s->module = ModuleAt(d, 2);
      // Clears up to level 7, the widest span, so no old value remains whichever kind was set
      // before.
      for (LONG i = 2; i <= 7; ++i) s->levels[i] = 0;
      return;
    case 6:
      if (d)
        for (LONG i = 2; i <= n + 1; ++i) s->levels[i] = d[i];
      return;
    case 7:
      // The mode is already 7 here, so the group depends on the kind alone: kinds 2 and 3 take the
      // levels from the record, others are set to 5 percent.
      if (InkMeterModeGroup(s) == 2) {
        if (d)
          for (LONG i = 2; i <= n + 1; ++i) s->levels[i] = d[i];
      } else {
        for (LONG i = 2; i <= n + 1; ++i) s->levels[i] = 5;
      }
      return;
    case 8:
      for (LONG i = 2; i <= n + 1; ++i) s->levels[i] = 0;
      return;
    case 9:
      if (!d) return;
      s->kind = d[0];
      s->module = ModuleAt(d, 2);
      // In commands 9 to 12 the kind doubles as the level index, so kind 4 uses levels[4].
      SetLevel(s, s->kind, 0);
      return;
    case 10:
    case 11:
      if (d) CopyLevel(s, d, s->kind);
      return;
    case 12: SetLevel(s, s->kind, 0); return;
    case 13:
      if (!d) return;
      s->kind = d[0];
      // An index outside 1 to 12 clears nothing but is still kept as ownIndex; the displayed level
      // is then 0.
      SetLevel(s, d[66], 0);
      s->module = ModuleAt(d, 64);
      s->ownIndex = d[66];
      s->scale = d[67];
      s->layoutFlag = d[68];
      s->clickId = d[69];
      return;
    case 14:
      if (d) CopyLevel(s, d, s->ownIndex);
      return;
    case 15:
      if (!d) return;
      CopyLevel(s, d, s->ownIndex);
      s->textFlag = d[68];
      return;
    case 16: SetLevel(s, s->ownIndex, 0); return;
    case 17: s->textFlag = 0; return;
    case 18:
      if (!d) return;
      CopyLevel(s, d, s->ownIndex);
      s->iconFlag = d[68];
      s->iconVariant = d[69];
      return;
    case 19:
      if (!d) return;
      s->levels[1] = d[1];
      s->iconFlag = d[68];
      s->iconVariant = d[69];
      return;
    case 20:
      if (!d) return;
      for (LONG i = 2; i <= n + 1; ++i) s->levels[i] = d[i];
      s->iconFlag = d[68];
      s->iconVariant = d[69];
      return;
    case 26:
      if (!d) return;
      s->opaque = 1;
      s->background = static_cast<COLORREF>(d[0]);
      return;
    case 27: s->kind1Grey = 1; return;
    default: return;
  }
}

HPALETTE MakeGreyPalette() {
  // Laid out like LOGPALETTE, which declares just one entry, with room for all 64.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[64];
  } palette{0x300, 64, {}};
  for (int i = 0; i < 64; ++i) {
    // Dividing by 64 rather than 63 ends the ramp just short of white: entry 63 is 251.
    const BYTE grey = static_cast<BYTE>(MulDiv(i, 255, 64));
    palette.entries[i] = {grey, grey, grey, 0};
  }
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

// The block comes zeroed, so fields not set here start at 0. On failure -1 makes the window
// creation fail.
LRESULT OnCreate(HWND window) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(InkMeterState));
  auto* s = block ? static_cast<InkMeterState*>(GlobalLock(block)) : nullptr;
  if (!s) {
    if (block) GlobalFree(block);
    return -1;
  }
  s->enabled = 1;
  s->textFlag = 1;
  s->clickId = -1;
  s->scale = 100;
  s->background = RGB(0, 128, 128);
  s->palette = MakeGreyPalette();
  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(s));
  return 0;
}

void OnDestroy(HWND window, InkMeterState* s) {
  if (s->palette) DeleteObject(s->palette);
  // The slot is cleared before the block is freed, so messages after WM_DESTROY find no state and
  // go to DefWindowProcA.
  SetWindowLongPtrW(window, 0, 0);
  HGLOBAL block = GlobalHandle(s);
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

// For the cartridge modes the kind decides too: in mode 6, kind 2 gives group 2, kind 5 gives 7
// and kind 4 gives 1. Modes not listed, such as 4, fall into group 6.
LONG InkMeterModeGroup(const InkMeterState* s) {
  switch (s->mode) {
    case 0: case 1: case 2: case 3: case 19: return 0;
    case 5: case 6: case 7: case 8: case 20:
      if (s->kind == 2 || s->kind == 3) return 2;
      if (s->kind == 5 || s->kind == 8) return 7;
      return 1;
    case 9: case 10: case 11: case 12: return 3;
    case 13: case 14: case 15: case 16: case 18: return 4;
    default: return 6;
  }
}

// A cartridge shows its emptiest ink. In group 1, kind 4 with levels 60, 30 and 80 at [2] to [4]
// shows 30; in group 2, kind 2 compares [2] with [5]. Group 6 shows 0.
LONG InkMeterDisplayedLevel(const InkMeterState* s) {
  auto level = [s](LONG i) { return IsLevelIndex(i) ? s->levels[i] : 0; };
  auto smallest = [&](LONG first, LONG last) {
    LONG value = level(first);
    for (LONG i = first + 1; i <= std::min(last, kInkMeterLevels); ++i) value = std::min(value, level(i));
    return value;
  };
  switch (InkMeterModeGroup(s)) {
    case 0: return level(1);
    case 1: return s->kind < 3 ? level(2) : smallest(2, s->kind);
    case 2: return std::min(level(s->kind), level(s->kind + 3));
    case 7: return smallest(2, 5);
    case 3: return level(s->kind);
    case 4: return level(s->ownIndex);
    default: return 0;
  }
}

LRESULT InkMeterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window);
  InkMeterState* s = StateOf(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      OnDestroy(window, s);
      return 0;
    case WM_ENABLE:
      s->enabled = static_cast<LONG>(wParam);
      // Disabling wipes the levels, and enabling does not bring them back; a new WM_USER message
      // has to supply them.
      if (!s->enabled)
        for (LONG& level : s->levels) level = 0;
      Repaint(window, s);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintCustomControl(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The id is cut to a WORD, so the high word is 0 and the parent sees an ordinary button
      // click. An id of -1 means clicks are not reported.
      if (s->clickId != -1)
        SendMessageA(GetParent(window), WM_COMMAND, static_cast<WORD>(s->clickId), reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_USER: {
      // The mode must be set before RunCommand, whose command 7 reads it through
      // InkMeterModeGroup.
      s->mode = static_cast<LONG>(wParam);
      s->enabled = 1;
      RunCommand(s, wParam, reinterpret_cast<const LONG*>(lParam));
      ClampLevels(s);
      Repaint(window, s);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Types 3 to 8 map to one less and 11 to 15 to three less, so 8 gives 7 and 11 gives 8. Types 2, 9
// and 10 share kind 1; the rest give 0.
LONG InkMeterKindOfType(LONG type) {
  switch (type) {
    case 2: case 9: case 10: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 11: return 8;
    case 12: return 9;
    case 13: return 10;
    case 14: return 11;
    case 15: return 12;
    default: return 0;
  }
}

void SendInkMeterSetup(HMODULE module, HWND dialog, int controlId, LONG cartridgeKind, LONG inkCount) {
  InkMeterData data = {};
  WPARAM command = 5;
  if (cartridgeKind == 2) {
    command = 0;
    data[0] = 1;
  } else {
    data[0] = inkCount;
  }
  PutModule(data, 2, module);
  // SendDlgItemMessageA returns after the meter has handled the message, so the record can live on
  // the stack.
  SendDlgItemMessageA(dialog, controlId, WM_USER, command, reinterpret_cast<LPARAM>(data));
}

void SendInkMeterInkSetup(HMODULE module, HWND dialog, int controlId, LONG inkType, LONG index) {
  InkMeterData data = {};
  data[0] = InkMeterKindOfType(inkType);
  PutModule(data, 64, module);
  // Level slots count from 1: index 0 uses levels[1], and index 11 is the last that fits.
  data[66] = index + 1;
  data[67] = 100;
  data[68] = 0;
  data[69] = -1;
  SendDlgItemMessageA(dialog, controlId, WM_USER, 13, reinterpret_cast<LPARAM>(data));
}
