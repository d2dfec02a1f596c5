/*
 * Draws one logical page into the current band and reports failure to the caller. JcRenderPageBand
 * drives the rest: it opens the page's chain, takes the watermark setting from its header, draws
 * the underlay, prepares correction and the display list where needed, walks the content and ends
 * with the overlay. The content comes from the display list if there is one, else straight from
 * the page's records. The steps talk through page->pageRect and the job's flags, which several of
 * them change for the length of a call and then put back, so their order matters. JcUnderlayClip
 * works out the first clip, and its result may stay behind as the page's area for the steps that
 * follow.
 */
#include "driver/jobctl/job/pages/JcPageRender.h"

#include <cmath>
#include <cstring>

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/pages/JcCorrector.h"
#include "driver/jobctl/job/displaylist/JcDisplayList.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/pages/JcPageDecorations.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"
#include "driver/jobctl/job/decorations/JcSynthesisedRecord.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/PceTypes.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"

namespace {

// Turns a length in 360ths into pixels. It multiplies before it divides, so only the final result
// is truncated: M(84, 600) is 50400 / 360 = 140.
LONG M(LONG value, LONG resolution) { return resolution * value / 360; }

// Runs a decoration when the job has them.
template <class Fn>
void Decorate(JcPageContext* page, Fn fn) {
  if (JcPageDecorations* d = page->job->decorations) fn(*d);
}

// Steps 5 and 7: the corrector of a page that asks for correction.
int PrepareCorrection(JcPageContext* page, BYTE* header) {
  JcJobContext* job = page->job;
  // The selector picks one of two triples in the header, and only the first u16 of that triple is
  // looked at here.
  const bool second = LoadLE32(header + offsetof(PageFileHeader, correctionSelector)) != 0;
  BYTE* word = header + (second ? offsetof(PageFileHeader, correction2) : offsetof(PageFileHeader, correction1));
  // Without job correction, bit 0x2 is cleared in the mapped header itself, so the test below sees
  // a page that does not ask for correction.
  if (!JcHasJobFlag(job, kJobCorrection)) StoreLE16(word, LoadLE16(word) & ~0x2u);
  // The word must equal 2 exactly; having the bit set among others is not enough. A page that
  // needs no corrector, or already has one from an earlier band, counts as success.
  if ((LoadLE16(word) != 2 && !(job->optionFlags & kOptionCorrectEveryPage)) || page->corrector) return 1;
  const CByteFields s = JcSettings(job);
  const bool preview = JcHasJobFlag(job, kJobPreview);
  // The engine reads a correction profile in its profile modes only, and
  // refuses one in the others (which correct from their own tables).
  const bool profileMode = PceIsProfileMode(s.U16(jcs::kEngineMode) & 0x7FFF);
  // The profile and the path it points to live in this stack frame, so the pointer handed to the
  // factory is valid only until this function returns.
  PceProfileRequest profile{};
  char path[261] = {};
  if (!preview && profileMode) {
    WCHAR wide[260] = {};
    JcGetModulePath(nullptr, kModuleCorrectionProfile, wide,
                    reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath));
    WideCharToMultiByte(CP_ACP, 0, wide, -1, path, 260, nullptr, nullptr);
    profile.kind = 1;
    profile.condition1 = static_cast<SHORT>(s.U16(jcs::kProfileValue1));
    profile.condition2 = static_cast<int32_t>(s.U32(jcs::kProfileValue2));
    profile.path = path;
    const WORD code = s.U16(jcs::kProfileType);
    // Monochrome jobs and jobs that correct every page take type 1 whatever the stored code is.
    // Otherwise 5 and 10 give 0, 8 and 9 give 2, and the remaining codes give 1.
    if (s.U16(jcs::kColorMode) == 1 || (job->optionFlags & kOptionCorrectEveryPage)) {
      profile.profileType = 1;
    } else {
      profile.profileType = (code == 5 || code == 10) ? 0 : (code == 8 || code == 9) ? 2 : 1;
    }
  }
  const JcCorrectorRequest request{s.U16(jcs::kResolutionY), s.U16(jcs::kEngineMode), s.U16(jcs::kSceneSelector),
                                   static_cast<LONG>(s.U32(jcs::kCorrectionType)),
                                   static_cast<LONG>(s.U32(jcs::kCorrectionLevel)), s.U16(jcs::kCorrectionFlags),
                                   (preview ? 1u : 0u) | ((job->optionFlags & kOptionCorrectEveryPage) ? 2u : 0u),
                                   job->correctionResourceModule, preview || !profileMode ? nullptr : &profile};
  // A job without a factory ends up with no corrector, and that fails the page, because this point
  // is reached only when correction is wanted.
  page->corrector = job->correctorFactory ? job->correctorFactory(job, request) : nullptr;
  return page->corrector ? 1 : 0;
}

