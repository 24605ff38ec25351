// Speed of Real arithmetic against double and against MPFR at 40 bits.
//
// Two kinds of chains, for double and for Real. A dependent chain feeds each
// result into the next operation: its figure is the latency of one
// operation, the time a computation like the programs' own pays. Four
// independent chains, interleaved, run the same operations side by side, the
// way the components of a vector computation do: their figure is the time
// per operation when four are under way at once. Every chain runs over the
// same operands (each rounded to its own type):
//   +   x = x + s[i], the s[i] in pairs a, -a with a in [1, 2)
//   ×   x = x · m[i], the m[i] in pairs a, 1/a with a in [1/2, 2)
//   ÷   x = x / m[i], the same m[i]
//   √   x = √x sixteen times from a start value in 2^-100 .. 2^100, then the next start
//   sin x = sin x sixteen times from a start value in [-10, 10], then the next start
//   cos x = cos x the same way, from the same start values
//   atan x = atan x the same way, from start values ±2^k, k in [-8, 8]
// so x stays within range and no chain overflows or underflows. (The choice
// of the next start depends on the last result, so the chain goes on through
// the restarts: one load and a sign test per sixteen operations, for all kinds.)
// Each of the four independent chains takes its own quarter of the operands,
// so that its pairs stay together.
//
// MPFR runs the dependent chains at precision 40 in two ways: "MPFR away"
// rounds like Real (ties away from zero through mpfr_round_nearest_away) and
// applies the Real range after every operation (overflow check, zero below
// 2^-128): the same job as Real. "MPFR even" is plain MPFR rounding to
// nearest, ties to even, with no range check: the fastest MPFR can be at this
// precision.
//
// Each benchmark runs five times unless --benchmark_repetitions says
// otherwise; after the benchmarks the binary prints a table of the median
// nanoseconds per operation and the ratios Real/double, for both kinds of
// chains, and MPFR away/Real; then, for sin, cos and atan, the share of the
// calls that the library's fast stage leaves to its double-double one.
#define MPFR_USE_C99_FEATURE 1
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fast_functions.hpp"
#include "real.hpp"

