/*
 * Wraps a pixman region as a value that owns its rectangle storage: the constructors leave
 * m_region initialised, the set operations change it in place and the destructor releases it.
 * Rectangles are half-open, with right and bottom excluded, and empty ones are sorted out before
 * they reach pixman. Methods that only read cast const away for the pixman calls.
 */
#include "platform/gdi/regions/Region.h"

#include <utility>

namespace {

// Inverted rectangles count as empty too: left 5 and right 3 hold no pixel. This keeps the
// unsigned widths and heights computed from a rectangle from wrapping to huge values.
bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

Region::Region() { pixman_region32_init(&m_region); }

Region::Region(const RECT& rect) {
  if (IsEmptyRect(rect)) {
    pixman_region32_init(&m_region);
  } else {
    pixman_region32_init_rect(&m_region, rect.left, rect.top, static_cast<unsigned>(rect.right - rect.left),
                              static_cast<unsigned>(rect.bottom - rect.top));
  }
}

// The target is initialised before the copy because pixman looks at the storage it already holds.
Region::Region(const Region& other) {
  pixman_region32_init(&m_region);
  pixman_region32_copy(&m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

// Swapping with a fresh empty region leaves the source empty and still fit to be destroyed;
// copying the struct alone would make both own one rectangle list and free it twice.
Region::Region(Region&& other) noexcept {
  pixman_region32_init(&m_region);
  std::swap(m_region, other.m_region);
}

Region& Region::operator=(const Region& other) {
  if (this != &other) pixman_region32_copy(&m_region, const_cast<pixman_region32_t*>(&other.m_region));
  return *this;
}

// The former pixels of this region go to other, which releases them when it is destroyed, so other
// is not necessarily empty afterwards.
Region& Region::operator=(Region&& other) noexcept {
  if (this != &other) std::swap(m_region, other.m_region);
  return *this;
}

Region::~Region() { pixman_region32_fini(&m_region); }

Region Region::FromRects(const std::vector<RECT>& rects) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const RECT& r : rects) {
    if (!IsEmptyRect(r)) boxes.push_back({r.left, r.top, r.right, r.bottom});
  }
  Region result;
  if (!boxes.empty()) {
    // The init call below sets the struct up from nothing, so what the default constructor made is
    // released first.
    pixman_region32_fini(&result.m_region);
    pixman_region32_init_rects(&result.m_region, boxes.data(), static_cast<int>(boxes.size()));
  }
  return result;
}

bool Region::IsEmpty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_region)); }

// An L shape made of (0, 0, 2, 1) and (0, 1, 1, 2) is held as two rectangles and gives 3.
int Region::Kind() const {
  int n = RectCount();
  if (n == 0) return 1;  // NULLREGION
  return n == 1 ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
}

RECT Region::Bounds() const {
  if (IsEmpty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_region));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

std::vector<RECT> Region::Rects() const {
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_region), &n);
  std::vector<RECT> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return out;
}

std::span<const pixman_box32_t> Region::Boxes() const {
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_region), &n);
  return {boxes, static_cast<size_t>(n)};
}

int Region::RectCount() const { return pixman_region32_n_rects(const_cast<pixman_region32_t*>(&m_region)); }

bool Region::Contains(int x, int y) const {
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&m_region), x, y, nullptr);
}

bool Region::Intersects(const RECT& rect) const {
  if (IsEmptyRect(rect)) return false;
  pixman_box32_t box{rect.left, rect.top, rect.right, rect.bottom};
  // Partly covered and fully covered both count, so only the answer "outside" is compared.
  return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&m_region), &box) != PIXMAN_REGION_OUT;
}

bool Region::operator==(const Region& other) const {
  return pixman_region32_equal(const_cast<pixman_region32_t*>(&m_region),
                               const_cast<pixman_region32_t*>(&other.m_region));
}

void Region::Offset(int dx, int dy) { pixman_region32_translate(&m_region, dx, dy); }

// The second call makes the struct usable again after its storage is released.
void Region::Clear() {
  pixman_region32_fini(&m_region);
  pixman_region32_init(&m_region);
}

void Region::Intersect(const Region& other) {
  pixman_region32_intersect(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

void Region::Unite(const Region& other) {
  pixman_region32_union(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

void Region::Subtract(const Region& other) {
  pixman_region32_subtract(&m_region, &m_region, const_cast<pixman_region32_t*>(&other.m_region));
}

// The union without the intersection. The intersection has to be taken before Unite changes this
// region: columns 0..3 and 2..5 share 2..3, so the union 0..5 is left with 0..1 and 4..5.
void Region::Xor(const Region& other) {
  Region both(*this);
  both.Intersect(other);
  Unite(other);
  Subtract(both);
}

void Region::IntersectRect(const RECT& rect) {
  if (IsEmptyRect(rect)) {
    Clear();
    return;
  }
  pixman_region32_intersect_rect(&m_region, &m_region, rect.left, rect.top,
                                 static_cast<unsigned>(rect.right - rect.left),
                                 static_cast<unsigned>(rect.bottom - rect.top));
}
