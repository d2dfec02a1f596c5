/*
 * Gathers the images to be corrected, joins those that meet and share a format into photographs,
 * and has each photograph analysed as a whole. Images are enrolled first, GroupPhotos then does
 * its work once, and after that corrected bitmaps are fetched image by image and handed back for
 * release. A photoGroup of 0 marks an image that has no group yet, which is what drives the search
 * for the next one. The engine is made and destroyed through the call table given to the
 * constructor.
 */
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"

#include <algorithm>
#include <cstdlib>

#include "driver/jobctl/job/displaylist/JcImageData.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"

namespace {

constexpr std::size_t kLeastCapacity = 1024;
constexpr LONG kScaleVaries = 4;     // percent
constexpr LONG kScaleMeasured = 30;  // pixels: smaller photographs never count as scaled apart
constexpr BYTE kPlainCopy = 0xCC;    // the raster code of a picture copied as it is

// What grouping needs to know of one image, read once before the search; entry i belongs to
// m_enrolled[i]. Without a bitmap, kind, compression and identity stay 0.
struct Geometry {
  JcRect rect;
  LONG sw, sh, dw, dh;
  LONG scale[2];
  WORD kind, compression;
  BYTE rop;
  DWORD identity;
};

Geometry GeometryOf(const JcImageObject* image) {
  Geometry g{};
  LONG origin[2], destination[2], source[2];
  image->DestinationOrigin(origin);
  image->DestinationSize(destination);
  image->SourceSize(source);
  image->Magnification(g.scale);
  g.rect = JcRect{origin[0], origin[1], origin[0] + destination[0], origin[1] + destination[1]};
  g.sw = source[0];
  g.sh = source[1];
  g.dw = destination[0];
  g.dh = destination[1];
  const JcImageData* payload = image->Payload();
  const BYTE* bitmap = payload ? JcImageBitmap(payload) : nullptr;
  if (bitmap) {
    const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
    g.kind = h.kind;
    g.compression = h.compression;
    g.identity = h.extra;
  }
  g.rop = image->SecondRasterOperation();
  return g;
}

bool Meets(const JcRect& a, const JcRect& b) { return !JcIntersect(a, b).IsEmpty(); }

// The largest and smallest of the members' scales and destination sizes.
struct Extremes {
  LONG largestScale[2], smallestScale[2], largestSize[2];
  void Start(const Geometry& g) {
    for (int i = 0; i < 2; ++i) largestScale[i] = smallestScale[i] = g.scale[i];
    largestSize[0] = g.dw;
    largestSize[1] = g.dh;
  }
  void Add(const Geometry& g) {
    for (int i = 0; i < 2; ++i) {
      largestScale[i] = std::max(largestScale[i], g.scale[i]);
      smallestScale[i] = std::min(smallestScale[i], g.scale[i]);
    }
    largestSize[0] = std::max(largestSize[0], g.dw);
    largestSize[1] = std::max(largestSize[1], g.dh);
  }
  // Compares in whole percent, rounded down: 200 against 193 gives 3 and passes as equal, 200
  // against 192 gives 4 and counts as different. Asking for a positive scale first also keeps the
  // division from meeting zero.
  bool Varies() const {
    if (largestSize[0] < kScaleMeasured || largestSize[1] < kScaleMeasured) return false;
    for (int i = 0; i < 2; ++i) {
      if (largestScale[i] > 0 && (largestScale[i] - smallestScale[i]) * 100 / largestScale[i] >= kScaleVaries) return true;
    }
    return false;
  }
};

}  // namespace

const JcEngineCalls& JcRealEngineCalls() {
  static const JcEngineCalls calls{&PceCreateEngine,  &PceDestroyEngine, &PceQueryCorrections, &PceCreateInstance,
                                   &PceSetupInstance, &PceFeedBand,      &PceRegisterPiece,    &PceProcessRect,
                                   &PceReleasePieces, &PceDestroyInstance, &PceCorrectLines};
  return calls;
}

