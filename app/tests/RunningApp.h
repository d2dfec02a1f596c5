#pragma once
// The program as `kavelo` starts it with its arguments, in the test's own
// process on the test's X server; closing it closes its main window first.

#include <gtk/gtk.h>

#include <chrono>
#include <vector>

#include "app/LbxWinApp.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"

class RunningApp {
 public:
  explicit RunningApp(std::vector<const char*> arguments = {}) {
    arguments.insert(arguments.begin(), "kavelo");
    app.SetCommandLine(static_cast<int>(arguments.size()), arguments.data());
    started = app.InitInstance();
  }
  ~RunningApp() {
    if (CWnd* main = app.m_pMainWnd; main != nullptr && ::IsWindow(main->m_hWnd)) {
      main->SendMessage(WM_CLOSE);
      uitest::RunFor(app, std::chrono::milliseconds(50));
    }
    app.ExitInstance();
  }
  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;

  GtkWidget* Window() const {
    return app.m_pMainWnd != nullptr ? ui::GtkBackend::Current()->WidgetOf(app.m_pMainWnd->m_hWnd) : nullptr;
  }

  CLbxWinApp app;
  BOOL started = FALSE;
};
