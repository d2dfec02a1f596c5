#include "platform/ui/backend/Backend.h"

#include "platform/ui/backend/HeadlessBackend.h"

namespace ui {

namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>();
  return backend;
}

}  // namespace

Backend& CurrentBackend() { return *Slot(); }

void SetBackend(std::unique_ptr<Backend> backend) {
  Slot() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

}  // namespace ui
