#pragma once
// Helpers of the tests that show windows through GTK on a private X server:
// where screenshots go, taking them, letting GTK and the message queue run,
// clicking widgets with synthetic X events and finding menu items.

#include <chrono>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;
class CWinApp;

namespace uitest {

// The run's test output folder, where tests leave what they produce.
std::string OutputFolder();
// Draws the window's widgets into an image and writes it as PNG; answers
// how many different colours it has (up to 64).
size_t Screenshot(GtkWidget* window, const std::string& path);
// What the X server shows of the window (its frame's inside), as PNG;
// answers how many different colours it has (up to 64).
size_t ScreenCapture(GtkWidget* window, const std::string& path);
// How many pixels of two pictures differ (all of them when their sizes do).
int DifferingPixels(GdkPixbuf* a, GdkPixbuf* b);
// Runs GTK (only) for a while.
void SettleFor(std::chrono::milliseconds time);
// Runs GTK and the thread's queue for a while, without an application.
void PumpFor(std::chrono::milliseconds time);
// Presses and releases the first mouse button at the centre of a widget, as
// X events sent to its top-level window.
void Click(GtkWidget* widget);
// Runs GTK and the thread's queue (with the application's pre-translation
// and idle updates) for a while; false when WM_QUIT came.
bool RunFor(CWinApp& app, std::chrono::milliseconds time);
// The menu item of a menu shell with this label (mnemonics as '_'), or null.
GtkWidget* MenuItemLabelled(GtkWidget* shell, const char* label);
// The first menu bar inside a widget, or null.
GtkWidget* FindMenuBar(GtkWidget* widget);
// The menu shown on the screen now (a popup menu, or a submenu that is
// open), or null.
GtkWidget* OpenPopupMenu();

}  // namespace uitest
