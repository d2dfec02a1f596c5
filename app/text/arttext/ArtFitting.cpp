/*
 * Repeats a stretch-and-measure pass, feeding the ratio of target to shown size into the next one,
 * until done accepts the ratio or the pass limits give up.
 */
#include "app/text/arttext/ArtFitting.h"

namespace {

constexpr int kStrictFitPasses = 10;
constexpr int kMaxFitPasses = 20;

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

void FitByPasses(double fx, double fy, double targetWidth, double targetHeight,
                 const std::function<DPOINT(double, double)>& apply, const std::function<void()>& save,
                 const std::function<void()>& restore, const std::function<bool(double, double)>& done) {
  for (int pass = 1;; ++pass) {
    save();
    const DPOINT shown = apply(fx, fy);
    if (shown.x > 1 && shown.y > 1) {
      fx = targetWidth / shown.x;
      fy = targetHeight / shown.y;
    } else {
      fx = fy = 1;
    }
    if (done(fx, fy)) return;
    const bool wild = !Within(fx, 0.7, 1.2) || !Within(fy, 0.7, 1.2);
    // At pass 11 a target of 200 against a shown 160 gives 1.25, above 1.2, and ends the fit; 1.1
    // may go on to pass 20.
    if (pass > kStrictFitPasses && (wild || pass >= kMaxFitPasses)) {
      restore();
      return;
    }
  }
}
