// The peak memory of omzetten --controleer on tables of 64 MB that give a
// finding on nearly every line, against the bound the README states: the
// findings are printed as they come, so the peak does not grow with them.
//
//   controlegeheugen --omzetten PAD [--mb N] [--map MAP]
#include "meting.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The README's bound for these tables: their lines with an entry and the
// automaton over them are a few kB, the longest line a few bytes; what
// stays is the program itself.
constexpr long grensmib = 32;

void schrijf(const fs::path& pad, const std::string& regel, std::size_t bytes) {
    std::string blok;
    while (blok.size() < (std::size_t{1} << 20)) blok += regel;
    std::ofstream uit(pad, std::ios::binary);
    for (std::size_t n = 0; n < bytes; n += blok.size()) uit.write(blok.data(), static_cast<std::streamsize>(blok.size()));
    if (!uit) stop("kan " + pad.string() + " niet schrijven");
}

}  // namespace

int main(int argc, char** argv) {
    std::string omzetten;
    std::size_t mb = 64;
    fs::path onder = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--omzetten") == 0) omzetten = argv[i + 1];
        else if (std::strcmp(argv[i], "--mb") == 0) mb = std::strtoul(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--map") == 0) onder = argv[i + 1];
    }
    if (omzetten.empty()) {
        std::fprintf(stderr, "Gebruik: controlegeheugen --omzetten PAD [--mb N] [--map MAP]\n");
        return 2;
    }
    try {
        Werkmap werk(onder);
        bool alles = true;
        for (const char* regel : {"abc;def\n", "x\n", "y;\r\n"}) {
            fs::create_directories(werk / "t");
            schrijf(werk / "t" / "convtabelbv.csv", regel, mb << 20);
            const Meting m = voeruit({omzetten, "--controleer", "--soort", "bv", "--tabellen", (werk / "t").string()});
            if (m.status != 0 && m.status != 1) stop("omzetten --controleer faalde met status " + std::to_string(m.status));
            std::string getoond(regel);
            for (std::size_t p; (p = getoond.find('\n')) != std::string::npos;) getoond.replace(p, 1, "LF");
            for (std::size_t p; (p = getoond.find('\r')) != std::string::npos;) getoond.replace(p, 1, "CR");
            const long mib = m.piekkb / 1024;
            std::printf("- --controleer op %zu MB van \"%s\": %.2f s, piekgeheugen %ld MiB (<= %ld MiB)%s, "
                        "%.3f bytes per byte van de tabel\n",
                        mb, getoond.c_str(), m.seconden, mib, grensmib, mib <= grensmib ? "" : " GEMIST",
                        static_cast<double>(m.piekkb) * 1024.0 / static_cast<double>(mb << 20));
            alles = alles && mib <= grensmib;
        }
        return alles ? 0 : 1;
    } catch (const Benchfout& f) {
        std::fprintf(stderr, "controlegeheugen: %s\n", f.what());
        return 1;
    }
}
