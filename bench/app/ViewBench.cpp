// The editing view at work on a busy label, without a display: a face of
// 100 parts (rectangles, rounded rectangles and ellipses with solid, hatch
// and gradation fills, some turned) over a background picture.
//
// Repaint: the whole client area invalidated and painted through the
// view's window, at 100 % and at 400 % zoom; one iteration is one frame.
// Drag: 50 parts selected and held by the mouse; one iteration is one mouse
// move, which takes the outlines of the last position off the screen and
// draws them at the new one.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/LbxWinApp.h"
#include "app/document/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/editor/LbxView.h"
#include "app/editor/MainFrm.h"
#include "app/res/resource.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/Messages.h"

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 100;
constexpr int kDragged = 50;

// Fresh per-user folders under the build's output, so settings of earlier
// runs do not change the view.
void FreshUser() {
  const char* build = std::getenv("KAVELO_BINARY_DIR");
  const fs::path base = fs::absolute(fs::path(build != nullptr ? build : ".") / "test-output" / "view-bench");
  fs::remove_all(base);
  for (const char* sub : {"config", "data", "runtime", "root"}) fs::create_directories(base / sub);
  chmod((base / "runtime").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
  if (std::getenv("KAVELO_ROOT") == nullptr) setenv("KAVELO_ROOT", (base / "root").c_str(), 1);
}

// A 24-bit picture of 640 x 640 pixels with a colour ramp.
HGLOBAL RampPicture() {
  const int side = 640;
  const int row = (side * 3 + 3) & ~3;
  HGLOBAL dib = GlobalAlloc(GHND, 40 + static_cast<SIZE_T>(row) * side);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  header->biSize = 40;
  header->biWidth = side;
  header->biHeight = side;
  header->biPlanes = 1;
  header->biBitCount = 24;
  auto* bits = reinterpret_cast<BYTE*>(header) + 40;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      BYTE* pixel = bits + static_cast<size_t>(y) * row + x * 3;
      pixel[0] = static_cast<BYTE>(x * 255 / side);
      pixel[1] = static_cast<BYTE>(y * 255 / side);
      pixel[2] = static_cast<BYTE>((x + y) * 127 / side);
    }
  }
  GlobalUnlock(dib);
  return dib;
}

// The program with its view showing the busy face.
class BusyLabel {
 public:
  BusyLabel() {
    FreshUser();
    const char* arguments[] = {"kavelo", "-nologo"};
    m_app.SetCommandLine(2, arguments);
    if (!m_app.InitInstance() || m_app.MainFrame() == nullptr) return;
    m_frame = m_app.MainFrame();
    m_view = m_frame->m_pView;
    m_face = m_view != nullptr ? m_view->GetCurrentFace() : nullptr;
    if (m_face == nullptr) return;
    m_frame->MoveWindow(0, 0, 1280, 900);
    Fill();
    Pump();
  }
  ~BusyLabel() {
    if (m_app.m_pMainWnd != nullptr && ::IsWindow(m_app.m_pMainWnd->m_hWnd)) {
      if (CLbxDoc* doc = m_app.ActiveDocument()) doc->SetModifiedFlag(FALSE);
      m_app.m_pMainWnd->DestroyWindow();
    }
    m_app.ExitInstance();
    Pump();
  }
  bool Ready() const { return m_face != nullptr; }

