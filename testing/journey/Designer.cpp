#include "testing/journey/Designer.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace journey {

namespace {

// The bars' heights with their borders, and where the view lies: right of
// the edit bar and the vertical ruler, under the horizontal ruler, inside
// its scroll bars, above the status bar; in pixels.
constexpr int kMainBarHeight = 62;
constexpr int kSubBarHeight = 26;
constexpr int kRulerHeight = 20;
constexpr int kViewLeft = 155;
constexpr int kScrollBarWidth = 17;
constexpr int kBelowView = 40;

// The bars' own layout, in pixels from the bar's corner: the main bar
// (file commands, undo, zoom), the sub bar (text style and order) and the
// edit bar (tools, down the left side).
std::vector<BarButton> MakeButtons() {
  using B = BarButton;
  const auto main = [](const char* name, int left, int top, int width, int height) {
    return B{name, B::kMain, Box{left, top, left + width, top + height}};
  };
  const auto sub = [](const char* name, int left) { return B{name, B::kSub, Box{left, 3, left + 23, 23}}; };
  // The edit bar keeps its template's left edge, 3 units in.
  const auto edit = [](const char* name, int top) { return B{name, B::kEdit, Box{4, top, 4 + 93, top + 29}}; };
  return {
      main("New", 4, 8, 51, 31),          main("Open", 59, 8, 51, 31),        main("Print", 114, 8, 51, 31),
      main("Save", 169, 8, 51, 31),       main("Diameter", 236, 8, 51, 31),   main("Undo", 302, 18, 39, 31),
      main("Redo", 344, 18, 39, 31),      main("Clear", 386, 18, 39, 31),     main("Fit in Window", 433, 18, 39, 31),
      main("Enlarge", 475, 18, 39, 31),   main("Reduce", 517, 18, 39, 31),    main("Grid", 559, 18, 39, 31),
      main("Editing Face", 601, 18, 39, 31),
      sub("Text Color", 251),             sub("Bold", 280),                   sub("Italic", 303),
      sub("Underline", 326),              sub("Shadow", 349),                 sub("Align Left", 378),
      sub("Align Center", 401),           sub("Align Right", 424),            sub("Justify", 447),
      sub("Bring to Front", 476),         sub("Bring Forward", 499),          sub("Send Backward", 522),
      sub("Send to Back", 545),           sub("Align Horizontal", 574),       sub("Align Vertical", 597),
      edit("Selection", 5),               edit("Template", 44),               edit("Background", 83),
      edit("Picture", 114),               edit("Text", 145),                  edit("Graphics", 176),
      edit("Blur", 215),
  };
}

}  // namespace

Designer::Designer(XSession& x, std::string program, std::map<std::string, std::string> environment,
                   std::string log)
    : m_x(x), m_program(std::move(program)), m_environment(std::move(environment)), m_log(std::move(log)) {}

Designer::~Designer() { m_process.Stop(); }

const std::vector<BarButton>& Designer::Buttons() {
  static const std::vector<BarButton> buttons = MakeButtons();
  return buttons;
}

const BarButton& Designer::Button(const std::string& name) {
  for (const auto& button : Buttons())
    if (button.name == name) return button;
  throw std::invalid_argument("no bar button " + name);
}

bool Designer::Start(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
  if (!Launch(arguments)) return false;
  return WaitUntil([&] { return !m_process.Running() || Main().has_value(); }, limit) && m_process.Running();
}

bool Designer::Launch(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{m_program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return m_process.Start(command, m_environment, m_log);
}

std::optional<ShownWindow> Designer::Main() {
  const auto windows = Windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->title.find(kMainTitle) != std::string::npos) return *it;
  return std::nullopt;
}

std::vector<ShownWindow> Designer::Windows() {
  std::vector<ShownWindow> own;
  for (ShownWindow& window : m_x.Windows())
    if (window.process == m_process.Pid()) own.push_back(std::move(window));
  return own;
}

Picture Designer::Shot() {
  const auto main = Main();
  return main ? m_x.Capture(main->frame) : Picture();
}

