/*
 * Starts the GTK backend, creates the window and runs its message loop on the calling thread,
 * returning only once the window is gone or could not be made.
 */
#include "driver/statusmonitor/StatusWindowModule.h"

#include "driver/statusmonitor/StatusWindow.h"
#include "platform/ui/gtk/GtkBackend.h"

extern "C" __attribute__((visibility("default"))) bool ShowStatusWindow(const std::string& printer,
                                                                        const std::function<StatusReport()>& ask) {
  if (!ui::GtkBackend::Start()) return false;
  StatusWindow window(printer, ask);
  if (!window.Create()) return false;
  MSG message{};
  // GetMessageW gives 0 for the quit message that the window posts when destroyed, and -1 on an
  // error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!window.Handle() || !IsDialogMessageW(window.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

// The function's type is the one the program casts the export to.
static_assert(std::is_same_v<decltype(&ShowStatusWindow), ShowStatusWindowFn>);
