#pragma once
// A benchmark's figure as a ratio to a baseline measured in the same run on
// the same input. Every iteration runs the baseline and then the subject,
// so a change in the machine's load during the run falls on both alike. The
// subject's time is the iteration's time (register the benchmark with
// UseManualTime), and the median of the iterations' ratios (subject time
// over the baseline time of the same iteration) is printed as a counter,
// which compares across machines where times do not. The median of pairs
// keeps one stalled run (a busy machine, a page cache gone cold) from
// moving the figure, where a ratio of sums takes all of its weight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class BaselineRatio {
 public:
  explicit BaselineRatio(benchmark::State& state) : m_state(state) {}

  // Times the baseline of this iteration (several calls add up).
  template <class Run>
  void Baseline(Run&& run) {
    const double seconds = Seconds(run);
    m_baseline += seconds;
    m_pairBaseline += seconds;
  }

  // Times the subject of this iteration and closes the pair.
  template <class Run>
  void Subject(Run&& run) {
    const double seconds = Seconds(run);
    m_subject += seconds;
    m_state.SetIterationTime(seconds);
    if (m_pairBaseline > 0.0) {
      m_ratios.push_back(seconds / m_pairBaseline);
      m_baselines.push_back(m_pairBaseline);
    }
    m_pairBaseline = 0.0;
  }

  // Sets the counter `name` to the median of the iterations' ratios of
  // subject time to baseline time, and `baseline_ms` to the baseline's
  // median time.
  void Report(const char* name) const {
    if (m_ratios.empty()) return;
    m_state.counters[name] = Median(m_ratios);
    m_state.counters["baseline_ms"] = Median(m_baselines) * 1e3;
  }

  // Mean seconds of one iteration's subject and baseline.
  double MeanSubjectSeconds() const { return m_subject / Iterations(); }
  double MeanBaselineSeconds() const { return m_baseline / Iterations(); }

  static double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
  }

 private:
  template <class Run>
  static double Seconds(Run& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double Iterations() const { return m_state.iterations() > 0 ? static_cast<double>(m_state.iterations()) : 1.0; }

  benchmark::State& m_state;
  double m_baseline = 0.0;
  double m_subject = 0.0;
  double m_pairBaseline = 0.0;
  std::vector<double> m_ratios;
  std::vector<double> m_baselines;
};
