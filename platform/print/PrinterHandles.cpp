/*
 * Keeps each open handle's state on the heap and uses its address as the handle, with one mutex
 * over the table. Callers get copies.
 */
#include "platform/print/PrinterHandles.h"

CPrinterHandles& CPrinterHandles::Instance() {
  static CPrinterHandles* handles = new CPrinterHandles;  // lives as long as any caller
  return *handles;
}

HANDLE CPrinterHandles::Add(PrinterHandleState state) {
  auto owned = std::make_unique<PrinterHandleState>(std::move(state));
  HANDLE handle = owned.get();
  std::lock_guard guard(m_lock);
  m_handles.emplace(handle, std::move(owned));
  return handle;
}

bool CPrinterHandles::Lookup(HANDLE handle, PrinterHandleState* state) {
  std::lock_guard guard(m_lock);
  // The handle is only compared, not dereferenced, so a closed or foreign one simply fails.
  auto found = m_handles.find(handle);
  if (found == m_handles.end()) return false;
  *state = *found->second;
  return true;
}

void CPrinterHandles::Rename(WStringView from, WStringView to) {
  std::lock_guard guard(m_lock);
  for (auto& [handle, state] : m_handles) {
    // Server handles name no printer, so a rename passes them by.
    if (!state->server && WStrEqualI(state->printer, from)) state->printer = WString(to);
  }
}

bool CPrinterHandles::Remove(HANDLE handle) {
  std::lock_guard guard(m_lock);
  return m_handles.erase(handle) > 0;
}
