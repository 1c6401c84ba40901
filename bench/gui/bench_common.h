// Small pieces the window benchmarks share: --help without a display, figures of a sample,
// the memory of the process, and running this same program as a child for one measurement.
#pragma once

#include "../bench_help.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The steady clock in milliseconds; the same clock in every process of the machine.
inline double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Figures of a sample: min, median, 99th percentile, max.
struct TFigures {
  double Min = 0, P50 = 0, P99 = 0, Max = 0;
};

inline TFigures FiguresOf(std::vector<double> V) {
  if (V.empty()) return {};
  std::sort(V.begin(), V.end());
  return {V.front(), V[V.size() / 2], V[std::min(V.size() - 1, V.size() * 99 / 100)], V.back()};
}

// A line of /proc/self/status in megabytes: "VmRSS" now, "VmHWM" the peak.
inline double MemoryMb(const char *Key) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  const std::string Prefix = std::string(Key) + ":";
  while (std::getline(In, Line))
    if (Line.rfind(Prefix, 0) == 0) return std::stod(Line.substr(Prefix.size())) / 1024.0;
  return 0;
}

// Runs this program again with Args and returns what it printed; empty when it failed.
inline QString RunChild(const QString &Program, const QStringList &Args, int TimeoutMs) {
  QProcess P;
  P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  P.start(Program, Args);
  if (!P.waitForFinished(TimeoutMs) || P.exitCode() != 0) {
    P.kill();
    P.waitForFinished();
    return {};
  }
  return QString::fromUtf8(P.readAllStandardOutput());
}

// The value after "Key " in a child's output, or -1.
inline double ValueOf(const QString &Out, const QString &Key) {
  for (const QString &Line : Out.split('\n'))
    if (Line.startsWith(Key + ' ')) return Line.mid(Key.size() + 1).toDouble();
  return -1;
}
