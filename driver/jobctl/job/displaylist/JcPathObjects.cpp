/*
 * Measures path start, sub-path and path end records, works out their bounding rectangles and
 * passes them to the output module. The three classes cooperate through the job's list state: path
 * depth, the tall bit, the current path start, the running group rectangle and the pen half-width.
 * Records must therefore be handled in order, and a sub-path prepared before its path's end object
 * is made, because that constructor lowers the depth Prepare tests. Rendering counts the depth
 * again for pages with a display list.
 */
#include "driver/jobctl/job/displaylist/JcPathObjects.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"

namespace {

constexpr std::size_t kHead = 8;

LONG Coord(const BYTE* at, bool wide) {
  // Narrow coordinates are signed 16-bit values, so the bytes FE FF become -2.
  return wide ? static_cast<LONG>(LoadLE32(at)) : static_cast<SHORT>(LoadLE16(at));
}
void SetCoord(BYTE* at, bool wide, LONG v) {
  if (wide) {
    StoreLE32(at, static_cast<DWORD>(v));
  } else {
    StoreLE16(at, static_cast<WORD>(v));
  }
}

// The rectangle over `count` points from `at`.
JcRect Bounds(const BYTE* at, std::uint64_t count, bool wide) {
  // Without points the extreme starting values below would survive as an inverted rectangle.
  if (count == 0) return JcRect{};
  const std::size_t step = wide ? 8 : 4;
  JcRect r{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(),
           std::numeric_limits<LONG>::min()};
  for (std::uint64_t i = 0; i < count; ++i) {
    const LONG x = Coord(at + i * step, wide), y = Coord(at + i * step + step / 2, wide);
    // Right and bottom are the largest coordinates themselves: points (2,3) and (10,7) give 2, 3,
    // 10, 7.
    r = JcRect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
  }
  return r;
}

bool Wide(const BYTE* record) { return record[1] & 0x80; }
WORD Type(const BYTE* record) { return LoadLE16(record + 2); }
DWORD Count(const BYTE* record) { return LoadLE32(record + 4); }

bool TallGroupType(WORD type) { return type == kSegBezier || type == kSegLines; }

}  // namespace

// Here available counts the bytes after the 8-byte head, which the caller must already have
// checked. A false answer means the data runs past them; bytes may have been written by then and
// is not to be used.
bool JcSubPathDataBytes(const BYTE* record, std::uint64_t available, std::uint64_t* bytes) {
  const bool wide = Wide(record);
  const std::uint64_t point = wide ? 8 : 4;
  const std::uint64_t count = Count(record);
  const BYTE* data = record + kHead;
  switch (Type(record)) {
    case kSegScans: {
      std::uint64_t total = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        if (total + 2 > available) return false;
        const std::uint64_t n = LoadLE16(data + total);
        // A scan takes its count word, two y words, n x words and one more word, so n = 4 makes 16
        // bytes. The count word is checked before it is read, the whole scan after.
        total += 2 * n + 8;
        if (total > available) return false;
      }
      *bytes = total;
      return true;
    }
    case kSegPolygons:
    case kSegPolylines: {
      // The table of point counts must fit before it is summed. Two narrow polygons of 3 and 4
      // points take 8 + 7 * 4 = 36 bytes.
      if (count * 4 > available) return false;
      std::uint64_t points = 0;
      for (std::uint64_t i = 0; i < count; ++i) points += LoadLE32(data + 4 * i);
      *bytes = count * 4 + points * point;
      return *bytes <= available;
    }
    default:
      *bytes = count * point;
      return *bytes <= available;
  }
}

JcPathStartObject::JcPathStartObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjPath;
  // Raised before the length check, so a short record counts too; the path end's constructor
  // lowers it again.
  job->list.pathDepth += 1;
  if (!Need(4)) return;
  const BYTE* record = Record();
  // A clip path replaces the clip before it, so a rectangle clip that
  // missed the page or the band no longer hides what follows: drawing
  // resumes here, and the path's own bounds decide whether it is sent.
  if (record[1] & 0x40) m_flags |= kObjClipResume;
  // The rectangle is optional: the record is 4 bytes long without it, 12 with 16-bit and 20 with
  // 32-bit coordinates.
  m_length = 4 + ((record[1] & 0x01) ? ((record[1] & 0x80) ? 16 : 8) : 0);
  Need(m_length);
}

