// The shared rectangle and window machinery of the stages that work in the
// source image.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/pipeline/PceStage.h"

#include <algorithm>

namespace {

PceStageCommon* Head(void* stage) { return static_cast<PceStageCommon*>(stage); }

// Extension columns after the image's last column, copies of its last pixel.
void Extend(const PceStageCommon* s, const uint8_t* line) {
  // Only a line that ends at the image's last column gets the copies, the same test by which
  // PceStageBegin widens the line. A null line, left when the upstream wrote none, is skipped.
  if (s->input[2] != s->width - 1 || line == nullptr) return;
  // The copies go into the upstream's own buffer, so its lines need 3 * extension spare bytes
  // after the last pixel.
  auto* bytes = const_cast<uint8_t*>(line);
  // With input columns 90 to 99 and an extension of 4, last is 27 and the copies fill bytes 30 to
  // 41.
  const int32_t last = 3 * (s->input[2] - s->input[0]);
  for (int32_t k = 1; k <= s->extension; ++k) {
    for (int32_t c = 0; c < 3; ++c) bytes[last + 3 * k + c] = bytes[last + c];
  }
}

const uint8_t* Fetch(PceStageCommon* s, bool first, int32_t passOn) {
  uint8_t* line = nullptr;
  if (first) {
    s->up.firstLine(s->upstream, &line, nullptr, passOn);
  } else {
    s->up.nextLine(s->upstream, &line, nullptr);
  }
  Extend(s, line);
  return line;
}

} // namespace

void PceStageSetUp(PceStageCommon* s, PceInstance* instance, int32_t ringSize, int32_t window, int32_t margin,
                   int32_t extension) {
  s->self = s;
  s->instance = instance;
  s->ringSize = ringSize;
  s->window = window;
  s->line = instance->imageInfo;
  // Stage lines are packed red, green, blue whatever the source's order.
  s->line.pixelOrder = 0;
  s->width = instance->source.width;
  s->height = instance->source.height;
  s->bytesPerPixel = instance->sourceBytesPerPixel;
  s->format = instance->source.format;
  s->stride = instance->source.stride;
  for (int32_t& m : s->margins) m = margin;
  s->extension = extension;
}

int32_t PceStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  *cells = &Head(stage)->up;
  *upstream = &Head(stage)->upstream;
  return 0;
}

void PceStageWriteCells(PceStageOps* cells, const PceStageOps& ops) { *cells = ops; }

int32_t PceStageBegin(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceStageCommon* s = Head(stage);
  s->input[0] = std::max(l - s->margins[0], 0);
  s->input[1] = std::max(t - s->margins[1], 0);
  s->input[2] = std::min(r + s->margins[2], s->width - 1);
  s->input[3] = std::min(b + s->margins[3], s->height - 1);
  s->outputOffset = 3 * (l - s->input[0]);
  // With a top margin of 4 and t = 1 this is 1, and PceStageFillWindow makes up the other 3 rows.
  s->linesAbove = t - s->input[1];
  // In an image 100 pixels wide with margins and extension of 4, l = 2 and r = 97 give input
  // columns 0 to 99, a width of 104 and an outputOffset of 6.
  const int32_t width = s->input[2] - s->input[0] + 1 + (s->input[2] == s->width - 1 ? s->extension : 0);
  s->line.lineWidth = width;
  s->line.lineCount = s->input[3] - s->input[1] + 1;
  s->line.lineBytes = 3 * width;
  s->up.beginRect(s->upstream, s->input[0], s->input[1], s->input[2], s->input[3]);
  return 0;
}

void PceStageFillWindow(PceStageCommon* s, int32_t passOn) {
  s->rows[0] = Fetch(s, true, passOn);
  // With a margin of 4, one line above and a window of 9, rows 0 to 3 share the first line's
  // pointer and rows 4 to 8 take five further lines.
  const int32_t copies = std::max(s->margins[1] - s->linesAbove, 0);
  int32_t i = 1;
  for (; i <= copies && i < s->window; ++i) s->rows[i] = s->rows[0];
  for (; i < s->window; ++i) s->rows[i] = Fetch(s, false, 0);
}

void PceStageAdvanceWindow(PceStageCommon* s) {
  // Only pointers move, so the upstream must keep a line intact until it has left the window.
  // Nothing stops at the rectangle's bottom: a window reaching below it still asks for the next
  // line.
  for (int32_t i = 0; i + 1 < s->window; ++i) s->rows[i] = s->rows[i + 1];
  s->rows[s->window - 1] = Fetch(s, false, 0);
}

int32_t PceStageSourceRect(void* stage, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  PceStageCommon* s = Head(stage);
  int32_t v[4] = {std::max(*l - s->margins[0], 0), std::max(*t - s->margins[1], 0),
                  std::min(*r + s->margins[2], s->width - 1), std::min(*b + s->margins[3], s->height - 1)};
  s->up.sourceRect(s->upstream, &v[0], &v[1], &v[2], &v[3]);
  *l = v[0], *t = v[1], *r = v[2], *b = v[3];
  return 0;
}

int32_t PceStageResultRect(void* stage, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  PceStageCommon* s = Head(stage);
  int32_t v[4] = {*l, *t, *r, *b};
  if (s->up.resultRect(s->upstream, &v[0], &v[1], &v[2], &v[3]) == -1) return -1;
  const int32_t* m = s->instance->margins;
  const int32_t* own = s->margins;
  // The rectangle may overhang the image by the instance's margins at most, and must still hold a
  // pixel once this stage's own are taken off: with margins of 4, columns 0 to 9 leave 4 to 5,
  // while 0 to 7 are refused.
  if (*l < -m[0] || *t < -m[1] || *r > s->width - 1 + m[2] || *b > s->height - 1 + m[3] ||
      *r - own[2] < *l + own[0] || *b - own[3] < *t + own[1]) {
    return -1;
  }
  *l += own[0];
  *t += own[1];
  *r -= own[2];
  *b -= own[3];
  return 0;
}

int32_t PceStageReleaseUpstream(PceStageCommon* s) {
  return s->upstream == nullptr ? 0 : s->up.release(s->upstream);
}
