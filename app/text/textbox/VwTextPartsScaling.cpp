// Rescaling a text box's styles when its frame is scaled: a uniform scale
// changes every size and keeps the number of lines where it can; a scale
// along one axis stretches the characters through their width and height
// percentages, searching the sizes whose font metrics match.

#include <algorithm>
#include <cmath>

#include "app/text/textbox/VwTextParts.h"

namespace {

// At most this many rounds of 5 % bring back the number of lines.
constexpr int kLineRounds = 50;
constexpr double kGrowStep = 1.05;
constexpr double kShrinkStep = 0.95;

int ClampSize(double size) {
  return std::clamp(TruncateToInt(size), TEXTBOXSTYLE::kMinSize, TEXTBOXSTYLE::kMaxSize);
}

// Rounded half up, then kept within the sizes the layout allows.
WORD ScaledSize(double factor, int size) {
  return static_cast<WORD>(ClampSize(std::floor(factor * size + 0.5)));
}

// A percentage from a ratio, truncated.
int Percent(double ratio) { return TruncateToInt(ratio * 100); }

// The two directions of a stretch: the one the factor works along ("own")
// and the other one; in each, the font metric that measures it and the
// percentage and shape mode that set it.
struct StretchAxes {
  bool ownIsWidth;  // the own metric is the average character width
  WORD TEXTBOXSTYLE::*ownPercent;
  LONG ownMode;
  WORD TEXTBOXSTYLE::*otherPercent;
  LONG otherMode;
  WORD TEXTBOXSTYLE::*sizeOfMode3;  // the size a style of shape mode 3 scales

  double Own(const TEXTMETRICA& tm) const { return ownIsWidth ? tm.tmAveCharWidth : tm.tmHeight; }
  double Other(const TEXTMETRICA& tm) const { return ownIsWidth ? tm.tmHeight : tm.tmAveCharWidth; }
  CVwTextParts::Metric OwnMetric() const { return ownIsWidth ? CVwTextParts::kMetricWidth : CVwTextParts::kMetricHeight; }
  CVwTextParts::Metric OtherMetric() const {
    return ownIsWidth ? CVwTextParts::kMetricHeight : CVwTextParts::kMetricWidth;
  }
};

double Ratio(double a, double b, double fallback) { return b != 0 ? a / b : fallback; }

}  // namespace

void CVwTextParts::ScaleText(CDC* dc, double sx, double sy) {
  if (sx == sy) {
    FitSizesKeepingLines(dc, sx);
  } else {
    ResizeText(dc, sx, sy);
  }
}

void CVwTextParts::ScaleStyleSizes(double factor) {
  if (!m_pWork) return;
  for (int s = 0; s < m_pWork->styleCount; ++s) {
    TEXTBOXSTYLE& style = m_pWork->styles[s];
    style.size = ScaledSize(factor, style.size);
    if (style.shapeMode == TEXTBOXSTYLE::kWidthSize) style.widthSize = ScaledSize(factor, style.widthSize);
  }
}

void CVwTextParts::FitSizesKeepingLines(CDC* dc, double factor) {
  if (!m_pWork) return;
  const int lines = m_pWork->lineCount;
  ScaleStyleSizes(factor);
  MeasureCharacters(dc);
  BreakLines(0);
  for (int round = 0; round < kLineRounds && m_pWork->lineCount != lines; ++round) {
    ScaleStyleSizes(m_pWork->lineCount < lines ? kGrowStep : kShrinkStep);
    MeasureCharacters(dc);
    BreakLines(0);
  }
}

void CVwTextParts::ResizeText(CDC* dc, double sx, double sy) {
  if (!m_pWork) return;
  if (sx != 1) StretchStylesX(dc, sx);
  if (sy != 1) StretchStylesY(dc, sy);
  if ((IsHorizontal() ? sx : sy) != 1) MeasureCharacters(dc);

  const DRECT before = FrameRect();
  FitFrameToLines();
  DRECT f = FrameRect();
  f.right = std::max(f.right, before.right);
  f.bottom = std::max(f.bottom, before.bottom);
  SetFrameRect(f);
  PlaceLines(0);
  FitFrameAcross(1);
  const DRECT fitted = FrameRect();
  // The frame keeps the extent across that the user gave it unless the
  // text needs more.
  DRECT result = f;
  if (IsHorizontal()) {
    const double height = fitted.bottom - fitted.top;
    if (f.bottom - f.top < height) result = {fitted.left, f.top, fitted.right, f.top + height};
  } else {
    const double width = fitted.right - fitted.left;
    if (f.right - f.left < width) result = {f.left, fitted.top, f.left + width, fitted.bottom};
  }
  SetFrameRect(result);
}

