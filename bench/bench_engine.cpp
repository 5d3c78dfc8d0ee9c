// Scalar engine routines on the widest numbers (37 digits on each side of the point).

#include <benchmark/benchmark.h>

#include "bench/bench_values.hpp"
#include "engine/engine.hpp"

namespace tarvex::bench {
namespace {

// Times scalar assignment and arithmetic on numbers of up to 74 digits. Each benchmark resets the
// engine, builds its Wide operands from fixed digit patterns outside the loop, and then has one
// routine write into the same target on each pass. A Wide owns its number from NCOCII to
// NumDestroy.
struct Wide {
  RtObject n{};
  Wide(char format, int intLen, int precision, int leadingZeros, int seed, bool negative) {
    NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n);
    LoadDigits(DigitPattern(intLen + precision, leadingZeros, seed), negative, &n);
  }
  ~Wide() { NumDestroy(&n); }
};

void BM_NASN_SameShape(benchmark::State& state) {
  ResetEngine();
  Wide a('P', 37, 37, 0, 1, true);
  Wide t('P', 37, 37, 0, 2, false);
  for (auto _ : state) {
    NASN(&a.n, &t.n);
    benchmark::DoNotOptimize(t.n.Storage[0]);
  }
}
BENCHMARK(BM_NASN_SameShape);

// Zoned 37.37 into packed 37.20: unpack, align, round, repack.
void BM_NASN_Mixed(benchmark::State& state) {
  ResetEngine();
  Rt().RoundMode = 1;
  Wide a('Z', 37, 37, 0, 3, true);
  // The target keeps 20 of the source's 37 decimals, so each pass has 17 digits to round away.
  Wide t('P', 37, 20, 0, 4, false);
  for (auto _ : state) {
    NASN(&a.n, &t.n);
    benchmark::DoNotOptimize(t.n.Storage[0]);
  }
}
BENCHMARK(BM_NASN_Mixed);

void BM_NADNN(benchmark::State& state) {
  ResetEngine();
  // One leading zero leaves 36 integer digits in a and b, so even a sum of their magnitudes stays
  // below 2 * 10^36 and fits the target's 37.
  Wide a('P', 37, 37, 1, 5, false);
  Wide b('P', 37, 37, 1, 6, true);
  Wide t('P', 37, 37, 0, 0, false);
  for (auto _ : state) {
    NADNN(&a.n, &b.n, &t.n);
    benchmark::DoNotOptimize(t.n.Storage[0]);
  }
}
BENCHMARK(BM_NADNN);

// 18-digit integer parts, so that the product fits 37 integer digits.
void BM_NMUNN(benchmark::State& state) {
  ResetEngine();
  Wide a('P', 37, 37, 19, 7, false);
  Wide b('P', 37, 37, 19, 8, true);
  Wide t('P', 37, 37, 0, 0, false);
  for (auto _ : state) {
    NMUNN(&a.n, &b.n, &t.n);
    benchmark::DoNotOptimize(t.n.Storage[0]);
  }
}
BENCHMARK(BM_NMUNN);

void BM_NDINN(benchmark::State& state) {
  ResetEngine();
  Wide a('P', 37, 37, 0, 9, false);
  Wide b('P', 37, 37, 25, 3, false);
  Wide t('P', 37, 37, 0, 0, false);
  for (auto _ : state) {
    NDINN(&a.n, &b.n, &t.n);
    benchmark::DoNotOptimize(t.n.Storage[0]);
  }
}
BENCHMARK(BM_NDINN);

}  // namespace
}  // namespace tarvex::bench
