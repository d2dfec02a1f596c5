#pragma once
// The size of the reduced image the photo-correction engine analyses (and
// looks for faces in) for a width x height photograph, as its analysis
// preparation works it out.

#include <opencv2/core.hpp>

#include <memory>

#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/analysis/PceAnalysis.h"

// The image description the analysis takes for packed RGB rows.
inline PceImageInfo AnalysisImageInfo(int32_t width, int32_t height) {
  PceImageInfo info{};
  info.bitsPerSample = 8;
  info.imageWidth = info.lineWidth = width;
  info.imageHeight = info.lineCount = height;
  info.lineBytes = width * 3;
  return info;
}

// Zero size when the analysis refuses the photograph.
inline cv::Size AnalysisSize(int32_t width, int32_t height) {
  PceImageInfo info = AnalysisImageInfo(width, height);
  auto tuning = std::make_unique<PceTuning>();
  auto work = std::make_unique<PceAnalysisWork>();
  if (PceAnalysisPrepare(&info, tuning.get(), work.get()) != 0) return {};
  const cv::Size size(work->reducedColumns, work->reducedRows);
  PceAnalysisFree(work.get());
  return size;
}
