// hsanker: the bench's anchor for the matcher alone, a literal matcher of
// another make (Hyperscan, block mode) over the same table and lines in
// memory, the lowest entry per line in table order. Prints the median MB/s
// of its rounds and the number of lines with an entry, so that the bench
// can check that both found the same lines. Never part of the programs.
//
//   hsanker TABEL INVOER [RONDES]
#include <hs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string lees(const char* pad) {
    std::ifstream f(pad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The line being scanned: the lowest entry that ends in it so far.
struct Regel {
    const char* tekst;
    std::size_t n;
    std::size_t einde = 0;  // just past the open line; 0 while none is open
    unsigned beste = 0;
    bool open = false;
    std::size_t regels = 0;  // lines closed with an entry
};

int gevonden(unsigned id, unsigned long long, unsigned long long tot, unsigned, void* context) {
    auto& r = *static_cast<Regel*>(context);
    const std::size_t laatste = static_cast<std::size_t>(tot) - 1;
    if (!r.open || laatste >= r.einde) {
        r.regels += r.open;
        const void* lf = std::memchr(r.tekst + laatste, '\n', r.n - laatste);
        // An old text ending in a line feed ends its line.
        r.einde = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - r.tekst) + 1 : r.n;
        r.beste = id;
        r.open = true;
    } else {
        r.beste = std::min(r.beste, id);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "gebruik: hsanker TABEL INVOER [RONDES]\n");
        return 2;
    }
    const int rondes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string tabel = lees(argv[1]), invoer = lees(argv[2]);
    // One entry per table line: the bench's tables hold one ";" a line.
    std::vector<std::string> oud;
    for (std::size_t a = 0; a < tabel.size();) {
        std::size_t e = tabel.find('\n', a);
        if (e == std::string::npos) e = tabel.size();
        const std::size_t p = tabel.find(';', a);
        if (p < e && p > a) oud.push_back(tabel.substr(a, p - a));
        a = e + 1;
    }
    std::vector<const char*> teksten;
    std::vector<unsigned> vlaggen, ids;
    std::vector<std::size_t> lengtes;
    for (std::size_t k = 0; k < oud.size(); ++k) {
        teksten.push_back(oud[k].data());
        vlaggen.push_back(0);
        ids.push_back(static_cast<unsigned>(k + 1));
        lengtes.push_back(oud[k].size());
    }
    hs_database_t* db = nullptr;
    hs_compile_error_t* fout = nullptr;
    if (hs_compile_lit_multi(teksten.data(), vlaggen.data(), ids.data(), lengtes.data(),
                             static_cast<unsigned>(teksten.size()), HS_MODE_BLOCK, nullptr, &db, &fout) != HS_SUCCESS) {
        std::fprintf(stderr, "hsanker: %s\n", fout ? fout->message : "compileren mislukt");
        return 1;
    }
    hs_scratch_t* kladblok = nullptr;
    if (hs_alloc_scratch(db, &kladblok) != HS_SUCCESS) return 1;
    std::vector<double> tijden;
    std::size_t regels = 0;
    for (int i = 0; i < rondes; ++i) {
        Regel r{invoer.data(), invoer.size()};
        const auto begin = std::chrono::steady_clock::now();
        hs_scan(db, invoer.data(), static_cast<unsigned>(invoer.size()), 0, kladblok, gevonden, &r);
        r.regels += r.open;
        tijden.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        regels = r.regels;
    }
    std::sort(tijden.begin(), tijden.end());
    std::printf("%.1f %zu\n", static_cast<double>(invoer.size()) / 1e6 / tijden[tijden.size() / 2], regels);
    hs_free_scratch(kladblok);
    hs_free_database(db);
    return 0;
}
