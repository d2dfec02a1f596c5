/*
 * Finds faces in a grey or BGR picture with two OpenCV cascades and reports boxes in picture
 * coordinates with a confidence. LoadFaceCascades must succeed before DetectFaces, which otherwise
 * returns kPravFaceNotStarted. Both cascades are set and released together under g_lock, and a
 * detection holds that lock to its end, so a release waits for it. Detection equalises the search
 * area, runs one or both cascades, then filters, enlarges and shifts the boxes.
 */
#include "modules/pravface/FaceDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The detectors are shared by every thread of the process; a detection
// holds the lock, since one classifier must not run twice at once.
std::mutex g_lock;
std::unique_ptr<cv::CascadeClassifier> g_frontal;
std::unique_ptr<cv::CascadeClassifier> g_alternative;

struct Candidate {
  cv::Rect box;
  int32_t neighbours;
};

std::vector<Candidate> Run(cv::CascadeClassifier& cascade, const cv::Mat& grey, const PravFaceDetector& d) {
  // Each step enlarges the search window so that stepsPerOctave steps double it: 4 gives about
  // 1.19, and 1 or less gives 2.
  const double scale = std::pow(2.0, 1.0 / std::max(d.stepsPerOctave, 1));
  // Integer division with a floor of 1: a strength of 15 asks for 3 neighbouring hits, and
  // anything below 10 for 1.
  const int32_t merge = std::max(d.mergeStrength / 5, 1);
  const int32_t smallest = std::max(d.smallest, 1);
  const int32_t largest = std::max(d.largest, smallest);
  std::vector<cv::Rect> boxes;
  std::vector<int> neighbours;
  // This overload also fills neighbours, parallel to boxes, with the number of raw hits merged
  // into each box.
  cascade.detectMultiScale(grey, boxes, neighbours, scale, merge, 0, cv::Size(smallest, smallest),
                           cv::Size(largest, largest));
  std::vector<Candidate> out;
  for (size_t i = 0; i < boxes.size(); ++i) out.push_back({boxes[i], neighbours[i]});
  return out;
}

// Two boxes show one face when the smaller lies mostly inside the larger.
bool SameFace(const cv::Rect& a, const cv::Rect& b) {
  const double overlap = (a & b).area();
  return overlap >= 0.5 * std::min(a.area(), b.area());
}

cv::Rect SearchArea(const PravFaceDetector& d, int32_t width, int32_t height) {
  const int32_t* r = d.searchRect;
  // One negative edge is enough to search the whole picture.
  if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0) return {0, 0, width, height};
  const int32_t left = std::min(r[0], width - 1);
  const int32_t top = std::min(r[1], height - 1);
  // Edges are inclusive, hence the + 1 below. In a picture 640 wide, left 100 and right 700 give
  // right 639 and a width of 540. A right edge before the left one leaves a single column.
  const int32_t right = std::clamp(r[2], left, width - 1);
  const int32_t bottom = std::clamp(r[3], top, height - 1);
  return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

bool LoadFaceCascades() {
  std::lock_guard<std::mutex> hold(g_lock);
  // Both load into locals first, so a failure leaves the pair already in use untouched.
  auto frontal = std::make_unique<cv::CascadeClassifier>();
  auto alternative = std::make_unique<cv::CascadeClassifier>();
  try {
    if (!frontal->load(PRAVFACE_FRONTAL_CASCADE) || !alternative->load(PRAVFACE_ALTERNATIVE_CASCADE)) return false;
  } catch (const cv::Exception&) {
    return false;
  }
  g_frontal = std::move(frontal);
  g_alternative = std::move(alternative);
  return true;
}

void ReleaseFaceCascades() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_frontal.reset();
  g_alternative.reset();
}

bool FaceCascadesLoaded() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_frontal != nullptr;
}

int32_t DetectFaces(const PravFaceDetector& d, const uint8_t* pixels, int32_t width, int32_t height, int32_t kind,
                    PravFaceResult* result) {
  if (pixels == nullptr || width <= 0 || height <= 0 || (kind != 1 && kind != 3)) return kPravFaceBadPicture;
  result->faces.clear();
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_frontal == nullptr) return kPravFaceNotStarted;
  try {
    // Wraps the caller's pixels without copying, so rows must follow each other without padding,
    // width * kind bytes each.
    const cv::Mat image(height, width, kind == 1 ? CV_8UC1 : CV_8UC3, const_cast<uint8_t*>(pixels));
    cv::Mat grey;
    if (kind == 3) {
      cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    } else {
      grey = image.clone();
    }
    const cv::Rect area = SearchArea(d, width, height);
    cv::Mat searched;
    // Only the search area is equalised and searched, so boxes found are relative to its corner.
    cv::equalizeHist(grey(area), searched);

    std::vector<Candidate> found;
    // 1 runs the alternative cascade alone, 2 requires both to agree, and other values run the
    // frontal one alone.
    if (d.cascades == 1) {
      found = Run(*g_alternative, searched, d);
    } else {
      found = Run(*g_frontal, searched, d);
      if (d.cascades == 2) {
        // Only faces both cascades see count; their support adds up.
        const std::vector<Candidate> other = Run(*g_alternative, searched, d);
        std::vector<Candidate> agreed;
        for (const Candidate& a : found) {
          for (const Candidate& b : other) {
            if (SameFace(a.box, b.box)) {
              agreed.push_back({a.box, a.neighbours + b.neighbours});
              // Stops at the first match, so a frontal box is listed once at most. Its own
              // position is kept, and supports of 4 and 3 become 7.
              break;
            }
          }
        }
        found = agreed;
      }
    }
    for (const Candidate& c : found) {
      // A threshold of 300 therefore needs 3 merged hits.
      const int32_t confidence = 100 * c.neighbours;
      if (confidence < d.threshold) continue;
      // boxGrowth is a percentage of the whole side, half added at each end: width 80 with growth
      // 25 gains 10 on both sides and becomes 100. The result is not clipped, so a box may reach
      // past the picture.
      const int32_t growX = c.box.width * d.boxGrowth / 200;
      const int32_t growY = c.box.height * d.boxGrowth / 200;
      result->faces.push_back({area.x + c.box.x - growX, area.y + c.box.y - growY, c.box.width + 2 * growX,
                               c.box.height + 2 * growY, confidence});
    }
  } catch (const cv::Exception&) {
    return kPravFaceBadPicture;
  } catch (const std::bad_alloc&) {
    return kPravFaceNoMemory;
  }
  // Also returned when no face was found; the list is then empty.
  return 0;
}
