// The job's main record (CreateStruct type 1): modes, options and
// processing bits, the paper, and the adjust, ink-set, HT and reply
// sub-records; the geometry is JobStructGeometry.cpp.

#include <algorithm>
#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/jobrecords/JobStructBuilder.h"
#include "driver/ui/ddi/jobrecords/JobStructGeometry.h"
#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"

namespace {

// Translates the current driver settings and one request record into the fields of a main record
// that the caller has already allocated. FillMain drives it: it resolves the mode values first,
// because JobOptions needs one of them, and fills the geometry before ProcessingBits, which
// compares the two image extents. The adjust, ink-set and HT fillers work on sub-records that
// already hang on the main record; each fills its own, or frees it and clears the pointer when the
// model lacks the feature.
constexpr LONG kUserSize = 256;
constexpr LONG kSavedPaperBase = 768;
constexpr DWORD kSilentId = 127;
constexpr DWORD kRtInfoId = 150;
constexpr DWORD kHtInfoId = 147;

// The values the current media-quality entry holds for the colour mode.
struct ModeValues {
  DWORD a = 0, b = 0, c = 0;
};

// Three sets of columns hold these values. Model flag 0x8000 together with colour mode 2 wins over
// the plain colour test, so the order of the branches matters.
ModeValues CurrentModeValues(CDriverSettings* s) {
  const UINT row = static_cast<UINT>(s->GetModeIndex());
  LONG a = 0, b = 0, c = 0;
  if (s->TestModelFlags24(0x8000) && s->GetColourMode() == 2) {
    s->GetRow240Dword176(row, &a);
    s->GetRow240Dword180(row, &b);
    s->GetRow240Word184(row, &c);
  } else if (s->GetColor() == 2) {
    s->GetRow240Dword48(row, &a);
    s->GetRow240Dword52(row, &b);
    s->GetRow240Word56(row, &c);
  } else {
    s->GetRow240Dword112(row, &a);
    s->GetRow240Dword116(row, &b);
    s->GetRow240Word120(row, &c);
  }
  return {static_cast<DWORD>(a), static_cast<DWORD>(b), static_cast<DWORD>(c)};
}

DWORD QualityFlags(CDriverSettings* s, bool second) {
  LONG value = 0;
  const UINT row = static_cast<UINT>(s->GetModeIndex());
  if (second) s->GetRow240Dword24(row, &value); else s->GetRow240Dword20(row, &value);
  return static_cast<DWORD>(value);
}

DWORD PaperFlags(CDriverSettings* s) {
  LONG papers = 0, flags = 0;
  s->GetRow56Count(&papers);
  // The index is forced into the table: with 5 papers, index 9 reads row 4 and a negative one row
  // 0. The inner max keeps the upper bound at 0 for an empty table, since std::clamp needs its
  // bounds in order.
  const LONG row = std::clamp<LONG>(s->GetPaperIndex(), 0, std::max<LONG>(papers - 1, 0));
  s->GetRow56Dword20(static_cast<UINT>(row), &flags);
  return static_cast<DWORD>(flags);
}

DWORD SourceFlags(CDriverSettings* s, bool second) {
  LONG value = 0;
  const UINT row = static_cast<UINT>(s->GetSourceIndex());
  if (second) s->GetRow64Dword12(row, &value); else s->GetRow64Dword8(row, &value);
  return static_cast<DWORD>(value);
}

DWORD JobOptions(CDriverSettings* s, const ModeValues& mode, DWORD jobFlags, LONG brsStatus) {
  const DWORD po = static_cast<DWORD>(s->GetSizeRowDword428());
  const DWORD q = QualityFlags(s, false), q2 = QualityFlags(s, true);
  const DWORD p = PaperFlags(s), g = SourceFlags(s, true);
  DWORD bits = 0;
  if ((po & 0x1) || (p & 0x8) || ((g & 0x20) && !(mode.c & 0x1))) bits |= 0x1;
  if ((po & 0x4) && !(p & 0x800) && !(g & 0x200)) bits |= 0x4;
  if ((po & 0x2) || (q & 0x800)) bits |= 0x2;
  // Quality flag 0x1000 takes bit 0x2 back even when the size row asked for it, unless 0x800 is
  // set too.
  if (!(q & 0x800) && (q & 0x1000)) bits &= ~DWORD{0x2};
  // Overrides both steps above and makes bit 0x2 the opposite of bit 0x4: 0x6 becomes 0x4, and 0x0
  // becomes 0x2. Bit 0x4 must therefore be settled by now.
  if (q & 0x10000) bits = (bits & ~DWORD{0x2}) | ((bits & 0x4) ? 0 : 0x2);
  // The caller passes record.flags as jobFlags; the test works because kJobFlagMonochrome and
  // kQuibMonochrome are both 0x80, so the two must stay equal.
  if (s->TestModelFlags20(0x10000000) && (q & 0x10000000) && (jobFlags & kJobFlagMonochrome)) bits |= 0x8;
  if (s->TestModelFlags24(0x400) && (po & (0x200 | 0x400 | 0x800))) {
    bits |= 0x10;
    // Bits 0x20 and 0x40 exclude each other: with both 0x400 and 0x800 set, or just 0x200, bit
    // 0x10 stands alone.
    if ((po & 0x400) && !(po & 0x800)) bits |= 0x20;
    if ((po & 0x800) && !(po & 0x400)) bits |= 0x40;
  }
  if (s->TestModelFlags24(0x8000) && s->GetColourMode() == 2) bits |= s->GetSizeRowWord396() == 2 ? 0x280 : 0x80;
  if (brsStatus & 0x2) bits |= 0x100;
  if (q2 & 0x1000) bits |= 0x400;
  return bits;
}

bool PrePrintCommandSet(CDriverSettings* s) {
  WCHAR value[32] = {};
  return s->ReadDataFileString(u"ModelDependentCommand", u"PrePrintJS0", value, 32, u"", nullptr) > 0 && value[0];
}

DWORD ProcessingBits(CDriverSettings* s, const QuibRecord& record, const JobStructMain& main) {
  const DWORD edges = static_cast<DWORD>(s->GetPrintFlagsC());
  const DWORD options = static_cast<DWORD>(s->GetPrintFlagsB());
  const DWORD extra = static_cast<DWORD>(s->GetPrintFlagsD());
  const DWORD po = static_cast<DWORD>(s->GetSizeRowDword428());
  const DWORD q = QualityFlags(s, false), q2 = QualityFlags(s, true);
  DWORD bits;
  if (SourceFlags(s, true) & 0x1) {
    bits = 0x4000200;
  } else {
    bits = (edges & 0x1) ? (s->TestModelFlags28(0x200) ? 0x101 : 0x1) : 0;
  }
  if (edges & 0x8) bits |= 0x400;
  if (s->TestPrintFlags(0x4)) bits |= 0x10010;
  // Looks at the bits gathered so far, so it must follow the steps that can set 0x1 or 0x400.
  if ((bits & 0x401) && (edges & 0x100)) bits |= (edges & 0x20) ? 0x800 : 0x200;
  if (extra & 0x1) {
    if (!s->TestRow48Flags8(static_cast<UINT>(s->FindCurrentInModelList()), 0x4)) bits |= 0x20;
    if ((extra & 0x4) && (record.flags & kQuibPhotoPage)) bits |= 0x80000;
  }
  if (edges & 0x2) bits |= 0x40;
  if (options & 0x4) bits |= 0x2;
  if (options & 0x20000) bits |= 0x8000202;
  if (options & 0x1) bits |= 0x4;
  if (s->TestOptionFlagsA(0x1)) bits |= 0x8;
  if (s->TestOptionFlagsC(0x2)) bits |= 0x10;
  if (s->TestModelFlags20(0x1000) || s->TestPrintFlags(0x10)) bits |= 0x200;
  if (s->GetLayoutMode() < 0) bits |= 0x200;
  if (po & 0x8) bits |= 0x80;
  if (s->IsDuplexOn()) {
    if (s->IsAutoDuplexKind()) {
      bits |= 0x400200;
    } else {
      DWORD duplex = (record.flags & kQuibDuplexFrontFirst) ? 0x5200 : 0x1200;
      // Back-first matters just when front-first is set as well: 0x5200 turns into 0x3200, while
      // 0x1200 stays as it is.
      if ((record.flags & kQuibDuplexBackFirst) && (duplex & 0x4000)) duplex = (duplex & ~DWORD{0x4000}) | 0x2000;
      bits |= duplex;
      // Works on the whole word, so it also removes a 0x200 set by an earlier step. The duplex
      // part ends as 0xB000 from 0x1200, 0x3200 and 0x5200 alike.
      if (record.flags & kQuibDuplexFaceDown) bits = (bits & ~DWORD{0x4200}) | 0xA000;
    }
  }
  bits |= 0x80000000;
  const LONG scene = s->GetSizeRowDword352();
  const LONG recordColor = (record.flags & kQuibAlways) ? static_cast<LONG>(record.color) : s->GetColor();
  if ((s->GetColor() == 1 && (q & 0x4)) ||
      (s->TestPrintFlagsB(0x1000) && s->GetColourAdjustment() == 2 && (scene == 4 || scene == 7)) ||
      ((record.flags & kQuibMonochrome) && recordColor == 1)) {
    bits |= 0x40000;
  }
  if (!s->TestModelFlags20(0x3000000)) {
    if (q & 0x4000000) bits |= 0x200000;
  } else {
    // These models take the answer from a stored value in place of the quality flag; a failed
    // query or a value other than 1 leaves the bit clear.
    LONG silent = 0;
    DWORD size = sizeof silent;
    if (s->QueryValue(nullptr, nullptr, kSilentId, &silent, &size, 0) == ERROR_SUCCESS && silent == 1) bits |= 0x200000;
  }
  if ((po & 0x100) || (q2 & 0x1)) bits |= 0x1000000;
  LONG platen = 0;
  if (s->TestModelFlags24(0x8 | 0x10) && s->ReadPlatenInfo(&platen) == ERROR_SUCCESS && (platen & 0x1)) bits |= 0x2000000;
  if (PrePrintCommandSet(s)) bits |= 0x800000;
  // Equal image extents cancel bit 0x10, but print flag 0x4 sets 0x10000 along with it and so
  // keeps it. What gets dropped here is the bit that came from option flags C.
  if (!(bits & 0x10000) && main.imageA[0] == main.imageB[0] && main.imageA[1] == main.imageB[1]) bits &= ~DWORD{0x10};
  return bits;
}

DWORD PaperCode(CDriverSettings* s) {
  const LONG code = s->GetOutputPaperSize();
  LONG limit = 0;
  s->GetCount5(&limit);
  // Ordinary codes pass through unchanged. The user size and the saved papers, 768 to 773 for a
  // limit of 5, are replaced below, either by a height class or by the model paper nearest in
  // width.
  if (code != kUserSize && !(code >= kSavedPaperBase && code <= kSavedPaperBase + limit)) return static_cast<DWORD>(code);
  SIZE resolution{};
  s->GetResolution(&resolution);
  if (s->TestModelFlags28(0x200) || !s->TestPrintFlagsC(0x1)) {
    // Pixels to tenths of a millimetre: at a resolution of 600, 3000 px give 1270 and so 768,
    // while 3600 px give 1524 and so 256. A resolution of 0 counts as height 0 and gives 768.
    const LONG heightTenthMm = resolution.cy ? s->GetAreaExtentY() * 254 / resolution.cy : 0;
    return heightTenthMm < 1501 ? kSavedPaperBase : kUserSize;
  }
  // The model paper nearest in width.
  LONG wanted = s->GetPaperWidth();
  const LONG layout = s->GetLayoutCode() & 0xFFFF;
  if (layout == 0x280 || layout == 0x680 || layout == 0xA80 || layout == 0x1280) {
    RECT frame{};
    s->GetOutputPaperFrame(&frame);
    // For these four layouts the side frames come off the width, converted from 1/360 inch to
    // tenths of a millimetre with rounding: 90 becomes (90 * 254 + 180) / 360 = 64.
    wanted -= ((frame.left + frame.right) * 254 + 180) / 360;
  }
  const LONG group = s->GetSourceIndex();
  // Source groups are spaced two bits apart in the paper flags: group 3 gives 0x40. A group
  // outside 0 to 15 gives mask 0, which avoids a shift past the word.
  const DWORD mask = group >= 0 && group < 16 ? 1u << (2 * group) : 0;
  LONG papers = 0, best = kUserSize, bestDistance = 0;
  s->GetRow56Count(&papers);
  for (LONG i = 0; i < papers; ++i) {
    LONG paper = 0;
    BYTE extent[8] = {};
    if (!s->TestRow56Flags16(static_cast<UINT>(i), mask) || !s->GetRow56Word0(static_cast<UINT>(i), &paper) ||
        paper == kUserSize || !s->GetRow56Qword8(static_cast<UINT>(i), extent, sizeof extent)) {
      continue;
    }
    const LONG width = (static_cast<LONG>(LoadLE32(extent)) * 254 + 180) / 360;
    const LONG distance = std::abs(width - wanted);
    // best doubles as the mark for nothing found yet, which is why user-size rows are skipped
    // above. The strict comparison keeps the earlier row on a tie, and 256 is returned when no row
    // qualifies.
    if (best == kUserSize || distance < bestDistance) {
      best = paper;
      bestDistance = distance;
    }
  }
  return static_cast<DWORD>(best);
}

void FillAdjust(JobStructMain* main, LONG kind, CDriverSettings* s) {
  JobAdjustRecord* adjust = main->adjust;
  if (!adjust) return;
  LONG mode = 0;
  s->GetModelDword16(&mode);
  if (mode == 0) {
    FreeLocked(adjust);
    main->adjust = nullptr;
    return;
  }
  adjust->kind = static_cast<WORD>(kind);
  adjust->adjustMode = static_cast<DWORD>(mode);
  if (!(s->GetSizeRowBytes415() & 0x1)) adjust->adjustMode &= ~DWORD{0x8};
  // Fixed point with 1024 as 100 percent: a setting of 0 gives 1024, -50 gives 512 and 25 gives
  // 1280.
  adjust->gain = static_cast<DWORD>((s->GetSizeRowBytes408() + 100) * 1024 / 100);
  adjust->value409 = static_cast<WORD>(s->GetSizeRowBytes409());
  adjust->value410 = static_cast<WORD>(s->GetSizeRowBytes410() & 0xFF);
  adjust->value411 = static_cast<WORD>(s->GetSizeRowBytes411() & 0xFF);
  adjust->value412 = static_cast<WORD>(s->GetSizeRowBytes412() & 0xFF);
  adjust->value413 = static_cast<DWORD>(s->GetSizeRowBytes413() & 0xFF);
  adjust->value414 = static_cast<WORD>(s->GetSizeRowBytes414() & 0xFF);
  if (s->TestModelFlags24(0x20 | 0x40)) {
    LONG platen = 0;
    s->ReadPlatenInfo(&platen);
    adjust->platen = (platen & 0x2) ? 1 : 0;
  } else {
    adjust->platen = static_cast<WORD>(s->GetSizeRowBytes416() & 0xFF);
  }
  if (s->TestModelFlags24(0x4000)) {
    LONG rt = 0;
    DWORD size = sizeof rt;
    if (s->QueryValue(nullptr, nullptr, kRtInfoId, &rt, &size, 0) != ERROR_SUCCESS) rt = 0;
    adjust->rt = static_cast<WORD>(rt);
  } else {
    adjust->rt = static_cast<WORD>(s->GetSizeRowBytes417() & 0xFF);
  }
  adjust->value418 = static_cast<WORD>(s->GetSizeRowBytes418() & 0xFF);
}

void FillInkSet(JobStructMain* main, LONG kind, const QuibRecord& record, CDriverSettings* s) {
  JobInkSetRecord* inkSet = main->inkSet;
  if (!inkSet) return;
  if (!s->TestModelFlags20(0x4000)) {
    // The address of the codes block sits in the ink-set record, so the block has to be freed
    // first.
    FreeLocked(inkSet->codes);
    FreeLocked(inkSet);
    main->inkSet = nullptr;
    return;
  }
  inkSet->kind = static_cast<WORD>(kind);
  BYTE codes[16] = {};
  s->GetInkCodes(codes, sizeof codes);
  LONG mask = 0;
  s->GetModelDword116(&mask);
  DWORD n = 0;
  for (int i = 0; i < 16; ++i) {
    // Packs the codes of the model's ink slots without gaps: mask 0xB takes slots 0, 1 and 3 into
    // positions 0, 1 and 2, with a count of 3.
    if (static_cast<DWORD>(mask) & (1u << i)) inkSet->codes[n++] = codes[i];
  }
  inkSet->codeCount = n;
  inkSet->firstText = AnsiCopy(record.firstText, kJobPathBytes, 62, &inkSet->firstLength);
  inkSet->secondText = AnsiCopy(record.secondText, kJobPathBytes, 126, &inkSet->secondLength);
}

void FillHt(JobStructMain* main, LONG kind, CDriverSettings* s) {
  JobHtRecord* ht = main->ht;
  if (!ht) return;
  LONG count = 0;
  s->GetModelByte78(&count);
  if (count == 0 || !s->TestModelFlags40(0x2)) {
    FreeLocked(ht->values);
    FreeLocked(ht);
    main->ht = nullptr;
    return;
  }
  ht->kind = static_cast<WORD>(kind);
  BYTE stored[8] = {};
  DWORD size = sizeof stored;
  // Stored values are used just when their leading count equals the model's. Otherwise the count
  // alone is written and the values keep the zeros of the fresh block.
  if (s->QueryValue(nullptr, nullptr, kHtInfoId, stored, &size, 0) == ERROR_SUCCESS && stored[0] == count) {
    std::memcpy(ht->values, stored, sizeof stored);
  } else {
    ht->values[0] = static_cast<BYTE>(count);
  }
}

}  // namespace

