/*
 * Moves the content of a text box between a packed block of global memory and the fixed-size
 * working buffer, and copies such blocks. The three counts at the head determine where every array
 * lies, so packing, unpacking and checking take their offsets from one shared calculation.
 * Unpacking tests the counts against capacity and block size; style indices and line ranges are
 * the business of the separate body check. Bytes are reached through a lock held for a scope, and
 * a block returned from here belongs to the caller.
 */
#include "app/text/textbox/TextBoxContent.h"

#include <cstring>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

// Where each array of a block begins.
struct BlockLayout {
  // Each offset builds on the one before, and members are initialised in the order of their
  // declaration, so that order must stay. Two characters, one style and one line give 6, 8, 10,
  // 146, 194, 210 and an end of 226.
  explicit BlockLayout(const TEXTBOX_COUNTS& c)
      : text(TEXTBOX_COUNTS::kSize),
        styleIndex(text + c.count),
        styles(styleIndex + c.count),
        lines(styles + TEXTBOXSTYLE::kSize * c.styleCount),
        advances(lines + TEXTBOXLINE::kSize * c.lineCount),
        positions(advances + sizeof(double) * c.count),
        end(positions + sizeof(double) * c.count) {}
  std::size_t text;
  std::size_t styleIndex;
  std::size_t styles;
  std::size_t lines;
  std::size_t advances;
  std::size_t positions;
  std::size_t end;
};

// A locked block for the length of a scope.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block) : m_block(block), m_bytes(static_cast<BYTE*>(GlobalLock(block))) {}
  ~LockedBlock() {
    // A failed lock took no lock count, so there is none to give back.
    if (m_bytes != nullptr) GlobalUnlock(m_block);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  BYTE* Bytes() const { return m_bytes; }

 private:
  HGLOBAL m_block;
  BYTE* m_bytes;
};

}  // namespace

std::size_t TEXTBOX_COUNTS::BlockSize() const { return BlockLayout(*this).end; }

bool TEXTBOX_COUNTS::FitWorkingBuffer() const {
  return count <= TEXTBOX_CONTENT::kMaxCharacters && styleCount <= TEXTBOX_CONTENT::kMaxStyles &&
         lineCount <= TEXTBOX_CONTENT::kMaxLines;
}

TEXTBOX_COUNTS ReadContentCounts(const BYTE* block) {
  return {LoadLE16(block), LoadLE16(block + 2), LoadLE16(block + 4)};
}

// Indexes the block by its counts without knowing its length, so all BlockSize() bytes must be
// present.
bool IsContentBodySound(const BYTE* block, const TEXTBOX_COUNTS& counts) {
  const BlockLayout at(counts);
  for (int i = 0; i < counts.count; ++i) {
    // With characters but an empty style table the first character already fails, since no index
    // is below 0.
    if (block[at.styleIndex + i] >= counts.styleCount) return false;
  }
  for (int i = 0; i < counts.lineCount; ++i) {
    TEXTBOXLINE line;
    line.Read(block + at.lines + TEXTBOXLINE::kSize * i);
    // The WORDs are added as int and cannot wrap: 65535 + 1 is 65536. An empty line right at the
    // end of the text passes.
    if (line.first + line.count > counts.count) return false;
  }
  return true;
}

HGLOBAL PackContentBlock(const TEXTBOX_CONTENT& content) {
  const TEXTBOX_COUNTS counts{content.count, content.styleCount, content.lineCount};
  const BlockLayout at(counts);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, at.end);
  if (block == nullptr) return nullptr;
  {
    // This inner scope ends the lock before the handle is handed out.
    LockedBlock locked(block);
    BYTE* p = locked.Bytes();
    if (p == nullptr) {
      GlobalFree(block);
      return nullptr;
    }
    StoreLE16(p, counts.count);
    StoreLE16(p + 2, counts.styleCount);
    StoreLE16(p + 4, counts.lineCount);
    std::memcpy(p + at.text, content.text, counts.count);
    std::memcpy(p + at.styleIndex, content.styleIndex, counts.count);
    for (int i = 0; i < counts.styleCount; ++i) content.styles[i].Write(p + at.styles + TEXTBOXSTYLE::kSize * i);
    for (int i = 0; i < counts.lineCount; ++i) content.lines[i].Write(p + at.lines + TEXTBOXLINE::kSize * i);
    // Only as many positions as characters are stored; the working buffer's extra entry for the
    // end of the last line is left out.
    for (int i = 0; i < counts.count; ++i) {
      StoreLEDouble(p + at.advances + sizeof(double) * i, content.advances[i]);
      StoreLEDouble(p + at.positions + sizeof(double) * i, content.positions[i]);
    }
  }
  return block;
}

bool UnpackContentBlock(HGLOBAL block, TEXTBOX_CONTENT* content) {
  LockedBlock locked(block);
  const BYTE* p = locked.Bytes();
  if (p == nullptr || GlobalSize(block) < TEXTBOX_COUNTS::kSize) return false;
  const TEXTBOX_COUNTS counts = ReadContentCounts(p);
  const BlockLayout at(counts);
  // Both tests come before the first write, so a refused block leaves the working buffer as it
  // was. The size is a lower bound because GlobalAlloc may round a block up.
  if (!counts.FitWorkingBuffer() || GlobalSize(block) < at.end) return false;
  content->count = counts.count;
  content->styleCount = counts.styleCount;
  content->lineCount = counts.lineCount;
  std::memcpy(content->text, p + at.text, counts.count);
  std::memcpy(content->styleIndex, p + at.styleIndex, counts.count);
  for (int i = 0; i < counts.styleCount; ++i) content->styles[i].Read(p + at.styles + TEXTBOXSTYLE::kSize * i);
  for (int i = 0; i < counts.lineCount; ++i) content->lines[i].Read(p + at.lines + TEXTBOXLINE::kSize * i);
  for (int i = 0; i < counts.count; ++i) {
    content->advances[i] = LoadLEDouble(p + at.advances + sizeof(double) * i);
    content->positions[i] = LoadLEDouble(p + at.positions + sizeof(double) * i);
  }
  return true;
}

HGLOBAL DuplicateContentBlock(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  LockedBlock source(block);
  if (source.Bytes() == nullptr || GlobalSize(block) < TEXTBOX_COUNTS::kSize) return nullptr;
  std::size_t size = ReadContentCounts(source.Bytes()).BlockSize();
  // Keeps the copy from reading past a block that is shorter than its counts say.
  if (size > GlobalSize(block)) size = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (copy == nullptr) return nullptr;
  LockedBlock target(copy);
  if (target.Bytes() == nullptr) {
    // The target holds no lock here, so its destructor leaves the freed handle alone.
    GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(target.Bytes(), source.Bytes(), size);
  return copy;
}
