// Speed of Real arithmetic against double and against MPFR at 40 bits.
//
// Every benchmark is a dependent chain: each result is an operand of the next
// operation, so the figure is the latency of one operation, the time a
// computation like the programs' own pays. All three number kinds run the same
// chain over the same operands (each rounded to its own type):
//   +   x = x + s[i], the s[i] in pairs a, -a with a in [1, 2)
//   ×   x = x · m[i], the m[i] in pairs a, 1/a with a in [1/2, 2)
//   ÷   x = x / m[i], the same m[i]
//   √   x = √x sixteen times from a start value in 2^-100 .. 2^100, then the next start
//   sin x = sin x sixteen times from a start value in [-10, 10], then the next start
// so x stays within range and no chain overflows or underflows. (The choice
// of the next start depends on the last result, so the chain goes on through
// the restarts: one load and a sign test per sixteen operations, for all kinds.)
//
// MPFR runs at precision 40 in two ways: "MPFR away" rounds like Real (ties
// away from zero through mpfr_round_nearest_away) and applies the Real range
// after every operation (overflow check, zero below 2^-128): the same job as
// Real. "MPFR even" is plain MPFR rounding to nearest, ties to even, with no
// range check: the fastest MPFR can be at this precision.
//
// After the benchmarks the binary prints a table of nanoseconds per operation
// and the ratios Real/double and MPFR away/Real.
#define MPFR_USE_C99_FEATURE 1
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "real.hpp"

