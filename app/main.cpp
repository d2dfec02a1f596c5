// The program: the label designer on the desktop's display.

#include <cstdio>

#include "app/LbxWinApp.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/gtk/GtkBackend.h"

// Starts the GTK backend before the application object is built; without a display it prints
// advice and exits with 2, otherwise AfxWinMain supplies the exit code.
int main(int argc, char** argv) {
  if (!ui::GtkBackend::Start()) {
    std::fprintf(stderr,
                 "kavelo: there is no display to show the window on.\n"
                 "Start it from a desktop session, set DISPLAY (or WAYLAND_DISPLAY) to a running display,\n"
                 "or run it on a virtual one: xvfb-run -a kavelo\n");
    return 2;
  }
  CLbxWinApp app;
  return AfxWinMain(argc, argv);
}