// Rounds the resolution down to a step and returns that step shifted left by 16: 400 becomes 360,
// or 0x1680000. Anything under 180 gets 120.
DWORD JcCorrectionBudget(WORD resolutionY) {
  if (resolutionY < 180) return 0x780000;
  if (resolutionY < 240) return 0xB40000;
  if (resolutionY < 300) return 0xF00000;
  if (resolutionY < 360) return 0x12C0000;
  if (resolutionY < 600) return 0x1680000;
  if (resolutionY < 720) return 0x2580000;
  return 0x2D00000;
}

PceSettings JcCorrectionSettings(const JcCorrectorRequest& request, bool eachImage) {
  PceSettings s{};
  s.size = kPceSettingsSize;
  s.mode = request.engineMode;
  switch (request.sceneSelector) {
    case 0: s.sceneSelector = 0; break;
    case 1: s.sceneSelector = 1; break;
    // Scenes 2 and 3 change places here, while 4 to 12 keep their number and anything above 12
    // becomes -1.
    case 2: s.sceneSelector = 3; break;
    case 3: s.sceneSelector = 2; break;
    default: s.sceneSelector = request.sceneSelector <= 12 ? request.sceneSelector : -1; break;
  }
  s.correctionSelector = request.type >= 0 && request.type <= 3 ? request.type : -1;
  s.level = request.level == 1 ? 0 : request.level == 3 ? 10 : 5;
  // The lowest bit is the switch: 0x40 alone gives 0, 0x01 gives 1 and 0x41 gives 2.
  s.noiseFlag = !(request.flagWord & 0x1) ? 0 : (request.flagWord & 0x40) ? 2 : 1;
  s.further[2] = 1;
  // Correcting each image by itself discards the requested scene, correction type and noise flag;
  // mode and level stay.
  if (eachImage) {
    s.sceneSelector = -1;
    s.correctionSelector = -1;
    s.noiseFlag = 0;
    s.extraCorrection = 0;
  }
  return s;
}

JcPhotoCorrector::JcPhotoCorrector(const JcCorrectorRequest& request, const JcEngineCalls& calls) : m_calls(calls) {
  m_budget = JcCorrectionBudget(request.resolutionY);
  m_options = ((request.options & 0x1) ? kCorrectPreview : 0) | ((request.options & 0x2) ? kCorrectEachImage : 0);
  m_settings = JcCorrectionSettings(request, m_options & kCorrectEachImage);
  // The engine is made with the automatic bit cleared; its settings keep the whole word.
  PceSettings creation = m_settings;
  creation.mode &= ~0x8000u;
  // A set bit turns automatic off: mode 0x8001 creates the engine with mode 1 and a second
  // argument of 0.
  const bool automatic = !(request.engineMode & 0x8000);
  m_calls.createEngine(1, automatic ? 1 : 0, &creation, request.profile, &m_engine, request.engineResources);
}

JcPhotoCorrector::~JcPhotoCorrector() {
  m_groups.clear();  // instances before their engine
  if (m_engine) m_calls.destroyEngine(m_engine);
}

void JcPhotoCorrector::Release() { delete this; }

void JcPhotoCorrector::Enrol(JcImageObject* image) {
  // Grouping happens once; a later image (or one without a payload) draws as it is.
  const JcImageData* payload = image->Payload();
  const BYTE* bitmap = payload ? JcImageBitmap(payload) : nullptr;
  if (m_grouped || !bitmap) return;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  if (h.kind <= kBitmap8Grey) {
    // A picture of 1, 4 or 8 bits gets its scene as a photograph does, in
    // 24-bit pixels. A one-bit mask does not: a bitmap of one colour (the
    // white that cuts a round label to its disc and its hole) or one drawn
    // to combine with what lies under it (a transparent picture's mask).
    const bool mask =
        h.kind == kBitmap1 && (image->SecondRasterOperation() != kPlainCopy || JcBitmapOfOneColour(bitmap));
    // An image that cannot be expanded is left out. For the others GeometryOf reads the header
    // afresh when grouping starts, so it does not depend on the one read here before the
    // expansion.
    if (!m_engine || mask || !image->ExpandPalette()) return;
  }
  try {
    m_enrolled.push_back(image);
  } catch (const std::bad_alloc&) {
    return;
  }
  image->enrolled = true;
}