namespace {

using orb::Real;

constexpr int operandCount = 1024;  // operations per benchmark iteration
constexpr int chainLength = 16;     // √ and sin: operations per start value
constexpr mpfr_prec_t precision = 40;

struct Operands {
    std::vector<double> sums, factors, roots, sines;  // as doubles, before rounding to each type
};

const Operands& operands() {
    static const Operands values = [] {
        Operands o;
        std::mt19937_64 random(0x5EED'BE4C'0001ull);
        std::uniform_real_distribution<double> oneToTwo(1.0, 2.0), halfToTwo(0.5, 2.0), exponent(-100.0, 100.0),
            angle(-10.0, 10.0);
        for (int i = 0; i < operandCount / 2; ++i) {
            const double a = oneToTwo(random);
            o.sums.push_back(a);
            o.sums.push_back(-a);
            const double m = halfToTwo(random);
            o.factors.push_back(m);
            o.factors.push_back(0.0);  // 1/m, computed in each type
        }
        // One start value more than chains: see unaryChains.
        for (int i = 0; i <= operandCount / chainLength; ++i) {
            o.roots.push_back(std::exp2(exponent(random)));
            o.sines.push_back(angle(random));
        }
        return o;
    }();
    return values;
}

Real toReal(double x) { return orb::fromLongDouble(x).value; }

std::vector<Real> realFactors() {
    std::vector<Real> f;
    for (std::size_t i = 0; i < operands().factors.size(); i += 2) {
        const Real m = toReal(operands().factors[i]);
        f.push_back(m);
        f.push_back(orb::realFromInteger(1) / m);
    }
    return f;
}

std::vector<double> doubleFactors() {
    std::vector<double> f;
    for (std::size_t i = 0; i < operands().factors.size(); i += 2) {
        f.push_back(operands().factors[i]);
        f.push_back(1.0 / operands().factors[i]);
    }
    return f;
}

std::vector<Real> realsOf(const std::vector<double>& values) {
    std::vector<Real> r;
    for (double v : values) r.push_back(toReal(v));
    return r;
}

// The chain's value is handed to the benchmark library through a copy: the
// running value itself must stay in a register, as it would in a computation,
// and not be forced to memory on every step.
volatile double keptValue;
void keep(double value) { keptValue = value; }
void keep(Real value) { keptValue = value.toDouble(); }

// One pass of a chain, out of line: the running value lives in registers as it
// would in any computation, whatever the benchmark loop around it does.
template <typename T>
[[gnu::noinline]] T addChain(const std::vector<T>& operands, T x) {
    for (const T& a : operands) x = x + a;
    return x;
}
template <typename T>
[[gnu::noinline]] T multiplyChain(const std::vector<T>& operands, T x) {
    for (const T& a : operands) x = x * a;
    return x;
}
template <typename T>
[[gnu::noinline]] T divideChain(const std::vector<T>& operands, T x) {
    for (const T& a : operands) x = x / a;
    return x;
}
// √ and sin: chainLength steps from each start value. The next start is
// picked by an index that depends on the last result (plus its sign bit), so
// that each run of steps waits for the one before it instead of overlapping.
constexpr std::size_t chainCount = operandCount / chainLength;
inline bool signOf(double x) { return std::signbit(x); }
inline bool signOf(Real x) { return x.isNegative(); }

template <typename T, typename F>
[[gnu::noinline]] T unaryChains(const std::vector<T>& starts, F f) {
    T x{};
    for (std::size_t i = 0; i < chainCount; ++i) {
        x = starts[i + signOf(x)];
        for (int k = 0; k < chainLength; ++k) x = f(x);
    }
    return x;
}

void countOperations(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * operandCount);
    state.counters["ns/op"] = benchmark::Counter(double(state.iterations()) * operandCount,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One benchmark of double or Real: the chain run over the operands, again
// and again, its value carried from one pass to the next.
template <typename T, typename Chain>
void runChain(benchmark::State& state, const std::vector<T>& values, T x, Chain chain) {
    for (auto _ : state) {
        x = chain(values, x);
        keep(x);
    }
    countOperations(state);
}

template <typename T>
T sqrtChains(const std::vector<T>& starts, T) {
    using std::sqrt, orb::sqrt;
    return unaryChains(starts, [](T x) { return sqrt(x); });
}
template <typename T>
T sinChains(const std::vector<T>& starts, T) {
    using std::sin, orb::sin;
    return unaryChains(starts, [](T x) { return sin(x); });
}

void doubleAdd(benchmark::State& state) { runChain(state, operands().sums, 1.5, addChain<double>); }
void doubleMultiply(benchmark::State& state) { runChain(state, doubleFactors(), 1.5, multiplyChain<double>); }
void doubleDivide(benchmark::State& state) { runChain(state, doubleFactors(), 1.5, divideChain<double>); }
void doubleSqrt(benchmark::State& state) { runChain(state, operands().roots, 0.0, sqrtChains<double>); }
void doubleSin(benchmark::State& state) { runChain(state, operands().sines, 0.0, sinChains<double>); }

void realAdd(benchmark::State& state) { runChain(state, realsOf(operands().sums), toReal(1.5), addChain<Real>); }
void realMultiply(benchmark::State& state) { runChain(state, realFactors(), toReal(1.5), multiplyChain<Real>); }
void realDivide(benchmark::State& state) { runChain(state, realFactors(), toReal(1.5), divideChain<Real>); }
void realSqrt(benchmark::State& state) { runChain(state, realsOf(operands().roots), Real{}, sqrtChains<Real>); }
void realSin(benchmark::State& state) { runChain(state, realsOf(operands().sines), Real{}, sinChains<Real>); }

// ---- MPFR ----

// A list of MPFR numbers at 40 bits, freed with it.
class MpfrList {
public:
    explicit MpfrList(std::size_t n) : values_(n) {
        for (auto& v : values_) mpfr_init2(&v, precision);
    }
    ~MpfrList() {
        for (auto& v : values_) mpfr_clear(&v);
    }
    MpfrList(const MpfrList&) = delete;
    MpfrList& operator=(const MpfrList&) = delete;
    mpfr_ptr operator[](std::size_t i) { return &values_[i]; }
    std::size_t size() const { return values_.size(); }

private:
    std::vector<__mpfr_struct> values_;
};

// The operands rounded to 40 bits the way Real rounds them.
void fill(MpfrList& list, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) mpfr_round_nearest_away(mpfr_set_d, list[i], values[i]);
}

void fillFactors(MpfrList& list) {
    const std::vector<double>& f = operands().factors;
    for (std::size_t i = 0; i < f.size(); i += 2) {
        mpfr_round_nearest_away(mpfr_set_d, list[i], f[i]);
        mpfr_round_nearest_away(mpfr_ui_div, list[i + 1], 1ul, list[i]);
    }
}

// The Real range on an MPFR result: zero below 2^-128, a stop above the largest.
inline void applyRealRange(mpfr_ptr x) {
    if (mpfr_zero_p(x)) return;
    const mpfr_exp_t e = mpfr_get_exp(x);  // x in [2^(e-1), 2^e)
    if (e > 127) [[unlikely]] {
        std::fprintf(stderr, "overflow in an MPFR chain\n");
        std::abort();
    }
    if (e < -127) mpfr_set_zero(x, 1);
}

// One MPFR benchmark: `step(result, x, operand)` for each operand, the chain
// carried from result to x by swapping.
template <bool away, typename Binary>
void mpfrBinaryChain(benchmark::State& state, MpfrList& operandList, Binary op) {
    mpfr_t x, result;
    mpfr_init2(x, precision);
    mpfr_init2(result, precision);
    mpfr_set_d(x, 1.5, MPFR_RNDN);
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandList.size(); ++i) {
            if constexpr (away) {
                mpfr_round_nearest_away(op, result, x, operandList[i]);
                applyRealRange(result);
            } else {
                op(result, x, operandList[i], MPFR_RNDN);
            }
            mpfr_swap(x, result);
        }
        benchmark::DoNotOptimize(x[0]);
    }
    mpfr_clear(x);
    mpfr_clear(result);
    countOperations(state);
}

