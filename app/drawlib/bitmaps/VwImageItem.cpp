/*
 * Loads, keeps and stores one picture. Loading from a file, a bitmap handle or an archive starts
 * with Clear, fills m_pFull and ends, where a reduction applies, in MakeWorkingCopy. When
 * m_pSource is set, those bytes are what gets stored and m_pFull may be reduced; otherwise m_pFull
 * is what gets stored and must keep its size. Both pictures are counted objects, made with count 1
 * and given up through ReleaseShared.
 */
#include "app/drawlib/bitmaps/VwImageItem.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/PCD.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/bitmaps/VwFile.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/FileException.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"

IMPLEMENT_SERIAL(CVwImageItem, CObject, VERSIONABLE_SCHEMA)

namespace {

// Takes the last four characters in upper case, so "a.jpg" gives ".JPG" but "a.jpeg" gives "JPEG"
// without the dot, which is why the callers compare with both forms.
std::string Extension(LPCSTR path) {
  const size_t length = std::strlen(path);
  std::string ext(length >= 4 ? path + length - 4 : path);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// The whole file, or nothing when it cannot be opened, allocated or read.
std::unique_ptr<BYTE[]> ReadWholeFile(LPCSTR path, DWORD* size) {
  *size = 0;
  CVwFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return nullptr;
  ULONGLONG length = 0;
  try {
    length = file.GetLength();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  // The size is kept in a DWORD, so an empty file or one of 4 GB or more yields nothing.
  if (length == 0 || length > 0xFFFFFFFFull) return nullptr;
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length]);
  // A short read counts as failure, so a truncated source is never kept.
  if (!bytes || file.SafeRead(bytes.get(), static_cast<UINT>(length)) != length) return nullptr;
  *size = static_cast<DWORD>(length);
  return bytes;
}

// A JPEG is reduced to the working size as soon as it is read, keeping its
// file's bytes for the whole picture: the decoder reduces it first, to no
// less than the working size, which costs far less than decoding it whole.
int LoadJpegForWorkingSize(LPCSTR path, HGLOBAL* block) {
  const int side = CLbxApp::GetCurrent()->m_nWorkingPictureSize;
  return LoadJPEGToFit(path, side, side, block);
}

CDIB* NewCountedDib() {
  auto* dib = new CDIB;
  dib->m_nRefCount = 1;
  return dib;
}

}  // namespace

CVwImageItem::~CVwImageItem() { Clear(); }

void CVwImageItem::Clear() {
  m_nFormat = kNone;
  m_pSource.reset();
  m_dwSourceSize = 0;
  ReleaseShared(m_pFull);
  ReleaseShared(m_pWorking);
}

// The clone gets its own source bytes and its own pictures, so later changes to either item do not
// reach the other.
CVwImageItem* CVwImageItem::Clone() const {
  auto* item = new CVwImageItem;
  item->m_nFormat = m_nFormat;
  if (m_pSource) {
    item->m_pSource.reset(new BYTE[m_dwSourceSize]);
    std::memcpy(item->m_pSource.get(), m_pSource.get(), m_dwSourceSize);
    item->m_dwSourceSize = m_dwSourceSize;
  }
  if (m_pFull) {
    item->m_pFull = NewCountedDib();
    item->m_pFull->Copy(*m_pFull);
  }
  if (m_pWorking) {
    item->m_pWorking = NewCountedDib();
    item->m_pWorking->Copy(*m_pWorking);
  }
  return item;
}

BOOL CVwImageItem::SetDib(HGLOBAL hDib) {
  // The old picture goes first, so a refused handle leaves the item empty rather than unchanged.
  Clear();
  if (!hDib) return FALSE;
  m_pFull = NewCountedDib();
  if (m_pFull->Attach(hDib) != kLoadOk) {
    ReleaseShared(m_pFull);
    return FALSE;
  }
  m_nFormat = kDib;
  // The result is ignored, because FALSE also means that the picture was small enough already.
  MakeWorkingCopy();
  return TRUE;
}

BOOL CVwImageItem::LoadFile(LPCSTR path, const int* resolution, const int* option) {
  Clear();
  if (!path) return FALSE;
  // Made before the format is known, because a BMP is read straight into it; each failure below
  // has to release it again.
  m_pFull = NewCountedDib();
  const std::string ext = Extension(path);
  HGLOBAL block = nullptr;
  int format = kNone;
  if (ext == ".WMF" || ext == ".EMF") {
    CWMF wmf;
    // Metafiles are drawn into a bitmap here and from then on count as BMP; the drawing commands
    // are not kept.
    if (wmf.LoadFile(path) != kLoadOk || wmf.RenderToDib(nullptr, &block) != kLoadOk) {
      ReleaseShared(m_pFull);
      return FALSE;
    }
    format = kBmp;
  } else if (ext == ".JPG" || ext == "JPEG" || ext == ".PNG" || ext == ".TIF" || ext == "TIFF") {
    const bool jpeg = ext == ".JPG" || ext == "JPEG";
    const bool png = ext == ".PNG";
    const int result = jpeg  ? LoadJpegForWorkingSize(path, &block)
                       : png ? LoadPNG(path, &block)
                             : LoadTIFF(path, &block);
    if (result != 0) {
      ReleaseShared(m_pFull);
      return FALSE;
    }
    format = jpeg ? kJpeg : png ? kPng : kTiff;
  } else if (ext == ".PCD") {
    CPCD pcd;
    if (pcd.ReadImage(path, resolution ? *resolution : 3, option ? *option : 11, &block) != kLoadOk) {
      ReleaseShared(m_pFull);
      return FALSE;
    }
    format = kPhotoCd;
  } else {
    // Any other extension is tried as BMP. LoadBmpFile fills m_pFull itself, so there is no block
    // to attach.
    if (m_pFull->LoadBmpFile(path) != kLoadOk) {
      ReleaseShared(m_pFull);
      return FALSE;
    }
    m_nFormat = kBmp;
    return TRUE;
  }
  if (m_pFull->Attach(block) != kLoadOk) {
    // A refused block still belongs to this method, so it is freed here.
    GlobalFree(block);
    ReleaseShared(m_pFull);
    m_nFormat = kNone;
    return FALSE;
  }
  m_nFormat = format;
  // Must come before MakeWorkingCopy, which decides by m_pSource whether the full picture may be
  // reduced. If the file cannot be read again, the source stays empty and the item is stored as a
  // bitmap record instead.
  if (format == kJpeg || format == kPng) m_pSource = ReadWholeFile(path, &m_dwSourceSize);
  MakeWorkingCopy();
  return TRUE;
}

