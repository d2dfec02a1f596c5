// The editing view at work on a busy label, without a display: a face of
// 100 parts (rectangles, rounded rectangles and ellipses with solid, hatch
// and gradation fills, some turned) over a background picture.
//
// Repaint: the whole client area invalidated and painted through the
// view's window, at 100 % and at 400 % zoom; one iteration is one frame.
// Its baseline, measured in the same iterations, is the same scene drawn
// with bare cairo into the same window surface: the view's grey, the
// background picture (kept scaled to the label, as the view keeps it), and
// each part's turned shape filled with its colour, hatch tile or a cairo
// gradient and outlined, in whole pixels (bench/support/CairoFigures.h),
// reported as x_bare_cairo.
// Drag: 50 parts selected and held by the mouse; one iteration is one mouse
// move, which takes the outlines of the last position off the screen and
// draws them at the new one.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/CairoFigures.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 100;
constexpr int kDragged = 50;

// Fresh per-user folders in the run's own temporary folder, so settings
// of earlier runs do not change the view.
void FreshUser() {
  const fs::path base = testing_support::TestOutputFolder() / "user";
  fs::remove_all(base);
  for (const char* sub : {"config", "data", "runtime", "root"}) fs::create_directories(base / sub);
  chmod((base / "runtime").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
  if (std::getenv("KAVELO_ROOT") == nullptr) setenv("KAVELO_ROOT", (base / "root").c_str(), 1);
}

constexpr int kPictureSide = 640;

// A 24-bit picture of kPictureSide pixels square with a colour ramp.
HGLOBAL RampPicture() {
  const int side = kPictureSide;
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

// The picture as a cairo surface, for the bare cairo scene.
cairo_surface_t* PictureSurface(HGLOBAL dib) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSide, kPictureSide);
  const auto* bits = static_cast<const BYTE*>(GlobalLock(dib)) + 40;
  const int row = (kPictureSide * 3 + 3) & ~3;
  unsigned char* out = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kPictureSide; ++y) {
    const BYTE* in = bits + static_cast<size_t>(kPictureSide - 1 - y) * row;  // bottom-up rows
    auto* to = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kPictureSide; ++x) to[x] = in[3 * x] | in[3 * x + 1] << 8 | uint32_t{in[3 * x + 2]} << 16;
  }
  GlobalUnlock(dib);
  cairo_surface_mark_dirty(surface);
  return surface;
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
    if (m_picture != nullptr) cairo_surface_destroy(m_picture);
    if (m_scaled != nullptr) cairo_surface_destroy(m_scaled);
  }
  bool Ready() const { return m_face != nullptr; }

  // The same scene drawn with bare cairo into the view's place on its
  // window's surface.
  void DrawBareCairo() {
    HWND root = GetAncestor(m_view->m_hWnd, GA_ROOT);
    cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(root);
    if (surface == nullptr) return;
    // The surface's origin is the top-level window's corner, not its client's.
    POINT origin{0, 0};
    ClientToScreen(m_view->m_hWnd, &origin);
    RECT window{};
    GetWindowRect(root, &window);
    origin.x -= window.left;
    origin.y -= window.top;
    RECT client{};
    m_view->GetClientRect(&client);
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, origin.x, origin.y, client.right, client.bottom);
    cairo_clip(cr);
    cairo_translate(cr, origin.x, origin.y);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    if (m_picture != nullptr) {
      // The picture at the label's size on the screen, made again only when
      // that changes, as the view keeps its background.
      const DPOINT a = m_view->LogicalToDevice({m_label.left, m_label.top});
      const DPOINT b = m_view->LogicalToDevice({m_label.right, m_label.bottom});
      const int width = static_cast<int>(std::lround(b.x - a.x)), height = static_cast<int>(std::lround(b.y - a.y));
      if (m_scaled == nullptr || cairo_image_surface_get_width(m_scaled) != width ||
          cairo_image_surface_get_height(m_scaled) != height) {
        if (m_scaled != nullptr) cairo_surface_destroy(m_scaled);
        m_scaled = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
        cairo_t* scale = cairo_create(m_scaled);
        cairo_scale(scale, static_cast<double>(width) / kPictureSide, static_cast<double>(height) / kPictureSide);
        cairo_set_source_surface(scale, m_picture, 0, 0);
        cairo_paint(scale);
        cairo_destroy(scale);
      }
      cairo_set_source_surface(cr, m_scaled, std::lround(a.x), std::lround(a.y));
      cairo_paint(cr);
    }
    // The drawing layer paints whole pixels.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const ScenePart& p : m_scene) DrawPart(cr, p);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }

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
    HGLOBAL ramp = RampPicture();
    m_picture = PictureSurface(ramp);
    if (background->SetImage(ramp)) {
      m_face->SetBackground(background);
      const DRECT label = m_app.ActiveDocument()->GetViewLabelRect(m_view);
      m_label = label;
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
      m_scene.push_back({part, shapes[i % 3], pen, fill});
    }
  }

  // A part and what bare cairo needs to draw it.
  struct ScenePart {
    CVwFigParts* part;
    int shape;
    FIG_PEN pen;
    FIG_FILL fill;
  };

  // The part's shape on the axes of its turned frame in device pixels.
  void DrawPart(cairo_t* cr, const ScenePart& p) {
    DPOINT corners[4];
    p.part->GetFrame(corners, 0);
    DPOINT d[4];
    for (int k = 0; k < 4; ++k) d[k] = m_view->LogicalToDevice(corners[k]);
    const double w = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const double h = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    if (w <= 0 || h <= 0) return;
    cairo_matrix_t axes;
    cairo_matrix_init(&axes, (d[1].x - d[0].x) / w, (d[1].y - d[0].y) / w, (d[3].x - d[0].x) / h,
                      (d[3].y - d[0].y) / h, (d[0].x + d[2].x) / 2, (d[0].y + d[2].y) / 2);
    cairo_save(cr);
    cairo_transform(cr, &axes);
    FigurePath(cr, p.shape, w, h);
    cairo_restore(cr);  // the path stays, in device pixels
    cairo_pattern_t* paint = nullptr;
    if (p.fill.mode == 1) SetColor(cr, p.fill.faceColor);
    if (p.fill.mode == 2) paint = HatchPattern(p.fill.hatch, p.fill.backColor, p.fill.faceColor);
    if (p.fill.mode == 3) {
      // The gradation lies on the part's axes.
      paint = GradationPattern(p.fill.grad, w, h);
      cairo_matrix_t toPart = axes;
      if (cairo_matrix_invert(&toPart) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(paint, &toPart);
    }
    if (paint != nullptr) cairo_set_source(cr, paint);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, p.pen.width * std::hypot(axes.xx, axes.yx)));
    SetColor(cr, p.pen.color);
    cairo_stroke(cr);
    if (paint != nullptr) cairo_pattern_destroy(paint);
  }

  CLbxWinApp m_app;
  CMainFrame* m_frame = nullptr;
  CLbxView* m_view = nullptr;
  CVwPartsContainer* m_face = nullptr;
  cairo_surface_t* m_picture = nullptr;
  cairo_surface_t* m_scaled = nullptr;  // the picture at its size on the screen
  DRECT m_label{};
  std::vector<ScenePart> m_scene;
};

void BM_RepaintBusyLabel(benchmark::State& state) {
  BusyLabel label;
  if (!label.Ready()) {
    state.SkipWithError("the program did not start");
    return;
  }
  label.Command(static_cast<UINT>(state.range(0)));
  label.Repaint();
  label.DrawBareCairo();
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { label.DrawBareCairo(); });
    ratio.Subject([&] { label.Repaint(); });
  }
  ratio.Report("x_bare_cairo");
}
BENCHMARK(BM_RepaintBusyLabel)->Arg(ID_ZOOM_100)->Arg(ID_ZOOM_400)->Unit(benchmark::kMillisecond)->UseManualTime();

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