bool JcPhotoCorrector::Analyse(JcPhotoRequest request) {
  request.engine = m_engine;
  request.budget = m_budget;
  request.settings = m_settings;
  if (m_options & kCorrectPreview) request.flags |= kPhotoPreview;
  if (m_options & kCorrectEachImage) request.flags |= kPhotoEachImage;
  JcPhotoGroup* group = JcAnalyseImage(request, m_calls);
  if (!group) return false;
  try {
    // The group is a bare pointer until the vector has taken it over, hence the delete when the
    // vector cannot grow.
    m_groups.emplace_back(group);
  } catch (const std::bad_alloc&) {
    delete group;
    return false;
  }
  return true;
}

// Makes one group per image in each-image mode. Otherwise it takes the first ungrouped image as a
// seed, draws in what meets the growing area, has the result analysed and starts again until no
// image is left. A failed analysis ends the run; groups made before it remain.
bool JcPhotoCorrector::BuildGroups() {
  const std::size_t n = m_enrolled.size();
  std::vector<Geometry> geometry;
  geometry.reserve(n);
  for (const JcImageObject* image : m_enrolled) geometry.push_back(GeometryOf(image));
  if (m_options & kCorrectEachImage) {
    for (std::size_t i = 0; i < n; ++i) {
      JcPhotoRequest request;
      request.members = {m_enrolled[i]};
      request.rect = geometry[i].rect;
      request.kind = geometry[i].kind;
      request.compression = geometry[i].compression;
      request.number = static_cast<LONG>(i + 1);
      request.flags = geometry[i].kind == kBitmap24RedFirst ? kPhotoRedFirst : 0;
      request.smallestScale[0] = geometry[i].scale[0];
      request.smallestScale[1] = geometry[i].scale[1];
      m_enrolled[i]->photoGroup = request.number;
      if (!Analyse(std::move(request))) return false;
    }
    return true;
  }
  LONG number = 0;
  for (;;) {
    std::size_t seed = n;
    for (std::size_t i = 0; i < n && seed == n; ++i) {
      if (m_enrolled[i]->photoGroup == 0) seed = i;
    }
    if (seed == n) return true;
    if (static_cast<std::size_t>(++number) > m_capacity) return true;
    const Geometry& s = geometry[seed];
    JcPhotoRequest request;
    request.number = number;
    request.members = {m_enrolled[seed]};
    request.kind = s.kind;
    request.compression = s.compression;
    m_enrolled[seed]->photoGroup = number;
    JcRect work = s.rect;
    bool single = false;
    if (s.rop != kPlainCopy) {
      request.flags |= kPhotoNotPlainCopy;
      single = true;
    }
    if (s.kind == kBitmap24RedFirst) request.flags |= kPhotoRedFirst;
    // Starts with all four layout bits set. Joining images can only clear them, so a lone image
    // keeps them all.
    DWORD layout = kLayoutColumn | kLayoutRow | kLayoutOneColumn | kLayoutOneRow;
    bool laidOut = true;
    Extremes ex{};
    ex.Start(s);
    std::size_t previous = seed;
    // The area grows as images join, so one passed over earlier may meet it later. With the seed
    // at 0 to 10 and then images at 20 to 30 and 10 to 20, the first pass skips the former and
    // takes the latter, and the second pass takes the one left. The search stops when a pass adds
    // nothing or leaves none waiting.
    for (;;) {
      bool changed = false, waiting = false;
      for (std::size_t i = seed + 1; i < n; ++i) {
        if (m_enrolled[i]->photoGroup != 0) continue;
        const Geometry& g = geometry[i];
        // Growing by one pixel lets tiles that only share an edge meet. The test uses the bounding
        // box of the group, so an image inside that box joins even if it touches no member.
        if (g.kind != s.kind || g.compression != s.compression || g.rop != s.rop || !Meets(g.rect.Grown(1), work)) {
          waiting = true;
          continue;
        }
        const Geometry& p = geometry[previous];
        const bool sameBitmap = g.identity != 0 && g.identity == p.identity;
        if (sameBitmap) request.flags |= kPhotoOneBitmap;
        const bool rowNext = g.rect.left == work.right || g.rect.right == work.left;
        const bool columnNext = g.rect.top == work.bottom || g.rect.bottom == work.top;
        if (!(sameBitmap || rowNext) || g.sh != p.sh) layout &= ~kLayoutRow;
        if (!(sameBitmap || columnNext) || g.sw != p.sw) layout &= ~kLayoutColumn;
        const bool xDiffers = g.scale[0] != s.scale[0], yDiffers = g.scale[1] != s.scale[1];
        // A strip one source pixel wide or high may be scaled differently along that axis without
        // spoiling the layout, provided its drawn size is within a pixel of the last member's.
        const bool seam = (xDiffers && !yDiffers && g.sw == 1 && std::labs(g.dw - p.dw) <= 1) ||
                          (yDiffers && !xDiffers && g.sh == 1 && std::labs(g.dh - p.dh) <= 1);
        if ((xDiffers || yDiffers) && !seam && !(layout & (kLayoutRow | kLayoutColumn))) laidOut = false;
        const JcRect grown = JcUnion(work, g.rect);
        // A strict row needs the newcomer to span the whole height of the joined area and to start
        // at or beyond the right edge of the image that joined last, with the same top. The column
        // test below mirrors this, so the order of enrolment matters.
        if (!(grown.bottom - grown.top == g.dh && g.sh == p.sh && g.rect.left >= p.rect.right && g.rect.top == p.rect.top)) {
          layout &= ~kLayoutOneRow;
        }
        if (!(grown.right - grown.left == g.dw && g.sw == p.sw && g.rect.top >= p.rect.bottom && g.rect.left == p.rect.left)) {
          layout &= ~kLayoutOneColumn;
        }
        m_enrolled[i]->photoGroup = number;
        request.members.push_back(m_enrolled[i]);
        work = grown;
        ex.Add(g);
        previous = i;
        changed = true;
      }
      if (!changed || !waiting) break;
    }
    // A strict row or column outweighs a scale mismatch noted during the search. If the two looser
    // layouts are gone as well, the group does not count as laid out.
    if (layout & (kLayoutOneColumn | kLayoutOneRow)) {
      laidOut = true;
    } else if (!(layout & (kLayoutColumn | kLayoutRow))) {
      laidOut = false;
    }
    if (ex.Varies()) request.flags |= kPhotoScalesDiffer;
    request.rect = work;
    request.layout = layout;
    request.single = single || !laidOut || (request.flags & kPhotoScalesDiffer);
    request.smallestScale[0] = ex.smallestScale[0];
    request.smallestScale[1] = ex.smallestScale[1];
    if (!Analyse(std::move(request))) return false;
  }
}

int JcPhotoCorrector::GroupPhotos() {
  if (m_grouped) return 1;
  // Set before the work starts, so a second call answers 1 without grouping again and Enrol takes
  // no more images.
  m_grouped = true;
  m_capacity = std::max(m_enrolled.size(), kLeastCapacity);
  try {
    m_groups.reserve(std::min(m_capacity, m_enrolled.size()));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return BuildGroups() ? 1 : 0;
}

// Gives null for an image that has no photo. A bitmap obtained here is handed back through
// ReleaseBitmap.
const BYTE* JcPhotoCorrector::CorrectedBitmap(JcImageObject* image, JcRect* source) {
  return image->photo ? JcCorrectImagePiece(*image->photo, image, source) : nullptr;
}

void JcPhotoCorrector::ReleaseBitmap(JcImageObject*, const BYTE* bitmap) {
  JcFreeCorrectedPiece(const_cast<BYTE*>(bitmap));
}

JcCorrector* JcCreatePhotoCorrector(JcJobContext*, const JcCorrectorRequest& request) {
  return new (std::nothrow) JcPhotoCorrector(request, JcRealEngineCalls());
}
