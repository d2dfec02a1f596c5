/*
 * Holds the process's one backend, headless from first use until SetBackend installs another.
 * Replacing it destroys the old one, so a reference from CurrentBackend must not be kept across
 * that call.
 */
#include "platform/ui/backend/Backend.h"

#include "platform/ui/backend/HeadlessBackend.h"
#include "platform/ui/controls/CommonProcs.h"

namespace ui {

namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>();
  return backend;
}

}  // namespace

int Backend::TabRowWidth(const std::vector<WString>& titles) const {
  int width = 2 * detail::kTabRowInset;
  for (const WString& title : titles) width += detail::TabItemWidth(title);
  return width;
}

Backend& CurrentBackend() { return *Slot(); }

void SetBackend(std::unique_ptr<Backend> backend) {
  Slot() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

}  // namespace ui