// Draws one object; false when it failed (error bit 0x4 set).
bool Draw(JcJobContext* job, JcPageObject* object) {
  // The drawn flag is cleared only after a success; on failure it keeps its state and the walk
  // stops.
  if (!object->Render()) {
    job->errorWord |= kErrorRender;
    return false;
  }
  JcClearJobFlags(job, kJobObjectDrawn);
  return true;
}

// Draws the objects that can touch the band, keeping two states between objects: whether the
// current clip leaves anything visible, and what was decided for the path being walked. Cancelling
// ends the walk but still returns 1; only a failed draw returns 0.
int WalkBanded(JcPageContext* page) {
  JcJobContext* job = page->job;
  JcObjectList* list = page->displayList;
  job->list.pathState &= ~kPathClosingSent;
  job->objectProgress = JcProgress{0, list->count};
  bool visible = true;
  bool inGroup = false, groupByBounds = false, groupSkipped = false;
  JcObjectListSeek(list, 0);
  while (JcPageObject* object = JcObjectListNext(list)) {
    if (JcHasJobFlag(job, kJobCancelled)) break;
    job->objectProgress.done += 1;
    const DWORD f = object->Flags();
    // Control objects are passed over before the clip test, so they cannot make later objects
    // visible again. They still count as progress.
    if (f & kObjControl) continue;
    if (f & kObjClipResume) visible = true;
    bool draw = false;
    // Attributes are drawn even while the clip hides everything or the band lies elsewhere, since
    // objects drawn later may depend on them.
    if (f & kObjAttribute) {
      draw = true;
    } else if (f & kObjPath) {
      // The first object of a path decides for the whole path. If it is hidden or outside the
      // band, everything up to the path's end is skipped, so no path is drawn without its
      // beginning.
      if (!inGroup) {
        inGroup = true;
        const bool clip = object->IsClipPath();
        if (clip) job->list.pathState &= ~kPathClosingSent;
        groupByBounds = clip || !object->IsTallPath();
        groupSkipped = !visible || !JcObjectInBand(page, page->band, object->Rect());
      }
      if (groupSkipped) {
        // In a path that is drawn, a clip path or one whose first object is not tall goes out
        // whole. Otherwise pieces are tested against the band one by one, except that the closing
        // piece and tall pieces are drawn regardless, so an opened path is also ended.
        draw = false;
      } else if (groupByBounds || (f & kObjPathEnd) || object->IsTallPath()) {
        draw = true;
      } else {
        draw = visible && JcObjectInBand(page, page->band, object->Rect());
      }
      if (f & kObjPathEnd) inGroup = false;
    } else {
      // In the last band glyph objects are drawn even when they are hidden or miss the band.
      draw = (visible && JcObjectInBand(page, page->band, object->Rect())) ||
             ((f & kObjGlyph) && JcHasJobFlag(job, kJobLastBand));
    }
    if (!draw) continue;
    if (!Draw(job, object)) return 0;
    // The flags are read again instead of using f, so that a clip miss recorded while drawing
    // counts. Objects then stay hidden until one carries kObjClipResume.
    if (object->Flags() & kObjClipMissed) visible = false;
  }
  return 1;
}

// Without bands there is no rectangle test, only the clip state. Unlike the banded walk, this one
// also skips attributes while nothing is visible.
int WalkWhole(JcPageContext* page) {
  JcJobContext* job = page->job;
  JcObjectList* list = page->displayList;
  job->objectProgress = JcProgress{0, list->count};
  bool visible = true;
  JcObjectListSeek(list, 0);
  while (JcPageObject* object = JcObjectListNext(list)) {
    if (JcHasJobFlag(job, kJobCancelled)) break;
    job->objectProgress.done += 1;
    if (object->Flags() & kObjClipResume) visible = true;
    if (!visible) continue;
    if (!Draw(job, object)) return 0;
    if (object->Flags() & kObjClipMissed) visible = false;
  }
  return 1;
}

