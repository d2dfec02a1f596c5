#pragma once
// The look the GTK backend gives the program: a compact style sheet whose
// control sizes match the rectangles of dialog templates (laid out in
// dialog units of a 6 by 13 pixel character cell), so that GTK's minimum
// sizes and paddings never push a control past its rectangle.

namespace ui::gtk {

// Installs the style sheet for the default screen (once).
void InstallLook();

}  // namespace ui::gtk
