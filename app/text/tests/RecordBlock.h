#pragma once
// Records of the text tests built by hand from the record tables, field by
// field at their offsets, so that what is read is checked against the
// tables rather than against our writer.

#include <cstddef>
#include <cstring>

#include "platform/framework/tests/ArchiveTestSupport.h"

// Little-endian fields written at their offsets into a block of zeros.
class Block {
 public:
  explicit Block(std::size_t size) : m_bytes(size, 0) {}
  Block& U16(std::size_t at, WORD v) { return Put(at, &v, 2); }
  Block& U32(std::size_t at, DWORD v) { return Put(at, &v, 4); }
  Block& F64(std::size_t at, double v) { return Put(at, &v, 8); }
  Block& Raw(std::size_t at, const void* p, std::size_t n) { return Put(at, p, n); }
  Block& Str(std::size_t at, const char* s) { return Put(at, s, std::strlen(s)); }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Block& Put(std::size_t at, const void* p, std::size_t n) {
    std::memcpy(m_bytes.data() + at, p, n);
    return *this;
  }
  Bytes m_bytes;
};

inline Bytes Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
