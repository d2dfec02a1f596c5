/*
 * Drives a GTK program from inside its own main loop: a timeout calls Tick, which tries the
 * current step and moves on once it answers true. The free functions and PointerClick give the
 * steps windows, menu items, clicks and keys to work with. RunScript starts the ticks and runs the
 * program in short slices. Steps are added before the start, since an empty script drops its
 * timeout at the first tick.
 */
#include "app/tests/GtkScript.h"

#include <gdk/gdk.h>

#include <memory>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XKeyboard.h"
#include "platform/ui/gtk/testing/XMouse.h"

GtkScript::~GtkScript() {
  // The timeout holds a bare pointer to this object, so it must go first. Zero means none is
  // running, as GLib's source ids are above it.
  if (m_source != 0) g_source_remove(m_source);
}

void GtkScript::Add(std::string name, Step step) { m_steps.push_back(Named{std::move(name), std::move(step)}); }

void GtkScript::Start(guint interval) {
  m_stepSince = std::chrono::steady_clock::now();
  m_source = g_timeout_add(interval, &GtkScript::Tick, this);
}

void GtkScript::StopWhenStuck(std::chrono::seconds limit, std::function<void()> stop) {
  m_stuckLimit = limit;
  m_stop = std::move(stop);
}

gboolean GtkScript::Tick(gpointer self) {
  auto* script = static_cast<GtkScript*>(self);
  if (script->Done()) {
    // Returning G_SOURCE_REMOVE destroys the source; with its id kept, the destructor would remove
    // it a second time.
    script->m_source = 0;
    return G_SOURCE_REMOVE;
  }
  const auto now = std::chrono::steady_clock::now();
  // GLib does not dispatch a source again while its callback runs, so a step that entered a modal
  // loop itself would get no ticks until it returned.
  if (script->m_steps[script->m_next].step()) {
    ++script->m_next;
    script->m_stepSince = now;
  } else if (script->m_stop && now - script->m_stepSince > script->m_stuckLimit) {
    // Again each time the limit passes (a dialog may stand over another);
    // the step stays the one waited for, for the report.
    script->m_stepSince = now;
    script->m_stop();
  }
  return G_SOURCE_CONTINUE;
}

HWND FindShownWindow(const char* caption) {
  struct Search {
    const char* caption;
    HWND found;
  } search{caption, nullptr};
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char text[256] = {};
        ::GetWindowTextA(hwnd, text, sizeof text);
        if (::IsWindowVisible(hwnd) && std::string(text) == s->caption) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

GtkWidget* ControlWidget(HWND dialog, int id) {
  return ui::GtkBackend::Current()->WidgetOf(::GetDlgItem(dialog, id));
}

GtkWidget* OpenMenuPath(GtkWidget* window, const std::vector<std::string>& path) {
  GtkWidget* shell = uitest::FindMenuBar(window);
  GtkWidget* item = nullptr;
  for (size_t i = 0; i < path.size() && shell != nullptr; ++i) {
    item = uitest::MenuItemLabelled(shell, path[i].c_str());
    if (item == nullptr) return nullptr;
    // The last item is found but not selected: for "_File", "Save _As..." only the first menu
    // opens, and the caller gets the item to click.
    if (i + 1 < path.size()) {
      gtk_menu_shell_select_item(GTK_MENU_SHELL(shell), item);
      shell = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
    }
  }
  return item;
}

void CloseMenus(GtkWidget* window) {
  if (GtkWidget* bar = uitest::FindMenuBar(window)) gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
}

bool PointerClick::At(GtkWidget* widget) {
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                   gtk_widget_get_allocated_height(widget) / 2, &x, &y);
  GdkWindow* window = gtk_widget_get_window(top);
  const auto warp = [&] {
    int rootX = 0;
    int rootY = 0;
    gdk_window_get_origin(window, &rootX, &rootY);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_device_warp(pointer, gdk_screen_get_default(), rootX + x, rootY + y);
  };
  // Calls go through phases 0, 1 and 2, then back to 0; one with a null or unmapped widget leaves
  // the phase alone. Press and release fall in separate calls, so the main loop can handle the
  // press in between.
  switch (m_phase++) {
    case 0:
      warp();
      return false;
    case 1:
      // A button takes a click only once it has seen the pointer come in,
      // which a busy machine can deliver after the next tick: until it
      // has, the pointer is put there again.
      if (GTK_IS_BUTTON(widget) && !(gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_PRELIGHT)) {
        warp();
        // The switch has already counted on to 2; without this the next call would release a
        // button that was not pressed.
        m_phase = 1;
        return false;
      }
      gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_PRESS);
      return false;
    default:
      gdk_test_simulate_button(window, x, y, 1, static_cast<GdkModifierType>(0), GDK_BUTTON_RELEASE);
      m_phase = 0;
      return true;
  }
}

std::string RunScript(CWinApp& app, GtkScript& script, std::chrono::milliseconds limit) {
  script.Start();
  // The limit is looked at only between slices, so a run can last somewhat longer than it.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!script.Done() && std::chrono::steady_clock::now() < until) uitest::RunFor(app, std::chrono::milliseconds(50));
  return script.Waiting();
}

bool ClickWithMouse(GtkWidget* widget) { return uitest::ClickOnWidget(widget); }

bool ClickWithMouse(HWND hwnd, POINT client) {
  ::ClientToScreen(hwnd, &client);
  return uitest::ClickOnScreen(client.x, client.y);
}

GtkScript::Step RepeatUntil(std::function<void()> action, std::function<bool()> done) {
  // Shared, so that copies of the step count together and the lambda, which is not mutable, can
  // change it. The action runs on calls 1, 11, 21 and so on, unless `done` answers true first.
  auto ticks = std::make_shared<int>(0);
  return [=] {
    if (done()) return true;
    if ((*ticks)++ % 10 == 0) action();
    return false;
  };
}

GtkScript::Step ClickUntil(std::function<GtkWidget*()> target, std::function<bool()> done) {
  // The target is looked up at each click, so its widget may be made after the step is.
  return RepeatUntil([target] { ClickWithMouse(target()); }, std::move(done));
}

bool TypeKeys(GtkWidget* window, const std::vector<std::string>& names) {
  using uitest::KeyStroke;
  using uitest::TypeOnKeyboard;
  bool typed = true;
  for (const std::string& name : names) {
    const size_t plus = name.find('+');
    if (plus == std::string::npos) {
      typed = typed && TypeOnKeyboard(window, name.c_str());
      continue;
    }
    // "Control_L+v" splits at 9: Control_L goes down, v is typed, Control_L comes up. Only the
    // first plus splits, so a name holds one modifier.
    const std::string modifier = name.substr(0, plus);
    typed = typed && TypeOnKeyboard(window, modifier.c_str(), KeyStroke::kPress) &&
            TypeOnKeyboard(window, name.substr(plus + 1).c_str()) &&
            TypeOnKeyboard(window, modifier.c_str(), KeyStroke::kRelease);
  }
  return typed;
}
