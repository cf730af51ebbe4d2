/*
 * Collects figures while the console output is printed and afterwards sets them against their
 * baselines. ReportRuns fills mFigures as results arrive, and printRatios looks them up by name,
 * so it belongs after the benchmarks have run.
 */
#include "RatioTable.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Other aggregates, such as the mean, would overwrite the figure under the same key.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
            continue;
        }
        // The run name carries no aggregate suffix, so a median replaces the figure of the single
        // runs before it.
        const std::string name = run.run_name.str();
        // In seconds, whatever unit each benchmark shows.
        mFigures[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& [counter, value] : run.counters) {
            mFigures[name + ":" + counter] = value.value;
        }
    }
}

bool RatioReporter::figure(const std::string& name, double& value) const {
    const auto found = mFigures.find(name);
    if (found == mFigures.end()) {
        return false;
    }
    value = found->second;
    return true;
}

void RatioReporter::printRatios(const std::vector<RatioRow>& rows) const {
    std::printf("\n%-46s %-34s %9s %8s\n", "work", "baseline", "ratio", "target");
    for (const RatioRow& row : rows) {
        double measured = 0;
        // Stays 1 for a row without a baseline, so that the ratio is the figure itself.
        double baseline = 1;
        const bool known = figure(row.measured, measured) &&
                           (row.baseline == nullptr || figure(row.baseline, baseline));
        if (!known || baseline <= 0) {
            std::printf("%-46s %-34s %9s\n", row.work, row.baselineText, "failed");
            continue;
        }
        const double ratio = measured / baseline;
        char shown[16];
        // Three decimals would show 0.00042 as 0.000, so it is printed as 4.2e-04. An exact 0
        // keeps the plain form.
        std::snprintf(shown, sizeof shown, ratio > 0 && ratio < 1e-3 ? "%.1e" : "%.3f", ratio);
        if (row.target < 0) {
            std::printf("%-46s %-34s %9s %8s\n", row.work, row.baselineText, shown, "-");
            continue;
        }
        std::printf("%-46s %-34s %9s %8.2f%s\n", row.work, row.baselineText, shown, row.target,
                    ratio <= row.target ? "" : "  over");
    }
}
