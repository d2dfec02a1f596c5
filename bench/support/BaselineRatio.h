#pragma once
// A benchmark's figure as a ratio to a baseline measured in the same run on
// the same input. Every iteration runs the baseline and then the subject,
// so a change in the machine's load during the run falls on both alike. The
// subject's time is the iteration's time (register the benchmark with
// UseManualTime), and the ratio of the two sums is printed as a counter,
// which compares across machines where times do not.

#include <benchmark/benchmark.h>

#include <chrono>

class BaselineRatio {
 public:
  explicit BaselineRatio(benchmark::State& state) : m_state(state) {}

  template <class Run>
  void Baseline(Run&& run) {
    m_baseline += Seconds(run);
  }

  template <class Run>
  void Subject(Run&& run) {
    const double seconds = Seconds(run);
    m_subject += seconds;
    m_state.SetIterationTime(seconds);
  }

  // Sets the counter `name` to subject time / baseline time, and
  // `baseline_ms` to the baseline's mean time.
  void Report(const char* name) const {
    if (m_baseline <= 0.0 || m_state.iterations() == 0) return;
    m_state.counters[name] = m_subject / m_baseline;
    m_state.counters["baseline_ms"] = MeanBaselineSeconds() * 1e3;
  }

  // Mean seconds of one iteration's subject and baseline.
  double MeanSubjectSeconds() const { return m_subject / Iterations(); }
  double MeanBaselineSeconds() const { return m_baseline / Iterations(); }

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
};
