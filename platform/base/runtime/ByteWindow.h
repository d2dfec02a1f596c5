#pragma once
// A stream of bytes read once from its start through a window, for readers
// that walk an input far larger than what they look at (a spool stream,
// printer data of gigabytes): the window holds the bytes from the first
// one its reader has not let go of to the farthest one it asked for, read
// from the source in pieces as they are asked for, so that what the reader
// holds follows what it looks at, not the input.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// Fills `into` with up to `most` of the stream's next bytes and answers how
// many: 0 at its end (or once it cannot be read further, which the
// source's owner tells).
using ByteSource = std::function<std::size_t(std::uint8_t* into, std::size_t most)>;

// The bytes of a block in memory as a source (of a known length).
ByteSource MemoryByteSource(std::span<const std::uint8_t> bytes);

class ByteWindow {
 public:
  // `size` is the stream's length when it is known before it is read (a
  // file's), UINT64_MAX when it is not (a pipe's).
  explicit ByteWindow(ByteSource source, std::uint64_t size = UINT64_MAX) : m_source(std::move(source)), m_size(size) {}

  // Whether the stream is known, from its length, to end before offset
  // `end`; a stream of unknown length tells only when it is read there.
  bool EndsBefore(std::uint64_t end) const { return m_size != UINT64_MAX && end > m_size; }

  // Whether the stream has the bytes before offset `end`, which the window
  // then holds; false when it ends first.
  bool Reach(std::uint64_t end) { return end <= End() || Fill(end); }
  // The held byte at `offset`.
  const std::uint8_t* At(std::uint64_t offset) const { return m_bytes.data() + (offset - m_base); }
  // The offset after the last byte read.
  std::uint64_t End() const { return m_base + m_end; }
  // Lets go of the bytes before `offset`; those not read yet are read and
  // dropped. False when the stream ends before `offset`.
  bool Release(std::uint64_t offset);
  // Where `pattern` first starts at or after `from`, letting go of the
  // bytes before it; UINT64_MAX when the stream ends without it.
  std::uint64_t Find(std::string_view pattern, std::uint64_t from);

 private:
  // Reads on until the bytes before `end` are held.
  bool Fill(std::uint64_t end);

  ByteSource m_source;
  std::uint64_t m_size;
  std::vector<std::uint8_t> m_bytes;  // from offset m_base on, read up to m_end
  std::uint64_t m_base = 0;
  std::size_t m_end = 0;
  std::size_t m_released = 0;  // the bytes at the front let go of
  bool m_ended = false;
};
