#pragma once
// The photo-correction benchmarks' baseline: the same kinds of work done
// with OpenCV on the same pixels, on as many threads as the correction
// it is compared with may use (one unless told otherwise). Analysis: the photograph
// reduced to the engine's analysis size as the engine reduces it (one source
// line picked for each row of the reduced image, its pixels averaged into
// the reduced columns), its hue, saturation and value histograms, its
// luma's mean and spread, and its faces looked for with the frontal-face
// cascade the engine's face library uses. Correction: the analysis, then a
// tone curve on every channel, a saturation change through hue, saturation
// and value, edge-keeping noise reduction on the luma when asked, a cubic
// enlargement when asked, and an unsharp mask.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cmath>
#include <string>
#include <vector>

class OpenCvCorrection {
 public:
  // rgb: packed red, green, blue rows; reduced: the analysis size.
  OpenCvCorrection(const uint8_t* rgb, int width, int height, cv::Size reduced)
      : m_photo(height, width, CV_8UC3, const_cast<uint8_t*>(rgb)), m_reduced(reduced) {
    SetThreads(1);
    // A gentle S-shaped tone curve, as a correction of contrast gives.
    m_tone = cv::Mat(1, 256, CV_8UC3);
    for (int v = 0; v < 256; ++v) {
      const double x = v / 255.0;
      const double y = x + 0.08 * std::sin(2 * M_PI * x);
      const auto out = cv::saturate_cast<uint8_t>(255 * y);
      m_tone.at<cv::Vec3b>(0, v) = {out, out, out};
    }
  }

  // The threads OpenCV's functions spread their work over (for the whole
  // process).
  static void SetThreads(int threads) { cv::setNumThreads(threads); }

  // Loads the cascade for the face search; false when it cannot be read.
  bool LoadFaces(const std::string& cascade) { return m_faces.load(cascade); }

  void Analyse() {
    cv::Mat lines, small, hsv;
    cv::resize(m_photo, lines, cv::Size(m_photo.cols, m_reduced.height), 0, 0, cv::INTER_NEAREST);
    cv::resize(lines, small, m_reduced, 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, hsv, cv::COLOR_RGB2HSV);
    const int sizes[] = {180, 256, 256};
    const float hue[] = {0, 180}, full[] = {0, 256};
    for (int channel = 0; channel < 3; ++channel) {
      const float* ranges[] = {channel == 0 ? hue : full};
      cv::Mat histogram;
      cv::calcHist(&hsv, 1, &channel, cv::Mat(), histogram, 1, &sizes[channel], ranges);
      benchmark::DoNotOptimize(histogram.data);
    }
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
    cv::Scalar mean, spread;
    cv::meanStdDev(grey, mean, spread);
    benchmark::DoNotOptimize(mean);
    if (m_faces.empty()) return;
    std::vector<cv::Rect> found;
    m_faces.detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(20, 20));
    benchmark::DoNotOptimize(found.data());
  }

  void Correct(bool reduceNoise, int enlarge) {
    Analyse();
    cv::Mat toned, hsv;
    cv::LUT(m_photo, m_tone, toned);
    cv::cvtColor(toned, hsv, cv::COLOR_RGB2HSV);
    std::vector<cv::Mat> planes;
    cv::split(hsv, planes);
    planes[1].convertTo(planes[1], -1, 1.15);
    cv::merge(planes, hsv);
    cv::cvtColor(hsv, toned, cv::COLOR_HSV2RGB);
    if (reduceNoise) {
      cv::Mat ycrcb;
      cv::cvtColor(toned, ycrcb, cv::COLOR_RGB2YCrCb);
      cv::split(ycrcb, planes);
      cv::Mat smoothed;
      cv::bilateralFilter(planes[0], smoothed, 5, 20, 5);
      planes[0] = smoothed;
      cv::merge(planes, ycrcb);
      cv::cvtColor(ycrcb, toned, cv::COLOR_YCrCb2RGB);
    }
    if (enlarge > 1) cv::resize(toned, toned, cv::Size(), enlarge, enlarge, cv::INTER_CUBIC);
    cv::Mat blurred;
    cv::GaussianBlur(toned, blurred, cv::Size(5, 5), 1.0);
    cv::addWeighted(toned, 1.6, blurred, -0.6, 0, m_out);
    benchmark::DoNotOptimize(m_out.data);
  }

 private:
  cv::Mat m_photo;
  cv::Size m_reduced;
  cv::Mat m_tone;
  cv::Mat m_out;
  cv::CascadeClassifier m_faces;
};