  void Command(UINT id) {
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }
  void Repaint() {
    m_view->Invalidate(FALSE);
    m_view->UpdateWindow();
  }
  void Mouse(UINT message, DPOINT logical, UINT flags) {
    const DPOINT device = m_view->LogicalToDevice(logical);
    m_view->SendMessage(message, flags, MAKELPARAM(static_cast<int>(device.x), static_cast<int>(device.y)));
  }
  // Selects the first `count` parts and answers one of them whose centre
  // the mouse can grab (no unselected part above it there), or null.
  CVwParts* SelectParts(int count) {
    int n = 0;
    for (POSITION pos = m_face->GetParts().GetHeadPosition(); pos != nullptr && n < count; ++n) {
      m_face->Select(static_cast<CVwParts*>(m_face->GetParts().GetNext(pos)), 0);
    }
    Repaint();
    for (POSITION pos = m_face->GetSelection().GetHeadPosition(); pos != nullptr;) {
      auto* part = static_cast<CVwParts*>(m_face->GetSelection().GetNext(pos));
      const DPOINT centre = Centre(part);
      if (m_face->HitTestParts(centre.x, centre.y, m_view->GetEvent()) == part) return part;
    }
    return nullptr;
  }
  static DPOINT Centre(CVwParts* part) {
    DPOINT corners[4];
    part->GetFrame(corners, 0);
    DRECT box{};
    BoundingDRect(&box, corners, 4);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

 private:
  void Fill() {
    auto* background = new CRODurevBackGround;
    if (background->SetImage(RampPicture())) {
      m_face->SetBackground(background);
      const DRECT label = m_app.ActiveDocument()->GetViewLabelRect(m_view);
      m_face->SetBackgroundRect(&label);
      m_app.ActiveDocument()->RefreshBackgroundCache(m_face);
    } else {
      delete background;
    }
    unsigned seed = 2026;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < kParts; ++i) {
      auto* part = new CVwFigParts;
      const double x = next(1000) - 500, y = next(1000) - 500;
      const double w = 40 + next(160), h = 40 + next(160);
      const DRECT frame = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
      part->SetFrameDRect(&frame);
      const int shapes[3] = {CVwFigParts::kRectangle, CVwFigParts::kRoundRect, CVwFigParts::kEllipse};
      part->SetShape(shapes[i % 3]);
      const FIG_PEN pen = {1 + i % 4, 0.0, RGB(next(256), next(256), next(256))};
      part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
      FIG_FILL fill = part->Fill();
      fill.mode = 1 + i % 3;
      fill.hatch = i % 6;
      fill.faceColor = RGB(next(256), next(256), next(256));
      fill.backColor = RGB(next(256), next(256), next(256));
      fill.grad.shape = i % 4;
      fill.grad.angle = next(360);
      part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
      if (i % 3 == 0) part->SetAngle(next(360));
      m_face->AddPart(part);
    }
  }

  CLbxWinApp m_app;
  CMainFrame* m_frame = nullptr;
  CLbxView* m_view = nullptr;
  CVwPartsContainer* m_face = nullptr;
};

void BM_RepaintBusyLabel(benchmark::State& state) {
  BusyLabel label;
  if (!label.Ready()) {
    state.SkipWithError("the program did not start");
    return;
  }
  label.Command(static_cast<UINT>(state.range(0)));
  label.Repaint();
  for (auto _ : state) label.Repaint();
}
BENCHMARK(BM_RepaintBusyLabel)->Arg(ID_ZOOM_100)->Arg(ID_ZOOM_400)->Unit(benchmark::kMillisecond);

void BM_DragFiftySelectedParts(benchmark::State& state) {
  BusyLabel label;
  if (!label.Ready()) {
    state.SkipWithError("the program did not start");
    return;
  }
  label.Command(ID_ZOOM_100);
  CVwParts* held = label.SelectParts(kDragged);
  if (held == nullptr) {
    state.SkipWithError("no selected part to grab");
    return;
  }
  const DPOINT from = BusyLabel::Centre(held);
  label.Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 20 mm, so the outlines stay on the label.
    const double offset = 20.0 + 10.0 * (step++ % 20);
    label.Mouse(WM_MOUSEMOVE, {from.x + offset, from.y + offset / 2}, MK_LBUTTON);
  }
  // Released further on, the drag must have moved the parts: otherwise the
  // mouse never held them and the figure would measure nothing.
  label.Mouse(WM_MOUSEMOVE, {from.x + 100, from.y + 50}, MK_LBUTTON);
  label.Mouse(WM_LBUTTONUP, {from.x + 100, from.y + 50}, 0);
  if (std::abs(BusyLabel::Centre(held).x - from.x - 100) > 5) state.SkipWithError("the drag did not move the parts");
}
BENCHMARK(BM_DragFiftySelectedParts)->Unit(benchmark::kMicrosecond);

}  // namespace
