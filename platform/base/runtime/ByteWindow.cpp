#include "platform/base/runtime/ByteWindow.h"

#include <algorithm>
#include <cstring>

namespace {

// What is read from the source at a time.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

ByteSource MemoryByteSource(std::span<const std::uint8_t> bytes) {
  return [bytes, at = std::size_t{0}](std::uint8_t* into, std::size_t most) mutable {
    const std::size_t count = std::min(most, bytes.size() - at);
    if (count != 0) std::memcpy(into, bytes.data() + at, count);
    at += count;
    return count;
  };
}

bool ByteWindow::Release(std::uint64_t offset) {
  if (offset <= m_base + m_released) return true;
  if (offset <= End()) {
    m_released = static_cast<std::size_t>(offset - m_base);
    return true;
  }
  m_base = End();
  m_end = 0;
  m_released = 0;
  m_bytes.resize(std::max(m_bytes.size(), kPiece));
  while (m_base < offset) {
    const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, offset - m_base));
    const std::size_t got = m_ended ? 0 : m_source(m_bytes.data(), most);
    if (got == 0) {
      m_ended = true;
      return false;
    }
    m_base += got;
  }
  return true;
}

bool ByteWindow::Fill(std::uint64_t end) {
  if (m_ended) return false;
  // What was let go of goes once it is no less than what is still held, so
  // that moving the rest costs no more than reading it did.
  if (m_released != 0 && m_released >= m_end - m_released) {
    std::memmove(m_bytes.data(), m_bytes.data() + m_released, m_end - m_released);
    m_base += m_released;
    m_end -= m_released;
    m_released = 0;
  }
  while (End() < end) {
    if (m_bytes.size() < m_end + kPiece) m_bytes.resize(std::max(m_end + kPiece, 2 * m_bytes.size()));
    const std::size_t got = m_source(m_bytes.data() + m_end, kPiece);
    if (got == 0) {
      m_ended = true;
      return false;
    }
    m_end += got;
  }
  return true;
}

std::uint64_t ByteWindow::Find(std::string_view pattern, std::uint64_t from) {
  if (!Release(from)) return UINT64_MAX;
  for (;;) {
    const std::uint64_t start = m_base + m_released;
    if (End() - start >= pattern.size()) {
      const void* found = memmem(At(start), static_cast<std::size_t>(End() - start), pattern.data(), pattern.size());
      if (found != nullptr) {
        const std::uint64_t at = start + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - At(start));
        Release(at);
        return at;
      }
      // A start of the pattern may still be at the end.
      Release(End() - (pattern.size() - 1));
    }
    if (!Fill(End() + 1)) return UINT64_MAX;
  }
}
