// The matcher alone, in memory: building it, and scanning 16 MiB of mapping
// lines with tables of 1, 100 and 2001 entries, against the plain loop.
#include "tabelzoeker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Test data for the benchmarks below: 2001 old and new texts, paired by index, and at least 16 MiB
// of whole lines. The seed is fixed and the draws form one sequence, so an extra draw anywhere
// changes the data made after it.
struct Gegevens {
    std::vector<std::string> oud, nieuw;
    std::string regels;

    Gegevens() {
        std::mt19937_64 toeval(1);
        auto tot = [&](std::size_t n) { return static_cast<std::size_t>(toeval() % n); };
        const char* namen[] = {"Kas", "Bank", "Debiteuren", "Crediteuren", "Omzet hoog", "Inkoop", "Huur"};
        // Built piece by piece: GCC 12 at -O3 warns falsely on "..." + string.
        while (oud.size() < 2001) {
            std::string o = std::to_string(1000 + tot(8000));
            if (tot(2)) {
                o += '.';
                o += std::to_string(10 + tot(90));
            } else {
                o += ' ';
                o += namen[tot(7)];
            }
            oud.push_back(o);
            std::string n = "B";
            n += std::to_string(10000 + tot(90000));
            nieuw.push_back(n);
        }
        while (regels.size() < (std::size_t{16} << 20)) {
            std::string r = "\"";
            r += std::to_string(10000 + tot(90000));
            r += "\";\"";
            // About 1 line in 10 gets an old text, picked from all 2001. A benchmark with a table
            // of 1 entry therefore meets far fewer hits than one with the full table.
            if (tot(10) == 0) r += oud[tot(oud.size())];
            while (r.size() < 40 + tot(80)) r += "grootboek ";
            regels += r + "\"\r\n";
        }
    }

    // Copies the first n pairs, so a small table is the beginning of a larger one. n must not
    // exceed 2001, the size of oud and nieuw.
    std::vector<Ingang> tabel(std::size_t n) const {
        std::vector<Ingang> t;
        for (std::size_t k = 0; k < n; ++k) t.push_back({oud[k], nieuw[k]});
        return t;
    }
};

// Just past the line that starts at `a`: its line feed, or the text's end.
std::size_t regeleinde(std::string_view s, std::size_t a) {
    const std::size_t lf = s.find('\n', a);
    return lf == std::string_view::npos ? s.size() : lf + 1;
}

const Gegevens& gegevens() {
    // Built on the first call. The benchmarks call this before their timed loops, which keeps the
    // generation out of the measurement.
    static const Gegevens g;
    return g;
}

void Bouwen(benchmark::State& state) {
    const auto t = gegevens().tabel(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Destruction falls inside the timed loop as well as construction.
        Tabelzoeker z(t);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(Bouwen)->Arg(1)->Arg(100)->Arg(2001)->Unit(benchmark::kMillisecond);

void Zoekregels(benchmark::State& state) {
    const Tabelzoeker z(gegevens().tabel(static_cast<std::size_t>(state.range(0))));
    std::vector<Regeltreffer> treffers;
    for (auto _ : state) {
        // clear() keeps the capacity, so later rounds don't pay again for growing the vector.
        treffers.clear();
        z.zoekregels(gegevens().regels, treffers);
        benchmark::DoNotOptimize(treffers.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gegevens().regels.size()));
}
BENCHMARK(Zoekregels)->Arg(1)->Arg(100)->Arg(2001)->Unit(benchmark::kMillisecond);

// Line by line, for comparison with the stretch-wise scan.
void Zoekperregel(benchmark::State& state) {
    const Tabelzoeker z(gegevens().tabel(static_cast<std::size_t>(state.range(0))));
    const std::string& s = gegevens().regels;
    for (auto _ : state) {
        int som = 0;
        for (std::size_t a = 0; a < s.size();) {
            const std::size_t e = regeleinde(s, a);
            // The sum depends on every call, so with DoNotOptimize below the compiler can't drop
            // the searches.
            som += z.zoek(std::string_view(s).substr(a, e - a));
            a = e;
        }
        benchmark::DoNotOptimize(som);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(Zoekperregel)->Arg(2001)->Unit(benchmark::kMillisecond);

void Gewonelus(benchmark::State& state) {
    const auto t = gegevens().tabel(static_cast<std::size_t>(state.range(0)));
    std::string_view s = gegevens().regels;
    // The cut falls after the line that holds byte 1 << 20, so that line stays whole. The rate
    // stays comparable with the other scans, because the bytes counted below are those of the
    // shortened text.
    s = s.substr(0, regeleinde(s, std::min<std::size_t>(s.size(), 1 << 20)));  // about 1 MiB of whole lines
    for (auto _ : state) {
        int som = 0;
        for (std::size_t a = 0; a < s.size();) {
            const std::size_t e = regeleinde(s, a);
            som += eerstetreffer(t, s.substr(a, e - a));
            a = e;
        }
        benchmark::DoNotOptimize(som);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(Gewonelus)->Arg(2001)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
