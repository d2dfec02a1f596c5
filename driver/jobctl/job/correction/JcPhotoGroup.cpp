/*
 * Turns a request for one photograph into a group with an engine instance, then hands out
 * corrected pixels while its pieces are drawn. JcAnalyseImage checks the piece order, lays the
 * pieces out in source pixels, sets up the instance, feeds it if asked and registers the pieces;
 * when no layout is usable or the grid is too small, it starts again with the photograph as one
 * image. JcCorrectImagePiece later works against that instance. A group with a null instance
 * prints uncorrected, which is how engine refusals during analysis end. Destination and source
 * coordinates both occur, so check which one a value is in.
 */
#include "driver/jobctl/job/correction/JcPhotoGroup.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "driver/jobctl/job/displaylist/JcImageData.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"

namespace {

// The scale at which one source pixel covers one destination pixel; SourceExtent divides by scales
// in this unit.
constexpr LONG kScaleOne = 50000;
constexpr LONG kSmallestLaidOut = 240;
constexpr DWORD kBytesPerPixel = 3;

// a x b / c to the nearest integer (0 for c = 0).
LONG Rounded(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  const std::int64_t p = a * b;
  // Halves go away from zero: 7 / 2 gives 4 and -7 / 2 gives -4. The negative case is negated
  // first because division truncates toward zero; adding c / 2 straight to -7 would give -3.
  return static_cast<LONG>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}
// Drops the fraction, so 7 / 2 gives 3 where Rounded gives 4. The first placement in
// JcLayoutPieces truncates and its later steps round, so the two can differ by a pixel.
LONG Truncated(std::int64_t a, std::int64_t b, std::int64_t c) { return c ? static_cast<LONG>(a * b / c) : 0; }

// One image's geometry, read once so that the layout code can compare pieces cheaply: x, y, dw and
// dh are the destination, sw and sh the source size.
struct Piece {
  LONG x, y, dw, dh, sw, sh;
  // Equal values mark pieces cut from one bitmap. The layout treats 0 as no identity, so two zeros
  // do not make a run there.
  DWORD identity;
};

Piece PieceOf(const JcImageObject* image) {
  LONG origin[2], destination[2], source[2];
  image->DestinationOrigin(origin);
  image->DestinationSize(destination);
  image->SourceSize(source);
  return Piece{origin[0], origin[1], destination[0], destination[1], source[0], source[1], image->PayloadExtraWord()};
}

// The pixels at the piece's source origin, and the bitmap's row bytes.
const BYTE* SourcePixels(const JcImageObject* image, DWORD* stride) {
  const JcImageData* payload = image->Payload();
  const BYTE* bitmap = payload ? JcImageBitmap(payload) : nullptr;
  if (!bitmap) return nullptr;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  LONG origin[2];
  image->SourceOrigin(origin);
  *stride = h.stride;
  // Negative origins count as 0, and the offset is computed in 64 bits. With origin (10, 20) and a
  // stride of 304 the pixels start 20 x 304 + 10 x 3 = 6110 bytes after the palette.
  return bitmap + kBitmapHeaderSize + h.paletteBytes + std::uint64_t{h.stride} * std::max<LONG>(origin[1], 0) +
         kBytesPerPixel * static_cast<std::uint64_t>(std::max<LONG>(origin[0], 0));
}

PceImageDesc Descriptor(LONG width, LONG height, DWORD format, DWORD stride) {
  PceImageDesc d{};
  d.width = width;
  d.height = height;
  d.bitsPerPixel = 24;
  d.format = format;
  d.stride = static_cast<int32_t>(stride);
  return d;
}

// A photograph corrected as one image, without a layout of its pieces, asks
// the engine for nothing; one that keeps its scene asks for the scene alone,
// whose tint the engine gives it even where it cannot analyse it.
void MakeSingle(JcPhotoGroup* g, bool keepScene = false) {
  // Must run before QueryAndCreate, which reads both the state bit and the settings; an instance
  // made earlier does not follow the change.
  g->state |= kPhotoSingle;
  if (!keepScene) g->settings.sceneSelector = -1;
  g->settings.correctionSelector = -1;
  g->settings.noiseFlag = 0;
}

// The photograph prints uncorrected: every piece counts as handled.
void LinkMembers(JcPhotoGroup* g) {
  for (JcImageObject* image : g->members) {
    image->photo = g;
    // The number is stored negative whatever sign it came with, so groups 3 and -3 both leave -3
    // in their members.
    image->photoGroup = -std::abs(g->number);
  }
}

void DropInstance(JcPhotoGroup* g) {
  if (!g->instance) return;
  // Releases the pieces in a rectangle meant to cover all places. The limits are halved so that
  // right minus left still fits 32 bits: 1073741823 + 1073741824 = 2147483647.
  g->calls->releasePieces(g->instance, INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
  g->calls->destroyInstance(g->instance);
  g->instance = nullptr;
}

// Steps 6 and 7: the engine's answer to what it would correct, and the
// instance. False when the engine refuses.
bool QueryAndCreate(JcPhotoGroup* g, int* needsFeeding) {
  uint32_t format = g->PixelFormat();
  int32_t out1 = 0, out2 = 0, out3 = 0, out4 = 0;
  // Scene analysis is asked for only when the photograph has a layout. JcAnalyseImage clears mode
  // bit 0x8000 beforehand, so on that path the single state alone decides.
  const bool analysis = !g->Single() && !(g->settings.mode & 0x8000);
  if (g->calls->queryCorrections(&format, &out1, &out2, &out3, &out4, (g->flags & kPhotoPreview) ? 1 : 0, 1,
                                 analysis ? 1 : 0, &g->settings) != 0) {
    return false;
  }
  *needsFeeding = out2;
  // A zero result with a null instance counts as a refusal too, because the callers go on to use
  // the instance.
  return g->calls->createInstance(g->engine, &g->settings, &g->instance) == 0 && g->instance;
}

// The photograph's size in source pixels: its destination at the smallest
// scale of its pieces.
void SourceExtent(const JcPhotoGroup& g, LONG source[2]) {
  const LONG w = g.rect.right - g.rect.left, h = g.rect.bottom - g.rect.top;
  // A destination 600 wide at scale 100000 gives 600 x 50000 / 100000 = 300 source pixels. Without
  // a scale the destination size stands in.
  source[0] = g.smallestScale[0] ? Rounded(w, kScaleOne, g.smallestScale[0]) : w;
  source[1] = g.smallestScale[1] ? Rounded(h, kScaleOne, g.smallestScale[1]) : h;
}

// The grid of a photograph corrected as one image: its source pixels, or
// its destination where that is smaller both ways.
void SingleAnalysisSize(const JcPhotoGroup& g, LONG size[2]) {
  const LONG w = g.rect.right - g.rect.left, h = g.rect.bottom - g.rect.top;
  LONG source[2];
  SourceExtent(g, source);
  // Both sides must be smaller. A 100 x 100 destination for a 300 x 50 source keeps the 300 x 50
  // grid, since its height would grow.
  const bool smaller = w < source[0] && h < source[1];
  size[0] = smaller ? w : source[0];
  size[1] = smaller ? h : source[1];
}

// Whether a photograph analysed in a grid of `size` is too small to lay
// out: the engine refuses to analyse it.
bool TooSmallToLayOut(const LONG size[2]) { return size[0] < kSmallestLaidOut || size[1] < kSmallestLaidOut; }

// Steps 8 and 10: the grid the engine analyses.
void AnalysisSize(JcPhotoGroup* g, const std::vector<JcPoint>& table, const LONG total[2], bool ordered) {
  if (g->Single()) {
    SingleAnalysisSize(*g, g->analysis);
  } else {
    // Starts from the scaled estimate, then replaces it with sizes known more exactly. The order
    // matters: the ordered case at the end overrides both sides.
    SourceExtent(*g, g->analysis);
    if (g->layout & (kLayoutColumn | kLayoutRow)) {
      // Pieces that abut add up without scaling error: three strips of 100 source rows make 300,
      // whatever their destinations rounded to.
      LONG sum = 0;
      for (const JcImageObject* image : g->members) {
        const Piece p = PieceOf(image);
        sum += (g->layout & kLayoutColumn) ? p.sh : p.sw;
      }
      ((g->layout & kLayoutColumn) ? g->analysis[1] : g->analysis[0]) = sum;
    }
    // Overlapping pieces cannot simply be summed, so the extent found by JcLayoutPieces is used
    // along that direction.
    if (g->layout & kLayoutOneRow) g->analysis[0] = total[0];
    if (g->layout & kLayoutOneColumn) g->analysis[1] = total[1];
    if (ordered) {
      // Pieces of one bitmap in order have exact places in the table, so the grid is the furthest
      // right and bottom edge they reach.
      LONG extent[2] = {0, 0};
      for (std::size_t i = 0; i < table.size() && i < g->members.size(); ++i) {
        const Piece p = PieceOf(g->members[i]);
        extent[0] = std::max(extent[0], table[i].x + p.sw);
        extent[1] = std::max(extent[1], table[i].y + p.sh);
      }
      g->analysis[0] = extent[0];
      g->analysis[1] = extent[1];
    }
  }
  // Keeps the grid at one pixel or more each way, even when a size rounded down to 0.
  g->analysis[0] = std::max<LONG>(g->analysis[0], 1);
  g->analysis[1] = std::max<LONG>(g->analysis[1], 1);
}

// A piece's place in the analysed grid without a layout: its destination
// offset scaled to the analysis size.
JcPoint ScaledPlace(const JcPhotoGroup& g, const Piece& p) {
  return JcPoint{Rounded(p.x - g.corner.x, g.analysis[0], g.destination[0]),
                 Rounded(p.y - g.corner.y, g.analysis[1], g.destination[1])};
}

// Step 13: the pieces' pixels to the analysis, then its end.
bool Feed(JcPhotoGroup* g) {
  // With kPhotoEachImage only the first member is analysed and it speaks for the group.
  // JcLayoutPieces and the registration in JcAnalyseImage follow the same rule.
  const std::size_t count = (g->flags & kPhotoEachImage) ? std::min<std::size_t>(1, g->members.size()) : g->members.size();
  for (std::size_t i = 0; i < count; ++i) {
    JcImageObject* image = g->members[i];
    // The mark lives on the image, so a piece is not fed twice.
    if (image->imageFlags & kImageFed) continue;
    const Piece p = PieceOf(image);
    // An empty table means the photograph is single; otherwise positions runs parallel to members
    // and the same index fits both.
    const JcPoint at = g->positions.empty() ? ScaledPlace(*g, p) : g->positions[i];
    DWORD stride = 0;
    const BYTE* pixels = SourcePixels(image, &stride);
    // A piece without pixels or with a negative place is left out of the analysis without failing
    // it; only a refusal by the engine does that.
    if (!pixels || at.x < 0 || at.y < 0) continue;
    // Only what lies inside the analysed grid is read.
    const LONG width = std::min(p.sw, g->analysis[0] - at.x), height = std::min(p.sh, g->analysis[1] - at.y);
    if (width <= 0 || height <= 0) continue;
    const PceImageDesc band = Descriptor(width, height, g->PixelFormat(), stride);
    if (g->calls->feedBand(g->instance, at.x, at.y, &band, pixels, 0) != 0) return false;
    image->imageFlags |= kImageFed;
    image->photo = g;
  }
  // The call without a descriptor and with a last argument of 1 ends the feeding. It is needed
  // even when no piece was fed, and its result decides whether the instance stays.
  return g->calls->feedBand(g->instance, 0, 0, nullptr, nullptr, 1) == 0;
}

}  // namespace

// The group owns its instance; the engine and the member images are borrowed and stay as they are.
JcPhotoGroup::~JcPhotoGroup() { DropInstance(this); }

// Takes the reading direction from the first two pieces and looks for a later piece that steps
// against it. Groups of fewer than three pass. JcAnalyseImage makes a photograph single when this
// fails.
bool JcCheckPieceOrder(const JcPhotoGroup& group) {
  const auto& m = group.members;
  if (m.size() < 3) return true;
  const Piece first = PieceOf(m[0]), second = PieceOf(m[1]);
  // Pieces that share a coordinate count as going forward, so a strip at an unchanged x does not
  // set a backward direction.
  const LONG dirX = second.x < first.x ? -1 : 1, dirY = second.y < first.y ? -1 : 1;
  for (std::size_t i = 2; i < m.size(); ++i) {
    const Piece prev = PieceOf(m[i - 1]), p = PieceOf(m[i]);
    // With x at 0, 100, 200 and then 0, the direction is 1 and the last step is (0 - 200) x 1 < 0,
    // a step back.
    const bool backX = (p.x - prev.x) * dirX < 0, backY = (p.y - prev.y) * dirY < 0;
    if (!backX && !backY) continue;
    const bool nextSame = i + 1 < m.size() && PieceOf(m[i + 1]).identity == p.identity;
    // A step back is excused only where another bitmap begins and the next piece continues it. The
    // last piece therefore cannot be excused.
    const bool newBitmap = p.identity != prev.identity && nextSame;
    // The new row must also start exactly under the first piece, at the same x and source width;
    // newColumn is the same test turned sideways.
    const bool newRow = backX && newBitmap && (group.layout & kLayoutColumn) && p.sw == first.sw && p.x == first.x;
    const bool newColumn = backY && newBitmap && (group.layout & kLayoutRow) && p.sh == first.sh && p.y == first.y;
    if ((backX && !newRow) || (backY && !newColumn)) return false;
  }
  return true;
}

// Works in passes that refine one table: a start at the leading edge, a chain along the layout,
// then exact runs for pieces of one bitmap. Later passes overwrite earlier places. The table has
// an entry for each member even on failure, and unplaced ones stay at (0, 0).
bool JcLayoutPieces(const JcPhotoGroup& group, std::vector<JcPoint>* table, LONG total[2], JcPoint* start) {
  const auto& m = group.members;
  const std::size_t n = m.size();
  table->assign(n, JcPoint{});
  total[0] = total[1] = 0;
  if (n == 0) return false;
  std::vector<Piece> pieces;
  pieces.reserve(n);
  for (const JcImageObject* image : m) pieces.push_back(PieceOf(image));
  std::vector<bool> placed(n, false);
  // Converts a destination offset with the piece's own scale: an offset of 600 for a piece 100
  // wide drawn 200 wide lands at 300.
  auto scaled = [&](std::size_t i) {
    const Piece& p = pieces[i];
    return JcPoint{Truncated(p.x - group.corner.x, p.sw, p.dw), Truncated(p.y - group.corner.y, p.sh, p.dh)};
  };
  const DWORD layout = group.layout;
  const bool each = group.flags & kPhotoEachImage;
  // Step 2: the start piece, the last one at the leading edge.
  std::size_t startAt = 0;
  // The bound only shrinks. With x at 100, 0 and 50 in a row layout, the first two pieces qualify
  // and the second becomes the start; the third waits for the chain. Without layout bits, all
  // pieces qualify.
  LONG bound = (layout & (kLayoutRow | kLayoutOneRow)) ? pieces[0].x : pieces[0].y;
  for (std::size_t i = 0; i < n; ++i) {
    bool qualifies = true;
    if (layout & (kLayoutRow | kLayoutOneRow)) {
      qualifies = pieces[i].x <= bound;
      if (qualifies) bound = pieces[i].x;
    } else if (layout & (kLayoutColumn | kLayoutOneColumn)) {
      qualifies = pieces[i].y <= bound;
      if (qualifies) bound = pieces[i].y;
    }
    if (!qualifies) continue;
    (*table)[i] = scaled(i);
    placed[i] = true;
    startAt = i;
    if (each) break;
  }
  *start = (*table)[startAt];
  auto extend = [&](std::size_t i) {
    total[0] = std::max(total[0], (*table)[i].x + pieces[i].sw);
    total[1] = std::max(total[1], (*table)[i].y + pieces[i].sh);
  };
  if (!each) {
    // Step 3: chain the others after the start piece along the layout.
    std::size_t previous = startAt;
    LONG edge = (layout & (kLayoutRow | kLayoutOneRow)) ? pieces[startAt].x + pieces[startAt].dw
                                                         : pieces[startAt].y + pieces[startAt].dh;
    std::size_t chained = 0;
    // Pieces may have enrolled out of order, so the search repeats, up to n - 1 times; in-order
    // pieces are chained in the first pass because the edge moves on within it.
    for (std::size_t pass = 0; pass + 1 < n && chained + 1 < n; ++pass) {
      bool exact = false;
      for (std::size_t i = 0; i < n; ++i) {
        if (i == startAt || placed[i]) continue;
        const Piece& p = pieces[i];
        const Piece& q = pieces[previous];
        const JcPoint prev = (*table)[previous];
        JcPoint at;
        if (layout & kLayoutRow) {
          // Abutting layouts need an exact meeting of edges. A piece that fits no edge stays
          // unplaced.
          if (p.x != edge) continue;
          at = JcPoint{prev.x + q.sw, scaled(i).y};
          edge = p.x + p.dw;
        } else if (layout & kLayoutColumn) {
          if (p.y != edge) continue;
          at = JcPoint{scaled(i).x, prev.y + q.sh};
          edge = p.y + p.dh;
        } else if (layout & kLayoutOneRow) {
          if (p.x > edge) continue;
          // Moves the piece back by its overlap, converted to source pixels: an edge at 210 and a
          // piece at 200, 100 wide drawn 200 wide, overlap by 10 x 100 / 200 = 5.
          at = JcPoint{prev.x + q.sw - Rounded(edge - p.x, p.sw, p.dw), Rounded(p.sh, p.y - group.corner.y, p.dh)};
          edge = at.x + p.dw;
          exact = true;
        } else if (layout & kLayoutOneColumn) {
          if (p.y > edge) continue;
          at = JcPoint{Rounded(p.sw, p.x - group.corner.x, p.dw), prev.y + q.sh - Rounded(edge - p.y, p.sh, p.dh)};
          edge = at.y + p.dh;
          exact = true;
        } else {
          at = scaled(i);
        }
        (*table)[i] = at;
        placed[i] = true;
        previous = i;
        ++chained;
      }
      if (exact) break;
    }
    // Step 4: pieces cut from one bitmap follow each other exactly.
    bool runs = false;
    for (std::size_t i = 1; i < n; ++i) runs = runs || (pieces[i].identity != 0 && pieces[i].identity == pieces[i - 1].identity);
    if (runs) {
      // From here the table is rebuilt in member order for all pieces, including those the chain
      // could not place.
      std::size_t runStart = 0;
      (*table)[0] = JcPoint{Rounded(pieces[0].x - group.corner.x, pieces[0].sw, pieces[0].dw),
                            Rounded(pieces[0].y - group.corner.y, pieces[0].sh, pieces[0].dh)};
      for (std::size_t i = 1; i < n; ++i) {
        const Piece& p = pieces[i];
        const Piece& q = pieces[i - 1];
        const JcPoint prev = (*table)[i - 1];
        const JcPoint rounded{Rounded(p.x - group.corner.x, p.sw, p.dw), Rounded(p.y - group.corner.y, p.sh, p.dh)};
        // Source sizes are added instead of scaling destinations, so strips of 33 rows sit at 0,
        // 33 and 66 with no gap from rounding. The same x means below, otherwise to the right.
        if (p.identity != 0 && p.identity == q.identity) {
          (*table)[i] = p.x == q.x ? JcPoint{prev.x, prev.y + q.sh} : JcPoint{prev.x + q.sw, prev.y};
          continue;
        }
        const Piece& head = pieces[runStart];
        if (p.y == head.y) {
          // A new run beside the last one may overlap it but not leave a gap: with the previous
          // edge at 100, a rounded 101 becomes 100 and 98 stays. In a row layout it starts exactly
          // at the edge.
          const LONG right = prev.x + q.sw;
          (*table)[i] = JcPoint{(layout & kLayoutRow) ? right : std::min(right, rounded.x), rounded.y};
        } else if (p.x == head.x) {
          const LONG below = prev.y + q.sh;
          (*table)[i] = JcPoint{rounded.x, (layout & kLayoutColumn) ? below : std::min(below, rounded.y)};
        } else {
          (*table)[i] = rounded;
        }
        runStart = i;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (placed[i] || !each) extend(i);
  }
  // The single analysed piece needs no spread test.
  if (each) return true;
  // Step 5: usable when the pieces spread over more than one pixel each way.
  LONG minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed[i]) continue;
    minX = std::min(minX, (*table)[i].x);
    maxX = std::max(maxX, (*table)[i].x + pieces[i].sw);
    minY = std::min(minY, (*table)[i].y);
    maxY = std::max(maxY, (*table)[i].y + pieces[i].sh);
  }
  return maxX - minX > 1 && maxY - minY > 1;
}

// Requires that LinkMembers has set the image's photo to this group. Missing pixels are treated
// like a refusal: the whole instance goes, so pieces already registered print uncorrected too.
int JcRegisterPiece(JcPhotoGroup& group, JcImageObject* image, JcPoint at) {
  if (!group.instance || image->photo != &group || (image->imageFlags & kImageRegistered)) return 0;
  const Piece p = PieceOf(image);
  DWORD stride = 0;
  const BYTE* pixels = SourcePixels(image, &stride);
  const PceImageDesc piece = Descriptor(p.sw, p.sh, group.PixelFormat(), stride);
  if (pixels && group.calls->registerPiece(group.instance, at.x, at.y, &piece, pixels) == 0) {
    image->imageFlags |= kImageRegistered;
    return 1;
  }
  DropInstance(&group);
  return 0;
}

// The caller receives the group and must delete it. After the allocation, each engine refusal
// still returns a group with its members linked, so drawing can find it and see that there is
// nothing to correct.
JcPhotoGroup* JcAnalyseImage(const JcPhotoRequest& r, const JcEngineCalls& calls) {
  auto* g = new (std::nothrow) JcPhotoGroup;
  if (!g) return nullptr;
  g->calls = &calls;
  g->engine = r.engine;
  g->members = r.members;
  g->rect = r.rect;
  g->compression = r.compression;
  g->budget = r.budget;
  g->flags = r.flags;
  g->number = r.number;
  g->layout = r.layout;
  g->smallestScale[0] = r.smallestScale[0];
  g->smallestScale[1] = r.smallestScale[1];
  g->settings = r.settings;
  g->settings.mode &= ~0x8000u;
  g->corner = JcPoint{r.rect.left, r.rect.top};
  g->destination[0] = std::max<LONG>(r.rect.right - r.rect.left, 1);
  g->destination[1] = std::max<LONG>(r.rect.bottom - r.rect.top, 1);
  bool single = r.single;
  // Exact placement holds only for pieces of one bitmap, plainly copied, at one scale, in a row or
  // column.
  const bool ordered = !(g->flags & kPhotoNotPlainCopy) && (g->flags & kPhotoOneBitmap) &&
                       (g->layout & (kLayoutRow | kLayoutColumn)) && !(g->flags & kPhotoScalesDiffer);
  if (ordered && !JcCheckPieceOrder(*g)) single = true;
  if (single) MakeSingle(g);
  int needsFeeding = 0;
  if (!g->engine || !QueryAndCreate(g, &needsFeeding)) {
    DropInstance(g);
    LinkMembers(g);
    return g;
  }
  std::vector<JcPoint> table;
  LONG total[2] = {0, 0};
  // The old instance was made for the old settings, so it is dropped before the query runs again;
  // needsFeeding is refreshed as well. Clearing the table makes Feed scale the places instead.
  auto becomeSingle = [&](bool keepScene) {
    table.clear();
    DropInstance(g);
    MakeSingle(g, keepScene);
    return QueryAndCreate(g, &needsFeeding);
  };
  // A photograph too small to lay out keeps its scene: a monochrome scene is
  // how every photograph of the page looks, whatever its size. Pieces that
  // spread over a pixel or less on a side have no layout at all; the
  // photograph they make (a picture of one pixel, or of one row or column of
  // pixels, stretched) is one image then, and keeps its scene as well when
  // it is too small to lay out as one.
  if (!g->Single()) {
    JcPoint start;
    LONG alone[2];
    // Measured before the layout is tried, because its size decides whether the fallback keeps the
    // scene.
    SingleAnalysisSize(*g, alone);
    if (!JcLayoutPieces(*g, &table, total, &start) && !becomeSingle(TooSmallToLayOut(alone))) {
      DropInstance(g);
      LinkMembers(g);
      return g;
    }
  }
  AnalysisSize(g, table, total, ordered && !g->Single());
  // Looks at the final grid, so a layout that worked can still be given up here. The size is then
  // computed anew for the single form.
  if (!g->Single() && !(g->flags & kPhotoEachImage) && TooSmallToLayOut(g->analysis)) {
    if (!becomeSingle(true)) {
      DropInstance(g);
      LinkMembers(g);
      return g;
    }
    AnalysisSize(g, table, total, false);
  }
  PceImageDesc source = Descriptor(g->analysis[0], g->analysis[1], g->PixelFormat(), 0);
  PceImageDesc destination = Descriptor(g->destination[0], g->destination[1], g->PixelFormat(), 0);
  uint32_t budget = g->budget;
  int32_t margins[4] = {0, 0, 0, 0}, scaleKind = 0;
  const int32_t set = g->calls->setupInstance(g->instance, g->Single() ? 0 : 1, &source, &destination, &budget, 1,
                                              &margins[0], &margins[1], &margins[2], &margins[3], &scaleKind, 1,
                                              (g->flags & kPhotoPreview) ? 1 : 0);
  // Line mode is tested first so that it is not read as an error. Otherwise a value in the low 16
  // bits is a refusal.
  if (set == PCE_LINE_MODE) {
    g->flags |= kPhotoLines;
  } else if (set & 0xFFFF) {
    DropInstance(g);
    LinkMembers(g);
    return g;
  }
  // Read back from the descriptor handed to the set-up, not from the group's destination;
  // JcCorrectImagePiece scales by the ratio of the two.
  g->working[0] = std::max<int32_t>(destination.width, 1);
  g->working[1] = std::max<int32_t>(destination.height, 1);
  g->positions = table;
  if (needsFeeding == 1 && !Feed(g)) DropInstance(g);
  // Has to come before the registration below, which turns away images whose photo is not this
  // group. Single photographs register their pieces while drawing instead.
  LinkMembers(g);
  if (!g->Single() && g->instance) {
    const std::size_t count = (g->flags & kPhotoEachImage) ? std::min<std::size_t>(1, g->members.size()) : g->members.size();
    for (std::size_t i = 0; i < count && i < g->positions.size(); ++i) {
      // Stops at the first failure, since the instance is already gone by then.
      if (!JcRegisterPiece(*g, g->members[i], g->positions[i])) break;
    }
  }
  return g;
}

// Returns a new 24-bit block that the caller frees with JcFreeCorrectedPiece. On null, the
// caller's source rectangle is unchanged.
BYTE* JcCorrectImagePiece(JcPhotoGroup& group, JcImageObject* image, JcRect* source) {
  if (!group.instance) return nullptr;
  const Piece p = PieceOf(image);
  DWORD stride = 0;
  const BYTE* pixels = SourcePixels(image, &stride);
  const JcImageData* payload = image->Payload();
  const BYTE* bitmap = payload ? JcImageBitmap(payload) : nullptr;
  if (!pixels || !bitmap || p.sw <= 0 || p.sh <= 0) return nullptr;
  LONG width = p.sw, height = p.sh;
  JcPoint at;
  if (!(group.flags & kPhotoLines)) {
    if (group.Single()) {
      const JcPoint place = ScaledPlace(group, p);
      const PceImageDesc piece = Descriptor(p.sw, p.sh, group.PixelFormat(), stride);
      // A single photograph registers the piece just for this draw; the release further down pairs
      // with it.
      if (group.calls->registerPiece(group.instance, place.x, place.y, &piece, pixels) != 0) return nullptr;
    }
    // Maps the destination into the output grid: an offset of 300 in a destination of 600 with a
    // working width of 300 gives 150.
    at = JcPoint{Rounded(p.x - group.corner.x, group.working[0], group.destination[0]),
                 Rounded(p.y - group.corner.y, group.working[1], group.destination[1])};
    // Source detail is kept by not going below the source size, then the block is cut at the
    // grid's edge: 200 wanted at x 150 in a grid 300 wide leaves 150.
    width = std::max(p.sw, Rounded(p.dw, group.working[0], group.destination[0]));
    height = std::max(p.sh, Rounded(p.dh, group.working[1], group.destination[1]));
    width = std::min(width, group.working[0] - at.x);
    height = std::min(height, group.working[1] - at.y);
  }
  BYTE* block = nullptr;
  // Rows are padded to four bytes: 5 pixels take 15 bytes and a row of 16.
  const DWORD rowBytes = (static_cast<DWORD>(width) * kBytesPerPixel + 3) & ~3u;
  if (width > 0 && height > 0 && at.x >= 0 && at.y >= 0) {
    block = new (std::nothrow) BYTE[kBitmapHeaderSize + std::uint64_t{rowBytes} * static_cast<DWORD>(height)];
  }
  bool ok = block != nullptr;
  if (ok) {
    const PceImageDesc out = Descriptor(width, height, group.PixelFormat(), rowBytes);
    BYTE* rows = block + kBitmapHeaderSize;
    if (group.flags & kPhotoLines) {
      const PceImageDesc in = Descriptor(p.sw, p.sh, group.PixelFormat(), stride);
      ok = group.calls->correctLines(group.instance, &in, pixels, &out, rows) == 0;
    } else {
      ok = group.calls->processRect(group.instance, at.x, at.y, width, height, &out, rows, at.x, at.y) == 0;
    }
  }
  // Runs even when the allocation or the correction failed, so the temporary registration does not
  // outlast this call.
  if (!(group.flags & kPhotoLines) && group.Single()) {
    group.calls->releasePieces(group.instance, INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
  }
  if (!ok) {
    delete[] block;
    return nullptr;
  }
  // Starts from the original header and replaces the fields that describe the pixels. Red-first
  // order survives; other kinds become kBitmap24. The palette size must be 0 because the rows
  // begin right after the header.
  JcBitmapHeader head = JcBitmapHeader::Read(bitmap);
  head.kind = head.kind == kBitmap24RedFirst ? kBitmap24RedFirst : kBitmap24;
  head.compression = 0;
  head.width = static_cast<DWORD>(width);
  head.height = static_cast<DWORD>(height);
  head.stride = rowBytes;
  head.paletteBytes = 0;
  head.pixelBytes = rowBytes * static_cast<DWORD>(height);
  head.Write(block);
  *source = JcRect{0, 0, width, height};
  return block;
}

// Matches the array new in JcCorrectImagePiece; null is allowed.
void JcFreeCorrectedPiece(BYTE* block) { delete[] block; }
