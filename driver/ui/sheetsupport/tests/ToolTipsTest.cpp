// Tool tips and the per-thread hooks: the tip texts by dialog kind, the
// ink tips cut to the notification's buffer, the thread's slot and its
// hooks, the page mouse hook, and the raw printer channel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/ui/sheetsupport/help/PageMouseHook.h"
#include "driver/ui/sheetsupport/sheet/PrinterDataChannel.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/print/PrintJobs.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/testing/Driver.h"

namespace {

// The dialog has three buttons with the ids the tip tests look up, plus a static control without
// an id. The caller destroys the dialog, which takes its children with it, and must do so on the
// thread that made it.
HWND MakeDialog() {
  HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
  for (int id : {2321, 2479, 2480})
    CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  return dialog;
}

// Hands the handler a hand-made notification and turns its answer into one comparable string: the
// text in the notification's own buffer, "#5008" for a string resource id, or the text behind a
// pointer. The sender is given as a window handle, not as a control id.
std::string DispInfo(SheetContext* context, HWND control, LONG kind, HINSTANCE* instance = nullptr) {
  NMTTDISPINFOW info{};
  info.hdr.code = TTN_GETDISPINFOW;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
  HandleToolTipGetDispInfo(&info.hdr, context, kind);
  if (instance) *instance = info.hinst;
  // The buffer is part of the local structure, so its text has to be converted before the function
  // returns.
  if (info.lpszText == info.szText) return Utf16ToUtf8(info.szText);
  // A value below 0x10000 is a resource id packed into the pointer and must not be read as a
  // string.
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(info.lpszText);
  return id < 0x10000 ? "#" + std::to_string(id) : Utf16ToUtf8(info.lpszText);
}

}  // namespace

