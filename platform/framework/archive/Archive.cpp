/*
 * Moves raw bytes, little-endian scalars and counts between callers and a CFile through one
 * buffer. When loading, the bytes from m_cur to m_max are read from the file but not yet consumed;
 * when storing, the bytes before m_cur wait to be written and m_max plays no part. Scalars go
 * through WriteLE and ReadLE, blocks through Write and Read. Close settles the buffer with the
 * file, Abort drops it, and after either the archive must not be used for transfer.
 */
#include "platform/framework/archive/Archive.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/FileException.h"

namespace {
// The floor also guarantees room for the widest scalar, eight bytes, which WriteLE and FillBuffer
// need in one piece.
constexpr int kMinBufferSize = 128;
}

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile),
      m_nMode(nMode),
      m_buffer(static_cast<std::size_t>(nBufSize < kMinBufferSize ? kMinBufferSize : nBufSize)) {
  // The caller's buffer argument is accepted for the callers' sake; the
  // archive always keeps its own.
  m_strFileName = pFile != nullptr ? pFile->GetFilePath() : CString();
}

// No exception may leave a destructor, so a failed Close is swallowed and the data is lost
// silently. Call Close yourself to hear of a failure.
CArchive::~CArchive() {
  if (m_pFile == nullptr) return;
  if (m_nMode & bNoFlushOnDelete) {
    Abort();
    return;
  }
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
    Abort();
  }
}

BOOL CArchive::HasFileName() const { return m_pFile != nullptr && !m_pFile->GetFilePath().IsEmpty(); }

// The schema can be fetched once; the reset to -1 makes a second call answer "none".
UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckLoading() const {
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
}

// Returns fewer bytes than asked at the end of the file; ReadExact turns that into an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  auto* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_cur == m_max) {
      const UINT want = nMax - done;
      // The buffer is empty at this point, so reading straight into the caller's memory keeps the
      // bytes in order. One file read is made, and its count is final.
      if (want >= m_buffer.size()) {
        // Large reads bypass the buffer.
        done += m_pFile->Read(out + done, want);
        break;
      }
      m_cur = 0;
      m_max = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
      if (m_max == 0) break;
    }
    const std::size_t n = std::min<std::size_t>(nMax - done, m_max - m_cur);
    std::memcpy(out + done, m_buffer.data() + m_cur, n);
    m_cur += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount) Throw(CArchiveException::endOfFile);
}

// Makes at least nBytes contiguous in the buffer, or throws endOfFile. nBytes must not exceed the
// buffer size. With 3 bytes unread and 8 wanted, the 3 move to the front and the file supplies the
// remainder.
void CArchive::FillBuffer(UINT nBytes) {
  CheckLoading();
  const std::size_t have = m_max - m_cur;
  if (have >= nBytes) return;
  // The ranges can overlap, hence memmove.
  std::memmove(m_buffer.data(), m_buffer.data() + m_cur, have);
  m_cur = 0;
  m_max = have;
  while (m_max < nBytes) {
    const UINT n = m_pFile->Read(m_buffer.data() + m_max, static_cast<UINT>(m_buffer.size() - m_max));
    if (n == 0) Throw(CArchiveException::endOfFile);
    m_max += n;
  }
}

void CArchive::Write(const void* lpBuf, UINT nCount) {
  CheckStoring();
  const auto* in = static_cast<const BYTE*>(lpBuf);
  while (nCount > 0) {
    if (m_cur == m_buffer.size()) Flush();
    const std::size_t n = std::min<std::size_t>(nCount, m_buffer.size() - m_cur);
    std::memcpy(m_buffer.data() + m_cur, in, n);
    m_cur += n;
    in += n;
    nCount -= static_cast<UINT>(n);
  }
}

void CArchive::Flush() {
  if (IsLoading()) {
    const std::size_t unread = m_max - m_cur;
    m_cur = m_max = 0;
    // The file is ahead of the caller by the unread bytes; seeking back puts its position where
    // the caller stopped.
    if (unread > 0) m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
  } else {
    const std::size_t pending = m_cur;
    // Reset before the write, so that if it throws, a later Close does not write the same bytes
    // again.
    m_cur = 0;
    if (pending > 0) m_pFile->Write(m_buffer.data(), static_cast<UINT>(pending));
  }
}

void CArchive::Close() {
  if (m_pFile == nullptr) return;
  Flush();
  // Reached only when Flush succeeded; after an exception the archive is still attached. The CFile
  // itself is not closed here.
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_pFile = nullptr;
  m_cur = m_max = 0;
}

LONGLONG CArchive::GetBytesLeft() const {
  if (m_pFile == nullptr || !IsLoading()) return -1;
  try {
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    const ULONGLONG inFile = length > position ? length - position : 0;
    // Buffered bytes are already behind the file position and must be added: length 1000, position
    // 512 and 412 unread give 488 + 412 = 900.
    return static_cast<LONGLONG>(inFile + (m_max - m_cur));
  } catch (CFileException* e) {
    e->Delete();
    return -1;
  }
}

