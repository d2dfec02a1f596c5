#pragma once
// CDIB, the picture type of the whole program: one packed device-independent
// bitmap (PackedDib.h) in a block of movable global memory, with the
// operations that take it over, copy it, read BMP files, turn and resample
// it, adjust it, draw it and store it in documents.
//
// The operations handle 1, 4, 8 and 24 bits per pixel; the BMP reader turns
// 16- and 32-bit files into 24 bits. Loaders and bitmap operations answer
// the result codes of LoaderResult.h (0 success, 1 memory, 2 unsupported,
// 3 invalid bitmap, 4 unreadable).
//
// Archive form: DWORD width, DWORD height, DWORD size N, then the block. On
// an archive with a file name (a document on disk) the block is one zlib
// stream behind its DWORD length, except when a document of version 1024 or
// older is read; archives on memory (clipboard, undo) hold the N bytes raw.

#include <memory>

#include "platform/framework/core/Object.h"
#include "platform/imaging/PackedDib.h"

class CArchive;
class CDC;
class CPalette;
class CRgn;
class CVwFile;
struct IMAGE_ATTR;

class CDIB : public CObject {
  DECLARE_SERIAL(CDIB)
 public:
  CDIB();
  ~CDIB() override;

  // Frees the bitmap and the transform cache; always 1.
  BOOL Free();
  // Hands out the bitmap without freeing it (the transform cache stays).
  HGLOBAL Detach();
  // Takes over a packed bitmap: 0 accepted; 1 the block cannot be locked;
  // 3 refused (compressed, not the 40-byte header, a size that is not
  // positive or overflows, or a block shorter than its header says). The
  // current bitmap is freed either way; a refused block stays the caller's.
  int Attach(HGLOBAL hDib);
  // A copy of the other's block; FALSE (and empty) when memory runs out.
  BOOL Copy(const CDIB& other);
  // The colour of column x of row y counted from the top; 0 when the block
  // cannot be locked. Coordinates must lie inside the picture.
  COLORREF GetPixel(int x, int y) const;

  int LoadBmpFile(LPCSTR path);
  // Reads a BMP file from the file's current position.
  int ReadBmp(CVwFile& file);

  void Serialize(CArchive& ar) override;

