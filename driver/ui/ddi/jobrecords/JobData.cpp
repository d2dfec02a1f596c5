// The job data record: page margins in device pixels, the band base value
// and offsets of borderless and wide pages, the page kind and the output
// paper, from the settings of the job's DEVMODE.

#include "driver/ui/ddi/jobrecords/JobData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

using Int = std::int64_t;

// Works out the job and UI records from a settings object. ComputePaperMargins looks up two margin
// sets for a paper, EqualizeMargins balances them, and FillJobDataRecord picks one, turns it to
// the page and converts it to pixels. Margins are in 1/360 inch, so pixels are length times
// resolution over 360. The offsets are filled on at most one of two exclusive paths, borderless or
// wide source, and otherwise stay zero. The margins must be stored before the extent is worked
// out, because they are read back for it.
constexpr LONG kUserSize = 256;
constexpr LONG kSavedPaperBase = 768;
constexpr LONG kBottomFloor = 42;   // 1/360 inch
constexpr LONG kNarrowing = 42;     // 1/360 inch
constexpr LONG kWidthTolerance = 43;

// The words of the settings that the record is worked out from.
struct Words {
  LONG orientation;
  DWORD edges;        // PF: the borderless-edge word
  DWORD area;         // PA: printable-area options
  DWORD scale;        // SF: scaling flags, with 0x42 for J4 or PF 0x8
  bool j4;            // job flag 0x4
  DWORD extra;        // MF
  DWORD options;      // OF
  bool rotate180;
  RECT paperMargins;  // ML, MT, MR, MB of the output paper
  SIZE resolution;
  SIZE extent;
  RECT page;          // P0..P3
  RECT image;         // I0..I3
  bool s19;           // class-group source entry flag 0x80000
};

Words Read(CDriverSettings* s) {
  Words w{};
  w.orientation = s->GetOrientation();
  w.edges = static_cast<DWORD>(s->GetPrintFlagsC());
  w.area = static_cast<DWORD>(s->GetOptionFlagsC());
  w.j4 = s->TestPrintFlags(0x4) != FALSE;
  w.scale = static_cast<DWORD>(s->GetOptionFlagsD());
  // 0x42 contains 0x2, one of the bits FillJobDataRecord tests with 0xA, so either condition makes
  // the job count as scaled there.
  if (w.j4 || (w.edges & 0x8)) w.scale |= 0x42;
  w.extra = static_cast<DWORD>(s->GetPrintFlagsD());
  w.options = static_cast<DWORD>(s->GetPrintFlagsB());
  // An exclusive or: two half turns cancel out, so both flags set mean no rotation.
  w.rotate180 = (s->TestPrintFlags(2048) != FALSE) != (s->TestPrintFlags(256) != FALSE);
  s->GetOutputPaperFrame(&w.paperMargins);
  s->GetResolution(&w.resolution);
  s->GetAreaExtent(&w.extent);
  s->GetAreaRectA(&w.page);
  s->GetAreaRectB(&w.image);
  w.s19 = s->TestRow64Flags8(static_cast<UINT>(s->GetSourceIndex()), 0x80000) != FALSE;
  return w;
}

Int Div(Int a, Int b) { return b == 0 ? 0 : a / b; }

void Store(BYTE* record, std::size_t at, Int value) { StoreLE32(record + at, static_cast<DWORD>(value)); }
// The cast to LONG restores the sign, so an offset stored as -20 reads back as -20 and not as a
// large positive number.
Int Load(const BYTE* record, std::size_t at) { return static_cast<LONG>(LoadLE32(record + at)); }

MarginSet MarginEntry(CDriverSettings* s, LONG index) {
  BYTE entry[16] = {};
  if (index < 0 || !s->CopyRow16a(static_cast<UINT>(index), entry, sizeof entry)) return {};
  return {static_cast<LONG>(LoadLE32(entry)), static_cast<LONG>(LoadLE32(entry + 4)),
          static_cast<LONG>(LoadLE32(entry + 8)), static_cast<LONG>(LoadLE32(entry + 12))};
}

