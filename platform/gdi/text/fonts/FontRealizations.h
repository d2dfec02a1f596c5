#pragma once
// The realised forms of one logical font, one per device size and aspect it
// is used at (the same font selected into a screen and a printer context, or
// used under two mapping modes, is realised twice). They hang off the font
// object and go with it; callers hold a shared pointer, so a form stays valid
// while in use even when the object is deleted or the form is dropped from
// the list.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/api/GdiObjectKinds.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

class FontRealizations {
 public:
  // The font object's form for a logical font already scaled to device
  // pixels (height, width) on a device of the aspect (RealizedFont.h), made
  // on first use; null only when no scalable font is installed.
  static std::shared_ptr<RealizedFont> Get(FontObject& font, const LOGFONTW& deviceFont, double aspect);

 private:
  // A font is rarely used at more than a couple of sizes; the oldest form
  // goes when a new one would exceed this.
  static constexpr std::size_t kMaxForms = 8;

  std::shared_ptr<RealizedFont> Find(const LOGFONTW& deviceFont, double aspect);

  std::mutex m_mutex;
  std::vector<std::shared_ptr<RealizedFont>> m_forms;  // most recently used first
};
