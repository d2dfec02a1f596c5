/*
 * Adds line reading and writing to CFile through a 4096-byte read-ahead buffer. The line readers
 * take their bytes from PeekByte, which refills the buffer, so the underlying file usually stands
 * further on than the caller's position. Write and Seek first undo that lead with DropReadAhead,
 * GetPosition subtracts it, and Read empties the buffer before going to the file.
 */
#include "platform/framework/files/StdioFile.h"

#include <cstring>

#include "platform/framework/files/FileException.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr std::size_t kReadAheadSize = 4096;
}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) error.ThrowCopy();
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bText = !(nOpenFlags & typeBinary);
  m_readAhead.clear();
  m_readPos = 0;
  // The type flags matter to this class alone and are taken out before CFile sees them.
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

int CStdioFile::PeekByte() {
  if (m_readPos == m_readAhead.size()) {
    m_readAhead.resize(kReadAheadSize);
    const UINT n = CFile::Read(m_readAhead.data(), static_cast<UINT>(kReadAheadSize));
    m_readAhead.resize(n);
    m_readPos = 0;
    if (n == 0) return -1;
  }
  // Without the unsigned cast a byte 0xFF could come out as -1 and pass for the end of the file.
  return static_cast<unsigned char>(m_readAhead[m_readPos]);
}

int CStdioFile::NextByte() {
  const int c = PeekByte();
  if (c >= 0) ++m_readPos;
  return c;
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  int c = NextByte();
  // Tells the end of the file from an empty line, which gives TRUE and an empty string. A last
  // line without LF is still returned.
  if (c < 0) return FALSE;
  std::string line;
  for (; c >= 0 && c != '\n'; c = NextByte()) {
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(std::string_view(line));
  return TRUE;
}

// With "ab" CR LF in the file, nMax 4 gives "ab" and LF; nMax 3 gives "ab", and the next call
// gives the LF alone.
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = PeekByte();
    if (c < 0) break;
    if (c == '\r') {
      // CR LF becomes LF; a lone CR stays.
      ++m_readPos;
      if (PeekByte() == '\n') continue;
      lpsz[n++] = '\r';
      continue;
    }
    ++m_readPos;
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return n == 0 ? nullptr : lpsz;
}

void CStdioFile::WriteString(LPCSTR lpsz) {
  if (lpsz == nullptr) return;
  if (!m_bText) {
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
    return;
  }
  std::string out;
  for (const char* p = lpsz; *p != '\0'; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  Write(out.data(), static_cast<UINT>(out.size()));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  auto* out = static_cast<char*>(lpBuf);
  const std::size_t buffered = std::min<std::size_t>(nCount, m_readAhead.size() - m_readPos);
  std::memcpy(out, m_readAhead.data() + m_readPos, buffered);
  m_readPos += buffered;
  // The file already stands just past the buffered bytes, so the rest follows without a gap.
  return static_cast<UINT>(buffered) + CFile::Read(out + buffered, nCount - static_cast<UINT>(buffered));
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  // Otherwise the bytes would land after the read-ahead, not where the caller stopped reading.
  DropReadAhead();
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropReadAhead();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
  // After a 10-byte line from a 100-byte file, the file is at 100 with 90 bytes unread, so the
  // answer is 10.
  return CFile::GetPosition() - (m_readAhead.size() - m_readPos);
}

void CStdioFile::DropReadAhead() {
  const std::size_t unread = m_readAhead.size() - m_readPos;
  m_readAhead.clear();
  m_readPos = 0;
  // Steps back over the unread bytes, 90 in that case. It calls CFile::Seek because this class's
  // own Seek would come back here.
  if (unread > 0) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

void CStdioFile::Close() {
  m_readAhead.clear();
  m_readPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_readAhead.clear();
  m_readPos = 0;
  CFile::Abort();
}