// Makes, draws and destroys one object per record, so no list is held in memory. The chain must be
// open already, because recordBytes sets the end of the loop.
int WalkRecords(JcPageContext* page) {
  JcJobContext* job = page->job;
  job->objectProgress.done = 0;
  bool visible = true;
  // The offset is 64 bits wide, so adding a record length near the end of a 32-bit stream size
  // cannot wrap round and restart the loop.
  for (std::uint64_t offset = 0; offset < page->recordBytes;) {
    if (JcHasJobFlag(job, kJobCancelled)) break;
    JcPageObject* object = JcCreateRecordObject(page, offset);
    // A record of length zero would leave the offset where it is and loop for ever, so it is
    // reported as a page file error, like a record that yields no object.
    if (!object || object->RecordLength() == 0) {
      if (object) object->Destroy(1);
      job->errorWord |= kErrorPageFile;
      return 0;
    }
    job->objectProgress.done += 1;
    offset += object->RecordLength();
    if (object->Flags() & kObjClipResume) visible = true;
    bool ok = true;
    if (visible) {
      ok = Draw(job, object);
      if (object->Flags() & kObjClipMissed) visible = false;
    }
    // The object is destroyed before the result is tested, so a failed draw does not leak it.
    object->Destroy(1);
    if (!ok) return 0;
  }
  return 1;
}

// The page area moved by the placement offset, as the watermark test sees it.
JcRect PlacedArea(const JcPageContext* page) {
  const JcJobContext* job = page->job;
  LONG dx = page->placement[0], dy = page->placement[1];
  if (JcHasJobFlag(job, kJobPoster)) {
    const DWORD t = page->tileIndex, n = job->tileCount;
    if (n == 2) {
      if (t & 1) dx = 0;
      if (t > 1) dy = 0;
    } else if (n > 0) {
      // With a square grid of k by k tiles, only the first column keeps dx and only the first row
      // keeps dy. For 9 tiles k is 3: tile 2 has remainder 2 and quotient 0, so it drops dx and
      // keeps dy, while tile 4 drops both.
      const auto k = static_cast<DWORD>(std::sqrt(static_cast<double>(n)));
      if (k > 0 && t % k != 0) dx = 0;
      if (k > 0 && t / k != 0) dy = 0;
    }
  }
  return page->pageRect.Moved(dx, dy);
}

}  // namespace

// The edges go into the record unchanged, so a caller whose rectangle has inclusive right and
// bottom edges adds the 1 itself.
int JcDrawClipRect(JcPageContext* page, const JcRect& rect) {
  CRecordBuilder clip;
  clip.U8(0x51).U8(0x81).U16(0).I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom);
  std::vector<BYTE> record = clip.Get();
  return JcDrawSynthesised(page->job, record, false);
}