namespace {

using orb::Real;

constexpr int operandCount = 1024;  // operations per benchmark iteration
constexpr int chainLength = 16;     // √ and sin: operations per start value
constexpr mpfr_prec_t precision = 40;

template <typename T>
using Four = std::array<T, 4>;

struct Operands {
    std::vector<double> sums, factors, roots, sines, arcTangents;  // as doubles, before rounding to each type
};

const Operands& operands() {
    static const Operands values = [] {
        Operands o;
        std::mt19937_64 random(0x5EED'BE4C'0001ull);
        std::uniform_real_distribution<double> oneToTwo(1.0, 2.0), halfToTwo(0.5, 2.0), exponent(-100.0, 100.0),
            angle(-10.0, 10.0), tangentExponent(-8.0, 8.0);
        for (int i = 0; i < operandCount / 2; ++i) {
            const double a = oneToTwo(random);
            o.sums.push_back(a);
            o.sums.push_back(-a);
            const double m = halfToTwo(random);
            o.factors.push_back(m);
            o.factors.push_back(0.0);  // 1/m, computed in each type
        }
        // One start value more than chains: see unaryChain.
        for (int i = 0; i <= operandCount / chainLength; ++i) {
            o.roots.push_back(std::exp2(exponent(random)));
            o.sines.push_back(angle(random));
            const double tangent = std::exp2(tangentExponent(random));
            o.arcTangents.push_back(random() % 2 != 0 ? tangent : -tangent);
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
template <typename T>
void keep(const Four<T>& values) {
    for (const T& value : values) keep(value);
}

struct Add {
    template <typename T>
    T operator()(T x, T a) const { return x + a; }
};
struct Multiply {
    template <typename T>
    T operator()(T x, T a) const { return x * a; }
};
struct Divide {
    template <typename T>
    T operator()(T x, T a) const { return x / a; }
};
struct SquareRoot {
    double operator()(double x) const { return std::sqrt(x); }
    Real operator()(Real x) const { return orb::sqrt(x); }
};
struct Sine {
    double operator()(double x) const { return std::sin(x); }
    Real operator()(Real x) const { return orb::sin(x); }
};
struct Cosine {
    double operator()(double x) const { return std::cos(x); }
    Real operator()(Real x) const { return orb::cos(x); }
};
struct ArcTangent {
    double operator()(double x) const { return std::atan(x); }
    Real operator()(Real x) const { return orb::atan(x); }
};

// One pass of a chain, out of line: the running values live in registers as
// they would in any computation, whatever the benchmark loop around it does.
template <typename T, typename Op>
[[gnu::noinline]] T dependentChain(const std::vector<T>& operands, T x, Op op) {
    for (const T& a : operands) x = op(x, a);
    return x;
}
// Chain k takes the operands 4i + k (see interleaved).
template <typename T, typename Op>
[[gnu::noinline]] Four<T> fourChains(const std::vector<T>& operands, Four<T> x, Op op) {
    for (std::size_t i = 0; i < operands.size(); i += 4) {
        x[0] = op(x[0], operands[i]);
        x[1] = op(x[1], operands[i + 1]);
        x[2] = op(x[2], operands[i + 2]);
        x[3] = op(x[3], operands[i + 3]);
    }
    return x;
}

// √ and sin: chainLength steps from each start value. The next start is
// picked by an index that depends on the last result (plus its sign bit), so
// that each run of steps waits for the one before it instead of overlapping.
constexpr std::size_t chainCount = operandCount / chainLength;
inline bool signOf(double x) { return std::signbit(x); }
inline bool signOf(Real x) { return x.isNegative(); }

template <typename T, typename F>
[[gnu::noinline]] T unaryChain(const std::vector<T>& starts, T x, F f) {
    for (std::size_t i = 0; i < chainCount; ++i) {
        x = starts[i + signOf(x)];
        for (int k = 0; k < chainLength; ++k) x = f(x);
    }
    return x;
}
// Four such chains, chain k through the start values from k · chainCount / 4 on.
template <typename T, typename F>
[[gnu::noinline]] Four<T> fourUnaryChains(const std::vector<T>& starts, Four<T> x, F f) {
    constexpr std::size_t quarter = chainCount / 4;
    for (std::size_t i = 0; i < quarter; ++i) {
        for (std::size_t c = 0; c < 4; ++c) x[c] = starts[c * quarter + i + signOf(x[c])];
        for (int k = 0; k < chainLength; ++k) {
            x[0] = f(x[0]);
            x[1] = f(x[1]);
            x[2] = f(x[2]);
            x[3] = f(x[3]);
        }
    }
    return x;
}

// The operands reordered for fourChains: chain k gets the k-th quarter of
// the list, in order, so the pairs a, -a and a, 1/a stay together.
template <typename T>
std::vector<T> interleaved(const std::vector<T>& values) {
    const std::size_t quarter = values.size() / 4;
    std::vector<T> result;
    for (std::size_t i = 0; i < quarter; ++i)
        for (std::size_t k = 0; k < 4; ++k) result.push_back(values[k * quarter + i]);
    return result;
}

void countOperations(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * operandCount);
    state.counters["ns/op"] = benchmark::Counter(double(state.iterations()) * operandCount,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One benchmark of double or Real: a pass over the operands, again and
// again, the chain's values carried from one pass to the next.
template <typename X, typename Pass>
void runPasses(benchmark::State& state, X x, Pass pass) {
    for (auto _ : state) {
        x = pass(x);
        keep(x);
    }
    countOperations(state);
}

// A binary operation's chain, dependent or (`four`) four chains, from `start`.
template <bool four, typename T, typename Op>
void runBinary(benchmark::State& state, const std::vector<T>& values, T start, Op op) {
    if constexpr (four) {
        const std::vector<T> inOrder = interleaved(values);
        runPasses(state, Four<T>{start, start, start, start},
                  [&](const Four<T>& x) { return fourChains(inOrder, x, op); });
    } else {
        runPasses(state, start, [&](T x) { return dependentChain(values, x, op); });
    }
}
template <bool four, typename T, typename F>
void runUnary(benchmark::State& state, const std::vector<T>& starts, F f) {
    if constexpr (four) {
        runPasses(state, Four<T>{}, [&](const Four<T>& x) { return fourUnaryChains(starts, x, f); });
    } else {
        runPasses(state, T{}, [&](T x) { return unaryChain(starts, x, f); });
    }
}

template <bool four>
void doubleAdd(benchmark::State& state) { runBinary<four>(state, operands().sums, 1.5, Add{}); }
template <bool four>
void doubleMultiply(benchmark::State& state) { runBinary<four>(state, doubleFactors(), 1.5, Multiply{}); }
template <bool four>
void doubleDivide(benchmark::State& state) { runBinary<four>(state, doubleFactors(), 1.5, Divide{}); }
template <bool four>
void doubleSqrt(benchmark::State& state) { runUnary<four>(state, operands().roots, SquareRoot{}); }
template <bool four>
void doubleSin(benchmark::State& state) { runUnary<four>(state, operands().sines, Sine{}); }
template <bool four>
void doubleCos(benchmark::State& state) { runUnary<four>(state, operands().sines, Cosine{}); }
template <bool four>
void doubleAtan(benchmark::State& state) { runUnary<four>(state, operands().arcTangents, ArcTangent{}); }

template <bool four>
void realAdd(benchmark::State& state) { runBinary<four>(state, realsOf(operands().sums), toReal(1.5), Add{}); }
template <bool four>
void realMultiply(benchmark::State& state) { runBinary<four>(state, realFactors(), toReal(1.5), Multiply{}); }
template <bool four>
void realDivide(benchmark::State& state) { runBinary<four>(state, realFactors(), toReal(1.5), Divide{}); }
template <bool four>
void realSqrt(benchmark::State& state) { runUnary<four>(state, realsOf(operands().roots), SquareRoot{}); }
template <bool four>
void realSin(benchmark::State& state) { runUnary<four>(state, realsOf(operands().sines), Sine{}); }
template <bool four>
void realCos(benchmark::State& state) { runUnary<four>(state, realsOf(operands().sines), Cosine{}); }
template <bool four>
void realAtan(benchmark::State& state) { runUnary<four>(state, realsOf(operands().arcTangents), ArcTangent{}); }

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
template <bool away>
void mpfrCos(benchmark::State& state) {
    MpfrList starts(chainCount + 1);
    fill(starts, operands().sines);
    mpfrUnaryChain<away>(state, starts, mpfr_cos);
}
template <bool away>
void mpfrAtan(benchmark::State& state) {
    MpfrList starts(chainCount + 1);
    fill(starts, operands().arcTangents);
    mpfrUnaryChain<away>(state, starts, mpfr_atan);
}

BENCHMARK(doubleAdd<false>)->Name("add/double");
BENCHMARK(realAdd<false>)->Name("add/Real");
BENCHMARK(doubleAdd<true>)->Name("add/double, 4 chains");
BENCHMARK(realAdd<true>)->Name("add/Real, 4 chains");
BENCHMARK(mpfrAdd<true>)->Name("add/MPFR away");
BENCHMARK(mpfrAdd<false>)->Name("add/MPFR even");
BENCHMARK(doubleMultiply<false>)->Name("multiply/double");
BENCHMARK(realMultiply<false>)->Name("multiply/Real");
BENCHMARK(doubleMultiply<true>)->Name("multiply/double, 4 chains");
BENCHMARK(realMultiply<true>)->Name("multiply/Real, 4 chains");
BENCHMARK(mpfrMultiply<true>)->Name("multiply/MPFR away");
BENCHMARK(mpfrMultiply<false>)->Name("multiply/MPFR even");
BENCHMARK(doubleDivide<false>)->Name("divide/double");
BENCHMARK(realDivide<false>)->Name("divide/Real");
BENCHMARK(doubleDivide<true>)->Name("divide/double, 4 chains");
BENCHMARK(realDivide<true>)->Name("divide/Real, 4 chains");
BENCHMARK(mpfrDivide<true>)->Name("divide/MPFR away");
BENCHMARK(mpfrDivide<false>)->Name("divide/MPFR even");
BENCHMARK(doubleSqrt<false>)->Name("sqrt/double");
BENCHMARK(realSqrt<false>)->Name("sqrt/Real");
BENCHMARK(doubleSqrt<true>)->Name("sqrt/double, 4 chains");
BENCHMARK(realSqrt<true>)->Name("sqrt/Real, 4 chains");
BENCHMARK(mpfrSqrt<true>)->Name("sqrt/MPFR away");
BENCHMARK(mpfrSqrt<false>)->Name("sqrt/MPFR even");
BENCHMARK(doubleSin<false>)->Name("sin/double");
BENCHMARK(realSin<false>)->Name("sin/Real");
BENCHMARK(doubleSin<true>)->Name("sin/double, 4 chains");
BENCHMARK(realSin<true>)->Name("sin/Real, 4 chains");
BENCHMARK(mpfrSin<true>)->Name("sin/MPFR away");
BENCHMARK(mpfrSin<false>)->Name("sin/MPFR even");
BENCHMARK(doubleCos<false>)->Name("cos/double");
BENCHMARK(realCos<false>)->Name("cos/Real");
BENCHMARK(doubleCos<true>)->Name("cos/double, 4 chains");
BENCHMARK(realCos<true>)->Name("cos/Real, 4 chains");
BENCHMARK(mpfrCos<true>)->Name("cos/MPFR away");
BENCHMARK(mpfrCos<false>)->Name("cos/MPFR even");
BENCHMARK(doubleAtan<false>)->Name("atan/double");
BENCHMARK(realAtan<false>)->Name("atan/Real");
BENCHMARK(doubleAtan<true>)->Name("atan/double, 4 chains");
BENCHMARK(realAtan<true>)->Name("atan/Real, 4 chains");
BENCHMARK(mpfrAtan<true>)->Name("atan/MPFR away");
BENCHMARK(mpfrAtan<false>)->Name("atan/MPFR even");

// The share of the calls of a chain that the fast stage leaves to the
// double-double one: over the chain's own calls (one pass), and over a
// million arguments drawn like its start values, each taken once.
template <typename F>
void printSlowShare(const char* name, const std::vector<double>& starts, F f,
                    orb::detail::FastEstimate (*fast)(Real) noexcept, double lowest, double highest, bool logarithmic) {
    long chainCalls = 0, chainSlow = 0;
    const std::vector<Real> reals = realsOf(starts);
    Real x{};
    for (std::size_t i = 0; i < chainCount; ++i) {
        x = reals[i + x.isNegative()];
        for (int k = 0; k < chainLength; ++k) {
            ++chainCalls;
            chainSlow += !fast(x).decided;
            x = f(x);
        }
    }
    std::mt19937_64 random(0x5EED'BE4C'0002ull);
    std::uniform_real_distribution<double> draw(lowest, highest);
    constexpr long drawn = 1'000'000;
    long drawnSlow = 0;
    for (long i = 0; i < drawn; ++i) {
        double value = draw(random);
        if (logarithmic) value = random() % 2 != 0 ? std::exp2(value) : -std::exp2(value);
        drawnSlow += !fast(toReal(value)).decided;
    }
    std::printf("| %s | %ld of %ld | %ld of %ld (%.4f%%, 1 in %.0f) |\n", name, chainSlow, chainCalls, drawnSlow, drawn,
                100.0 * double(drawnSlow) / drawn, drawnSlow > 0 ? double(drawn) / double(drawnSlow) : 0.0);
}

void printSlowShares() {
    std::printf("\nCalls left to the double-double stage\n\n| function | the Real chain's calls | arguments drawn "
                "like its start values |\n|---|---:|---:|\n");
    printSlowShare("sin", operands().sines, Sine{}, orb::detail::fastSine, -10, 10, false);
    printSlowShare("cos", operands().sines, Cosine{}, orb::detail::fastCosine, -10, 10, false);
    printSlowShare("atan", operands().arcTangents, ArcTangent{}, orb::detail::fastArcTangent, -8, 8, true);
}

// The usual console output, and the ns/op of every run kept for the table:
// the median of the repetitions, as the library reports it or, when only
// single runs come, computed here.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("ns/op");
            if (counter == run.counters.end()) continue;
            const double nanoseconds = counter->second.value * 1e9;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[run.run_name.str()] = nanoseconds;
            } else {
                single_[run.run_name.str()].push_back(nanoseconds);
            }
        }
    }

    void printTable() const {
        std::printf("\nns per operation, median of the repetitions; \"4 chains\": four independent chains interleaved\n");
        std::printf("\n| operation | double | Real | Real / double | double, 4 chains | Real, 4 chains | "
                    "Real / double, 4 chains | MPFR away | MPFR even | MPFR away / Real |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        for (const char* op : {"add", "multiply", "divide", "sqrt", "sin", "cos", "atan"}) {
            const std::string name(op);
            const double d = find(name + "/double"), r = find(name + "/Real");
            const double d4 = find(name + "/double, 4 chains"), r4 = find(name + "/Real, 4 chains");
            const double away = find(name + "/MPFR away"), even = find(name + "/MPFR even");
            std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", op, cell(d, 2).c_str(), cell(r, 2).c_str(),
                        ratio(r, d).c_str(), cell(d4, 2).c_str(), cell(r4, 2).c_str(), ratio(r4, d4).c_str(),
                        cell(away, 1).c_str(), cell(even, 1).c_str(), ratio(away, r).c_str());
        }
    }

private:
    // A figure, or "-" for a benchmark that did not run (left out by a filter).
    static std::string cell(double value, int decimals) {
        if (value <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    static std::string ratio(double numerator, double denominator) {
        return numerator > 0 && denominator > 0 ? cell(numerator / denominator, 2) : "-";
    }

    double find(const std::string& name) const {
        if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
        const auto runs = single_.find(name);
        if (runs == single_.end()) return 0.0;
        std::vector<double> sorted = runs->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> single_;
};

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions, their aggregates only, unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    std::string repetitions = "--benchmark_repetitions=5", aggregatesOnly = "--benchmark_report_aggregates_only=true";
    if (!given("--benchmark_repetitions")) {
        arguments.push_back(repetitions.data());
        if (!given("--benchmark_report_aggregates_only")) arguments.push_back(aggregatesOnly.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    printSlowShares();
    benchmark::Shutdown();
    return 0;
}
