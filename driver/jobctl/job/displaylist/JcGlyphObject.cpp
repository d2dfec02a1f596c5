/*
 * Draws a glyph at the position in its record, in a 16-bit form or a 32-bit form (0x24). The
 * constructor binds the record to a glyph entry, Prepare takes the rectangle from the position and
 * the entry's size, and Render touches the cache before it passes record and definition to the
 * output module.
 */
#include "driver/jobctl/job/displaylist/JcGlyphObject.h"

#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// The opcode itself tells the forms apart here, not a flag bit.
bool Wide(const BYTE* record) { return record[0] == 0x24; }

void Position(const BYTE* record, LONG* x, LONG* y) {
  if (Wide(record)) {
    *x = static_cast<LONG>(LoadLE32(record + 8));
    *y = static_cast<LONG>(LoadLE32(record + 12));
  } else {
    *x = static_cast<SHORT>(LoadLE16(record + 4));
    *y = static_cast<SHORT>(LoadLE16(record + 6));
  }
}

void SetPosition(BYTE* record, LONG x, LONG y) {
  if (Wide(record)) {
    StoreLE32(record + 8, static_cast<DWORD>(x));
    StoreLE32(record + 12, static_cast<DWORD>(y));
  } else {
    StoreLE16(record + 4, static_cast<WORD>(x));
    StoreLE16(record + 6, static_cast<WORD>(y));
  }
}

}  // namespace

JcGlyphObject::JcGlyphObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjGlyph;
  if (!Need(1)) return;
  m_head = Wide(Record()) ? 16 : 8;
  m_length = m_head;
  if (!Need(m_head) || (job->errorWord & kErrorScanOnly)) return;
  const BYTE* record = Record();
  // Above 0 this is the byte count of a definition that follows the head; otherwise it is a glyph
  // number, negated.
  BindGlyph(Wide(record) ? static_cast<LONG>(LoadLE32(record + 4)) : static_cast<SHORT>(LoadLE16(record + 2)));
}

// Entries with a number are left alone, because the glyph table owns them and other objects may
// share them.
JcGlyphObject::~JcGlyphObject() {
  // A glyph that is not cached belongs to its object.
  if (m_entry && m_glyphNumber == 0) {
    JcDestroyGlyphEntry(m_entry);
    JcPageHeapFree(m_entry);
  }
}

void JcGlyphObject::BindGlyph(LONG number) { JcBindGlyph(this, number); }

int JcGlyphObject::Prepare() {
  const BYTE* record = Usable();
  if (!record) return 0;
  // A reference to a number without a definition does not stop the list from being built.
  if (!m_entry) {
    m_rect = JcRect{};
    return 1;
  }
  LONG x = 0, y = 0;
  Position(record, &x, &y);
  m_rect = JcRect{x, y, x + m_entry->width, y + m_entry->height};
  return 1;
}

int JcGlyphObject::Render() {
  BYTE* record = Usable();
  if (!record || !m_entry || !m_job->outputModule) return 0;
  // Must come before the draw: it writes the first word of the definition, which tells the module
  // to keep, reuse or just draw the bitmap.
  JcTouchGlyph(this);
  const BYTE* definition = JcGlyphDefinition(m_entry);
  record = Usable();  // the touch may have moved the views
  if (!definition || !record) return 0;
  JcOutputModule* module = m_job->outputModule;
  auto draw = Wide(record) ? module->ops.glyphs32 : module->ops.glyphs16;
  const JcPageContext* page = Page();
  if (!JcHasJobFlag(m_job, kJobPoster) || !page) return draw(m_job, record, definition, module);
  LONG x = 0, y = 0;
  Position(record, &x, &y);
  SetPosition(record, x - page->tileOrigin[0], y - page->tileOrigin[1]);
  const int result = draw(m_job, record, definition, module);
  // The shift holds for this tile only, so x = 2600 goes out as 200 for an origin of 2400 and is
  // then put back.
  SetPosition(record, x, y);
  return result;
}