template <bool away, typename Unary>
void mpfrUnaryChain(benchmark::State& state, MpfrList& starts, Unary op) {
    mpfr_t x, result;
    mpfr_init2(x, precision);
    mpfr_init2(result, precision);
    mpfr_set_zero(x, 1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < chainCount; ++i) {
            mpfr_set(x, starts[i + (mpfr_signbit(x) != 0)], MPFR_RNDN);
            for (int k = 0; k < chainLength; ++k) {
                if constexpr (away) {
                    mpfr_round_nearest_away(op, result, x);
                    applyRealRange(result);
                } else {
                    op(result, x, MPFR_RNDN);
                }
                mpfr_swap(x, result);
            }
            benchmark::DoNotOptimize(x[0]);
        }
    }
    mpfr_clear(x);
    mpfr_clear(result);
    countOperations(state);
}

template <bool away>
void mpfrAdd(benchmark::State& state) {
    MpfrList s(operandCount);
    fill(s, operands().sums);
    mpfrBinaryChain<away>(state, s, mpfr_add);
}
template <bool away>
void mpfrMultiply(benchmark::State& state) {
    MpfrList m(operandCount);
    fillFactors(m);
    mpfrBinaryChain<away>(state, m, mpfr_mul);
}
template <bool away>
void mpfrDivide(benchmark::State& state) {
    MpfrList m(operandCount);
    fillFactors(m);
    mpfrBinaryChain<away>(state, m, mpfr_div);
}
template <bool away>
void mpfrSqrt(benchmark::State& state) {
    MpfrList starts(chainCount + 1);
    fill(starts, operands().roots);
    mpfrUnaryChain<away>(state, starts, mpfr_sqrt);
}
template <bool away>
void mpfrSin(benchmark::State& state) {
    MpfrList starts(chainCount + 1);
    fill(starts, operands().sines);
    mpfrUnaryChain<away>(state, starts, mpfr_sin);
}

BENCHMARK(doubleAdd)->Name("add/double");
BENCHMARK(realAdd)->Name("add/Real");
BENCHMARK(mpfrAdd<true>)->Name("add/MPFR away");
BENCHMARK(mpfrAdd<false>)->Name("add/MPFR even");
BENCHMARK(doubleMultiply)->Name("multiply/double");
BENCHMARK(realMultiply)->Name("multiply/Real");
BENCHMARK(mpfrMultiply<true>)->Name("multiply/MPFR away");
BENCHMARK(mpfrMultiply<false>)->Name("multiply/MPFR even");
BENCHMARK(doubleDivide)->Name("divide/double");
BENCHMARK(realDivide)->Name("divide/Real");
BENCHMARK(mpfrDivide<true>)->Name("divide/MPFR away");
BENCHMARK(mpfrDivide<false>)->Name("divide/MPFR even");
BENCHMARK(doubleSqrt)->Name("sqrt/double");
BENCHMARK(realSqrt)->Name("sqrt/Real");
BENCHMARK(mpfrSqrt<true>)->Name("sqrt/MPFR away");
BENCHMARK(mpfrSqrt<false>)->Name("sqrt/MPFR even");
BENCHMARK(doubleSin)->Name("sin/double");
BENCHMARK(realSin)->Name("sin/Real");
BENCHMARK(mpfrSin<true>)->Name("sin/MPFR away");
BENCHMARK(mpfrSin<false>)->Name("sin/MPFR even");

// The usual console output, and the ns/op of every run kept for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("ns/op");
            if (counter != run.counters.end()) nanoseconds_[run.benchmark_name()] = counter->second.value * 1e9;
        }
    }

    void printTable() const {
        std::printf("\n| operation | double ns | Real ns | MPFR away ns | MPFR even ns | Real / double | MPFR away / Real |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
        for (const char* op : {"add", "multiply", "divide", "sqrt", "sin"}) {
            const std::string name(op);
            const double d = find(name + "/double"), r = find(name + "/Real"), away = find(name + "/MPFR away"),
                         even = find(name + "/MPFR even");
            std::printf("| %s | %.2f | %.2f | %.1f | %.1f | %.1f | %.1f |\n", op, d, r, away, even, r / d, away / r);
        }
    }

private:
    double find(const std::string& name) const {
        const auto it = nanoseconds_.find(name);
        return it == nanoseconds_.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
