#pragma once
// The one table from handles (HPEN, HBRUSH, HFONT, HBITMAP, HRGN, HPALETTE,
// HDC) to the objects behind them. Handles are numbers that are never
// reused, so a stale handle is reported as invalid rather than reaching a
// newer object. The stock objects are made on first use and never freed.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/api/GdiObjectKinds.h"

class GdiObjectTable {
 public:
  static GdiObjectTable& Instance();

  // Takes ownership and answers the new handle.
  HGDIOBJ Add(std::unique_ptr<GdiObject> object);
  GdiObject* Find(HGDIOBJ handle) const;
  HGDIOBJ HandleOf(const GdiObject* object) const;
  // Destroys the object now (callers check stock and selection first).
  void Destroy(HGDIOBJ handle);

  // GetStockObject; null for an index without a stock object.
  HGDIOBJ Stock(int index);
  // The 1 x 1 monochrome bitmap a new memory context starts with.
  HBITMAP StockBitmap();

 private:
  GdiObjectTable() = default;
  void MakeStockObjects();

  mutable std::recursive_mutex m_mutex;
  std::unordered_map<UINT_PTR, std::unique_ptr<GdiObject>> m_objects;
  std::unordered_map<const GdiObject*, UINT_PTR> m_handles;
  UINT_PTR m_next = 0x10000;
  HGDIOBJ m_stock[STOCK_LAST + 1] = {};
  HBITMAP m_stockBitmap = nullptr;
  bool m_stockMade = false;
};

// The object of a handle when it is of class T, else null.
template <class T>
T* GdiFind(const void* handle) {
  return dynamic_cast<T*>(GdiObjectTable::Instance().Find(const_cast<void*>(handle)));
}

// Releases one selection of an object and destroys it when it was deleted
// while selected and no context holds it any more.
void GdiReleaseSelection(GdiObject* object);