LONG UserWidth360(LONG value, bool tenthMm) {
  // Tenths of a millimetre go 254 to the inch and the other unit 100: 2100 becomes 2976 and 850
  // becomes 3060. The product is formed in 64 bits so that it cannot overflow.
  return static_cast<LONG>(tenthMm ? Int{value} * 360 / 254 : Int{value} * 360 / 100);
}

bool IsUserPaperCode(CDriverSettings* s, LONG code) {
  LONG saved = 0;
  s->GetUsedPaperCount(&saved);
  return code == kUserSize || (code >= kSavedPaperBase && code <= kSavedPaperBase + saved);
}

}  // namespace

void ComputePaperMargins(CDriverSettings* s, MarginSet* first, MarginSet* second, LONG paper, LONG* kind) {
  const Words w = Read(s);
  LONG sources = 0;
  s->GetRow64Count(&sources);
  LONG source = sources;
  for (LONG i = 0; i < sources; ++i) {
    LONG code = 0;
    if (s->GetRow64Word0(static_cast<UINT>(i), &code) && code == s->GetDefaultSource()) {
      source = i;
      break;
    }
  }
  LONG maxWidth = 0;
  bool copyFlag = false;
  if (source < sources) {
    s->GetRow64Dword48(static_cast<UINT>(source), &maxWidth);
    if (w.edges & 0x8) maxWidth += w.paperMargins.left + w.paperMargins.right;
    copyFlag = s->TestRow64Flags8(static_cast<UINT>(source), 0x80000) != FALSE;
  }

  LONG index = 0, width = 0, firstIndex = -1, secondIndex = -1, sourceMask = 0;
  *kind = 0;
  // The model's table wins over user papers, and 256 is not looked up as a user paper; a code
  // found in neither table falls back to the row for 256.
  const bool user = paper != kUserSize && !s->FindPaperEntry(0, paper, &index) && s->FindUserPaperEntry(0, paper, &index);
  if (user) {
    BYTE record[192] = {};
    BYTE extent[8] = {};
    LONG unit = 0;
    s->CopyPaperRecord(index, record, sizeof record);
    s->CopyPaperExtent(index, extent, sizeof extent);
    s->GetPaperUnit(index, &unit);
    // The cast through SHORT keeps 0xFFFF as -1, which MarginEntry turns into zero margins.
    firstIndex = static_cast<SHORT>(LoadLE16(record + 28));
    secondIndex = static_cast<SHORT>(LoadLE16(record + 30));
    sourceMask = static_cast<LONG>(LoadLE32(record + 16));
    *kind = LoadLE16(record + 6);
    width = UserWidth360(static_cast<LONG>(LoadLE32(extent)), (unit & 1) != 0);
  } else {
    if (paper == kUserSize || !s->FindPaperEntry(0, paper, &index)) s->FindPaperEntry(0, kUserSize, &index);
    const UINT row = static_cast<UINT>(index);
    s->GetRow56Word28(row, &firstIndex);
    s->GetRow56Word30(row, &secondIndex);
    s->GetRow56Dword16(row, &sourceMask);
    s->GetRow56Word6(row, kind);
    LONG code = 0;
    s->GetRow56Word0(row, &code);
    if (code == kUserSize) {
      width = UserWidth360(s->GetUserPaperWidth(), s->GetUserPaperUnit() == 1);
    } else {
      BYTE extent[8] = {};
      s->GetRow56Qword8(row, extent, sizeof extent);
      width = static_cast<LONG>(LoadLE32(extent));
    }
  }
  *first = MarginEntry(s, firstIndex);
  *second = MarginEntry(s, secondIndex);
  for (MarginSet* set : {first, second}) {
    if ((w.edges & 0x1) || w.j4) set->top = set->bottom = 0;
    if ((w.edges & 0x8) || w.j4) set->left = set->right = 0;
    if (source < 32 && (static_cast<DWORD>(sourceMask) & (1u << (2 * source))) &&
        maxWidth < width - set->left - set->right) {
      // The right margin takes up what the source cannot print: width 3060, left 12 and a limit of
      // 2900 give 148. This runs after the zeroing above, so a margin set to 0 can become positive
      // again.
      set->right = width - set->left - maxWidth;
    }
  }
  // Copied last, when second is final; whichever set a caller picks is then the same.
  if (copyFlag) *first = *second;
}