int JcPathStartObject::Prepare() {
  const BYTE* record = Usable();
  if (!record) return 0;
  // A start without a rectangle does not become the current path start, so its stroked members
  // widen their own rectangles.
  if (!(record[1] & 0x01)) return 1;
  const bool wide = Wide(record);
  const std::size_t step = wide ? 4 : 2;
  m_rect = JcRect{Coord(record + 4, wide), Coord(record + 4 + step, wide), Coord(record + 4 + 2 * step, wide),
                  Coord(record + 4 + 3 * step, wide)};
  JcDisplayListState& list = m_job->list;
  list.currentPathStart = this;
  // Keeps the division below from dividing by zero.
  if (list.bandsOfPage == 0) list.bandsOfPage = 1;
  const CByteFields s = JcSettings(m_job);
  const DWORD width = s.U32(jcs::kSheetWidth), height = s.U32(jcs::kSheetHeight);
  const std::int64_t d = static_cast<std::int64_t>(std::max(width, height)) / list.bandsOfPage;
  const std::int64_t e = width < height ? static_cast<std::int64_t>(m_rect.bottom) - m_rect.top
                                        : static_cast<std::int64_t>(m_rect.right) - m_rect.left;
  // The extent is taken along the sheet's longer side. On a 5000 x 7000 sheet with 10 bands a band
  // is 700, so a path is tall from a height of 3501; exactly 3500 is not tall.
  if (5 * std::llabs(d) < std::llabs(e)) list.pathState |= kPathTall;
  m_tall = list.pathState & kPathTall;
  return 1;
}

int JcPathStartObject::IsClipPath() {
  const BYTE* record = Usable();
  return record && (record[1] & 0x40) ? 1 : 0;
}

int JcPathStartObject::Render() {
  const BYTE* record = Usable();
  if (!record || !m_job->outputModule) return 0;
  const int result = m_job->outputModule->ops.pathStart(m_job, record);
  const JcPageContext* page = Page();
  // Raised only once the module has accepted the start; the path end's Render lowers it.
  if (result && page && page->displayList) m_job->list.pathDepth += 1;
  return result;
}

JcSubPathObject::JcSubPathObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  if (job->list.pathDepth != 0) m_flags = kObjPath;
  m_length = kHead;
  if (!Need(kHead) || (job->errorWord & kErrorScanOnly)) return;
  std::uint64_t bytes = 0;
  // The length is kept in 32 bits, so a larger total makes the object bad instead of being cut
  // off.
  if (!JcSubPathDataBytes(Record(), m_available - kHead, &bytes) || kHead + bytes > 0xFFFFFFFFu) {
    m_bad = true;
    return;
  }
  m_length = static_cast<DWORD>(kHead + bytes);
}

