// The daily level's making on this machine: a date's board built, its ways
// peeled clear and proven by the solver, as the game does before showing it
// (the goal: 0.2 s at the slowest; the page's figure under a phone's CPU is
// tests/web/daily.test.mjs's). A run of dates, as days differ in size.
#include <benchmark/benchmark.h>

#include "daily/DailyDate.h"
#include "daily/DailyLevel.h"

namespace {

// The dates of a year, one a run, from 2027-01-01.
void BM_DailyLevel(benchmark::State& state) {
  const long long first = gf::DailyDate{2027, 1, 1}.Days();
  long long day = 0;
  for (auto _ : state) {
    gf::DailyLevelResult made = gf::DailyLevel::Make(gf::DailyDate::FromDays(first + day));
    benchmark::DoNotOptimize(made.solution.data());
    day = (day + 1) % 365;
  }
}
BENCHMARK(BM_DailyLevel)->Unit(benchmark::kMillisecond);

// The slowest date of that year as grainfall-daily-check finds it.
void BM_DailyLevelSlowestDate(benchmark::State& state) {
  for (auto _ : state) {
    gf::DailyLevelResult made = gf::DailyLevel::Make(gf::DailyDate{2027, 3, 18});
    benchmark::DoNotOptimize(made.solution.data());
  }
}
BENCHMARK(BM_DailyLevelSlowestDate)->Unit(benchmark::kMillisecond);

}  // namespace