// Fills both sets and returns how far balancing moved the chosen left margin: left 10 and right 18
// both become 18 and give 8. Option 0x200 changes only the result, to 0; the margins stay
// balanced.
LONG EqualizeMargins(CDriverSettings* s, MarginSet* first, MarginSet* second, bool keepBottom) {
  const Words w = Read(s);
  const LONG paper = (w.scale & 0x1) ? s->GetOutputPaperSize() : s->GetPaperSize();
  LONG kind = 0;
  ComputePaperMargins(s, first, second, paper, &kind);
  MarginSet* chosen = (w.area & 0x2) ? second : first;
  const LONG leftBefore = chosen->left;
  const LONG duplex = s->GetDuplex();
  if ((w.area & 0x1) || ((duplex == 2 || duplex == 3) && s->TestUnitFlags(0x1))) {
    auto sides = [](MarginSet* set) { set->left = set->right = std::max(set->left, set->right); };
    auto ends = [](MarginSet* set) { set->top = set->bottom = std::max(set->top, set->bottom); };
    // A bottom under 42 is raised to 42; otherwise the excess is added to the top and the bottom
    // stays, so top 10 and bottom 60 give top 28.
    auto floorBottom = [](MarginSet* set) {
      if (set->bottom < kBottomFloor) {
        set->bottom = kBottomFloor;
      } else {
        set->top += set->bottom - kBottomFloor;
      }
    };
    sides(first);
    sides(second);
    if (!(w.area & 0x2)) {
      if (kind == 3) floorBottom(first); else ends(first);
    }
    if (kind == 3) {
      if (!keepBottom) floorBottom(second);
    } else {
      ends(second);
    }
  }
  if (w.options & 0x200) return 0;
  return chosen->left - leftBefore;
}

bool HasModelPaperOfWidth(CDriverSettings* s, LONG width) {
  RECT frame{};
  s->GetOutputPaperFrame(&frame);
  const LONG margins = frame.left + frame.right;
  const LONG group = s->GetSourceIndex();
  LONG papers = 0;
  s->GetRow56Count(&papers);
  // The flag's bit number is twice the group, so a group above 15 would shift past the 32 bits;
  // outside 0 to 15 the loop does not run.
  for (LONG i = 0; group >= 0 && group < 16 && i < papers; ++i) {
    LONG code = 0;
    BYTE extent[8] = {};
    if (!s->TestRow56Flags16(static_cast<UINT>(i), 1u << (2 * group)) || !s->GetRow56Word0(static_cast<UINT>(i), &code) ||
        code == kUserSize || !s->GetRow56Qword8(static_cast<UINT>(i), extent, sizeof extent)) {
      continue;
    }
    // The strict comparison accepts differences up to 42: for width 3060 and margins 24 the target
    // is 3036, which 3000 meets and 2990 does not.
    if (std::abs(Int{static_cast<LONG>(LoadLE32(extent))} - (Int{width} - margins)) < kWidthTolerance) return true;
  }
  return false;
}

