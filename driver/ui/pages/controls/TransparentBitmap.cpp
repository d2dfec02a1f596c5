/*
 * Combines a picture with what already lies on the destination in off-screen bitmaps, then copies
 * the finished result over in one step. The source's own bitmap serves as work space on the way
 * and is put back from a saved copy, so the caller finds its picture again afterwards.
 */
#include "driver/ui/pages/controls/TransparentBitmap.h"

#include "platform/gdi/api/Gdi.h"

void DrawTransparentBitmap(HDC destination, LONG x, LONG y, HDC source, LONG width, LONG height, COLORREF key) {
  SetMapMode(source, GetMapMode(destination));
  POINT size{width, height};
  DPtoLP(source, &size, 1);
  HDC back = CreateCompatibleDC(destination), object = CreateCompatibleDC(destination);
  HDC memory = CreateCompatibleDC(destination), save = CreateCompatibleDC(destination);
  HBITMAP backBitmap = CreateBitmap(size.x, size.y, 1, 1, nullptr);
  HBITMAP objectBitmap = CreateBitmap(size.x, size.y, 1, 1, nullptr);
  HBITMAP memoryBitmap = CreateCompatibleBitmap(destination, size.x, size.y);
  HBITMAP saveBitmap = CreateCompatibleBitmap(destination, size.x, size.y);
  HGDIOBJ oldBack = SelectObject(back, backBitmap), oldObject = SelectObject(object, objectBitmap);
  HGDIOBJ oldMemory = SelectObject(memory, memoryBitmap), oldSave = SelectObject(save, saveBitmap);

  BitBlt(save, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
  // The mask: 1 where the source has the key colour.
  const COLORREF background = SetBkColor(source, key);
  BitBlt(object, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
  // The colour has to be back before the AND into the source below, where monochrome 1 bits expand
  // to the source's background colour; the key would tint the picture.
  SetBkColor(source, background);
  BitBlt(back, 0, 0, size.x, size.y, object, 0, 0, NOTSRCCOPY);

  BitBlt(memory, 0, 0, size.x, size.y, destination, x, y, SRCCOPY);
  BitBlt(memory, 0, 0, size.x, size.y, object, 0, 0, SRCAND);
  BitBlt(source, 0, 0, size.x, size.y, back, 0, 0, SRCAND);
  // A key pixel is now D in memory and 0 in the source, another is 0 and S, so OR gives D or S.
  BitBlt(memory, 0, 0, size.x, size.y, source, 0, 0, SRCPAINT);
  BitBlt(destination, x, y, size.x, size.y, memory, 0, 0, SRCCOPY);
  BitBlt(source, 0, 0, size.x, size.y, save, 0, 0, SRCCOPY);

  SelectObject(back, oldBack);
  SelectObject(object, oldObject);
  SelectObject(memory, oldMemory);
  SelectObject(save, oldSave);
  DeleteObject(backBitmap);
  DeleteObject(objectBitmap);
  DeleteObject(memoryBitmap);
  DeleteObject(saveBitmap);
  DeleteDC(back);
  DeleteDC(object);
  DeleteDC(memory);
  DeleteDC(save);
}