int JcSubPathObject::Prepare() {
  const BYTE* record = Usable();
  if (!record) return 0;
  const bool wide = Wide(record);
  const std::size_t point = wide ? 8 : 4, half = point / 2;
  const BYTE* data = record + kHead;
  const std::uint64_t count = Count(record);
  const WORD type = Type(record);
  switch (type) {
    case kSegBezier: case kSegLines: case kSegPolygon: case kSegPolyline:
      m_rect = Bounds(data, count, wide);
      break;
    case kSegArc: case kSegArcTo23: case kSegArcTo39: case kSegRectangles: case kSegEllipse: case kSegRoundRect:
      // The first two points are taken as the corners in recorded order, without sorting; fewer
      // than two leave a default rectangle.
      m_rect = count >= 2 ? JcRect{Coord(data, wide), Coord(data + half, wide), Coord(data + point, wide),
                                   Coord(data + point + half, wide)}
                          : JcRect{};
      break;
    case kSegSpanList: {
      if (count == 0) break;
      // The first point supplies only the row's y; the others hold pairs of x. With y = 20 and
      // pairs (5,9) and (12,30) the rectangle is 5, 20, 30, 21.
      const LONG y = Coord(data + half, wide);
      JcRect xs = count > 1 ? Bounds(data + point, count - 1, wide) : JcRect{};
      // The pairs are x values, read as points: both members count.
      const LONG left = std::min(xs.left, xs.top), right = std::max(xs.right, xs.bottom);
      m_rect = JcRect{count > 1 ? left : 0, y, count > 1 ? right : 0, y + 1};
      break;
    }
    case kSegScans: {
      JcRect r{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(),
               std::numeric_limits<LONG>::min()};
      std::uint64_t at = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        const DWORD n = LoadLE16(data + at);
        r.top = std::min<LONG>(r.top, static_cast<SHORT>(LoadLE16(data + at + 2)));
        r.bottom = std::max<LONG>(r.bottom, static_cast<SHORT>(LoadLE16(data + at + 4)));
        for (DWORD k = 0; k < n; ++k) {
          const LONG x = LoadLE16(data + at + 6 + 2 * k);
          r.left = std::min(r.left, x);
          r.right = std::max(r.right, x);
        }
        at += 2 * n + 8;
      }
      // Scans without any x value leave left above right, and the inverted result is replaced by a
      // default rectangle.
      m_rect = count > 0 && r.left <= r.right ? r : JcRect{};
      break;
    }
    case kSegPixel:
      if (count >= 1) {
        const LONG x = Coord(data, wide), y = Coord(data + half, wide);
        m_rect = JcRect{x, y, x + 1, y + 1};
      }
      break;
    case kSegPolygons: case kSegPolylines: {
      std::uint64_t points = 0;
      for (std::uint64_t i = 0; i < count; ++i) points += LoadLE32(data + 4 * i);
      m_rect = Bounds(data + 4 * count, points, wide);
      break;
    }
    default:
      m_rect = JcRect{};
  }
  JcDisplayListState& list = m_job->list;
  // In a tall path, curves and lines form groups: bit 0x01 of the flag byte starts a new union and
  // bit 0x02 closes the group. Each member takes the union so far, so members spanning y 0 to 10
  // and 10 to 20 end with 0 to 20 on the second.
  if (list.pathDepth != 0 && TallGroupType(type) && (list.pathState & kPathTall)) {
    m_flags |= kObjTallMember;
    if (record[1] & 0x02) {
      m_flags |= kObjTallClose;
      list.tallGroupCount += 1;
    }
    list.groupUnion = (record[1] & 0x01) ? m_rect : JcUnion(list.groupUnion, m_rect);
    m_rect = list.groupUnion;
  }
  // Inside a path with a current start the pen width is left to the path end, which widens the
  // start's rectangle.
  if ((record[1] & 0x04) && !list.currentPathStart) m_rect = m_rect.Grown(static_cast<LONG>(list.penHalfWidth));
  return 1;
}