void CVwTextParts::StretchStylesX(CDC* dc, double factor) { StretchStyles(dc, factor, true); }

void CVwTextParts::StretchStylesY(CDC* dc, double factor) { StretchStyles(dc, factor, false); }

void CVwTextParts::StretchStyles(CDC* dc, double c, bool alongX) {
  if (!m_pWork || c == 1) return;
  // Along x the own metric is the width of horizontal and the height of
  // vertical characters; along y the other way round.
  StretchAxes axes{};
  axes.ownIsWidth = alongX == IsHorizontal();
  if (alongX) {
    axes = {axes.ownIsWidth, &TEXTBOXSTYLE::widthPercent, TEXTBOXSTYLE::kWidthPercent,
            &TEXTBOXSTYLE::heightPercent, TEXTBOXSTYLE::kHeightPercent, &TEXTBOXSTYLE::widthSize};
  } else {
    axes = {axes.ownIsWidth, &TEXTBOXSTYLE::heightPercent, TEXTBOXSTYLE::kHeightPercent,
            &TEXTBOXSTYLE::widthPercent, TEXTBOXSTYLE::kWidthPercent, &TEXTBOXSTYLE::size};
  }
  const auto measure = [&](const TEXTBOXSTYLE& style) {
    TEXTMETRICA tm{};
    GetStyleMetrics(dc, style, &tm);
    return tm;
  };
  const auto natural = [&](const TEXTBOXSTYLE& style) {
    TEXTBOXSTYLE plain = style;
    plain.shapeMode = TEXTBOXSTYLE::kNatural;
    return axes.Own(measure(plain));
  };
  // Sets the other direction's percentage so that a style whose size grew
  // keeps its extent there (g: the wanted over the new extent).
  const auto keepOther = [&](TEXTBOXSTYLE& style, double g) {
    if (g >= 1) return;
    const int p = Percent(g);
    if (p <= 9) {
      style.shapeMode = axes.otherMode;
      style.*axes.otherPercent = 10;
    } else if (p <= 100) {
      style.*axes.otherPercent = static_cast<WORD>(p);
      style.shapeMode = p == 100 ? TEXTBOXSTYLE::kNatural : axes.otherMode;
    } else {
      style.shapeMode = TEXTBOXSTYLE::kNatural;
      style.*axes.otherPercent = 100;
    }
  };

  for (int s = 0; s < m_pWork->styleCount; ++s) {
    TEXTBOXSTYLE& style = m_pWork->styles[s];
    const TEXTMETRICA start = measure(style);
    const double f = axes.Other(start);
    if (style.shapeMode == TEXTBOXSTYLE::kWidthSize) {
      style.*axes.sizeOfMode3 = ScaledSize(c, style.*axes.sizeOfMode3);
      continue;
    }
    if (c > 1) {
      double h = c;
      if (style.shapeMode == axes.ownMode) {
        h = Ratio(c * axes.Own(start), natural(style), c);
        if (h < 1) {
          const int p = std::clamp(Percent(h), 10, 100);
          if (p > style.*axes.ownPercent) style.*axes.ownPercent = static_cast<WORD>(p);
          continue;
        }
      }
      style.size = static_cast<WORD>(ClampSize(h * style.size));
      style.shapeMode = TEXTBOXSTYLE::kNatural;
      keepOther(style, Ratio(f, axes.Other(measure(style)), 1));
      continue;
    }
    if (style.shapeMode == TEXTBOXSTYLE::kNatural) {
      const int p = Percent(c);
      if (p <= 9) {
        style.shapeMode = axes.ownMode;
        style.*axes.ownPercent = 10;
      } else if (p <= 100) {
        style.*axes.ownPercent = static_cast<WORD>(p);
        style.shapeMode = p == 100 ? TEXTBOXSTYLE::kNatural : axes.ownMode;
      } else {
        style.shapeMode = TEXTBOXSTYLE::kNatural;
        style.*axes.ownPercent = 100;
      }
    } else if (style.shapeMode == axes.ownMode) {
      const double t = Ratio(c * axes.Own(start), natural(style), c);
      style.*axes.ownPercent = static_cast<WORD>(std::max(Percent(t), 10));
    } else if (style.shapeMode == axes.otherMode) {
      // Back to natural proportions at the size that keeps the other
      // extent, then narrowed (or, when that is too narrow already, grown
      // to the own extent wanted and flattened the other way).
      const int first = FindSizeForMetric(dc, style, f, axes.OtherMetric());
      style.size = static_cast<WORD>(first);
      style.shapeMode = TEXTBOXSTYLE::kNatural;
      const double o = axes.Own(measure(style));
      const double t = c * axes.Own(start);
      if (o > t) {
        int p = Percent(t / o);
        style.shapeMode = axes.ownMode;
        if (p < 10) {
          p = 10;
        } else if (p >= 100) {
          p = 100;
          style.shapeMode = TEXTBOXSTYLE::kNatural;
        }
        style.*axes.ownPercent = static_cast<WORD>(p);
      } else if (o < t) {
        const int second = FindSizeForMetric(dc, style, t, axes.OwnMetric());
        style.size = static_cast<WORD>(second);
        const int v = Percent(Ratio(f, axes.Other(measure(style)), 1));
        style.shapeMode = axes.otherMode;
        if (v > 9) {
          style.*axes.otherPercent = static_cast<WORD>(std::min(v, 100));
        } else {
          if (first < second) style.size = static_cast<WORD>(first);
          style.*axes.otherPercent = 10;
        }
      }
    }
  }
}