// The kind picks the table and the control id is looked up in it: 3148 gives 5430 under head
// adjustment but 0 under the kind without a dialog. 0 is also the answer for an unknown control
// (2999) and an unknown kind (9).
TEST(ToolTipTexts, EachKindHasItsOwnTable) {
  SheetTestContext sheet;
  struct Case {
    LONG kind;
    int control;
    UINT text;
  } cases[] = {{kToolTipMainChild, 2302, 5000}, {kToolTipMainChild, 2476, 5015}, {kToolTipMainChild, 2999, 0},
               {kToolTipAdvancedChild, 2631, 5149}, {kToolTipLayoutChild, 3299, 5007},
               {kToolTipSavedSettings, 2, 5504},  {kToolTipHeadAdjustment, 3148, 5430}, {kToolTipNoDialog, 3148, 0},
               {9, 2302, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetToolTipTextId(sheet.Context(), c.kind, c.control), c.text) << c.kind;
  // Dialog 3570 by layout: four-up or not.
  sheet.Settings()->CDevModeFields::SetLayoutMode(3);
  EXPECT_EQ(GetToolTipTextId(sheet.Context(), kToolTipPageOrder, 3575), 5553u);
  sheet.Settings()->CDevModeFields::SetLayoutMode(2);
  EXPECT_EQ(GetToolTipTextId(sheet.Context(), kToolTipPageOrder, 3575), 0u);
  // Layout 2 takes the text from control 3575 alone; 3572 in the same dialog keeps its own.
  EXPECT_EQ(GetToolTipTextId(sheet.Context(), kToolTipPageOrder, 3572), 5554u);
}

TEST(ToolTips, DialogsGetTipsTextsAndHooksOfTheirKind) {
  SheetTestContext sheet("discjet-d1", "", "[InkInfo]\nCY=" + std::string(31, 'C') + "\n");
  HWND dialog = MakeDialog();
  EXPECT_NE(CreateDialogToolTips(dialog, kToolTipMainChild), 0);
  EXPECT_TRUE(HasDialogToolTipHook(kToolTipMainChild));
  HINSTANCE instance = nullptr;
  EXPECT_EQ(DispInfo(sheet.Context(), GetDlgItem(dialog, 2321), kToolTipMainChild, &instance), "#5008");
  // A resource id means nothing without its module, so the handler has to fill in both.
  EXPECT_EQ(instance, sheet.Context()->resources->ToolTipTextModule());
  // Ink meters compose their text; the notification buffer holds 79
  // characters and the terminator.
  const std::string ink = DispInfo(sheet.Context(), GetDlgItem(dialog, 2480), kToolTipMainChild);
  // The fixed part has 60 characters and the name from the settings 31, 91 in all, so the cut at
  // 79 keeps 19 of the C's.
  const std::string full = "Cyan, the ink whose name is long enough to run past the tip " + std::string(31, 'C');
  EXPECT_EQ(ink, full.substr(0, 79));
  // An untouched notification would come back as "#0", so the empty string shows that the handler
  // did set a text.
  EXPECT_EQ(DispInfo(sheet.Context(), GetDlgItem(dialog, 2480), kToolTipAdvancedChild), "")
      << "only the main child names inks";
  // The same kind made again replaces the hook it held.
  EXPECT_NE(CreateDialogToolTips(dialog, kToolTipMainChild), 0);
  EXPECT_NE(CreateDialogToolTips(dialog, kToolTipUserPaper), 0);
  RemoveDialogToolTips(kToolTipUserPaper);
  EXPECT_FALSE(HasDialogToolTipHook(kToolTipUserPaper));
  EXPECT_EQ(CreateDialogToolTips(dialog, 9), 0) << "kind 9 has no dialog";
  RemoveThreadToolTipHooks();
  EXPECT_FALSE(HasDialogToolTipHook(kToolTipMainChild));
  DestroyWindow(dialog);
}

TEST(ToolTips, FreeingTheSlotUnhooksEveryKind) {
  HWND dialog = MakeDialog();
  for (LONG kind : {kToolTipMainChild, kToolTipMessagePanel, kToolTipInfoPanel, kToolTipHeadAdjustment})
    ASSERT_NE(CreateDialogToolTips(dialog, kind), 0);
  RemoveThreadToolTipHooks();
  for (LONG kind : {kToolTipMainChild, kToolTipMessagePanel, kToolTipInfoPanel, kToolTipHeadAdjustment})
    EXPECT_FALSE(HasDialogToolTipHook(kind)) << kind;
  // Nothing of the thread's hooks is left to call a freed slot.
  MSG msg{};
  // Taking a message off the queue runs the thread's message hooks, so one left behind would be
  // called here, after its slot is gone.
  PostMessageW(dialog, WM_NULL, 0, 0);
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  DestroyWindow(dialog);
}

// Each thread keeps its slot until all 17 have tried, since a slot given back early would let the
// last one succeed.
TEST(ToolTips, TheSeventeenthThreadGetsNoSlot) {
  std::vector<std::thread> threads;
  std::vector<int> results(17);
  std::mutex lock;
  std::condition_variable done;
  int made = 0;
  bool release = false;
  for (int i = 0; i < 17; ++i) {
    threads.emplace_back([&, i] {
      HWND dialog = MakeDialog();
      const int result = CreateDialogToolTips(dialog, kToolTipMainChild);
      std::unique_lock<std::mutex> hold(lock);
      results[static_cast<size_t>(i)] = result;
      ++made;
      // The main thread and the parked workers wait on one condition variable. Waking just one
      // could pick a worker, which would go back to sleep and leave the main thread waiting.
      done.notify_all();
      // Waiting lets go of the lock, so the next thread can record its result while this one still
      // holds its slot.
      done.wait(hold, [&] { return release; });
      hold.unlock();
      // Hooks and windows belong to the thread that made them, so each worker cleans up its own.
      RemoveThreadToolTipHooks();
      DestroyWindow(dialog);
    });
    // One thread at a time takes its slot, so the last one finds none.
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [&] { return made == i + 1; });
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    release = true;
  }
  done.notify_all();
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 16; ++i) EXPECT_NE(results[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(results[16], 0);
}

namespace {
struct Page {
  // Moves and releases arrive as the same notice, so one counter serves for both.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && wParam == 0 && lParam == 512) ++count;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // Shared by both pages, so a notice counts whichever window gets it.
  static inline int count = 0;
};
}  // namespace

TEST(PageMouseHook, MovesAndReleasesReachThePage) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Page::Proc;
  wc.lpszClassName = u"MouseHookTestPage";
  RegisterClassW(&wc);
  HWND first = CreateWindowExW(0, u"MouseHookTestPage", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExW(0, u"MouseHookTestPage", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  InstallPageMouseHook(first);
  InstallPageMouseHook(second);  // the hook moves to the second page
  ui::testing::Driver driver;
  PostMessageW(first, WM_MOUSEMOVE, 0, 0);
  PostMessageW(first, WM_LBUTTONDOWN, 0, 0);
  PostMessageW(first, WM_LBUTTONUP, 0, 0);
  Page::count = 0;
  driver.Pump();
  // Three messages were posted, but the button press gives no notice. A hook still serving the
  // first page would push the count above 2.
  EXPECT_EQ(Page::count, 2) << "one notice for the move and one for the release, through one hook";
  RemovePageMouseHook();
  PostMessageW(first, WM_MOUSEMOVE, 0, 0);
  Page::count = 0;
  driver.Pump();
  EXPECT_EQ(Page::count, 0);
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST(PrinterDataChannel, SendsOneRawSettingSheetJob) {
  SheetTestContext sheet;
  const std::string folder = SheetTestContext::OutputFolder("raw-channel");
  const WString port = Utf8ToUtf16(folder + "/raw.prn");
  // The structure only points at the port's name, so the string must outlive the calls that use
  // it.
  PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
  AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor));
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Raw Channel Printer");
  info.pPortName = portInfo.pName;
  info.pDriverName = const_cast<LPWSTR>(DriverTestPrinter::kDriver);
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(printer, nullptr);
  ClosePrinter(printer);

  // 4,103 bytes: two full buffers and a remainder of 7, which must also reach the file.
  std::vector<BYTE> data(2048 + 2048 + 7);
  // The low byte of i * 7 runs through all 256 values (i = 37 gives 259, stored as 3), so a job
  // that altered control bytes or zeros would differ.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  PrinterDataChannel channel;
  InitPrinterDataChannel(&channel);
  EXPECT_EQ(SendDataToPrinter(&channel, u"Raw Channel Printer", data.data(), static_cast<DWORD>(data.size())), 1);
  EXPECT_EQ(channel.printer, nullptr);
  std::ifstream in(folder + "/raw.prn", std::ios::binary);
  const std::vector<BYTE> written((std::istreambuf_iterator<char>(in)), {});
  // Equality also shows that nothing was added before or after the data.
  EXPECT_EQ(written, data);

  // The buffer: exactly 2,048 bytes stay buffered; 2,049 go 2,048 straight.
  InitPrinterDataChannel(&channel);
  ASSERT_EQ(OpenPrinterDataChannel(&channel, u"Raw Channel Printer"), 1);
  ASSERT_EQ(WritePrinterData(&channel, data.data(), 2048), 1);
  EXPECT_EQ(channel.count, 2048u);
  ASSERT_EQ(WritePrinterData(&channel, data.data(), 2049), 1);
  // 4,097 bytes were written in all, so a count of 1 means that 4,096 have left the buffer.
  EXPECT_EQ(channel.count, 1u);
  // Closes with that one byte still pending.
  EXPECT_EQ(ClosePrinterDataChannel(&channel), 1);

  InitPrinterDataChannel(&channel);
  EXPECT_EQ(SendDataToPrinter(&channel, u"No Such Printer", data.data(), 10), 0);
  // A failed open leaves no handle behind to close.
  EXPECT_EQ(channel.printer, nullptr);
}
