#pragma once
// Runs the benchmarks the command line selects and says whether every one of them ran.
// A benchmark that gives up (SkipWithError: no capture appeared, no palette) is reported
// by the library as an error row but leaves the program's exit status alone; make bench
// must fail on it, so the benchmark programs return what runAll returns.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

// The console's report, noting every run that ended in an error.
class ErrorNotingReporter final : public benchmark::ConsoleReporter {
public:
    ErrorNotingReporter() : ConsoleReporter(OO_Tabular) {}
    bool anyFailed() const { return m_failed; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_failed = m_failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool m_failed = false;
};

// 0 when every selected benchmark ran to its end, 1 when one gave up or none was selected.
inline int runAll()
{
    ErrorNotingReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    return ran > 0 && !reporter.anyFailed() ? 0 : 1;
}

// The whole main of a benchmark program that needs nothing set up first: the options,
// every benchmark, and runAll's status.
inline int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = runAll();
    benchmark::Shutdown();
    return status;
}

}  // namespace bench
