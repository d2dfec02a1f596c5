#pragma once
// A small heap buffer of wide characters with bounded assign, format and
// append (the rules of SafeString.h). A string made with a count of 0 or
// less, or whose allocation failed, has no buffer and refuses every change.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

class CDrvWString {
 public:
  explicit CDrvWString(int count);
  ~CDrvWString();
  CDrvWString(const CDrvWString&) = delete;
  CDrvWString& operator=(const CDrvWString&) = delete;

  void Free();
  BOOL Assign(const WCHAR* src);
  BOOL Format(const WCHAR* format, ...);
  BOOL Append(const WCHAR* src);

  WCHAR* GetBuffer() const { return m_buffer; }
  std::size_t GetSizeInBytes() const { return m_bytes; }
  std::size_t GetCapacity() const { return m_chars; }

 private:
  WCHAR* m_buffer = nullptr;
  std::size_t m_bytes = 0;
  std::size_t m_chars = 0;
};
