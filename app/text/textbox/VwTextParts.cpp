// The text box part: construction, copies, the content at rest and at
// work, the stored record, the template of new text boxes and turning.

#include "app/text/textbox/VwTextParts.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"

// Registers the class for the archive, which creates a stored part with the default constructor
// and then fills it through Serialize.
IMPLEMENT_SERIAL(CVwTextParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

// A new text box's frame is sized when it is smaller than this part of an
// inch both ways; across the lines it takes this many times the size.
constexpr double kTinyFrameInches = 0.1;
constexpr double kNewFrameLines = 5.4;

// Owns a block being read until the record is known to be sound.
class PendingBlock {
 public:
  // Failure to allocate and failure to lock both leave Bytes() null, so the caller needs one test.
  explicit PendingBlock(std::size_t size) : m_block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {
    if (m_block != nullptr) m_bytes = static_cast<BYTE*>(GlobalLock(m_block));
  }
  // Runs as well when reading throws midway, so a half-read block is freed.
  ~PendingBlock() {
    if (m_bytes != nullptr) GlobalUnlock(m_block);
    if (m_block != nullptr) GlobalFree(m_block);
  }
  PendingBlock(const PendingBlock&) = delete;
  PendingBlock& operator=(const PendingBlock&) = delete;
  BYTE* Bytes() const { return m_bytes; }
  // Call it only while Bytes() is not null. The handle passes to the caller, and the emptied
  // member keeps the destructor from freeing it.
  HGLOBAL Release() {
    GlobalUnlock(m_block);
    m_bytes = nullptr;
    return std::exchange(m_block, nullptr);
  }

 private:
  HGLOBAL m_block;
  BYTE* m_bytes = nullptr;
};

// Reads and drops count bytes of the archive.
void SkipBytes(CArchive& ar, std::size_t count) {
  // 1300 bytes go in steps of 512, 512 and 276.
  BYTE chunk[512];
  while (count > 0) {
    const std::size_t n = std::min(count, sizeof chunk);
    ar.ReadExact(chunk, static_cast<UINT>(n));
    count -= n;
  }
}

}  // namespace

CVwTextParts::CVwTextParts() {
  // What a text box has before a template or a record gives it its own: a
  // horizontal layout and 12-point solid black characters.
  m_layout.orientation = TEXTBOXLAYOUT::kHorizontal;
  // 120 tenths of a point, as the zeroed size unit is kTenthsOfPoint; the zeroed colour is black.
  m_typingStyle.size = 120;
  m_typingStyle.fillKind = TEXTBOXSTYLE::kSolid;
}

// The block is duplicated because each part frees its own. Unpacked changes of the source are not
// seen, since the copy is made from the block at rest; members not listed start from their
// defaults.
CVwTextParts::CVwTextParts(const CVwTextParts& src)
    : CVwRectParts(src),
      CVwContextAttributes(),
      m_dResolution(src.m_dResolution),
      m_dwReserved(src.m_dwReserved),
      m_layout(src.m_layout),
      m_gradation(src.m_gradation),
      m_hContent(DuplicateContent(src.m_hContent)),
      m_typingStyle(src.m_typingStyle) {}

CVwTextParts::~CVwTextParts() {
  if (m_hContent != nullptr) GlobalFree(m_hContent);
}

CVwParts* CVwTextParts::Clone(int) { return new (std::nothrow) CVwTextParts(*this); }

int CVwTextParts::UnpackContent() {
  // An outer operation owns the buffer; the 0 tells this caller not to pack it.
  if (m_pWork) return 0;
  // Each operation measures on its own context.
  m_pFamilies.reset();
  // The empty parentheses zero the buffer, which matters because unpacking writes only the used
  // entries. Without a block this is already valid empty content.
  std::unique_ptr<TEXTBOX_CONTENT> work(new (std::nothrow) TEXTBOX_CONTENT());
  if (!work) return 0;
  if (m_hContent != nullptr && !UnpackContentBlock(m_hContent, work.get())) return 0;
  m_pWork = std::move(work);
  return 1;
}