  HGLOBAL GetHandle() const { return m_hDib; }
  DWORD GetSize() const { return m_dwSize; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBitCount() const { return m_nBitCount; }
  bool IsEmpty() const { return m_hDib == nullptr; }

  // New blocks turned by a quarter or half turn or mirrored; the source is
  // unchanged and the caller owns the result (null on failure).
  static HGLOBAL RotateOrthogonal(HGLOBAL hDib, int angle);
  // Flag 1 reverses every row, flag 2 the order of the rows.
  static HGLOBAL MirrorDib(HGLOBAL hDib, int flags);
  static HGLOBAL RotateDib90(HGLOBAL hDib, int flags, int angle);

  // Adjustments and effects (8 and 24 bits unless noted).
  // The 768-byte red, green and blue table (three equal tables), or null.
  std::unique_ptr<BYTE[]> BuildAdjustmentTable(int contrast, int brightness, double gamma, BOOL washOut) const;
  void ApplyAdjustment(int contrast, int brightness, double gamma, BOOL washOut);
  // Any depth: the colour mapped through this bitmap's table.
  COLORREF AdjustColor(int contrast, int brightness, double gamma, BOOL washOut, COLORREF color) const;
  // Pixels counted by lightness ((max + min) / 2 of the channels).
  BOOL Histogram(DWORD counts[256]) const;
  BOOL GaussianBlur(double strength);  // 24 bits only
  // The blur of a picture of fullWidth x fullHeight pixels shown on this
  // reduced copy of it: the kernel reaches as far across the copy as it
  // does across that picture. 24 bits only.
  BOOL GaussianBlur(double strength, LONG fullWidth, LONG fullHeight);
  BOOL Colorize(BYTE red, BYTE green, BYTE blue);
  BOOL Mosaic(int blockSize);  // 24 bits only
  // The mosaic of a picture of fullWidth x fullHeight pixels shown on this
  // reduced copy of it: a block covers the pixels that came from one of
  // that picture's blocks, so the copy shows as many blocks as the picture
  // gets. 24 bits only.
  BOOL Mosaic(int blockSize, LONG fullWidth, LONG fullHeight);
  // Resamples its own bitmap (filters of ResampleDib); the old one is freed
  // only when the new one is accepted.
  BOOL Resize(int width, int height, int filter);

  // Drawing (stretch mode COLORONCOLOR, the whole bitmap stretched with
  // StretchDIBits). Draw retries once with a copy reduced to the
  // destination's pixel area when the device refuses the bitmap.
  void Draw(CDC* dc, const RECT* rect, BOOL realizePalette, BOOL paletteBackground);
  // The picture in the frame (logical units) turned by `angle` degrees and
  // mirrored (flag 1 in x, 2 in y), cut out and with transparent colours as
  // the attributes say (null: none), the print gamma applied on printers.
  // `xorMethod` draws through exclusive-or steps on printers; `useCache`
  // keeps the turned copy for the next call with the same key.
  void DrawWithAttributes(CDC* dc, int left, int top, int right, int bottom, const IMAGE_ATTR* attr, int flags,
                          int angle, BOOL realizePalette, BOOL paletteBackground, BOOL xorMethod, BOOL useCache);
  // A logical palette of the colour table; FALSE when not wanted, without a
  // table or on failure.
  BOOL CreatePalette(CPalette* palette, BOOL wanted) const;
  // The bitmap turned and mirrored for the frame (which may come back
  // changed: swapped for quarter turns, the bounding box for other angles),
  // or null when it is drawn as it is. A cached handle belongs to this
  // object; any other the caller frees.
  HGLOBAL GetTransformed(RECT* frame, int flags, int angle, BOOL useCache);
  // The bitmap stretched to the frame's proportions and turned by `angle`
  // degrees (any angle), corners filled white.
  HGLOBAL RotateDibFree(HGLOBAL hDib, const RECT* frame, int flags, int angle);
  // Regions in device coordinates: the frame turned by the angle (none for 0
  // and 180), and the cut-out shape of the attributes. They turn as on
  // paper on a device whose pixels are `aspect` times as narrow as they are
  // high (DevicePixelAspect).
  BOOL MakeRotatedClipRegion(CRgn* region, const RECT* deviceRect, int angle, double aspect = 1);
  BOOL MakeCutOutRegion(CRgn* region, const RECT* deviceRect, const IMAGE_ATTR* attr, int flags, int angle,
                        double aspect = 1);
  // Rotation state used by the turning operations; a point turns in pixels
  // of the aspect as above.
  void SetRotation(double degrees);
  POINT RotatePoint(int x, int y, int cx, int cy, double aspect = 1) const;
  void RotateRectBounds(RECT* rect) const;

  // Owners of a shared instance (SharedObject.h).
  int m_nRefCount = 0;
  // Non-zero: the cut-out region is inverted when drawing.
  BOOL m_bInvertCutOut = FALSE;

 protected:
  // Drops the transformed copy kept for drawing.
  void ReleaseTransformCache();

  HGLOBAL m_hDib = nullptr;
  DWORD m_dwSize = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBitCount = 0;
  // Rotation state of the drawing operations: angle in radians, cos, sin.
  double m_dAngle = 0.0;
  double m_dCos = 1.0;
  double m_dSin = 0.0;
  // The transformed copy kept for drawing, with its key.
  HGLOBAL m_hCache = nullptr;
  int m_nCacheWidth = 1;
  int m_nCacheHeight = 1;
  int m_nCacheFlags = 0;
  int m_nCacheAngle = 0;

 private:
  void SerializeStore(CArchive& ar);
  void SerializeLoad(CArchive& ar);
  // Takes a block already checked, with the given byte size.
  void Take(HGLOBAL hDib, DWORD size, const DibHeader& header);
};

// Nearest-neighbour copy at a new size; null for a null handle, a size
// below 1, or a failed allocation or lock.
HGLOBAL ResizeDibNearest(HGLOBAL hDib, int width, int height);
// Filter 0 nearest, 1 bilinear, 2 cubic convolution (24 bits; other depths
// use nearest). Null on failure or for another filter.
HGLOBAL ResampleDib(HGLOBAL hDib, int width, int height, int filter);
// A copy reduced to the pixel area of the destination, or null when no
// reduction is needed (or printers on the NT family, which get the full
// bitmap).
HGLOBAL ReduceDibToArea(HGLOBAL hDib, int destWidth, int destHeight, int srcWidth, int srcHeight, int filter,
                        BOOL printing);
