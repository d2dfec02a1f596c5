/*
 * Writes the process's life text on a GDK window as an 8-bit STRING property, replacing any
 * earlier value; a null window or an empty key writes nothing.
 */
#include "platform/ui/gtk/ProcessLifeProperty.h"

#include <string>

#include "platform/system/processes/ProcessLife.h"

void MarkWithProcessLife(GdkWindow* window) {
  const ProcessLife life = ProcessLife::Own();
  if (!window || life.key.empty()) return;
  const std::string text = life.Text();
  gdk_property_change(window, gdk_atom_intern_static_string(kProcessLifeProperty),
                      gdk_atom_intern_static_string("STRING"), 8, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(text.data()), static_cast<gint>(text.size()));
}
