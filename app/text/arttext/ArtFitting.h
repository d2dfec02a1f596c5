#pragma once
// Fitting an art-text engine to a resized frame: stretch by the factors of
// the resize, lay out, take the factors that are still missing, and repeat
// until the shown size is near the target.

#include <functional>

#include "app/drawlib/geometry/Geometry.h"

// apply(fx, fy) stretches and lays out and answers the shown size; save and
// restore keep the state a pass starts from (restore lays out again);
// done(fx, fy) says whether the new factors are near enough. A shown side
// of 1 or less gives factors of 1. From the eleventh pass on, factors
// outside [0.7, 1.2] end the fit, and so does the twentieth pass (a fit can
// otherwise go on for ever): the last pass's starting state is put back.
void FitByPasses(double fx, double fy, double targetWidth, double targetHeight,
                 const std::function<DPOINT(double, double)>& apply, const std::function<void()>& save,
                 const std::function<void()>& restore, const std::function<bool(double, double)>& done);
