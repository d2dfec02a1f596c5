/*
 * Maps handles to the objects they stand for, owns those objects and creates the stock set on
 * first request. Two maps are kept in step under one lock: handle to object for lookups, and
 * object to handle for code that holds only a pointer. Objects leave the table through Destroy,
 * called either directly on deletion or by GdiReleaseSelection once a deleted object is no longer
 * selected.
 */
#include "platform/gdi/api/GdiObjectTable.h"

#include <cstring>

GdiObjectTable& GdiObjectTable::Instance() {
  // Allocated once and never freed, so destructors of static objects can still use it while the
  // program exits.
  static GdiObjectTable* table = new GdiObjectTable();
  return *table;
}

HGDIOBJ GdiObjectTable::Add(std::unique_ptr<GdiObject> object) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  UINT_PTR id = m_next;
  m_next += 4;
  // The reverse entry must be written before the move on the next line, after which object.get()
  // would be null.
  m_handles[object.get()] = id;
  m_objects[id] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(id);
}

// The lock covers the lookup only. The table keeps ownership, and the returned pointer is valid
// until the handle is destroyed.
GdiObject* GdiObjectTable::Find(HGDIOBJ handle) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_objects.find(reinterpret_cast<UINT_PTR>(handle));
  return it == m_objects.end() ? nullptr : it->second.get();
}

HGDIOBJ GdiObjectTable::HandleOf(const GdiObject* object) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_handles.find(object);
  return it == m_handles.end() ? nullptr : reinterpret_cast<HGDIOBJ>(it->second);
}

void GdiObjectTable::Destroy(HGDIOBJ handle) {
  // Declared outside the locked block so that the object's destructor, which for a font may call
  // back into the text layer, runs after this function has released the lock.
  std::unique_ptr<GdiObject> doomed;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == m_objects.end()) return;
    doomed = std::move(it->second);
    m_objects.erase(it);
    m_handles.erase(doomed.get());
  }
}

namespace {

std::unique_ptr<GdiObject> StockBrush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = style;
  brush->color = color;
  // The mark makes DeleteObject report success without removing the object, so the shared handle
  // stays valid.
  brush->MarkStock();
  return brush;
}

std::unique_ptr<GdiObject> StockPen(DWORD style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->color = color;
  pen->MarkStock();
  return pen;
}

std::unique_ptr<GdiObject> StockFont(const char* face, LONG height, BYTE pitchAndFamily) {
  auto font = std::make_unique<FontObject>();
  font->logFont.lfHeight = height;
  font->logFont.lfWeight = 400;
  font->logFont.lfPitchAndFamily = pitchAndFamily;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) font->logFont.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  font->MarkStock();
  return font;
}

}  // namespace

// Runs with the lock already held by Stock or StockBitmap, and Add takes it again, which works
// only because the mutex is recursive.
void GdiObjectTable::MakeStockObjects() {
  m_stockMade = true;
  m_stock[WHITE_BRUSH] = Add(StockBrush(BS_SOLID, RGB(255, 255, 255)));
  m_stock[LTGRAY_BRUSH] = Add(StockBrush(BS_SOLID, RGB(192, 192, 192)));
  m_stock[GRAY_BRUSH] = Add(StockBrush(BS_SOLID, RGB(128, 128, 128)));
  m_stock[DKGRAY_BRUSH] = Add(StockBrush(BS_SOLID, RGB(64, 64, 64)));
  m_stock[BLACK_BRUSH] = Add(StockBrush(BS_SOLID, RGB(0, 0, 0)));
  m_stock[NULL_BRUSH] = Add(StockBrush(BS_NULL, 0));
  m_stock[WHITE_PEN] = Add(StockPen(PS_SOLID, RGB(255, 255, 255)));
  m_stock[BLACK_PEN] = Add(StockPen(PS_SOLID, RGB(0, 0, 0)));
  m_stock[NULL_PEN] = Add(StockPen(PS_NULL, 0));
  // Fixed-pitch (1) and variable-pitch (2) faces; the text layer maps them.
  m_stock[OEM_FIXED_FONT] = Add(StockFont("Terminal", 12, 0x31));
  m_stock[ANSI_FIXED_FONT] = Add(StockFont("Courier", 13, 0x31));
  m_stock[ANSI_VAR_FONT] = Add(StockFont("MS Sans Serif", 13, 0x22));
  m_stock[SYSTEM_FONT] = Add(StockFont("System", 16, 0x22));
  m_stock[DEVICE_DEFAULT_FONT] = Add(StockFont("System", 16, 0x22));
  auto palette = std::make_unique<PaletteObject>();
  static const BYTE standard[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (const auto& c : standard) palette->entries.push_back({c[0], c[1], c[2], 0});
  palette->MarkStock();
  m_stock[DEFAULT_PALETTE] = Add(std::move(palette));
  m_stock[SYSTEM_FIXED_FONT] = Add(StockFont("Fixedsys", 16, 0x31));
  // A negative height asks for the height of the characters, a positive one for the height of the
  // cell including internal leading.
  m_stock[DEFAULT_GUI_FONT] = Add(StockFont("MS Shell Dlg", -11, 0x22));
  m_stock[DC_BRUSH] = Add(StockBrush(BS_SOLID, RGB(255, 255, 255)));
  m_stock[DC_PEN] = Add(StockPen(PS_SOLID, RGB(0, 0, 0)));
  // A one-pixel monochrome bitmap. It has no stock index, so it is kept apart and reached through
  // StockBitmap.
  auto bitmap = std::make_unique<BitmapObject>(1, 1, 1);
  bitmap->MarkStock();
  m_stockBitmap = static_cast<HBITMAP>(Add(std::move(bitmap)));
}

HGDIOBJ GdiObjectTable::Stock(int index) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_stockMade) MakeStockObjects();
  // The range is checked before the array is read; an index outside it returns null.
  if (index < 0 || index > STOCK_LAST) return nullptr;
  return m_stock[index];
}

HBITMAP GdiObjectTable::StockBitmap() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_stockMade) MakeStockObjects();
  return m_stockBitmap;
}

// Drops one selection of the object and completes a deletion that DeleteObject postponed. If an
// object is selected twice and then deleted, the first release leaves the count at 1 and the
// second destroys it. Callers must not use the pointer afterwards unless they know the object
// survives.
void GdiReleaseSelection(GdiObject* object) {
  if (!object) return;
  if (object->selectCount > 0) --object->selectCount;
  if (object->selectCount == 0 && object->deletePending) {
    GdiObjectTable& table = GdiObjectTable::Instance();
    // Destroy works by handle, so the pointer is first turned back into one through the reverse
    // map.
    table.Destroy(table.HandleOf(object));
  }
}