void FillJobDataRecord(CDriverSettings* s, BYTE* record) {
  const Words w = Read(s);
  const Int Rx = w.resolution.cx, Ry = w.resolution.cy;
  const Int Ex = Div(Int{w.extent.cx} * 360, Rx), Ey = Div(Int{w.extent.cy} * 360, Ry);
  // The extent plus the shifts of both image edges against the page; where the image and page
  // rectangles agree, Kx equals Ex.
  const Int Kx = Div((Int{w.image.right} - w.page.right - w.page.left + w.image.left + w.extent.cx) * 360, Rx);
  const Int Ky = Div((Int{w.image.bottom} - w.page.bottom - w.page.top + w.image.top + w.extent.cy) * 360, Ry);
  const bool landscape = w.orientation == 2;
  const bool scaled = (w.scale & 0xA) != 0;
  const bool borderless = (w.edges & 0x1) || (w.edges & 0x8) || w.j4;
  const bool option8 = s->TestSizeRowDword428Flags(0x8) != FALSE;
  const Int ML = w.paperMargins.left, MT = w.paperMargins.top, MR = w.paperMargins.right, MB = w.paperMargins.bottom;

  // Margins, turned to the page.
  MarginSet first, second;
  EqualizeMargins(s, &first, &second, false);
  MarginSet m = (w.area & 0x2) ? second : first;
  const bool quarterTurn = (w.orientation == 1 && (s->GetLayoutMode() == 2 || s->TestUnitFlags(0x1))) ||
                           (w.orientation == 2 && !(s->GetLayoutMode() == 2 || s->TestUnitFlags(0x1)));
  if (quarterTurn) m = MarginSet{m.top, m.right, m.bottom, m.left};
  if (w.rotate180) {
    std::swap(m.left, m.right);
    std::swap(m.top, m.bottom);
  }
  // Mirroring has to follow the quarter turn, or it would exchange the pair that ends up at top
  // and bottom.
  if (option8) std::swap(m.left, m.right);
  // A margin keeps the resolution of the paper's side it came from: on a
  // page turned by a quarter the left and right margins lie down the sheet.
  const Int sidesRes = quarterTurn ? Ry : Rx, endsRes = quarterTurn ? Rx : Ry;
  Store(record, jobdata::kMarginLeft, Div(Int{m.left} * sidesRes, 360));
  Store(record, jobdata::kMarginRight, Div(Int{m.right} * sidesRes, 360));
  Store(record, jobdata::kMarginTop, Div(Int{m.top} * endsRes, 360));
  Store(record, jobdata::kMarginBottom, Div(Int{m.bottom} * endsRes, 360));
  // Later branches write only some of these words and the mirror swap reads two of them, so all
  // start at zero. The loop relies on the words lying four bytes apart from kExtent through
  // kOffset4.
  for (std::size_t at = jobdata::kExtent; at <= jobdata::kOffset4; at += 4) Store(record, at, 0);
  const Int storedLeft = Load(record, jobdata::kMarginLeft), storedRight = Load(record, jobdata::kMarginRight);
  const Int storedTop = Load(record, jobdata::kMarginTop), storedBottom = Load(record, jobdata::kMarginBottom);

  if (!borderless && w.s19) {
    // A page wider than the source prints: the extent along the feed and
    // where the page lies across it.
    LONG maxWidthValue = 0;
    s->GetRow64Dword48(static_cast<UINT>(s->GetSourceIndex()), &maxWidthValue);
    const Int Wmax = maxWidthValue;
    Int H = scaled ? storedLeft + storedRight + Kx : Ex;
    Int V = scaled ? storedTop + storedBottom + Ky : Ey;
    H = Div(H * Rx, 360);
    V = Div(V * Ry, 360);
    auto place = [&](std::size_t at, Int value) { Store(record, at, value); };
    // Option 0x200 decides which length is set against the source's limit: H without it, V with
    // it. The half turn puts the remainder in the opposite offset.
    if (!(w.options & 0x200)) {
      if (landscape) {
        place(jobdata::kExtent, V);
        place(w.rotate180 ? jobdata::kOffset4 : jobdata::kOffset2, Wmax - H);
        if (option8) {
          const Int a = Load(record, jobdata::kOffset2), b = Load(record, jobdata::kOffset4);
          place(jobdata::kOffset2, b);
          place(jobdata::kOffset4, a);
        }
      } else {
        place(jobdata::kExtent, Wmax);
        place(w.rotate180 ? jobdata::kOffset1 : jobdata::kOffset3, Wmax - H);
      }
    } else if (landscape) {
      place(jobdata::kExtent, Wmax);
      place(w.rotate180 ? jobdata::kOffset3 : jobdata::kOffset1, Wmax - V);
      if (option8) {
        const Int a = Load(record, jobdata::kOffset1), b = Load(record, jobdata::kOffset3);
        place(jobdata::kOffset1, b);
        place(jobdata::kOffset3, a);
      }
    } else {
      place(jobdata::kExtent, H);
      place(w.rotate180 ? jobdata::kOffset4 : jobdata::kOffset2, Wmax - V);
    }
  }

  if (borderless) {
    Int base;
    if (!scaled) {
      base = landscape ? Div(Ry * Ey, 360) : Div(Rx * Ex, 360);
    } else {
      base = landscape ? Div(Ry * Ky, 360) + storedTop + storedBottom : Div(Rx * Kx, 360) + storedLeft + storedRight;
    }
    Store(record, jobdata::kExtent, base);
  }

  if ((w.edges & 0x8) || w.j4) {
    bool paperOfWidth = true;
    // A user paper counts as a known width only if it comes close to a model paper; otherwise the
    // offset across the sheet uses the fixed 42, which is 70 pixels at 600 dots per inch.
    if (IsUserPaperCode(s, s->GetPaperSize())) {
      SIZE size{};
      s->GetPaperExtent360(s->GetOutputPaperSize(), &size);
      paperOfWidth = HasModelPaperOfWidth(s, size.cx);
    }
    // The sum is halved in whole units before scaling: margins 12 and 13 give 12, and at 600 dots
    // per inch -20.
    const Int halfSides = -((ML + MR) / 2) * Rx / 360;
    Int endA, endB;  // the pair along the feed
    // MT and MB each set their own end unless edge bit 0x100 applies without the job flag; then
    // both ends share one value, zero or one taken from ML.
    if (w.j4 || !(w.edges & 0x100)) {
      endA = -Ry * MT / 360;
      endB = -Ry * MB / 360;
    } else if (!(w.extra & 0x2)) {
      endA = endB = 0;
    } else {
      endA = endB = -Ry * ML / 360;
    }
    // scaled holds throughout this block, since Read adds 0x42 under the same two conditions.
    // Portrait puts the ends in offsets 2 and 4 and the sides in 1 and 3; landscape exchanges the
    // pairs.
    if (!landscape) {
      if (scaled || (w.edges & 0x100)) Store(record, jobdata::kExtent, Load(record, jobdata::kExtent) - Rx * (ML + MR) / 360);
      Store(record, jobdata::kOffset3, paperOfWidth ? Rx * (scaled ? -(ML + MR) / 2 : 0) / 360 : Rx * kNarrowing / 360);
      Store(record, jobdata::kOffset2, endA);
      Store(record, jobdata::kOffset4, endB);
      Store(record, jobdata::kOffset1, halfSides);
    } else {
      if (!((w.edges & 0x1) && (w.edges & 0x100)))
        Store(record, jobdata::kExtent, Load(record, jobdata::kExtent) - Rx * (MT + MB) / 360);
      Store(record, jobdata::kOffset1, endA);
      Store(record, jobdata::kOffset3, endB);
      Store(record, jobdata::kOffset2, paperOfWidth ? halfSides : Rx * kNarrowing / 360);
      Store(record, jobdata::kOffset4, halfSides);
    }
  }

  DWORD kind = (w.edges & 0x1) ? ((w.edges & 0x100) ? 3 : 2) : 0;
  if (w.s19) kind |= 0x2;
  Store(record, jobdata::kPageKind, kind);
  const bool driverEdges = s->TestModelFlags20(0x80) || (w.edges & 0x9) || w.j4 ||
                           s->TestRow64Flags8(static_cast<UINT>(s->GetSourceIndex()), 0x10000);
  Store(record, jobdata::kDriverEdges, driverEdges ? 1 : 0);
  StoreLE16(record + jobdata::kOutputPaper, static_cast<WORD>(s->GetOutputPaperSize()));
}

void FillUiDataRecord(CDriverSettings* s, BYTE* record) {
  RECT frame{};
  s->GetOutputPaperFrame(&frame);
  const DWORD edges = static_cast<DWORD>(s->GetPrintFlagsC());
  // Only this combination of edge bits passes the frame's top and bottom on, in the frame's own
  // units; every other one gives zeros throughout.
  const bool centred = (edges & 0x1) && (edges & 0x8) && !(edges & 0x100);
  StoreLE32(record + uidata::kLeft, 0);
  StoreLE32(record + uidata::kTop, static_cast<DWORD>(centred ? frame.top : 0));
  StoreLE32(record + uidata::kRight, 0);
  StoreLE32(record + uidata::kBottom, static_cast<DWORD>(centred ? frame.bottom : 0));
  StoreLE16(record + uidata::kOverrides, 0);
  // The tail is a 16-bit word, so the loop stops before it and it is cleared on its own; a 4-byte
  // store there would write past it.
  for (std::size_t at = uidata::kZeroWords; at < uidata::kTail; at += 4) StoreLE32(record + at, 0);
  StoreLE16(record + uidata::kTail, 0);
}