int CVwTextParts::FindSizeForMetric(CDC* dc, const TEXTBOXSTYLE& style, double target, Metric metric) {
  // Measured on a copy in natural proportions, so the style keeps its own
  // size and shape mode.
  TEXTBOXSTYLE probe = style;
  probe.shapeMode = TEXTBOXSTYLE::kNatural;
  const auto measure = [&](int size) {
    probe.size = static_cast<WORD>(std::clamp(size, TEXTBOXSTYLE::kMinSize, TEXTBOXSTYLE::kMaxSize));
    TEXTMETRICA tm{};
    GetStyleMetrics(dc, probe, &tm);
    return static_cast<double>(metric == kMetricHeight ? tm.tmHeight : tm.tmAveCharWidth);
  };
  const int s = style.size;
  const double m10 = measure(TEXTBOXSTYLE::kMinSize);
  const double mS = measure(s);
  const double x = (target - m10) / (mS != m10 ? mS - m10 : 1);
  if (x < 1 && s == TEXTBOXSTYLE::kMinSize) return TEXTBOXSTYLE::kMinSize;
  if (x > 1 && s == TEXTBOXSTYLE::kMaxSize) return TEXTBOXSTYLE::kMaxSize;
  // The estimate between the two sizes measured, kept where sizes exist.
  const int estimate = TruncateToInt(std::floor(x * (s - TEXTBOXSTYLE::kMinSize) + 0.5));
  const int n = std::clamp(estimate, 0, TEXTBOXSTYLE::kMaxSize - TEXTBOXSTYLE::kMinSize);
  const double m = measure(n + 10);
  int answer = n + 10;
  if (m > target) {
    answer = TEXTBOXSTYLE::kMinSize;
    for (int size = n; size > TEXTBOXSTYLE::kMinSize; size -= 10) {
      if (measure(size) <= target) {
        answer = size;
        break;
      }
    }
  } else if (m < target) {
    answer = TEXTBOXSTYLE::kMaxSize;
    for (int size = n + 20; size < TEXTBOXSTYLE::kMaxSize; size += 10) {
      if (measure(size) >= target) {
        answer = size - 1;
        break;
      }
    }
  }
  return std::clamp(answer, TEXTBOXSTYLE::kMinSize, TEXTBOXSTYLE::kMaxSize);
}
