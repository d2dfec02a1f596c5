/*
 * Owns one heap array whose size is fixed at construction and fills it through the bounded
 * functions of SafeString.h, so text that is too long is cut and reported as a failure.
 */
#include "driver/ui/config/strings/DrvWString.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "driver/ui/config/strings/SafeString.h"

CDrvWString::CDrvWString(int count) {
  if (count <= 0) return;
  // The array starts zeroed, so Append works without an Assign before it.
  m_buffer = new (std::nothrow) WCHAR[static_cast<std::size_t>(count)]();
  if (!m_buffer) return;
  m_chars = static_cast<std::size_t>(count);
  m_bytes = m_chars * sizeof(WCHAR);
}

CDrvWString::~CDrvWString() { Free(); }

void CDrvWString::Free() {
  delete[] m_buffer;
  m_buffer = nullptr;
  m_bytes = 0;
  m_chars = 0;
}

BOOL CDrvWString::Assign(const WCHAR* src) {
  if (!src || !m_buffer) return FALSE;
  // The old text is gone before src is read, so src must not point into this buffer.
  std::memset(m_buffer, 0, m_bytes);
  return SafeStrCopyW(m_buffer, m_chars, src);
}

BOOL CDrvWString::Format(const WCHAR* format, ...) {
  if (!format || !m_buffer) return FALSE;
  std::memset(m_buffer, 0, m_bytes);
  va_list args;
  va_start(args, format);
  const BOOL ok = SafeStrVPrintfW(m_buffer, m_chars, format, args);
  va_end(args);
  return ok;
}

BOOL CDrvWString::Append(const WCHAR* src) {
  if (!src || !m_buffer) return FALSE;
  return SafeStrCatW(m_buffer, m_chars, src);
}
