#pragma once
// The program in a test of its own, without a display: started without its
// splash, with a new disc label, and the hands of a user on its view. The
// mouse and keys go through the view's window, commands through the
// frame's routing, and dialogs are answered by the script.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/document/faces/FacePicture.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/view/LbxView.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/imaging/PackedDib.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/window/Clipboard.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"

// A fresh folder of the test's output for what a session writes.
inline std::filesystem::path Scratch(const std::string& name) {
  return testing_support::FreshTestFolder("view/" + name);
}

class ViewSession : public ::testing::Test {
 protected:
  // Before the program starts: what its machine holds.
  virtual void PrepareMachine() {}
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ONDIX");
    PrepareMachine();
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    const char* arguments[] = {"kavelo", "-nologo"};
    app.SetCommandLine(2, arguments);
    ASSERT_TRUE(app.InitInstance());
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    view = frame->m_pView;
    ASSERT_NE(view, nullptr);
    face = view->GetCurrentFace();
    ASSERT_NE(face, nullptr);
    driver.Pump();
  }
  void TearDown() override {
    if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd)) app.m_pMainWnd->DestroyWindow();
    app.ExitInstance();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  CPoint At(DPOINT logical) {
    const DPOINT device = view->LogicalToDevice(logical);
    return CPoint(static_cast<int>(std::lround(device.x)), static_cast<int>(std::lround(device.y)));
  }
  void Mouse(UINT message, DPOINT logical, UINT flags = 0) {
    const CPoint p = At(logical);
    view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
  }
  void Drag(DPOINT from, DPOINT to, UINT flags = 0) {
    Mouse(WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2}, flags | MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, flags | MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to, flags);
    driver.Pump();
  }
  void Click(DPOINT at, UINT flags = 0) {
    Mouse(WM_LBUTTONDOWN, at, flags | MK_LBUTTON);
    Mouse(WM_LBUTTONUP, at, flags);
  }
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    driver.Pump();
  }
  BOOL Enabled(UINT id) {
    struct State : CCmdUI {
      BOOL enabled = FALSE;
      void Enable(BOOL on) override { enabled = on; }
    } state;
    state.m_nID = id;
    state.DoUpdate(view, TRUE);
    return state.enabled;
  }
  int Count() const { return static_cast<int>(face->GetParts().GetCount()); }
  CVwParts* Top() const { return static_cast<CVwParts*>(face->GetParts().GetHead()); }
  CVwParts* FirstSelected() const { return static_cast<CVwParts*>(face->GetSelection().GetHead()); }
  DRECT Box(CVwParts* part) const {
    DPOINT corners[4];
    part->GetFrame(corners, 0);
    DRECT box{};
    BoundingDRect(&box, corners, 4);
    return box;
  }
  // The pixels of the view's client area.
  std::vector<uint32_t> Screen() {
    driver.Pump();
    cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(frame->m_hWnd);
    cairo_surface_flush(surface);
    CRect area;
    view->GetClientRect(&area);
    view->ClientToScreen(&area);
    CRect window;
    frame->GetWindowRect(&window);
    area.OffsetRect(-window.left, -window.top);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      pixels.insert(pixels.end(), row + area.left, row + area.right);
    }
    return pixels;
  }
  // The figure of the shape, the circle (3) or the rectangle (1).
  CVwFigParts* Figure(int shape, int nth = 0) const {
    for (POSITION pos = face->GetParts().GetTailPosition(); pos != nullptr;) {
      auto* figure = dynamic_cast<CVwFigParts*>(face->GetParts().GetPrev(pos));
      if (figure != nullptr && figure->GetShape() == shape && nth-- == 0) return figure;
    }
    return nullptr;
  }
  // A 24-bit bitmap of one colour put on the clipboard as a device-
  // independent bitmap and pasted.
  void PastePicture(int width, int height, COLORREF colour = RGB(0, 0, 0)) {
    HGLOBAL dib = NewPackedDib(width, height, 24);
    BYTE* bits = static_cast<BYTE*>(GlobalLock(dib)) + kDibHeaderSize;
    const std::uint64_t stride = DibStride(width, 24);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        BYTE* pixel = bits + y * stride + 3 * x;
        pixel[0] = GetBValue(colour);
        pixel[1] = GetGValue(colour);
        pixel[2] = GetRValue(colour);
      }
    GlobalUnlock(dib);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, dib);
    ::CloseClipboard();
    Command(ID_EDIT_PASTE);
  }
  // The label of the face as the screen (or the printer) draws it, at 100
  // dots per inch.
  bool RenderLabel(CFacePicture& picture, bool printing) {
    FacePictureOptions options;
    options.dpi = kLabelDpi;
    options.label = 0;
    options.printing = printing;
    return picture.Render(*app.ActiveDocument(), options);
  }
  static constexpr int kLabelDpi = 100;
  void SaveScreen(const std::string& name) {
    driver.Pump();
    WriteSurfacePng(ui::WindowSurfaces::Instance().SurfaceOf(frame->m_hWnd), (Scratch("screens") / name).string());
  }

  // The instance socket's folder, short wherever the checkout lies; it
  // outlives the program.
  const testing_support::ShortFolder m_runtime{"kavelo-runtime"};
  CLbxWinApp app;
  ui::testing::Driver driver;
  CMainFrame* frame = nullptr;
  CLbxView* view = nullptr;
  CVwPartsContainer* face = nullptr;
};