int CVwTextParts::PackContent() {
  if (!m_pWork) return 1;
  int answer = 1;
  // Empty text rests as a null handle, which is what ShouldDiscard looks for.
  if (m_pWork->count == 0) {
    if (m_hContent != nullptr) GlobalFree(m_hContent);
    m_hContent = nullptr;
  } else if (HGLOBAL block = PackContentBlock(*m_pWork); block != nullptr) {
    // The old block goes only once the new one exists, so a failure keeps the previous content.
    if (m_hContent != nullptr) GlobalFree(m_hContent);
    m_hContent = block;
  } else {
    answer = 0;
  }
  // The buffer is dropped even after a failure, so a later operation starts again from the block
  // at rest.
  m_pWork.reset();
  m_pFamilies.reset();
  return answer;
}

int CVwTextParts::ShouldDiscard() {
  // During an operation the buffer decides, because the block may still hold the text from before
  // the changes.
  if (m_pWork) return m_pWork->count == 0 ? 1 : 0;
  return m_hContent == nullptr ? 1 : 0;
}

void CVwTextParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  BYTE layout[TEXTBOXLAYOUT::kSize];
  BYTE gradation[TEXTBOXGRAD::kSize];
  if (ar.IsStoring()) {
    ar << m_dwReserved << m_dResolution;
    m_layout.Write(layout);
    ar.Write(layout, sizeof layout);
    m_gradation.Write(gradation);
    ar.Write(gradation, sizeof gradation);
    // Only the block at rest is stored; changes still in a working buffer are not written.
    const BYTE* block = m_hContent != nullptr ? static_cast<const BYTE*>(GlobalLock(m_hContent)) : nullptr;
    if (block == nullptr) {
      ar << WORD{0} << WORD{0} << WORD{0};
      return;
    }
    const std::size_t size = std::min(ReadContentCounts(block).BlockSize(), GlobalSize(m_hContent));
    ar.Write(block, static_cast<UINT>(size));
    GlobalUnlock(m_hContent);
    return;
  }

  ar >> m_dwReserved >> m_dResolution;
  ar.ReadExact(layout, sizeof layout);
  m_layout.Read(layout);
  ar.ReadExact(gradation, sizeof gradation);
  m_gradation.Read(gradation);
  // The previous content is released before the new is read, and the null handle keeps the
  // destructor from freeing it twice if reading throws.
  m_pWork.reset();
  if (m_hContent != nullptr) GlobalFree(m_hContent);
  m_hContent = nullptr;

  BYTE head[TEXTBOX_COUNTS::kSize];
  ar.ReadExact(head, sizeof head);
  const TEXTBOX_COUNTS counts = ReadContentCounts(head);
  // Content the working arrays cannot hold is not this part's.
  if (!counts.FitWorkingBuffer()) ThrowBadPartRecord(ar);
  // With the counts limited above, this is at most 206836 bytes, so the casts to UINT lose
  // nothing.
  const std::size_t size = counts.BlockSize();
  ar.CheckCount(size - sizeof head, 1);
  PendingBlock block(size);
  // The rest of the record is consumed even so, because whatever follows in the archive would
  // otherwise be read from the wrong place.
  if (block.Bytes() == nullptr) {
    // Without memory the text box loads empty.
    SkipBytes(ar, size - sizeof head);
    return;
  }
  std::copy(head, head + sizeof head, block.Bytes());
  ar.ReadExact(block.Bytes() + sizeof head, static_cast<UINT>(size - sizeof head));
  if (!IsContentBodySound(block.Bytes(), counts)) ThrowBadPartRecord(ar);
  // The style table starts behind the head, the characters and their indices: with 10 characters
  // at 6 + 20 = 26. Its first entry becomes the typing style, even when there are no characters.
  if (counts.styleCount > 0) m_typingStyle.Read(block.Bytes() + sizeof head + 2 * std::size_t{counts.count});
  // A content without characters rests as no content at all.
  if (counts.count > 0) m_hContent = block.Release();
}