// Stops a damaged count from causing a huge allocation: throws endOfFile when the bytes left
// cannot hold nCount elements of nMinBytesEach.
void CArchive::CheckCount(ULONGLONG nCount, ULONGLONG nMinBytesEach) const {
  // Small counts cost little to allocate and their own reads raise endOfFile,
  // so the file is asked for its length only when a count could be costly.
  constexpr ULONGLONG kCheapBytes = 64 * 1024;
  // With 4 bytes each, counts up to 16384 pass without a look at the file.
  if (nMinBytesEach != 0 && nCount <= kCheapBytes / nMinBytesEach) return;
  const LONGLONG left = GetBytesLeft();
  // An unknown length or element size gives nothing to compare, so the count passes.
  if (left < 0 || nMinBytesEach == 0) return;
  // Dividing avoids the overflow that multiplying a bad count could cause. With 100 bytes left and
  // 8 each, 12 passes and 13 throws.
  if (nCount > static_cast<ULONGLONG>(left) / nMinBytesEach) Throw(CArchiveException::endOfFile);
}

// Writes the lowest byte first whatever the host's order: the WORD 0x1234 becomes 34 12. Floats go
// out as their bit pattern.
template <typename T>
void CArchive::WriteLE(T value) {
  CheckStoring();
  using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  static_assert(sizeof(U) == sizeof(T));
  U bits = std::bit_cast<U>(value);
  // Flushing early gives the loop room for the whole value, as it has no bounds check.
  if (m_buffer.size() - m_cur < sizeof(T)) Flush();
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    m_buffer[m_cur++] = static_cast<BYTE>(bits & 0xFF);
    if constexpr (sizeof(T) > 1) bits = static_cast<U>(bits >> 8);
  }
}

template <typename T>
T CArchive::ReadLE() {
  using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  static_assert(sizeof(U) == sizeof(T));
  // Throws before m_cur moves past a value that is cut short.
  FillBuffer(sizeof(T));
  U bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bits = static_cast<U>(bits | (static_cast<U>(m_buffer[m_cur++]) << (8 * i)));
  }
  return std::bit_cast<T>(bits);
}

CArchive& CArchive::operator<<(BYTE by) { WriteLE(by); return *this; }
CArchive& CArchive::operator<<(WORD w) { WriteLE(w); return *this; }
CArchive& CArchive::operator<<(LONG l) { WriteLE(l); return *this; }
CArchive& CArchive::operator<<(DWORD dw) { WriteLE(dw); return *this; }
CArchive& CArchive::operator<<(float f) { WriteLE(f); return *this; }
CArchive& CArchive::operator<<(double d) { WriteLE(d); return *this; }
CArchive& CArchive::operator<<(LONGLONG ll) { WriteLE(ll); return *this; }
CArchive& CArchive::operator<<(ULONGLONG ull) { WriteLE(ull); return *this; }

CArchive& CArchive::operator>>(BYTE& by) { by = ReadLE<BYTE>(); return *this; }
CArchive& CArchive::operator>>(WORD& w) { w = ReadLE<WORD>(); return *this; }
CArchive& CArchive::operator>>(LONG& l) { l = ReadLE<LONG>(); return *this; }
CArchive& CArchive::operator>>(DWORD& dw) { dw = ReadLE<DWORD>(); return *this; }
CArchive& CArchive::operator>>(float& f) { f = ReadLE<float>(); return *this; }
CArchive& CArchive::operator>>(double& d) { d = ReadLE<double>(); return *this; }
CArchive& CArchive::operator>>(LONGLONG& ll) { ll = ReadLE<LONGLONG>(); return *this; }
CArchive& CArchive::operator>>(ULONGLONG& ull) { ull = ReadLE<ULONGLONG>(); return *this; }
// Types without a stored form of their own read the unsigned type of the same width and convert
// it.
CArchive& CArchive::operator>>(short& w) { w = static_cast<short>(ReadLE<WORD>()); return *this; }
CArchive& CArchive::operator>>(char& ch) { ch = static_cast<char>(ReadLE<BYTE>()); return *this; }
CArchive& CArchive::operator>>(signed char& ch) { ch = static_cast<signed char>(ReadLE<BYTE>()); return *this; }
CArchive& CArchive::operator>>(char16_t& ch) { ch = static_cast<char16_t>(ReadLE<WORD>()); return *this; }
CArchive& CArchive::operator>>(bool& b) { b = ReadLE<BYTE>() != 0; return *this; }

// Uses the shortest of three forms, with an all-ones value announcing the next wider one. 70000 is
// written as FF FF, then 70 11 01 00; 65535 itself needs the longer form, since its short form is
// the marker.
void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (dwCount < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(dwCount);
  } else {
    *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(dwCount);
  }
}

// Mirrors WriteCount step by step. The result is whatever the file says, so pass it to CheckCount
// before allocating by it.
DWORD_PTR CArchive::ReadCount() {
  WORD wCount = 0;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount = 0;
  *this >> dwCount;
  if (dwCount != 0xFFFFFFFFu) return dwCount;
  ULONGLONG qwCount = 0;
  *this >> qwCount;
  return static_cast<DWORD_PTR>(qwCount);
}
