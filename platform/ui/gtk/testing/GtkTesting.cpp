/*
 * Gives display tests their eyes and hands: images of widgets, timed waits, simulated clicks and
 * searches for menu widgets. Screenshot has GTK draw the widgets anew, while ScreenCapture reads
 * back the pixels of the realized window; both save a PNG and return a sampled count of colours,
 * which tells a blank window from a drawn one. The waits run the GTK side through
 * GtkBackend::Settle, and PumpFor and RunFor also empty the message queue. Click relies on
 * SettleFor between its steps.
 */
#include "platform/ui/gtk/testing/GtkTesting.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/ui/application/WinApp.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "testing/TestOutput.h"

namespace uitest {

std::string OutputFolder() { return testing_support::TestOutputFolder().string(); }

// Draws the window's widgets into an image and writes it as PNG; answers
// how many different colours it has.
size_t Screenshot(GtkWidget* window, const std::string& path) {
  // A size change the frame clock has not laid out yet (a busy machine
  // falls behind) is laid out now: GTK draws nothing that still waits for it.
  if (GTK_IS_CONTAINER(window)) gtk_container_check_resize(GTK_CONTAINER(window));
  const int width = gtk_widget_get_allocated_width(window);
  const int height = gtk_widget_get_allocated_height(window);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  // Cairo may still hold drawing back; the flush completes it before the pixels are read directly
  // below.
  cairo_surface_flush(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  std::vector<uint32_t> colours;
  const auto* data = cairo_image_surface_get_data(surface);
  // Every third pixel of every third row is enough: a 300 by 200 window has 100 * 67 = 6700 pixels
  // looked at. The list stops at 64 colours, which keeps the linear search short, so a result of
  // 64 means 64 or more.
  for (int y = 0; y < height; y += 3) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
    for (int x = 0; x < width; x += 3) {
      // An RGB24 pixel fills 32 bits with the top 8 unused, so they are masked off before
      // comparing.
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), row[x] & 0xFFFFFF) == colours.end()) {
        colours.push_back(row[x] & 0xFFFFFF);
      }
    }
  }
  cairo_surface_destroy(surface);
  return colours.size();
}

// Returns 0 for a window not yet realized or whose pixels cannot be read, and then writes no
// image.
size_t ScreenCapture(GtkWidget* window, const std::string& path) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (gdkWindow == nullptr) return 0;
  GdkPixbuf* pixels =
      gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
  if (pixels == nullptr) return 0;
  gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr);
  std::vector<uint32_t> colours;
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const guchar* data = gdk_pixbuf_get_pixels(pixels);
  for (int y = 0; y < gdk_pixbuf_get_height(pixels); y += 3) {
    const guchar* row = data + y * gdk_pixbuf_get_rowstride(pixels);
    for (int x = 0; x < gdk_pixbuf_get_width(pixels) && colours.size() < 64; x += 3) {
      const guchar* p = row + x * channels;
      // Packs the bytes as red, green, blue: 0x12, 0x34, 0x56 become 0x123456. An alpha byte, if
      // there is one, is left out.
      const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    }
  }
  g_object_unref(pixels);
  return colours.size();
}

// Images of different sizes count as wholly different, by the area of the first: 10 by 10 against
// 10 by 12 gives 100.
int DifferingPixels(GdkPixbuf* a, GdkPixbuf* b) {
  if (gdk_pixbuf_get_width(a) != gdk_pixbuf_get_width(b) || gdk_pixbuf_get_height(a) != gdk_pixbuf_get_height(b)) {
    return gdk_pixbuf_get_width(a) * gdk_pixbuf_get_height(a);
  }
  int count = 0;
  // The step between pixels is taken from the first image and used for both, so the two must have
  // the same number of channels. Only the three colour bytes are compared.
  const int channels = gdk_pixbuf_get_n_channels(a);
  for (int y = 0; y < gdk_pixbuf_get_height(a); ++y) {
    const guchar* rowA = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
    const guchar* rowB = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
    for (int x = 0; x < gdk_pixbuf_get_width(a); ++x) {
      count += std::memcmp(rowA + x * channels, rowB + x * channels, 3) != 0;
    }
  }
  return count;
}

// The sleep gives the X server and window manager time to answer between rounds. A time of zero
// does not settle even once.
void SettleFor(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Like SettleFor, but also dispatches queued messages. A WM_QUIT is taken off the queue without
// ending the wait; RunFor is the one that reports it.
void PumpFor(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Presses and releases the first mouse button at the centre of a widget, as
// X events sent to its top-level window.
void Click(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0;
  // The events go to the top-level window, so the widget's centre is converted to that window's
  // coordinates.
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  GdkWindow* window = gtk_widget_get_window(top);
  // The pointer goes there first, so that the widget sees it enter.
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(window, &rootX, &rootY);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  // The warp takes screen coordinates: a window at (100, 50) and a centre at (40, 20) in it give
  // (140, 70), while the button events below keep (40, 20).
  gdk_device_warp(pointer, gdk_screen_get_default(), rootX + x, rootY + y);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
  SettleFor(std::chrono::milliseconds(50));
  gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
  SettleFor(std::chrono::milliseconds(100));
}


// Runs the application's message loop for the given time; false means a WM_QUIT came first, and
// messages queued behind it stay there.
bool RunFor(CWinApp& app, std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return false;
      // A message the application takes in PreTranslateMessage, such as an accelerator, must not
      // be dispatched as well.
      if (!app.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    app.OnIdle(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Looks only at the shell's direct children, not into submenus, and returns the first whose label
// matches exactly, or null.
GtkWidget* MenuItemLabelled(GtkWidget* shell, const char* label) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
  GtkWidget* found = nullptr;
  for (GList* it = items; it && !found; it = it->next) {
    if (GTK_IS_MENU_ITEM(it->data) && gtk_menu_item_get_label(GTK_MENU_ITEM(it->data)) &&
        std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(it->data))) == label) {
      found = GTK_WIDGET(it->data);
    }
  }
  // Only the list is freed; the widgets still belong to their container.
  g_list_free(items);
  return found;
}

// Searches depth first, the widget itself included, and stops at the first menu bar.
GtkWidget* FindMenuBar(GtkWidget* widget) {
  if (GTK_IS_MENU_BAR(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* it = children; it && !found; it = it->next) found = FindMenuBar(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

// GTK shows a popup menu inside a top-level window of its own, so the menu is found as the child
// of a mapped one. Closed menus can keep their window, hence the mapped test.
GtkWidget* OpenPopupMenu() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* at = windows; at != nullptr && found == nullptr; at = at->next) {
    GtkWidget* window = GTK_WIDGET(at->data);
    GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    if (gtk_widget_get_mapped(window) && child != nullptr && GTK_IS_MENU(child)) found = child;
  }
  g_list_free(windows);
  return found;
}

}  // namespace uitest
