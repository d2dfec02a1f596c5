/*
 * Clip records limit what the output module draws. A clip with a rectangle is cut to the page's
 * rectangle, moved into the poster tile and, when banding, tested against the band; the record is
 * then rewritten in place and handed to the module. A clip without one depends on the job's path
 * state, which tells whether the closing of its path was sent in this band. Clip off goes out as a
 * wide clip to the page rectangle.
 */
#include "driver/jobctl/job/displaylist/JcClipObjects.h"

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"

namespace {

bool Wide(const BYTE* record) { return record[1] & 0x80; }

// The short form holds signed 16-bit values, so 0xFFFF reads as -1.
JcRect ReadRect(const BYTE* record) {
  const bool wide = Wide(record);
  auto at = [&](int i) -> LONG {
    return wide ? static_cast<LONG>(LoadLE32(record + 4 + 4 * i)) : static_cast<SHORT>(LoadLE16(record + 4 + 2 * i));
  };
  return JcRect{at(0), at(1), at(2), at(3)};
}

void WriteRect(BYTE* record, const JcRect& r) {
  const LONG v[4] = {r.left, r.top, r.right, r.bottom};
  for (int i = 0; i < 4; ++i) {
    if (Wide(record)) {
      StoreLE32(record + 4 + 4 * i, static_cast<DWORD>(v[i]));
    } else {
      StoreLE16(record + 4 + 2 * i, static_cast<WORD>(v[i]));
    }
  }
}

}  // namespace

JcClipObject::JcClipObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_length = 4;
  if (!Need(4)) return;
  const BYTE* record = Record();
  // Bit 0x01 means a rectangle follows: 4 + 8 = 12 bytes in all, or 4 + 16 = 20 in the wide form.
  if (record[1] & 0x01) {
    m_flags = kObjClipResume;
    m_length += Wide(record) ? 16 : 8;
  }
  Need(m_length);
}

int JcClipObject::Prepare() {
  if (IsBad()) return 0;
  const CByteFields s = JcSettings(m_job);
  const JcRect paper{0, 0, static_cast<LONG>(s.U32(jcs::kPageWidth)), static_cast<LONG>(s.U32(jcs::kPageHeight))};
  const JcPageContext* page = Page();
  m_rect = page ? JcIntersect(paper, page->pageRect) : paper;
  return 1;
}

int JcClipObject::Render() {
  BYTE* record = Usable();
  JcOutputModule* module = m_job->outputModule;
  if (!record || !module) return 0;
  if (!(record[1] & 0x01)) {
    if (m_job->list.pathState & kPathClosingSent) return module->ops.clip(m_job, record);
    // The path of this clip was not sent in this band: nothing of it shows.
    BYTE empty[12] = {0x51, 0x01, 0, 0};
    const SHORT rect[4] = {-1, -1, 0, 0};
    for (int i = 0; i < 4; ++i) StoreLE16(empty + 4 + 2 * i, static_cast<WORD>(rect[i]));
    return module->ops.clip(m_job, empty);
  }
  JcPageContext* page = Page();
  if (!page) return 0;
  const JcRect given = ReadRect(record);
  JcRect rect = JcIntersect(given, page->pageRect);
  if (rect.IsEmpty()) {
    // A missed clip is not sent but still counts as rendered; the flag is worked out anew at each
    // render.
    m_flags |= kObjClipMissed;
    return 1;
  }
  m_flags &= ~kObjClipMissed;
  const bool poster = JcHasJobFlag(m_job, kJobPoster);
  if (poster) rect = rect.Moved(-page->tileOrigin[0], -page->tileOrigin[1]);
  if (JcHasJobFlag(m_job, kJobBanding)) {
    const JcRect inBand = JcIntersect(rect.Moved(page->placement[0], page->placement[1]), page->band);
    // In the last band the clip is sent even when it misses the band.
    if (inBand.IsEmpty() && !JcHasJobFlag(m_job, kJobLastBand)) {
      m_flags |= kObjClipMissed;
      page->pageFlags |= kPageOutsideBand;
      return 1;
    }
  }
  if (!(rect == given)) WriteRect(record, rect);
  const int result = module->ops.clip(m_job, record);
  // Another tile has another origin, so the record gets its own rectangle back. With a page 4800
  // wide and a tile origin of 2400, a given 2000 to 6000 goes out as -400 to 2400.
  if (poster) WriteRect(record, given);
  return result;
}

JcClipOffObject::JcClipOffObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjClipResume | kObjAttribute;
  m_length = 4;
  Need(4);
}

int JcClipOffObject::Render() {
  JcPageContext* page = Page();
  if (IsBad() || !page || !m_job->outputModule) return 0;
  JcRect rect = page->pageRect;
  if (JcHasJobFlag(m_job, kJobPoster)) rect = rect.Moved(-page->tileOrigin[0], -page->tileOrigin[1]);
  BYTE clip[20] = {0x51, 0x81, 0, 0};
  const LONG v[4] = {rect.left, rect.top, rect.right, rect.bottom};
  for (int i = 0; i < 4; ++i) StoreLE32(clip + 4 + 4 * i, static_cast<DWORD>(v[i]));
  return m_job->outputModule->ops.clip(m_job, clip);
}
