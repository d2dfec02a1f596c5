/*
 * Works out the printable extent and two image extents of a job's main structure in device pixels,
 * with the offsets that go with them. Geometry reads class, resolution, margin level and model
 * paper row from the settings once, and its methods turn that row's margin entries into edges.
 * FillMainGeometry takes the edges off the page, corrects, limits and perhaps swaps the extents,
 * and stores them. The block and extra records come last, because they are worked out from the
 * stored printable height and the final image extents.
 */
#include "driver/ui/ddi/jobrecords/JobStructGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

using Int = std::int64_t;

constexpr LONG kUserSize = 256;
constexpr LONG kSavedPaperBase = 768;

// In 1/360 inch as read from the model's entries, in device pixels after ToX.
struct Margins {
  LONG l = 0, t = 0, r = 0, b = 0;
};

bool In(LONG value, std::initializer_list<LONG> list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Outside these classes X and Lift give zero, and the image offset comes from the area rectangles
// instead of a margin entry.
const std::initializer_list<LONG> kEdgeClasses = {0x40, 0x41, 0x48, 0x2050, 0x4040};

// The terms the geometry is worked out from.
class Geometry {
 public:
  explicit Geometry(CDriverSettings* s) : m_s(s) {
    m_class = s->GetLayoutCode() & 0xFFFF;
    m_rollModel = s->TestModelFlags28(0x200) != FALSE;
    SIZE resolution{};
    s->GetResolution(&resolution);
    m_rx = resolution.cx;
    m_ry = resolution.cy;
    m_level = s->GetWord476();
    m_group = s->GetSourceIndex();
    // Each group has two flag bits, of which the lower is used: group 3 gives 0x40. A group
    // outside 0 to 15 gives 0 rather than a shift past the 32 bits.
    m_mask = m_group >= 0 && m_group < 16 ? 1u << (2 * m_group) : 0;
    FindPaper();
  }

  LONG Class() const { return m_class; }
  bool RollModel() const { return m_rollModel; }
  LONG Rx() const { return m_rx; }
  LONG Ry() const { return m_ry; }
  DWORD ClassMask() const { return m_mask; }
  UINT Group() const { return static_cast<UINT>(m_group); }

  // M(level) for the expansion level, M(-1) for the paper's own entry.
  Margins M(LONG selector) const {
    // If the read leaves this at -1, Entry gives zero margins. A level outside 1 to 4 uses word
    // 32, as selector -1 does.
    LONG index = -1;
    const UINT p = static_cast<UINT>(m_paper);
    if (selector == -1 || !m_s->TestModelFlags20(0x8000)) {
      m_s->GetRow56Word32(p, &index);
    } else {
      switch (selector) {
        case 1: m_s->GetRow56Word34(p, &index); break;
        case 2: m_s->GetRow56Word36(p, &index); break;
        case 3: m_s->GetRow56Word38(p, &index); break;
        case 4: m_s->GetRow56Word40(p, &index); break;
        default: m_s->GetRow56Word32(p, &index); break;
      }
    }
    return Entry(index);
  }
  Margins Mx(LONG selector) const { return ToX(M(selector)); }
  Margins ExpansionX() const { return Mx(m_level); }
  LONG Level() const { return m_level; }

  // The margin entry named by a word of the paper row.
  Margins EntryAt(BOOL (CModelCapData::*word)(UINT, LONG*)) const {
    LONG index = -1;
    (m_s->*word)(static_cast<UINT>(m_paper), &index);
    return Entry(index);
  }

  Margins X() const {
    if (!m_s->TestModelFlags24(0x4) || !In(m_class, kEdgeClasses)) return {};
    return ToX(EntryAt(&CModelCapData::GetRow56Word44));
  }

  Margins ToX(Margins m) const {
    // Top and bottom are scaled by the horizontal resolution too, unlike in EdgeY: at 600 by 1200
    // a top of 60 gives 100 pixels.
    return {JobPixels(m.l, m_rx), JobPixels(m.t, m_rx), JobPixels(m.r, m_rx), JobPixels(m.b, m_rx)};
  }

  LONG EdgeX() const {
    const bool listed = In(m_class, {0x40, 0x41, 0x48, 0x280, 0x380, 0x381, 0x680, 0x780, 0x781, 0xA80, 0xB80, 0xB81,
                                     0x2050, 0x4040}) ||
                        (m_rollModel && In(m_class, {0x1280, 0x1380, 0x1381, 0x4380, 0x4780, 0x4B80, 0x5380}));
    if (!listed) return 0;
    const Margins m = M(m_level);
    return JobPixels(m.l + m.r, m_rx);
  }

  LONG EdgeY() const {
    const Margins m = M(m_level);
    // The branches below can replace this value. Outside roll models 0xB80 gets a negative edge:
    // at 600 it is (85200 + 180) / -360 = -237, so a height that has it subtracted grows by 237
    // pixels.
    LONG ey = In(m_class, {0x40, 0x41, 0x48, 0x380, 0x381, 0x780, 0x781, 0x2050, 0x4040}) ? JobPixels(m.t + m.b, m_ry) : 0;
    if (m_rollModel) {
      if (m_class == 0x4040) ey = 0;
      if (In(m_class, {0xB80, 0xB81, 0x1380, 0x1381})) ey = JobPixels(m.t + m.b, m_ry);
    } else if (m_class == 0xB80) {
      // The tray's lead-in: the printable height reaches past the page.
      ey = static_cast<LONG>((Int{m_ry} * 142 + 180) / -360);
    }
    return ey;
  }

  LONG Lift() const {
    if (!m_s->TestModelFlags20(0x40000) || !In(m_class, kEdgeClasses)) return 0;
    const Margins top = EntryAt(&CModelCapData::GetRow56Word32);
    const Margins bottom = EntryAt(&CModelCapData::GetRow56Word42);
    return static_cast<LONG>(((Int{top.t} - bottom.b) * m_rx + 180) / 360);
  }

  LONG ModelPaperCount() const {
    LONG papers = 0;
    m_s->GetRow56Count(&papers);
    return papers;
  }

 private:
  Margins Entry(LONG index) const {
    BYTE entry[16] = {};
    if (index < 0 || !m_s->CopyRow16a(static_cast<UINT>(index), entry, sizeof entry)) return {};
    return {static_cast<LONG>(LoadLE32(entry)), static_cast<LONG>(LoadLE32(entry + 4)),
            static_cast<LONG>(LoadLE32(entry + 8)), static_cast<LONG>(LoadLE32(entry + 12))};
  }

  void FindPaper() {
    const LONG papers = ModelPaperCount();
    // Without a match the last row stands; otherwise the first match wins.
    m_paper = papers - 1;
    for (LONG i = 0; i < papers; ++i) {
      LONG code = 0;
      if (m_s->TestRow56Flags16(static_cast<UINT>(i), m_mask) && m_s->GetRow56Word0(static_cast<UINT>(i), &code) &&
          code == m_s->GetOutputPaperSize()) {
        m_paper = i;
        return;
      }
    }
  }

  CDriverSettings* m_s;
  LONG m_class = 0;
  bool m_rollModel = false;
  LONG m_rx = 0, m_ry = 0;
  LONG m_level = 0;
  LONG m_group = 0;
  DWORD m_mask = 0;
  LONG m_paper = 0;
};

struct Extent {
  LONG w = 0, h = 0;
};

bool IsUserPaperCode(CDriverSettings* s, LONG code) {
  LONG saved = 0;
  s->GetUsedPaperCount(&saved);
  // Both ends count: with 3 saved papers, codes 768 to 771 pass.
  return code == kUserSize || (code >= kSavedPaperBase && code <= kSavedPaperBase + saved);
}

// Whether a model paper of the class group is within the tolerance of a
// width in device pixels.
bool HasPaperNearWidth(CDriverSettings* s, const Geometry& g, LONG width, LONG tolerance) {
  for (LONG i = 0; i < g.ModelPaperCount(); ++i) {
    LONG code = 0;
    BYTE extent[8] = {};
    if (!s->TestRow56Flags16(static_cast<UINT>(i), g.ClassMask()) || !s->GetRow56Word0(static_cast<UINT>(i), &code) ||
        code == kUserSize || !s->GetRow56Qword8(static_cast<UINT>(i), extent, sizeof extent)) {
      continue;
    }
    if (std::abs(Int{JobPixels(static_cast<LONG>(LoadLE32(extent)), g.Rx())} - width) <= tolerance) return true;
  }
  return false;
}

void FillBlock(JobStructMain* main, const Geometry& g) {
  JobBlockRecord* block = main->block;
  if (!block) return;
  const LONG c = g.Class();
  const LONG height = main->printable[1];
  WORD kind = 0;
  LONG first = 0, second = 0;
  if (g.RollModel()) {
    if (In(c, {0x480, 0x580, 0x680, 0x780, 0x781, 0x4780})) kind = 1;
    if (In(c, {0x980, 0xA80, 0xB80, 0xB81, 0x4B80})) kind = 2;
  } else if (c == 0x580 || c == 0x780) {
    kind = 1;
    second = height;
  } else if (c == 0x480 || c == 0x680) {
    kind = 3;
    second = height;
  } else if (c == 0xA80) {
    kind = 3;
    first = g.ExpansionX().l;
    second = height - first;
  } else if (c == 0xB80) {
    kind = 2;
    const Margins m = g.ExpansionX();
    first = m.t;
    // EdgeY is -237 here at 600 pixels per inch, and unless the extents were swapped, height
    // already includes it: a page of 6600 gives 6837, and with m.b 0 second is 6600 again.
    second = height - (m.b - g.EdgeY());
  }
  if (kind == 0) {
    FreeLocked(block);
    // Cleared so that Destroy does not free the block a second time.
    main->block = nullptr;
    return;
  }
  block->placement = kind;
  block->first = first;
  block->second = second;
}

void FillExtra(JobStructMain* main, CDriverSettings* s, const Geometry& g, const Extent& a, const Extent& b) {
  JobExtraRecord* extra = main->extra;
  if (!extra) return;
  const bool present = g.RollModel() ? s->TestRow64Flags8(g.Group(), 0x40000) : s->TestRow64Flags8(g.Group(), 0x400000);
  if (!present) {
    FreeLocked(extra);
    main->extra = nullptr;
    return;
  }
  const Margins m1 = s->TestModelFlags24(0x4) ? g.X() : g.Mx(-1);
  const Margins m2 = g.ExpansionX();
  // The width gained on both sides when the margins m1 give way to the level's margins m2: 100
  // against 40 on each side gives 120.
  const LONG d = (m1.r - m2.r) - m2.l + m1.l;
  LONG* v = extra->values;
  if (!g.RollModel()) {
    v[0] = d + a.w;
    v[1] = a.h;
    v[2] = d + b.w;
    v[3] = (m1.b - m2.b) - m2.t + m1.t + b.h;
    v[4] = m1.l - m2.l;
    v[5] = m1.t - m2.t;
  } else if (In(g.Class(), {0x4040, 0x4380, 0x4780, 0x4B80, 0x5380})) {
    v[0] = a.w;
    v[1] = a.h;
    v[2] = b.w;
    v[3] = b.h;
    v[4] = v[5] = 0;
  } else {
    v[0] = d + a.w;
    v[1] = a.h;
    v[2] = d + b.w;
    v[3] = b.h;
    v[4] = m1.l - m2.l;
    v[5] = 0;
  }
}

}  // namespace

