/*
 * Holds one text for the whole process; the mutex covers both replacing it and copying it out.
 */
#include "platform/ui/detail/TextClipboard.h"

#include <mutex>

namespace ui::detail {

namespace {

std::mutex mutex;
WString text;

}  // namespace

void SetClipboardText(WStringView t) {
  std::lock_guard lock(mutex);
  text = WString(t);
}

WString GetClipboardText() {
  std::lock_guard lock(mutex);
  return text;
}

}  // namespace ui::detail