// Shifts the coordinates in the record itself, following the same layouts as Prepare. Narrow
// values keep their low 16 bits, so the opposite shift restores them even after wrapping: a scan's
// x of 5 moved by -10 is stored as 65531, and moving it by 10 gives 5 again.
void JcSubPathObject::MovePoints(BYTE* record, LONG dx, LONG dy) const {
  const bool wide = Wide(record);
  const std::size_t point = wide ? 8 : 4, half = point / 2;
  BYTE* data = record + kHead;
  const std::uint64_t count = Count(record);
  auto move = [&](BYTE* at, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
      SetCoord(at + i * point, wide, Coord(at + i * point, wide) + dx);
      SetCoord(at + i * point + half, wide, Coord(at + i * point + half, wide) + dy);
    }
  };
  switch (Type(record)) {
    case kSegBezier: case kSegLines: case kSegPolygon: case kSegPolyline:
      move(data, count);
      break;
    case kSegArc: case kSegArcTo23: case kSegArcTo39:
      // At most four points are moved, whatever count the record gives.
      move(data, std::min<std::uint64_t>(count, 4));
      break;
    case kSegRectangles: case kSegEllipse: case kSegRoundRect:
      move(data, std::min<std::uint64_t>(count, 2));
      break;
    case kSegSpanList:
      if (count == 0) break;
      SetCoord(data + half, wide, Coord(data + half, wide) + dy);
      for (std::uint64_t i = 1; i < count; ++i) {
        SetCoord(data + i * point, wide, Coord(data + i * point, wide) + dx);
        // Both halves of these pairs are x values, so both take dx; dy applies only to the row's y
        // above.
        SetCoord(data + i * point + half, wide, Coord(data + i * point + half, wide) + dx);
      }
      break;
    case kSegScans: {
      std::uint64_t at = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        const DWORD n = LoadLE16(data + at);
        SetCoord(data + at + 2, false, static_cast<SHORT>(LoadLE16(data + at + 2)) + dy);
        SetCoord(data + at + 4, false, static_cast<SHORT>(LoadLE16(data + at + 4)) + dy);
        for (DWORD k = 0; k < n; ++k) SetCoord(data + at + 6 + 2 * k, false, LoadLE16(data + at + 6 + 2 * k) + dx);
        at += 2 * n + 8;
      }
      break;
    }
    case kSegPixel:
      move(data, std::min<std::uint64_t>(count, 1));
      break;
    case kSegPolygons: case kSegPolylines: {
      std::uint64_t points = 0;
      // The counts at the front are no coordinates: they are summed to find how many points follow
      // and stay unmoved.
      for (std::uint64_t i = 0; i < count; ++i) points += LoadLE32(data + 4 * i);
      move(data + 4 * count, points);
      break;
    }
    default:
      break;
  }
}

int JcSubPathObject::Render() {
  BYTE* record = Usable();
  if (!record || !m_job->outputModule) return 0;
  // Set before the module is called, so the state already shows the closing member while it is
  // being sent.
  if (record[1] & 0x02) m_job->list.pathState |= kPathClosingSent;
  JcOutputModule* module = m_job->outputModule;
  const JcPageContext* page = Page();
  const bool move = JcHasJobFlag(m_job, kJobPoster) && page && (page->tileOrigin[0] || page->tileOrigin[1]);
  if (!move) return module->ops.subPath(m_job, record, record + kHead, module);
  // The module gets the record shifted in place by the tile origin. The shift is undone before
  // returning, since a later Render of the same record must start from its recorded coordinates.
  MovePoints(record, -page->tileOrigin[0], -page->tileOrigin[1]);
  const int result = module->ops.subPath(m_job, record, record + kHead, module);
  MovePoints(record, page->tileOrigin[0], page->tileOrigin[1]);
  return result;
}

JcPathEndObject::JcPathEndObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjPath | kObjPathEnd;
  // An end without an open path leaves the depth at zero; an unsigned count would otherwise wrap.
  if (job->list.pathDepth != 0) job->list.pathDepth -= 1;
  m_length = 4;
  Need(4);
}

int JcPathEndObject::Prepare() {
  const BYTE* record = Usable();
  if (!record) return 0;
  JcDisplayListState& list = m_job->list;
  // Cleared here so that the next path is judged by its own size.
  list.pathState &= ~kPathTall;
  if ((record[1] & 0x04) && list.currentPathStart) {
    // The start's rectangle grows by the half-width in force at the end of the path, covering the
    // stroke on each side.
    list.currentPathStart->SetRect(list.currentPathStart->Rect().Grown(static_cast<LONG>(list.penHalfWidth)));
  }
  list.currentPathStart = nullptr;
  return 1;
}

int JcPathEndObject::Render() {
  const BYTE* record = Usable();
  if (!record || !m_job->outputModule) return 0;
  const int result = m_job->outputModule->ops.pathEnd(m_job, record);
  const JcPageContext* page = Page();
  // Lowered whatever the module answered, but not below zero, as a refused start did not raise it.
  if (page && page->displayList && m_job->list.pathDepth != 0) m_job->list.pathDepth -= 1;
  return result;
}
