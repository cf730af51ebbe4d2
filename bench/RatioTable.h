#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// One line of the table: a figure, measured in this run, against its baseline of the same run.
/// A figure is a benchmark's name, standing for its CPU time, or "name:counter" for one of its
/// counters. With no baseline the figure is shown as it is.
struct RatioRow {
    const char* work;
    const char* measured;
    const char* baseline;
    /// What the baseline column says.
    const char* baselineText;
    /// Negative for a figure that only explains another.
    double target;
};

/// Shows the runs as the console does and keeps their figures, the median where runs repeat, for
/// the table that `printRatios` ends the output with.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios(const std::vector<RatioRow>& rows) const;

private:
    /// False when the run has no such figure.
    bool figure(const std::string& name, double& value) const;

    std::map<std::string, double> mFigures;
};