void CVwTextParts::InitFromTemplate(CVwEventDefine* sink, const TEXTBOXTEMPLATE* textTemplate) {
  if (textTemplate == nullptr) return;
  // Must precede the size calculations below, which convert by this resolution.
  if (sink != nullptr) m_dResolution = sink->GetResolution();
  if (textTemplate->layout != nullptr) m_layout = *textTemplate->layout;
  if (textTemplate->gradation != nullptr) m_gradation = *textTemplate->gradation;
  if (textTemplate->style != nullptr) m_typingStyle = *textTemplate->style;

  const double s = TextSizeToUnits(m_typingStyle, m_typingStyle.size);
  const double least = kTinyFrameInches * m_dResolution;
  const bool horizontal = IsHorizontal();
  DRECT frame = FrameRect();
  // The template's frame is used only when the present one is tiny both ways; a frame long in one
  // direction keeps its shape apart from the minimums at the end.
  if (textTemplate->frame != nullptr && frame.right - frame.left < least && frame.bottom - frame.top < least) {
    DRECT wanted = *textTemplate->frame;
    NormalizeDRect(&wanted);
    const DPOINT corner{frame.left, frame.top};
    const bool inside = corner.x >= wanted.left && corner.x <= wanted.right && corner.y >= wanted.top &&
                        corner.y <= wanted.bottom;
    if (inside) {
      // Horizontal text runs from the corner to the right edge, vertical text to the left one.
      // With edges at 100 and 900 and a corner at 300, that spans 300 to 900 or 100 to 300.
      frame = {corner.x, corner.y, horizontal ? wanted.right : wanted.left, wanted.bottom};
    } else {
      const double w = wanted.right - wanted.left;
      // Outside the template's frame only its width and height count, laid off from the corner,
      // leftwards for vertical text.
      frame = {corner.x, corner.y, horizontal ? corner.x + w : corner.x - w, corner.y + wanted.bottom - wanted.top};
    }
    // For vertical text left and right are still swapped here; the next step relies on right being
    // the larger.
    NormalizeDRect(&frame);
    if (horizontal) {
      frame.bottom = frame.top + kNewFrameLines * s;
    } else {
      frame.left = frame.right - kNewFrameLines * s;
    }
  }
  // One inch is the least length along the lines, and one text size the least across them; this
  // applies to every frame, not just tiny ones.
  const double along = m_dResolution;
  if (horizontal) {
    frame.right = std::max(frame.right, frame.left + along);
    frame.bottom = std::max(frame.bottom, frame.top + s);
  } else {
    // Vertical text grows to the left, so its right edge stays fixed.
    frame.left = std::min(frame.left, frame.right - s);
    frame.bottom = std::max(frame.bottom, frame.top + along);
  }
  SetFrameRect(frame);
}

void CVwTextParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  // One mirror reverses the sense of turning; two cancel out, so the angle then keeps its sign.
  const bool once = bits == kMirrorX || bits == kMirrorY;
  CVwRectParts::Rotate(once ? -degrees : degrees, centre);
  // Mirroring along both axes equals a half turn, and together with an angle of 180 it changes
  // nothing, so both can be cleared. The test follows the turn because it needs the new angle.
  if (m_dAngle == 180 && bits == (kMirrorX | kMirrorY)) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    CVwRectParts::SetAngle(0);
  }
}

void CVwTextParts::GetFrame(DPOINT out[4], double margin) { GetMirroredContentFrame(out, margin); }

DRECT CVwTextParts::FrameRect() const { return PointBounds(); }

void CVwTextParts::SetFrameRect(const DRECT& r) { SetFrameDRect(&r); }

// The context matters only for the first call; later ones get the same list whatever they pass,
// until unpacking or packing drops it. The reference must not be kept beyond that.
const CVwFontList& CVwTextParts::Families(CDC* dc) {
  if (!m_pFamilies) {
    m_pFamilies = std::make_unique<CVwFontList>();
    m_pFamilies->Enumerate(dc);
  }
  return *m_pFamilies;
}