BOOL CVwImageItem::MakeWorkingCopy() {
  const int a = CLbxApp::GetCurrent()->m_nWorkingPictureSize;
  if (!m_pFull || a <= 0) return FALSE;
  const int w = m_pFull->GetWidth(), h = m_pFull->GetHeight();
  if (w <= a && h <= a) return FALSE;
  // The longer side becomes a and the other follows in proportion: with a = 1000, 4000 x 3000
  // becomes 1000 x 750. The product is formed in 64 bits so that large sides do not overflow.
  const int nw = w > h ? a : static_cast<int>(static_cast<long long>(a) * w / h);
  const int nh = w > h ? static_cast<int>(static_cast<long long>(a) * h / w) : a;
  // Reducing the full picture in place loses nothing that is stored, since Serialize writes the
  // source bytes.
  if (m_pSource) return m_pFull->Resize(nw, nh, 2);
  // Without source bytes the full picture is what gets stored, so the reduction goes into a
  // separate bitmap. The previous working copy is released only once this one exists.
  HGLOBAL block = ResampleDib(m_pFull->GetHandle(), nw, nh, 2);
  if (!block) return FALSE;
  ReleaseShared(m_pWorking);
  m_pWorking = NewCountedDib();
  if (m_pWorking->Attach(block) != kLoadOk) {
    GlobalFree(block);
    ReleaseShared(m_pWorking);
    return FALSE;
  }
  return TRUE;
}

HGLOBAL CVwImageItem::GetDibHandle() const {
  const CDIB* dib = GetWorkingDib();
  return dib ? dib->GetHandle() : nullptr;
}

// The loaders take a path, so the bytes pass through a temporary file. m_pFull is overwritten
// without a release, so the caller must have cleared the item first, as Serialize does.
void CVwImageItem::DecodeSource() {
  CString name;
  if (!MakeTempFileName(name)) AfxThrowFileException(CFileException::genericException, -1);
  bool written = false;
  {
    CVwFile file;
    if (file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive))
      written = file.SafeWrite(m_pSource.get(), m_dwSourceSize) != FALSE;
    // Closes the file before the loader opens it by name; it was opened for exclusive use.
    file.Abort();
  }
  HGLOBAL block = nullptr;
  // A failed write is given a nonzero result, so it ends in the same error path as a failed
  // decode.
  const int result = !written                ? -1
                     : m_nFormat == kJpeg ? LoadJpegForWorkingSize(name, &block)
                                          : LoadPNG(name, &block);
  // Deleted before the result is looked at, so the file goes away on failure too.
  std::remove(name);
  m_pFull = NewCountedDib();
  if (result != 0 || m_pFull->Attach(block) != kLoadOk) {
    if (block) GlobalFree(block);
    ReleaseShared(m_pFull);
    AfxThrowFileException(CFileException::genericException, -1);
  }
}

// Storing writes the format, the source size and then one body, chosen by that size; loading
// chooses by the same size. The working copy is not stored but made again at the end, from the
// working size then in force.
void CVwImageItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nFormat) << m_dwSourceSize;
    if (m_dwSourceSize > 0)
      ar.Write(m_pSource.get(), m_dwSourceSize);
    else if (m_pFull)
      m_pFull->Serialize(ar);
    else
      CDIB().Serialize(ar);
    return;
  }
  Clear();
  DWORD format = 0, size = 0;
  ar >> format >> size;
  m_nFormat = static_cast<int>(format);
  if (size > 0) {
    // The size comes from the archive, so it is checked before memory is requested for it.
    ar.CheckCount(size, 1);
    m_pSource.reset(new (std::nothrow) BYTE[size]);
    if (!m_pSource) AfxThrowMemoryException();
    ar.ReadExact(m_pSource.get(), size);
    // Set only after the bytes have arrived, and before DecodeSource, which writes that many of
    // them to its file.
    m_dwSourceSize = size;
    DecodeSource();
  } else {
    m_pFull = NewCountedDib();
    m_pFull->Serialize(ar);
  }
  MakeWorkingCopy();
}
