// Timing helpers of the C++ benchmark programs.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace orvanta::bench {

// Runs `fn` `rounds` times and prints the median and 99th percentile, in milliseconds.
inline void report_latency(const std::string& label, int rounds, const std::function<void()>& fn) {
  fn();  // warm caches and prepared statements
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const auto started = std::chrono::steady_clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  std::ranges::sort(ms);
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("  %-58s p50 %8.2f ms   p99 %8.2f ms\n", label.c_str(), at(0.5), at(0.99));
}

}  // namespace orvanta::bench