// Tries the cases in order of precedence: frames, then poster cut lines or registration marks,
// then the sheet's margin and length rules. Results are relative to the page's placement, hence
// the many subtractions of ox and oy. Every case that sets store works from the settings and not
// from pageRect, so repeating it for the next band gives the same rectangle.
JcRect JcUnderlayClip(const JcPageContext* page, bool* store) {
  const JcJobContext* job = page->job;
  const CByteFields s = JcSettings(job);
  const LONG W = static_cast<LONG>(s.U32(jcs::kSheetWidth)), H = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  const LONG PW = static_cast<LONG>(s.U32(jcs::kPageWidth)), PH = static_cast<LONG>(s.U32(jcs::kPageHeight));
  const LONG ox = page->placement[0], oy = page->placement[1];
  const LONG tx = page->tileOrigin[0], ty = page->tileOrigin[1];
  const bool landscape = static_cast<SHORT>(s.U16(jcs::kOrientation)) == 2;
  // Every length below runs along the paper's feed: across the sheet in
  // landscape, down it otherwise. It takes that axis's resolution, so that
  // it keeps its size on paper where the two resolutions differ.
  const JcSheetResolution axes = JcSheetResolutionOf(job);
  const LONG R = landscape ? axes.x : axes.y;
  const DWORD L = s.U32(jcs::kSheetFlags);
  const bool S = s.U8(jcs::kMarginFlags) & 0x1;
  const bool P = JcHasJobFlag(job, kJobPreview);
  const LONG K = job->lengthOverride;
  const JcRect& area = page->pageRect;
  *store = false;
  if (JcHasJobFlag(job, kJobFrames)) {
    return JcRect{page->cellRect.left, page->cellRect.top, page->cellRect.right + 1, page->cellRect.bottom + 1};
  }
  if (JcHasJobFlag(job, kJobPosterCutLines) || (job->optionFlags & kOptionRegistrationMarks)) {
    return JcRect{tx - ox, ty - oy, tx - ox + W, ty - oy + H};
  }
  const bool lengthRules = L & 0x2400000;
  const bool bit4 = L & 0x4;
  if (!lengthRules) {
    if (!S) return JcRect{0, 0, area.right + 1, area.bottom + 1};
    *store = true;
    // Bit 0x4 chooses which end of the feed axis loses the strip: the far end when clear, the near
    // end when set. At 600 pixels per unit the strip is 600 * 156 / 360 = 260 pixels.
    if (!bit4) {
      return landscape ? JcRect{-ox, -oy, W - M(156, R) - ox, H - oy} : JcRect{-ox, -oy, W - ox, H - M(156, R) - oy};
    }
    return landscape ? JcRect{M(156, R), -oy, W, H - oy} : JcRect{-ox, M(156, R), W - ox, H};
  }
  *store = true;
  const bool override = L & 0x2000000;
  // Only the far end is cut here: at a resolution of 600 by 400 pixels with S, else by 140. With
  // the override bit, if the sheet exceeds K by less than 140, the cut is 70 instead, whichever of
  // the two was chosen.
  if (!bit4) {
    JcRect r{-ox, -oy, 0, 0};
    if (landscape) {
      r.bottom = H - oy;
      r.right = S ? W - M(240, R) - ox : W - M(84, R) - ox;
      if (override && W - K < M(84, R)) r.right = W - M(42, R) - ox;
    } else {
      r.right = W - ox;
      r.bottom = S ? H - M(240, R) - oy : H - M(84, R) - oy;
      if (override && H - K < M(84, R)) r.bottom = H - M(42, R) - oy;
    }
    return r;
  }
  if (landscape) {
    JcRect r{0, -oy, 0, H - oy};
    if (!S && !P) {
      if (!override) {
        // The shift rounds down for a negative sum, where a division by 2 would round towards
        // zero; the sum is negative when the page is much narrower than the sheet.
        r.left = ((M(84, R) + PW - W) >> 1) - ox - (42 * R / 720);
        r.right = r.left - M(42, R) + W;
      } else {
        r.left = ox - M(42, R);
        r.right = r.left + W;
      }
    } else if (!S && P) {
      r.left = -ox;
      r.right = W - M(84, R) - ox;
      if (override && W - K < M(84, R)) r.right = W - M(42, R) - ox;
    } else {
      r.left = (M(240, R) + PW - W) >> 1;
      if (!P) r.left = r.left - ox + M(42, R);
      r.right = r.left - M(198, R) + W;
    }
    return r;
  }
  // In portrait the cuts fall on top and bottom, and left and right span the whole sheet width.
  JcRect r{-ox, 0, W - ox, 0};
  if (!S && !P) {
    if (!override) {
      // With R = 360 and PH equal to H, top is 84 / 2 - 21 = 21 and bottom is H - 42 + 21 = H -
      // 21, both less oy, so 21 pixels are lost at each end.
      r.top = ((M(84, R) + PH - H) >> 1) - oy - (42 * R / 720);
      r.bottom = H - M(42, R) + r.top;
    } else {
      r.top = oy - M(42, R);
      r.bottom = r.top + PH;
    }
  } else if (!S && P) {
    r.top = -oy;
    r.bottom = H - M(84, R) - oy;
    if (override && H - K < M(84, R)) r.bottom = H - M(42, R) - oy;
  } else {
    r.top = (M(240, R) + PH - H) >> 1;
    if (!P) r.top = r.top - oy + M(42, R);
    r.bottom = H - M(198, R) + r.top;
  }
  return r;
}

