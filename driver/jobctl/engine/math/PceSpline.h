#pragma once
// A natural cubic spline through a few integer knots, as the tone curves use
// it: straight beyond the end knots, rounded to integers. A knot whose x does
// not rise past the one before is dropped, since the curve cannot pass
// through two values at one x.

#include <cstdint>
#include <initializer_list>
#include <utility>

class PceSpline {
 public:
  static constexpr int32_t kMaxKnots = 16;

  PceSpline() = default;
  PceSpline(std::initializer_list<std::pair<int32_t, int32_t>> knots) {
    for (const auto& [x, y] : knots) Add(x, y);
  }

  void Add(int32_t x, int32_t y) {
    if (n_ == kMaxKnots || (n_ > 0 && x <= xs_[n_ - 1])) return;
    xs_[n_] = x;
    ys_[n_] = y;
    ++n_;
  }

  // 0, or 1107 when the solver's work memory cannot be had; the curve then
  // has straight segments between the knots.
  int32_t Solve();
  // The curve at x; the identity while fewer than two knots are given.
  int32_t At(int32_t x) const;
  int32_t knots() const { return n_; }

 private:
  int32_t xs_[kMaxKnots] = {};
  int32_t ys_[kMaxKnots] = {};
  double m_[kMaxKnots] = {};
  int32_t n_ = 0;
};
