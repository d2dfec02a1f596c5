#pragma once
// The driver's user-interface resource library, loaded as a data file,
// from which the item model takes its texts. The holder frees the library
// when it goes.

#include "platform/base/types/WinTypes.h"

class CTvqResourceModule {
 public:
  CTvqResourceModule() = default;
  virtual ~CTvqResourceModule();
  CTvqResourceModule(const CTvqResourceModule&) = delete;
  CTvqResourceModule& operator=(const CTvqResourceModule&) = delete;

  // Item-model codes: 0, 5 without a path, 11 when loaded already, 9 when
  // the library cannot be loaded.
  LONG Load(LPCWSTR path);
  HMODULE Handle() const { return m_module; }

 private:
  HMODULE m_module = nullptr;
};
