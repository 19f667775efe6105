#include <benchmark/benchmark.h>

#include "thermo/assay_structures.h"

namespace loopwright::thermo {
namespace {

const StructureModel& Model() {
  static const ThermoParameters parameters = ThermoParameters::Load();
  static const StructureModel model(parameters);
  return model;
}

constexpr const char* Forward = "GCGCGTAGCTTATCAGACTGA";
constexpr const char* Reverse = "AGTGCAGGGTCCGAGGTATT";
constexpr const char* Rt = "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA";

void BM_ForwardHairpin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Model().Hairpin(Forward));
}
BENCHMARK(BM_ForwardHairpin);

void BM_ForwardSelfAny(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Model().Dimer(Forward, Forward, DimerMode::Any));
}
BENCHMARK(BM_ForwardSelfAny);

void BM_PairEnd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PairEnd(Model(), Forward, Reverse));
}
BENCHMARK(BM_PairEnd);

void BM_ForwardRtEnd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Model().Dimer(Forward, Rt, DimerMode::End1));
}
BENCHMARK(BM_ForwardRtEnd);

void BM_RtSelfEnd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Model().Dimer(Rt, Rt, DimerMode::End1));
}
BENCHMARK(BM_RtSelfEnd);

/// Every check of one design, the reverse primer's own ones and RT self-dimers remembered.
void BM_AllChecksOfADesign(benchmark::State& state) {
  const AssayStructureChecker checker(Model(), Reverse);
  for (auto _ : state) benchmark::DoNotOptimize(checker.Check(Forward, Rt));
}
BENCHMARK(BM_AllChecksOfADesign);

}  // namespace
}  // namespace loopwright::thermo