void CJobStructBuilder::FillMain(JobStructMain* main, const QuibRecord& record, CDriverSettings* s) {
  const ModeValues mode = CurrentModeValues(s);
  main->mainKind = static_cast<WORD>(m_kinds.main);
  if (record.flags & kQuibAlways) {
    main->colorMode = 7;
  } else if (s->TestSizeRowDword428Flags(0x400)) {
    main->colorMode = 2;
  } else {
    main->colorMode = s->GetColor() == 1 ? 0 : 2;
  }
  main->modeValueA = mode.a;
  SIZE resolution{};
  s->GetResolution(&resolution);
  main->resolutionX = static_cast<DWORD>(resolution.cx);
  main->resolutionY = static_cast<DWORD>(resolution.cy);
  LONG q0 = 0, q1 = 0;
  s->GetRow240Word2(static_cast<UINT>(s->GetModeIndex()), &q0);
  s->GetRow240Word30(static_cast<UINT>(s->GetModeIndex()), &q1);
  main->qualityValues[0] = static_cast<DWORD>(q0);
  main->qualityValues[1] = static_cast<DWORD>(q1);
  FillMainGeometry(main, record.flags, s);
  // FillMainGeometry may have freed and cleared block and extra, so their kinds are set after it
  // and behind a null test.
  if (main->block) main->block->kind = static_cast<WORD>(m_kinds.block);
  if (main->extra) main->extra->kind = static_cast<WORD>(m_kinds.extra);
  main->pageValue780 = static_cast<DWORD>(s->GetDword780());
  main->mediaType = static_cast<DWORD>(s->GetMediaType());
  main->mediaRows = (QualityFlags(s, false) & 0x4000) ? 2 : 1;
  main->copies = static_cast<DWORD>(s->GetCopies());
  main->jobOptions = JobOptions(s, mode, record.flags, m_brsStatus);
  main->defaultSource = static_cast<DWORD>(s->GetDefaultSource());
  main->paperCode = PaperCode(s);
  main->marker = 0xFFFF;
  main->modeValueB = mode.b;
  main->optionWord760 = static_cast<DWORD>(s->GetWord760());
  main->processing = ProcessingBits(s, record, *main);
  FillAdjust(main, m_kinds.adjust, s);
  FillInkSet(main, m_kinds.inkSet, record, s);
  FillHt(main, m_kinds.ht, s);
  if (record.reply && record.replyLength > 0) {
    // Copies at most 259 of the 260 bytes, so that the zero-filled block supplies the terminator.
    // Without a reply the buffer is freed and the pointer cleared.
    std::memcpy(main->replyText, record.reply, std::min<DWORD>(record.replyLength, kReplyTextBytes - 1));
  } else {
    FreeLocked(main->replyText);
    main->replyText = nullptr;
  }
  WCHAR modulePath[MAX_PATH] = {};
  if (GetJobOutputModulePath(s, modulePath)) {
    const std::string ansi = WideToAnsi(WStringView(modulePath));
    std::memcpy(main->modulePath, ansi.data(), std::min(ansi.size(), kJobPathBytes - 1));
  }
}

BOOL GetJobOutputModulePath(CDriverSettings* s, WCHAR* path) {
  // Tests 0x20 in the first source word, not the 0x20 of the second word that JobOptions uses.
  // path must have room for MAX_PATH characters.
  const bool alternative = (SourceFlags(s, false) & 0x20) != 0;
  return alternative ? s->GetOutputModuleQxppPath(path, MAX_PATH) : s->GetOutputModulePath(path, MAX_PATH);
}