bool Designer::FindBars(const Picture& shot) {
  if (shot.Width() < 700 || shot.Height() < 400) return false;
  // The main bar's first etched separator runs down its whole height at
  // x 224, a line of another colour than the bar's face beside it: where
  // that run begins, the main bar begins (under the menu bar).
  const auto differs = [&](int x, int y) { return shot.Pixel(x, y) != shot.Pixel(x + 6, y); };
  int run = 0, top = -1;
  for (int y = 0; y < std::min(shot.Height(), 160) && top < 0; ++y) {
    run = differs(224, y) || differs(225, y) ? run + 1 : 0;
    if (run >= 50) top = y - run + 1;
  }
  if (top < 0) return false;
  m_mainBarTop = top;
  m_subBarTop = top + kMainBarHeight;
  m_editBarTop = m_subBarTop + kSubBarHeight;
  m_view = Box{kViewLeft, m_editBarTop + kRulerHeight, shot.Width() - kScrollBarWidth, shot.Height() - kBelowView};
  return true;
}

std::pair<int, int> Designer::Centre(const BarButton& button) {
  const Box box = OnScreen(button);
  return {box.CentreX(), box.CentreY()};
}

Box Designer::OnScreen(const BarButton& button) {
  const auto main = Main();
  if (!main) return Box{};
  int left = main->frame.left, top = main->frame.top;
  switch (button.bar) {
    case BarButton::kMain:
      top += m_mainBarTop;
      break;
    case BarButton::kSub:
      top += m_subBarTop;
      break;
    case BarButton::kEdit:
      top += m_editBarTop;
      break;
  }
  return Box{left + button.place.left, top + button.place.top, left + button.place.right, top + button.place.bottom};
}

Box Designer::View() {
  const auto main = Main();
  if (!main) return Box{};
  return Box{main->frame.left + m_view.left, main->frame.top + m_view.top, main->frame.left + m_view.right,
             main->frame.top + m_view.bottom};
}

std::vector<Box> Designer::Bars() const {
  return {Box{0, m_mainBarTop, m_view.right + kScrollBarWidth, m_editBarTop},
          Box{0, m_editBarTop, kViewLeft - kRulerHeight - 1, m_view.bottom}};
}

std::pair<int, int> Designer::FirstMenu() {
  const auto main = Main();
  if (!main) return {0, 0};
  return {main->frame.left + 20, main->frame.top + m_mainBarTop / 2};
}

bool Designer::Idle(std::chrono::milliseconds span, double* runningShare, double* processorShare) {
  const auto before = m_process.CpuTime();
  const auto start = std::chrono::steady_clock::now();
  int looks = 0, running = 0;
  while (std::chrono::steady_clock::now() - start < span) {
    const char state = m_process.State();
    if (state == 0) break;
    ++looks;
    running += state == 'R' ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const auto used = m_process.CpuTime() - before;
  const double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  *runningShare = looks > 0 ? static_cast<double>(running) / looks : 1;
  *processorShare = elapsed > 0 ? static_cast<double>(used.count()) / elapsed : 1;
  // Asleep nearly always: a process that spins is seen running (or ready
  // to run) in most looks however busy the machine is; and little time
  // taken, for a process that wakes often but briefly.
  return looks > 10 && *runningShare <= 0.2 && *processorShare <= 0.1;
}

void Designer::Close(std::chrono::milliseconds limit) {
  // The window manager's close, which reaches the window it gave the
  // keyboard. Once a window over the main window has gone (a message
  // answered, a dialog or the progress window closed), the manager hears
  // of it after the screen shows it gone, and only then gives the main
  // window the keyboard; a close pressed in between reaches no window at
  // all. A person presses it once the main window shows as the active one.
  if (const auto main = Main()) {
    WaitUntil([&] { return m_x.ActiveWindow() == main->id; }, limit);
    m_x.Key("F4", {"Alt_L"});
  }
}

bool Designer::Quit(std::chrono::milliseconds limit) {
  Close(limit);
  return m_process.WaitForExit(limit);
}

}  // namespace journey
