// The array run time on the largest arrays: 10000 elements of 3 bytes each.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_values.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/engine.hpp"

namespace tarvex::bench {
namespace {

// Times the array routines one at a time on arrays of kElements small decimals. Each benchmark
// calls Setup first and then builds its operands outside the timed loop, so a pass measures the
// routine and, where the input has to be fresh, one memcpy. Fixed seeds, a different one for each
// array, give the same operands on every run. Each loop hands part of its result to DoNotOptimize
// so that the work cannot be dropped, and SetItemsProcessed turns passes into elements per second.
constexpr int kElements = 10000;

// An array of 10000 elements of 3 bytes (packed 3.2 or zoned 2.1) holding random values of
// both signs.
struct BigArray {
  RtArray a{};
  explicit BigArray(unsigned seed, char format = 'P') {
    // Both shapes fill 3 bytes: packed 3.2 has 5 digits and a sign, 6 half-bytes in all, and zoned
    // 2.1 has 3 digits of one byte each. A format other than 'P' gets the zoned lengths.
    const int intLen = format == 'P' ? 3 : 2;
    const int precision = format == 'P' ? 2 : 1;
    ACOCIII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision),
            kElements, &a);
    std::mt19937 rng(seed);
    for (int i = 0; i < kElements; ++i) {
      RtObject e;
      // LoadDigits writes element i through e. The index is narrowed to 16 bits, so the last one,
      // Base + 9999, must not pass 32767.
      AIXI(&e, static_cast<std::int16_t>(a.Base + i), &a);
      std::string digits(static_cast<std::size_t>(intLen + precision), '0');
      for (char& d : digits)
        d = static_cast<char>('0' + rng() % 10);
      LoadDigits(digits, rng() % 2 == 0, &e);
      NumDestroy(&e);
    }
  }
  ~BigArray() { ADE(&a); }
  // 3 * 10000 = 30000 bytes, the length of the block that some benchmarks save and copy back.
  std::size_t Bytes() const { return static_cast<std::size_t>(ArrayElementSize(&a)) * kElements; }
};

struct Scalar {
  RtObject n{};
  Scalar(int intLen, int precision, const std::string& digits) {
    NCOCII('P', static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n);
    LoadDigits(digits, false, &n);
  }
  ~Scalar() { NumDestroy(&n); }
};

void Setup() {
  ResetEngine();
  ResetArrayRuntime();
  Rt().OverflowCheck = 0;  // as the "all" operations run
}

void BM_ASAC_Ascending(benchmark::State& state) {
  Setup();
  BigArray a(1);
  // The sort works in place. Without this copy of the unsorted block, passes after the first would
  // sort data that is already in order.
  std::vector<std::uint8_t> shuffled(a.a.Storage, a.a.Storage + a.Bytes());
  for (auto _ : state) {
    // Restoring the shuffled block costs one 30000-byte copy per iteration.
    std::memcpy(a.a.Storage, shuffled.data(), shuffled.size());
    ASAC('a', &a.a);
    benchmark::DoNotOptimize(a.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ASAC_Ascending)->Unit(benchmark::kMicrosecond);

void BM_ASAC_DescendingZoned(benchmark::State& state) {
  Setup();
  BigArray a(2, 'Z');
  std::vector<std::uint8_t> shuffled(a.a.Storage, a.a.Storage + a.Bytes());
  for (auto _ : state) {
    std::memcpy(a.a.Storage, shuffled.data(), shuffled.size());
    ASAC('d', &a.a);
    benchmark::DoNotOptimize(a.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ASAC_DescendingZoned)->Unit(benchmark::kMicrosecond);

void BM_NXFA(benchmark::State& state) {
  Setup();
  BigArray a(3);
  // Wide enough for the largest total: 10000 elements of at most 999.99 come to 9999900.00, which
  // takes 7 of the 10 integer digits.
  Scalar sum(10, 2, "000000000000");
  for (auto _ : state) {
    NXFA(&a.a, &sum.n);
    benchmark::DoNotOptimize(sum.n.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_NXFA)->Unit(benchmark::kMicrosecond);

void BM_NXRA_IntoFewerDecimals(benchmark::State& state) {
  Setup();
  BigArray a(4);
  // One decimal against the elements' two, so a total with hundredths cannot be stored as it is.
  Scalar sum(10, 1, "00000000000");
  for (auto _ : state) {
    NXRA(&a.a, &sum.n);
    benchmark::DoNotOptimize(sum.n.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_NXRA_IntoFewerDecimals)->Unit(benchmark::kMicrosecond);

void BM_AADA(benchmark::State& state) {
  Setup();
  BigArray t(5);
  BigArray a(6);
  for (auto _ : state) {
    AADA(&a.a, &t.a);
    benchmark::DoNotOptimize(t.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AADA)->Unit(benchmark::kMicrosecond);

void BM_AADAA(benchmark::State& state) {
  Setup();
  BigArray t(7);
  BigArray a1(8);
  BigArray a2(9);
  for (auto _ : state) {
    AADAA(&a1.a, &a2.a, &t.a);
    benchmark::DoNotOptimize(t.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AADAA)->Unit(benchmark::kMicrosecond);

void BM_AMRAN(benchmark::State& state) {
  Setup();
  BigArray t(10);
  BigArray a(11);
  Scalar factor(1, 3, "1234");
  for (auto _ : state) {
    AMRAN(&a.a, &factor.n, &t.a);
    benchmark::DoNotOptimize(t.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AMRAN)->Unit(benchmark::kMicrosecond);

void BM_ADIN(benchmark::State& state) {
  Setup();
  BigArray t(12);
  Scalar divisor(1, 1, "13");
  // ADIN changes t itself. Starting each pass from the saved values keeps the work equal; repeated
  // division by 1.3 would shrink the elements pass by pass.
  std::vector<std::uint8_t> original(t.a.Storage, t.a.Storage + t.Bytes());
  for (auto _ : state) {
    std::memcpy(t.a.Storage, original.data(), original.size());
    ADIN(&divisor.n, &t.a);
    benchmark::DoNotOptimize(t.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ADIN)->Unit(benchmark::kMicrosecond);

void BM_AZAN(benchmark::State& state) {
  Setup();
  BigArray t(13);
  Scalar value(2, 2, "1234");
  for (auto _ : state) {
    AZAN(&value.n, &t.a);
    benchmark::DoNotOptimize(t.a.Storage[0]);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AZAN)->Unit(benchmark::kMicrosecond);

// A lookup that finds nothing tests every element.
void BM_AKENPI_NotFound(benchmark::State& state) {
  Setup();
  BigArray a(14);
  // 12345.678 cannot equal an element of shape 3.2, whose largest value is 999.99, so the lookup
  // has to run to the end.
  Scalar missing(5, 3, "12345678");
  for (auto _ : state) {
    std::uint8_t found = 0;
    // found and index are passed by address, so both are set afresh before each lookup.
    std::int16_t index = a.a.Base;
    AKENPI(&missing.n, &found, &index, &a.a);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AKENPI_NotFound)->Unit(benchmark::kMicrosecond);

void BM_ArrayAllZero_Scan(benchmark::State& state) {
  Setup();
  BigArray a(15);
  ACL(&a.a);
  for (auto _ : state)
    benchmark::DoNotOptimize(ArrayAllZero(&a.a));
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArrayAllZero_Scan)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvex::bench