int JcDrawPageUnderlay(JcPageContext* page) {
  JcJobContext* job = page->job;
  if (JcHasJobFlag(job, kJobNotifyPages)) Decorate(page, [&](JcPageDecorations& d) { d.NotifyOutputPage(page, 0); });
  // Cleared before the clip is drawn because JcRenderPageBand tests it after the underlay; a value
  // left from an earlier band would suppress this band's content.
  page->pageFlags &= ~kPageOutsideBand;
  bool store = false;
  const JcRect clip = JcUnderlayClip(page, &store);
  const JcRect area = page->pageRect;
  const bool frames = JcHasJobFlag(job, kJobFrames);
  // With store the clip stays as the page's area after this call, and the overlay and the
  // watermark test use it. With frames it holds only while the clip is drawn. The plain area is
  // never stored, otherwise its + 1 would enlarge the page with each band.
  if (store || frames) page->pageRect = clip;
  JcDrawClipRect(page, clip);
  if (frames) page->pageRect = area;
  if (JcHasJobFlag(job, kJobWatermark) && JcHasJobFlag(job, kJobWatermarkBehind)) {
    Decorate(page, [&](JcPageDecorations& d) { d.DrawWatermark(page); });
  }
  return 1;
}

// Each step sets its own clip before drawing, because the content or the previous step left
// another one in force. The page's area is put back after each loan, so the function leaves
// pageRect as it found it.
int JcDrawPageOverlay(JcPageContext* page) {
  JcJobContext* job = page->job;
  const CByteFields s = JcSettings(job);
  const LONG W = static_cast<LONG>(s.U32(jcs::kSheetWidth)), H = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  const bool frames = JcHasJobFlag(job, kJobFrames);
  if (JcHasJobFlag(job, kJobNotifyPages)) Decorate(page, [&](JcPageDecorations& d) { d.NotifyOutputPage(page, 1); });
  if (JcHasJobFlag(job, kJobWatermark) && !JcHasJobFlag(job, kJobWatermarkBehind)) {
    LONG r = page->pageRect.right, b = page->pageRect.bottom;
    if (frames) {
      r = std::min(r, page->cellRect.right);
      b = std::min(b, page->cellRect.bottom);
    }
    const JcRect area = page->pageRect;
    page->pageRect = JcRect{0, 0, r + 1, b + 1};
    JcDrawClipRect(page, page->pageRect);
    Decorate(page, [&](JcPageDecorations& d) { d.DrawWatermark(page); });
    page->pageRect = area;
  }
  const WORD layout = s.U16(jcs::kLayoutFlags);
  // Margins are filled only for a fitted page that is also N-up or bound. The clip opens to the
  // whole sheet first, but pageRect is restored before the fill, so the fill sees the page's real
  // area.
  if ((layout & kLayoutFit) && (layout & (kLayoutNup | kLayoutBinding))) {
    const JcRect area = page->pageRect;
    page->pageRect = JcRect{0, 0, W, H};
    JcDrawClipRect(page, page->pageRect);
    page->pageRect = area;
    Decorate(page, [&](JcPageDecorations& d) { d.FillMargins(page); });
  }
  const JcRect area = page->pageRect;
  JcRect final{0, 0, area.right + 1, area.bottom + 1};
  bool changed = false;
  if (frames) {
    final = JcRect{page->cellRect.left, page->cellRect.top, page->cellRect.right + 1, page->cellRect.bottom + 1};
    changed = true;
  } else if (JcHasJobFlag(job, kJobPosterCutLines) || (job->optionFlags & kOptionRegistrationMarks)) {
    final = JcRect{page->tileOrigin[0] - page->placement[0], page->tileOrigin[1] - page->placement[1],
                   page->tileOrigin[0] - page->placement[0] + W, page->tileOrigin[1] - page->placement[1] + H};
    changed = true;
  } else if (JcHasJobFlag(job, kJobGuideLines)) {
    // Guide lines widen the clip to the sheet but leave changed false, so pageRect still describes
    // the page while they are drawn.
    final = JcRect{0, 0, W, H};
  }
  if (changed) page->pageRect = final;
  JcDrawClipRect(page, final);
  // Only one of these is drawn. Registration marks come before cut lines, so a job with both gets
  // the marks.
  if (frames) {
    Decorate(page, [&](JcPageDecorations& d) { d.DrawCellBorder(page); });
  } else if (job->optionFlags & kOptionRegistrationMarks) {
    Decorate(page, [&](JcPageDecorations& d) { d.DrawRegistrationMarks(page); });
  } else if (JcHasJobFlag(job, kJobPosterCutLines)) {
    Decorate(page, [&](JcPageDecorations& d) { d.DrawPosterCutLines(page); });
  } else if (JcHasJobFlag(job, kJobGuideLines)) {
    Decorate(page, [&](JcPageDecorations& d) { d.DrawGuideLines(page); });
  }
  if (changed) page->pageRect = area;
  return 1;
}

