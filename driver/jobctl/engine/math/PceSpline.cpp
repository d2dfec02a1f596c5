/*
 * Hands the knots to the solver and evaluator only from two up, their minimum.
 */
#include "driver/jobctl/engine/math/PceSpline.h"

#include "driver/jobctl/engine/math/PceMath.h"

int32_t PceSpline::Solve() {
  if (n_ < 2) return 0;
  return PceSplineSolve(xs_, ys_, m_, n_);
}

int32_t PceSpline::At(int32_t x) const {
  if (n_ < 2) return x;
  return PceSplineEval(xs_, ys_, m_, n_, x);
}
