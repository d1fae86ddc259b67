#pragma once

// A console reporter that, after the usual table, prints each measured
// figure beside its reference from the same run and the ratio of the two,
// with the machine's load at the start and at the end: the machine is shared,
// so only ratios within one run say much.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `pairs`: (figure, reference) by benchmark name, as registered.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)), m_loadAtStart(loadAverage()) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            // The median when the benchmark was repeated, else its one figure.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                m_medians[name] = {run.GetAdjustedRealTime(), unitName(run.time_unit)};
        }
    }

    void Finalize() override {
        std::printf("\nload average (1, 5, 15 min): at start %s, at end %s; %ld cores\n",
                    m_loadAtStart.c_str(), loadAverage().c_str(), sysconfCores());
        std::printf("%-48s %12s   %-44s %12s %8s\n", "figure", "median", "reference", "median",
                    "ratio");
        for (const auto& [figure, reference] : m_pairs) {
            const auto a = m_medians.find(figure);
            const auto b = m_medians.find(reference);
            if (a == m_medians.end() || b == m_medians.end())
                continue;
            std::printf("%-48s %9.3f %-2s   %-44s %9.3f %-2s %8.2f\n", figure.c_str(),
                        a->second.time, a->second.unit, reference.c_str(), b->second.time,
                        b->second.unit, toSeconds(a->second) / toSeconds(b->second));
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Figure {
        double time = 0;
        const char* unit = "";
    };

    static const char* unitName(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return "ns";
            case benchmark::kMicrosecond:
                return "us";
            case benchmark::kMillisecond:
                return "ms";
            case benchmark::kSecond:
                return "s";
        }
        return "";
    }

    static double toSeconds(const Figure& figure) {
        const std::string unit = figure.unit;
        const double scale = unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1.0;
        return figure.time * scale;
    }

    static long sysconfCores() { return ::sysconf(_SC_NPROCESSORS_ONLN); }

    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, Figure> m_medians;
    std::string m_loadAtStart;
};

}  // namespace bench