int JcRenderPageBand(JcPageContext* page) {
  JcJobContext* job = page->job;
  // A blank page has no chain to open, so only guide lines can matter. The flags cleared here
  // would otherwise draw a watermark or take an earlier branch of the overlay; they are restored
  // for the pages that follow.
  if (page->pageFile[0] == u'\0') {
    if (!JcHasJobFlag(job, kJobGuideLines)) return 1;
    const DWORD saved = JcJobFlags(job);
    const DWORD bits = kJobWatermark | kJobFrames | kJobPosterCutLines;
    JcClearJobFlags(job, bits);
    JcDrawPageOverlay(page);
    JcRestoreJobFlags(job, bits, saved);
    return 1;
  }
  if (!*page->chainSlot && !JcEnsurePageChain(page)) return 0;
  BYTE* header = JcMapPageHeader(*page->chainSlot);
  if (!header) return 0;
  if (!JcHasJobFlag(job, kJobPreview)) {
    // This must precede the underlay, which already reads the flag. A value other than 0 or 1
    // leaves the job's setting alone, and a preview ignores the header's value.
    const DWORD watermark = LoadLE32(header + offsetof(PageFileHeader, watermark));
    if (watermark == 1) JcSetJobFlags(job, kJobWatermark);
    if (watermark == 0) JcClearJobFlags(job, kJobWatermark);
  }
  JcDrawPageUnderlay(page);
  bool created = false;
  if ((JcSettings(job).U8(jcs::kIcmFlags) & 0x38) || JcHasJobFlag(job, kJobBanding | kJobCorrection)) {
    // The header is mapped afresh, so nothing below relies on the earlier pointer surviving the
    // drawing in between.
    header = JcMapPageHeader(*page->chainSlot);
    if (!header) return 0;
    const bool had = page->corrector != nullptr;
    if (!PrepareCorrection(page, header)) return 0;
    // True only in the call that made the corrector, so photos are enrolled and grouped once and
    // not again for each band. The corrector is made before the list is built.
    created = !had && page->corrector;
    if (!JcBuildDisplayList(page)) return 0;
    if (created) {
      if (!(page->pageFlags & kPageListComplete)) {
        // A list made by another context: its images enrol with this corrector.
        JcObjectListSeek(page->displayList, 0);
        while (JcPageObject* object = JcObjectListNext(page->displayList)) {
          if (!(object->Flags() & kObjImage)) continue;
          auto* image = static_cast<JcImageObject*>(object);
          // Everything the image holds from an earlier enrolment is reset before Prepare runs
          // again, including bits 28 to 30 of its flags. All images must be done before
          // GroupPhotos below.
          image->photoGroup = 0;
          image->imageFlags &= ~0x70000000u;
          image->enrolled = false;
          image->photo = nullptr;
          image->Prepare();
        }
        page->pageFlags |= kPageListComplete;
      }
      if (!page->corrector->GroupPhotos()) return 0;
    }
  }
  const DWORD saved = JcJobFlags(job);
  // The content is skipped but the overlay still runs, without the watermark. The saved flags were
  // taken after the header set the watermark, so restoring them keeps the page's own choice for
  // later bands.
  if (page->pageFlags & kPageOutsideBand) {
    JcClearJobFlags(job, kJobWatermark);
    JcDrawPageOverlay(page);
    JcRestoreJobFlags(job, kJobWatermark, saved);
    return 1;
  }
  int walked = 1;
  // Objects are tested against the band only when banding is on; a list built for colour
  // transforms or correction alone is walked whole.
  if (page->displayList && JcHasJobFlag(job, kJobBanding)) {
    walked = WalkBanded(page);
  } else if (page->displayList) {
    walked = WalkWhole(page);
  } else {
    walked = WalkRecords(page);
  }
  if (!walked) return 0;
  const JcRect placed = PlacedArea(page);
  // The watermark is left out of a band that the placed page does not touch. A failed walk has
  // returned before this, so the flag never needs restoring on that path.
  if (JcHasJobFlag(job, kJobBanding) && JcIntersect(placed, page->band).IsEmpty()) JcClearJobFlags(job, kJobWatermark);
  const int result = JcDrawPageOverlay(page);
  JcRestoreJobFlags(job, kJobWatermark, saved);
  return result;
}