// Rounds a value that is not negative to the nearest pixel: 1 at 600 gives 780 / 360 = 2. The
// product is formed in 64 bits, as it could overflow a LONG.
LONG JobPixels(LONG value360, LONG resolution) { return static_cast<LONG>((Int{value360} * resolution + 180) / 360); }

void FillMainGeometry(JobStructMain* main, DWORD recordFlags, CDriverSettings* s) {
  const Geometry g(s);
  const LONG c = g.Class();
  SIZE page{};
  s->GetAreaExtent(&page);
  RECT pm{}, im{};
  s->GetAreaRectA(&pm);
  s->GetAreaRectB(&im);
  // The four differences enter with the same sign, as for margins and not corner coordinates. With
  // 100 against 40 at left and right, a page 4800 wide gives an image of 4800 - 60 - 60 = 4680.
  const Extent image{page.cx - (pm.right - im.right) - (pm.left - im.left),
                     page.cy - (pm.bottom - im.bottom) - (pm.top - im.top)};
  const LONG ex = g.EdgeX(), ey = g.EdgeY();

  Extent printable{page.cx - ex, page.cy - ey};
  Extent a = image, b = image;
  // For these classes the images keep their height here; any shortening comes from the tray
  // correction further down.
  const bool trayEdge = g.RollModel() && In(c, {0x40, 0x41, 0x4040});
  if (!trayEdge) {
    if (s->TestOptionFlagsC(0x2) && !s->TestRow64Flags8(g.Group(), 0x20000)) {
      const Margins b1 = g.EntryAt(&CModelCapData::GetRow56Word28);
      const Margins b2 = g.EntryAt(&CModelCapData::GetRow56Word30);
      if (b1.b > b2.b) a.h -= static_cast<SHORT>(((Int{b1.b} - b2.b) * g.Ry() + 180) / 360);
    }
    a.h -= ey;
    a.h += g.Lift();
    // The first image has the edge taken off in all classes that get here, the second only in
    // these. A negative edge makes both taller, as for 0xB80.
    if (In(c, {0x380, 0x381, 0x780, 0x781, 0xB80, 0xB81, 0x1380, 0x1381})) b.h -= ey;
  }

  // Narrowing of a user-sized page that no model paper matches.
  if (!g.RollModel() && (s->TestPrintFlagsC(0x8) || s->TestPrintFlags(0x4)) && IsUserPaperCode(s, s->GetPaperSize())) {
    const Margins m = g.ExpansionX();
    const LONG e = m.l + m.r;
    const LONG tolerance = JobPixels(42, g.Rx());
    // The first image decides for both. At 600 the tolerance is 70 pixels, so with e = 100 each is
    // narrowed by 50 + 70 = 120.
    if (!HasPaperNearWidth(s, g, a.w - e, tolerance)) {
      a.w -= e / 2 + tolerance;
      b.w -= e / 2 + tolerance;
    }
  }

  if (g.RollModel()) {
    // The tray's correction of the printable height.
    const bool mediaFlag = s->TestRow48Flags8(static_cast<UINT>(s->FindCurrentInModelList()), 0x200000) != FALSE;
    LONG correction = 0;
    if (c == 0x40 || c == 0x41) {
      const Margins m0 = g.M(0), m1 = g.M(-1);
      // M(0) and M(-1) both end at word 32, so top and bottom count twice. With 12 each the sum is
      // 48; the media flag makes it 204, which at 600 takes off 340 pixels.
      const Int sum = Int{m0.t} + m0.b + m1.t + m1.b;
      correction = static_cast<LONG>(((mediaFlag ? sum + 156 : sum) * g.Ry() + 180) / 360);
    } else if (c == 0x4040 && mediaFlag && s->TestOptionFlagsC(0x2)) {
      correction = JobPixels(156, g.Ry());
    }
    a.h -= correction;
    b.h -= correction;
  }

  LONG widest = 0;
  s->GetRow64Dword48(g.Group(), &widest);
  // Applied before the swap, while w is still the width of the unswapped page.
  const LONG limit = JobPixels(widest, g.Rx());
  a.w = std::min(a.w, limit);
  b.w = std::min(b.w, limit);

  // Needs both the record's flag and the print flag. The three extents are swapped together, so
  // that they keep describing the same page.
  if ((recordFlags & 0x1) && s->TestPrintFlagsB(0x200)) {
    std::swap(printable.w, printable.h);
    std::swap(a.w, a.h);
    std::swap(b.w, b.h);
  }
  main->printable[0] = printable.w;
  main->printable[1] = printable.h;
  main->imageA[0] = a.w;
  main->imageA[1] = a.h;
  main->imageB[0] = b.w;
  main->imageB[1] = b.h;

  LONG top = 0;
  if (In(c, kEdgeClasses)) {
    top = s->TestModelFlags24(0x4) ? g.X().t : g.Mx(-1).t;
  } else {
    // True when exactly one of the two flags is set; both together cancel out. The bottom of the
    // first rectangle then serves as its top.
    const bool rotated = (s->TestPrintFlags(2048) != FALSE) != (s->TestPrintFlags(256) != FALSE);
    top = rotated ? pm.bottom : pm.top;
  }
  main->imageOffset = top - im.top;

  if (In(c, {0x40, 0x41, 0x48, 0x280, 0x380, 0x381, 0x680, 0x780, 0x781, 0xA80, 0xB80, 0xB81, 0x1280, 0x1380, 0x1381,
             0x2050, 0x4040, 0x4380, 0x4780, 0x4B80, 0x5380})) {
    // Left in 1/360 inch, unlike the extents, as neither EntryAt nor M scales. Other classes leave
    // the field untouched.
    main->borderlessLeft = static_cast<DWORD>(s->TestModelFlags24(0x4) ? g.EntryAt(&CModelCapData::GetRow56Word44).l
                                                                        : g.M(-1).l);
  }
  FillBlock(main, g);
  FillExtra(main, s, g, a, b);
}
