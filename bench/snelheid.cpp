// snelheid: the speed of omzetten on a matrix of workloads, each side by
// side with cp of the same file on the same file system (tmpfs when there
// is one, so that the disk plays no part), with peak memory; and on (a) with
// what it replaces: the plain ordered loop over bevat, and sed; (f) also
// against its floor, vloer, which makes the same system calls per file with
// no conversion. Every workload also on one core (cp and omzetten under
// taskset), and the matcher alone in memory on that core beside hsanker,
// Hyperscan on the same data, where it is built. Prints the report in
// Markdown.
//
//   snelheid --omzetten PAD [--mb 200] [--rondes 5] [--trage 3] [--zaad 1]
//            [--map MAP] [--alleen abcdefghij] [--zondersed] [--venster PAD]
//            [--vloer PAD] [--anker PAD] [--kern N]
//            (vloer, hsanker: by default those beside snelheid; kern: the
//            last processor the bench may use)
//   snelheid --proef --omzetten PAD      small data that checks, not times
//   snelheid --alleenmaken --map MAP     only the files, kept in MAP
//   snelheid --alleenzoeken --map MAP    the matcher alone on those files,
//            in memory, printing MB/s (with --rondes 1 under callgrind:
//            --toggle-collect='Tabelzoeker::zoekregels*')
#include "generatoren.h"
#include "meting.h"

#include "tabelzoeker.h"
#include "vervang.h"

#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Opties {
    fs::path omzetten;
    fs::path venster;  // venstersnelheid, when the desktop program is built
    fs::path vloer;
    fs::path anker;  // hsanker, when built
    fs::path map;
    int kern = -1;
    double mb = 200;
    int rondes = 5;
    int trage = 3;  // rounds of the slow ones
    std::uint64_t zaad = 1;
    std::string alleen = "abcdefghij";
    bool proef = false;
    bool sed = true;
    bool alleenmaken = false;
    bool alleenzoeken = false;
};

constexpr double mib = 1024.0 * 1024.0;
constexpr std::size_t kleinbestand = 10'000;  // (f)
constexpr int veelbestanden = 1000;

// ---------------------------------------------------------------- the data

Werklast maakwerklast(char letter, std::uint64_t zaad) {
    // Each from a seed of its own, so that one can be run alone; (a) from
    // the seed itself, as the bench always made it.
    Generator g(letter == 'a' ? zaad : zaad * 131 + static_cast<std::uint64_t>(letter));
    switch (letter) {
    case 'a': return g.huidig();
    case 'b': return g.gedeeld();
    case 'c': return g.elkeregel();
    case 'd': return g.langvoorvoegsel();
    case 'e': return g.langeregels();
    case 'f': return g.veelbestanden();
    case 'g': return g.aaa();
    case 'i': return g.omschrijvingen();
    case 'j': return g.dicht();
    default: return g.willekeurig();
    }
}

// The input's size for a run of `mb` MB: (f) is 1000 files of 10 kB
// whatever it is; the crafted ones (g), (h) a fixed part of it, so that their lines and tables keep their shape.
std::uint64_t invoergrootte(char letter, double mb) {
    const auto bytes = static_cast<std::uint64_t>(mb * 1e6);
    if (letter == 'f') return std::uint64_t{veelbestanden} * kleinbestand;
    if (letter == 'g') return bytes / 6;  // about 1000 lines of 32700 bytes at 200 MB
    if (letter == 'h') return bytes / 2;
    return bytes;
}

struct Invoer {
    std::vector<fs::path> bestanden;  // one, or (f)'s many
    fs::path samen;                   // (f): the same bytes as one file
    std::uint64_t bytes = 0;
};

// Splits `bron` at line ends into files of about `grootte` bytes.
std::vector<fs::path> splits(const fs::path& bron, const fs::path& map, std::size_t grootte) {
    const std::string s = leesbestand(bron);
    std::vector<fs::path> uit;
    for (std::size_t a = 0; a < s.size();) {
        std::size_t e = std::min(s.size(), a + grootte);
        const std::size_t lf = s.find('\n', e == s.size() ? e : e - 1);
        e = lf == std::string::npos ? s.size() : lf + 1;
        char naam[32];
        std::snprintf(naam, sizeof naam, "f%04zu.csv", uit.size());
        uit.push_back(map / naam);
        std::ofstream(uit.back(), std::ios::binary).write(s.data() + a, static_cast<std::streamsize>(e - a));
        a = e;
    }
    return uit;
}

Invoer maakinvoer(const Werklast& w, const fs::path& map, double mb, std::uint64_t zaad) {
    fs::create_directories(map);
    Generator g(zaad * 7 + static_cast<std::uint64_t>(w.letter));
    Invoer in;
    const fs::path een = map / "mapping.csv";
    g.schrijf(w, een, invoergrootte(w.letter, mb));
    in.bytes = fs::file_size(een);
    if (w.letter == 'f') {
        fs::create_directories(map / "los");
        in.bestanden = splits(een, map / "los", kleinbestand);
        in.samen = een;
    } else {
        in.bestanden = {een};
    }
    return in;
}

// ---------------------------------------------------------------- running

fs::path uitvoervan(const fs::path& invoer) {
    const std::string s = invoer.string();
    return s.substr(0, s.size() - 4) + " OMGEZET.csv";
}

// Removes what an earlier round wrote and lets the disk settle before the
// clock starts, for cp and omzetten alike.
void ruimop(const std::vector<fs::path>& paden) {
    for (const fs::path& p : paden) fs::remove(p);
    sync();
}

std::vector<fs::path> uitvoeren(const std::vector<fs::path>& invoer) {
    std::vector<fs::path> uit;
    for (const fs::path& p : invoer) uit.push_back(uitvoervan(p));
    return uit;
}

// With `verslag`, the report of each line too.
// `argv` run on the bench's one core, when `eenkern`.
std::vector<std::string> opkern(const Opties& o, bool eenkern, std::vector<std::string> argv) {
    if (eenkern) argv.insert(argv.begin(), {"taskset", "-c", std::to_string(o.kern)});
    return argv;
}

Meting omzetten(const Opties& o, const Werklast& w, const fs::path& tabellen, const std::vector<fs::path>& invoer,
                const fs::path& verslag = {}, bool eenkern = false) {
    std::vector<fs::path> weg = uitvoeren(invoer);
    if (!verslag.empty()) weg.push_back(verslag);
    ruimop(weg);
    std::vector<std::string> argv{o.omzetten.string(), "--soort", w.bv ? "bv" : "ez", "--tabellen", tabellen.string()};
    if (!verslag.empty()) argv.insert(argv.end(), {"--verslag", verslag.string()});
    for (const fs::path& p : invoer) argv.push_back(p.string());
    // The report's totals on stderr, one set a round, would bury the bench's
    // own lines: they are kept aside and shown only when the run failed.
    const fs::path fout = verslag.empty() ? fs::path{} : fs::path(verslag.string() + ".fout");
    const Meting m = voeruit(opkern(o, eenkern, argv), "/dev/null", {}, fout);
    std::string melding;
    if (!fout.empty()) {
        if (m.status != 0) melding = ": " + leesbestand(fout);
        ruimop({fout});
    }
    if (m.status != 0)
        stop("omzetten faalde met status " + std::to_string(m.status) + " op (" + w.letter + ")" + melding);
    return m;
}

// The same files through vloer: the per-file system calls with no conversion.
Meting vloer(const Opties& o, const std::vector<fs::path>& invoer) {
    ruimop(uitvoeren(invoer));
    std::vector<std::string> argv{o.vloer.string()};
    for (const fs::path& p : invoer) argv.push_back(p.string());
    const Meting m = voeruit(argv);
    if (m.status != 0) stop("vloer faalde met status " + std::to_string(m.status));
    return m;
}

Meting kopieer(const Opties& o, const std::vector<fs::path>& invoer, const fs::path& doelmap, bool eenkern = false) {
    fs::create_directories(doelmap);
    std::vector<fs::path> doelen;
    for (const fs::path& p : invoer) doelen.push_back(doelmap / p.filename());
    ruimop(doelen);
    std::vector<std::string> argv{"cp"};
    for (const fs::path& p : invoer) argv.push_back(p.string());
    argv.push_back(doelmap.string() + "/");
    return voeruit(opkern(o, eenkern, argv));
}

// The plain ordered loop over bevat with the replacement, in memory.
std::string orakelomzetting(std::string_view invoer, const std::vector<Ingang>& t) {
    std::string uit;
    uit.reserve(invoer.size() + invoer.size() / 8);
    for (std::size_t a = 0; a < invoer.size();) {
        const std::size_t lf = invoer.find('\n', a);
        const std::size_t e = lf == std::string_view::npos ? invoer.size() : lf + 1;
        const std::string_view r = invoer.substr(a, e - a);
        const int k = eerstetreffer(t, r);
        if (k > 0) vervangzondercase(r, t[static_cast<std::size_t>(k - 1)].oud, t[static_cast<std::size_t>(k - 1)].nieuw, uit);
        else uit.append(r);
        a = e;
    }
    return uit;
}

std::vector<Ingang> ingangenvan(const Tabel& t) {
    std::vector<Ingang> uit;
    for (const auto& [o, n] : t) uit.push_back({o, n});
    return uit;
}

// ---------------------------------------------------------------- a workload

struct Uitslag {
    Werklast w;
    double mb = 0;         // input size
    double tabelmb = 0;    // table file size
    Meting cp, om;
    Meting cp1, om1;       // on one core
    double zoekmbs = 0;    // the matcher alone, in memory, on one core
    std::size_t zoekregels = 0;  // the lines it found an entry for
    double ankermbs = 0;   // hsanker on the same, when built
    std::size_t ankerregels = 0;    Meting eenbestand;     // (f): omzetten on the same bytes as one file
    Meting vloer;          // (f): the system calls alone, the same files
    Meting tiende;         // (a): omzetten on a tenth of the file, for memory
    Meting zonder, met;    // (a), (c): without and with --verslag, round by round
    double verslagmb = 0;  // the report's size
    Meting csv, xlsx;      // (a), (c): the report as CSV and as a workbook, round by round
    double werkmapmb = 0;  // the workbook's size
    std::string verslagbelasting;  // the load before and after those rounds
    Meting controle;       // (a), (h): --controleer on the table in both files
};

double mbs(double mb, const Meting& m) { return mb / m.seconden; }

// The matcher alone on `pad`, in memory, stretch by stretch of about 1 MiB
// of whole lines as omzetten hands them to it, on the bench's one core.
void zoekalleenhier(const Opties& o, const Werklast& w, const fs::path& pad, Uitslag& u) {
    const std::string tekst = leesbestand(pad);
    std::vector<Ingang> ingangen;
    for (const auto& [oud, nieuw] : w.tabel) ingangen.push_back({oud, nieuw});
    const Tabelzoeker zoeker(ingangen);
    cpu_set_t oud, een;
    sched_getaffinity(0, sizeof oud, &oud);
    CPU_ZERO(&een);
    CPU_SET(static_cast<std::size_t>(o.kern), &een);
    sched_setaffinity(0, sizeof een, &een);
    std::vector<Regeltreffer> treffers;
    std::vector<double> tijden;
    for (int r = 0; r < o.rondes; ++r) {
        std::size_t gevonden = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (std::size_t a = 0; a < tekst.size();) {
            std::size_t e = std::min(tekst.size(), a + (std::size_t{1} << 20));
            const std::size_t lf = tekst.rfind('\n', e - 1);
            e = lf == std::string::npos || lf < a ? tekst.size() : lf + 1;
            treffers.clear();
            zoeker.zoekregels(std::string_view(tekst).substr(a, e - a), treffers);
            gevonden += treffers.size();
            a = e;
        }
        tijden.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        u.zoekregels = gevonden;
    }
    sched_setaffinity(0, sizeof oud, &oud);
    std::sort(tijden.begin(), tijden.end());
    u.zoekmbs = static_cast<double>(tekst.size()) / 1e6 / tijden[tijden.size() / 2];
}

// In a child of its own, so that what it holds never counts towards the
// peak memory of the programs the bench starts later (a forked child
// begins with the bench's own pages).
void zoekalleen(const Opties& o, const Werklast& w, const fs::path& pad, Uitslag& u) {
    int pijp[2];
    if (pipe(pijp) != 0) stop("pipe mislukt");
    const pid_t kind = fork();
    if (kind < 0) stop("fork mislukt");
    if (kind == 0) {
        close(pijp[0]);
        int status = 0;
        try {
            zoekalleenhier(o, w, pad, u);
            const double uit[2] = {u.zoekmbs, static_cast<double>(u.zoekregels)};
            status = write(pijp[1], uit, sizeof uit) == static_cast<ssize_t>(sizeof uit) ? 0 : 1;
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    close(pijp[1]);
    double uit[2] = {0, 0};
    const bool gelezen = read(pijp[0], uit, sizeof uit) == static_cast<ssize_t>(sizeof uit);
    close(pijp[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    if (!gelezen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) stop("de zoeker alleen faalde");
    u.zoekmbs = uit[0];
    u.zoekregels = static_cast<std::size_t>(uit[1]);
}

// The goal a row is held to, and whether it was reached.
struct Doel {
    std::string tekst;
    bool gehaald;
};

Doel doelvan(const Uitslag& u) {
    const double verhouding = u.om.seconden / u.cp.seconden;
    char s[96];
    switch (u.w.letter) {
    case 'a':
    case 'b':
    case 'c':
    case 'i':
        std::snprintf(s, sizeof s, "<= 2,5 x cp");
        return {s, verhouding <= 2.5};
    case 'd':
    case 'e':
    case 'j':
        std::snprintf(s, sizeof s, "<= 3 x cp");
        return {s, verhouding <= 3};
    case 'f':
        std::snprintf(s, sizeof s, "<= 3 x een bestand (%.2f)", u.om.seconden / u.eenbestand.seconden);
        return {s, u.om.seconden <= 3 * u.eenbestand.seconden};
    default:
        std::snprintf(s, sizeof s, ">= 20 MB/s");
        return {s, mbs(u.mb, u.om) >= 20};
    }
}

// The goal on one core: (a)-(e) and (i) at most 2 x cp there, (j) 3 x.
Doel eenkerndoel(const Uitslag& u) {
    if (u.cp1.seconden <= 0 || u.w.kunstmatig || u.w.letter == 'f') return {"", true};
    const double grens = u.w.letter == 'j' ? 3 : 2;
    return {u.w.letter == 'j' ? "<= 3 x cp" : "<= 2 x cp", u.om1.seconden <= grens * u.cp1.seconden};
}

// The memory goal: below 64 MiB with tables up to 1 MiB, at most 16 x the
// table files beyond.
Doel geheugendoel(const Uitslag& u) {
    const double grens = std::max(64.0, 16.0 * u.tabelmb * 1e6 / mib);
    char s[64];
    std::snprintf(s, sizeof s, "< %.0f MiB", grens);
    return {s, static_cast<double>(u.om.piekkb) / 1024.0 < grens};
}

Uitslag meetwerklast(const Opties& o, const Werkmap& werk, char letter) {
    Uitslag u;
    u.w = maakwerklast(letter, o.zaad);
    const Werklast& w = u.w;
    std::fprintf(stderr, "(%c) %s: bestanden maken ...\n", letter, w.naam.c_str());
    const fs::path map = werk / std::string(1, letter);
    const fs::path tabellen = map / "tabellen";
    schrijftabel(tabellen, w);
    u.tabelmb = static_cast<double>(fs::file_size(tabellen / (w.bv ? "convtabelbv.csv" : "convtabelez.csv"))) / 1e6;
    const Invoer in = maakinvoer(w, map, o.mb, o.zaad);
    u.mb = static_cast<double>(in.bytes) / 1e6;

    std::fprintf(stderr, "(%c) cp en omzetten, %d rondes ...\n", letter, o.rondes);
    u.cp = herhaal(o.rondes, [&] { return kopieer(o, in.bestanden, map / "kopie"); });
    fs::remove_all(map / "kopie");
    u.om = herhaal(o.rondes, [&] { return omzetten(o, w, tabellen, in.bestanden); });
    ruimop(uitvoeren(in.bestanden));
    std::fprintf(stderr, "(%c) cp en omzetten op kern %d, %d rondes ...\n", letter, o.kern, o.rondes);
    u.cp1 = herhaal(o.rondes, [&] { return kopieer(o, in.bestanden, map / "kopie", true); });
    fs::remove_all(map / "kopie");
    u.om1 = herhaal(o.rondes, [&] { return omzetten(o, w, tabellen, in.bestanden, {}, true); });
    ruimop(uitvoeren(in.bestanden));
    if (!w.kunstmatig && letter != 'f') {
        std::fprintf(stderr, "(%c) de zoeker alleen, in het geheugen, op kern %d ...\n", letter, o.kern);
        zoekalleen(o, w, in.bestanden.front(), u);
        if (!o.anker.empty()) {
            const fs::path uit = map / "anker.txt";
            const fs::path tabel = tabellen / (w.bv ? "convtabelbv.csv" : "convtabelez.csv");
            const Meting m = voeruit(opkern(o, true, {o.anker.string(), tabel.string(), in.bestanden.front().string(),
                                                      std::to_string(o.rondes)}),
                                     uit);
            if (m.status != 0) stop("hsanker faalde met status " + std::to_string(m.status));
            std::sscanf(leesbestand(uit).c_str(), "%lf %zu", &u.ankermbs, &u.ankerregels);
        }
    }
    if (letter == 'a' || letter == 'c') {
        // Side by side: a round without the report, then one with it.
        std::fprintf(stderr, "(%c) omzetten zonder en met --verslag, %d rondes ...\n", letter, o.rondes);
        const fs::path verslag = map / "verslag.csv";
        std::vector<Meting> zonder, met;
        u.verslagbelasting = belasting();
        for (int r = 0; r < o.rondes; ++r) {
            zonder.push_back(omzetten(o, w, tabellen, in.bestanden));
            met.push_back(omzetten(o, w, tabellen, in.bestanden, verslag));
        }
        u.verslagbelasting += " / " + belasting();
        u.zonder = mediaan(zonder);
        u.met = mediaan(met);
        u.verslagmb = static_cast<double>(fs::file_size(verslag)) / 1e6;
        ruimop({verslag});
        ruimop(uitvoeren(in.bestanden));
        // The same report as a workbook, side by side with the CSV one.
        std::fprintf(stderr, "(%c) --verslag als CSV en als werkmap, %d rondes ...\n", letter, o.rondes);
        const fs::path werkmap = map / "verslag.xlsx";
        std::vector<Meting> csv, xlsx;
        for (int r = 0; r < o.rondes; ++r) {
            csv.push_back(omzetten(o, w, tabellen, in.bestanden, verslag));
            xlsx.push_back(omzetten(o, w, tabellen, in.bestanden, werkmap));
        }
        u.csv = mediaan(csv);
        u.xlsx = mediaan(xlsx);
        u.werkmapmb = static_cast<double>(fs::file_size(werkmap)) / 1e6;
        ruimop({verslag, werkmap});
        ruimop(uitvoeren(in.bestanden));
    }
    if (letter == 'a' || letter == 'h') {
        // The table in both files: for (a) two tables of 2001 entries.
        std::fprintf(stderr, "(%c) omzetten --controleer, %d rondes ...\n", letter, o.rondes);
        schrijftabel(map / "beide", w);
        const fs::path ander = map / "beide" / (w.bv ? "convtabelez.csv" : "convtabelbv.csv");
        fs::remove(ander);
        fs::copy_file(map / "beide" / (w.bv ? "convtabelbv.csv" : "convtabelez.csv"), ander);
        u.controle = herhaal(o.rondes, [&] {
            const Meting m = voeruit({o.omzetten.string(), "--controleer", "--tabellen", (map / "beide").string()});
            if (m.status != 0 && m.status != 1) stop("omzetten --controleer faalde met status " + std::to_string(m.status));
            return m;
        });
    }
    if (letter == 'f') {
        u.eenbestand = herhaal(o.rondes, [&] { return omzetten(o, w, tabellen, {in.samen}); });
        ruimop({uitvoervan(in.samen)});
        u.vloer = herhaal(o.rondes, [&] { return vloer(o, in.bestanden); });
        ruimop(uitvoeren(in.bestanden));
    }
    if (letter == 'a') {
        // Memory does not grow with the input: the same data, a tenth of it.
        Generator g(o.zaad * 7 + 'a');
        const fs::path tiende = map / "tiende.csv";
        g.schrijf(w, tiende, invoergrootte('a', o.mb) / 10);
        u.tiende = herhaal(o.rondes, [&] { return omzetten(o, w, tabellen, {tiende}); });
        ruimop({tiende, uitvoervan(tiende)});
    }
    fs::remove_all(map);
    // The report needs none of the tables; held on, they would swell the
    // bench and with it the peak memory of each child it forks later.
    Tabel().swap(u.w.tabel);
    Tabel().swap(u.w.andere);
    std::vector<std::string>().swap(u.w.codes);
    malloc_trim(0);
    return u;
}

// ---------------------------------------------------------------- (a)'s comparison

struct Vergelijking {
    double plakmb = 0;
    Meting lus, sed, venster;
    bool omzettengelijk = false, sedgelijk = false, metsed = false;
};

// The plain loop and sed on the first 2 MB of (a), and the window on all of it.
Vergelijking vergelijk(const Opties& o, const Werkmap& werk) {
    Vergelijking v;
    const Werklast w = maakwerklast('a', o.zaad);
    const fs::path map = werk / "vergelijking";
    schrijftabel(map / "tabellen", w);
    Generator g(o.zaad * 7 + 'a');
    const fs::path plak = map / "plak.csv";
    fs::create_directories(map);
    g.schrijf(w, plak, 2'000'000);
    v.plakmb = static_cast<double>(fs::file_size(plak)) / 1e6;
    const std::string tekst = leesbestand(plak);
    const std::vector<Ingang> alle = ingangenvan(w.tabel);

    std::fprintf(stderr, "gewone lus over bevat, 2001 ingangen, %.0f MB ...\n", v.plakmb);
    std::string orakeluit;
    v.lus = herhaal(o.trage, [&] {
        const auto begin = std::chrono::steady_clock::now();
        orakeluit = orakelomzetting(tekst, alle);
        Meting m;
        m.seconden = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return m;
    });
    omzetten(o, w, map / "tabellen", {plak});
    v.omzettengelijk = leesbestand(uitvoervan(plak)) == orakeluit;

    v.metsed = o.sed && voeruit({"sed", "--version"}).status == 0;
    if (v.metsed) {
        std::fprintf(stderr, "sed, 2001 ingangen, %.0f MB ...\n", v.plakmb);
        schrijfsedscript(map / "script.sed", w.tabel);
        const fs::path seduit = map / "sed.csv";
        v.sed = herhaal(o.trage, [&] {
            return voeruit({"sed", "-f", (map / "script.sed").string(), plak.string()}, seduit, {"LC_ALL=C"});
        });
        v.sedgelijk = leesbestand(seduit) == orakeluit;
    }
    if (!o.venster.empty()) {
        std::fprintf(stderr, "hoofdscherm, 2001 ingangen ...\n");
        const fs::path bestand = map / "mapping.csv";
        g.schrijf(w, bestand, invoergrootte('a', o.mb));
        const fs::path tijd = map / "venster.txt";
        const Meting m = voeruit({o.venster.string(), "--tabellen", (map / "tabellen").string(), "--bestand",
                                  bestand.string(), "--soort", "ez", "--rondes", std::to_string(o.rondes)},
                                 tijd);
        if (m.status != 0) stop("venstersnelheid faalde met status " + std::to_string(m.status));
        v.venster.seconden = std::stod(leesbestand(tijd));
    }
    fs::remove_all(map);
    return v;
}

// ---------------------------------------------------------------- the report

void drukkop(const Opties& o, const fs::path& map, const std::string& voor, const std::string& na) {
    std::printf("Machine: %s\n", machine().c_str());
    std::printf("Belasting (1/5/15 min): %s voor, %s na\n", voor.c_str(), na.c_str());
    std::printf("Map: %s; zaad %llu; mediaan van %d rondes (de trage: %d)\n\n", map.c_str(),
                static_cast<unsigned long long>(o.zaad), o.rondes, o.trage);
}

void drukmatrix(const std::vector<Uitslag>& uitslagen) {
    std::printf("| | Werklast | MB | cp (s) | omzetten (s) | MB/s | omzetten / cp | Doel | Piekgeheugen | "
                "een kern: cp (s) | omzetten (s) | omzetten / cp | Doel |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|\n");
    for (const Uitslag& u : uitslagen) {
        const Doel d = doelvan(u);
        const Doel g = geheugendoel(u);
        const Doel e = eenkerndoel(u);
        std::printf("| (%c) | %s | %.1f | %.3f | %.3f | %.0f | %.2f | %s: %s | %ld MiB%s | %.3f | %.3f | %.2f | %s%s%s |\n",
                    u.w.letter, u.w.omschrijving.c_str(), u.mb, u.cp.seconden, u.om.seconden, mbs(u.mb, u.om),
                    u.om.seconden / u.cp.seconden, d.tekst.c_str(), d.gehaald ? "gehaald" : "GEMIST",
                    u.om.piekkb / 1024, g.gehaald ? "" : " (GEMIST)", u.cp1.seconden, u.om1.seconden,
                    u.om1.seconden / u.cp1.seconden, e.tekst.c_str(), e.tekst.empty() ? "" : ": ",
                    e.tekst.empty() ? "" : (e.gehaald ? "gehaald" : "GEMIST"));
    }
    bool kop = false;
    for (const Uitslag& u : uitslagen) {
        if (u.zoekmbs <= 0) continue;
        if (!kop) {
            std::printf("\nDe zoeker alleen, in het geheugen, op een kern (MB/s; regels met een ingang):\n\n");
            std::printf("| | Tabelzoeker::zoekregels | regels | Hyperscan (anker) | regels | zoeker / anker | Doel |\n");
            std::printf("|---|---:|---:|---:|---:|---:|---|\n");
            kop = true;
        }
        const double grens = u.w.letter == 'i' ? 1.0 : u.w.letter == 'j' ? 0.8 : 0;
        char doel[48] = "";
        if (grens > 0 && u.ankermbs > 0)
            std::snprintf(doel, sizeof doel, ">= %.1f x anker: %s", grens,
                          u.zoekmbs >= grens * u.ankermbs ? "gehaald" : "GEMIST");
        if (u.ankermbs > 0)
            std::printf("| (%c) | %.0f | %zu | %.0f | %zu%s | %.2f | %s |\n", u.w.letter, u.zoekmbs, u.zoekregels,
                        u.ankermbs, u.ankerregels, u.ankerregels == u.zoekregels ? "" : " (ANDERS)",
                        u.zoekmbs / u.ankermbs, doel);
        else
            std::printf("| (%c) | %.0f | %zu | niet gebouwd | | | |\n", u.w.letter, u.zoekmbs, u.zoekregels);
    }
}

bool drukverhoudingen(const std::vector<Uitslag>& uitslagen, const Vergelijking* v) {
    bool alles = true;
    std::printf("\nVerhoudingen (doel tussen haakjes):\n");
    double snelst = 0, traagst = 0;
    for (const Uitslag& u : uitslagen) {
        alles = alles && doelvan(u).gehaald && geheugendoel(u).gehaald;
        if (u.w.letter > 'e') continue;
        const double s = mbs(u.mb, u.om);
        snelst = std::max(snelst, s);
        traagst = traagst == 0 ? s : std::min(traagst, s);
        if (u.w.letter == 'a' && u.tiende.seconden > 0)
            std::printf("- piekgeheugen (a) op het hele bestand / op een tiende: %ld / %ld MiB (gelijk)\n",
                        u.om.piekkb / 1024, u.tiende.piekkb / 1024);
    }
    for (const Uitslag& u : uitslagen) {
        if (u.met.seconden <= 0) continue;
        const double erbij = 100.0 * (u.met.seconden / u.zonder.seconden - 1.0);
        const double cpuerbij = 100.0 * (u.met.cpuseconden / u.zonder.cpuseconden - 1.0);
        std::printf("- (%c) met --verslag (%.0f MB): %.3f s tegen %.3f s zonder, %+.0f %% (<= 50 %%)%s; "
                    "processortijd (user + sys) %.3f s tegen %.3f s, %+.0f %%; piekgeheugen %ld MiB tegen %ld MiB; "
                    "belasting %s\n",
                    u.w.letter, u.verslagmb, u.met.seconden, u.zonder.seconden, erbij, erbij <= 50 ? "" : " GEMIST",
                    u.met.cpuseconden, u.zonder.cpuseconden, cpuerbij, u.met.piekkb / 1024, u.zonder.piekkb / 1024,
                    u.verslagbelasting.c_str());
        alles = alles && erbij <= 50;
    }
    for (const Uitslag& u : uitslagen) {
        if (u.xlsx.seconden <= 0) continue;
        const double erbij = 100.0 * (u.xlsx.seconden / u.csv.seconden - 1.0);
        std::printf("- (%c) --verslag als werkmap (%.0f MB): %.3f s tegen %.3f s als CSV, %+.0f %% (<= 50 %%)%s; "
                    "processortijd %.3f s tegen %.3f s; piekgeheugen %ld MiB tegen %ld MiB\n",
                    u.w.letter, u.werkmapmb, u.xlsx.seconden, u.csv.seconden, erbij, erbij <= 50 ? "" : " GEMIST",
                    u.xlsx.cpuseconden, u.csv.cpuseconden, u.xlsx.piekkb / 1024, u.csv.piekkb / 1024);
        alles = alles && erbij <= 50;
    }
    for (const Uitslag& u : uitslagen) {
        if (u.controle.seconden <= 0) continue;
        const double grens = u.w.letter == 'h' ? 10 : 1;
        std::printf("- (%c) --controleer op twee tabellen van elk %.1f MB: %.3f s (< %.0f s)%s; piekgeheugen %ld MiB\n",
                    u.w.letter, u.tabelmb, u.controle.seconden, grens, u.controle.seconden < grens ? "" : " GEMIST",
                    u.controle.piekkb / 1024);
        alles = alles && u.controle.seconden < grens;
    }
    for (const Uitslag& u : uitslagen) {
        if (u.w.letter != 'f' || u.vloer.seconden <= 0) continue;
        const double x = u.om.seconden / u.vloer.seconden;
        std::printf("- (f) / vloer (dezelfde systeemaanroepen per bestand, zonder omzetting, %.3f s): %.2f (<= 1,5)%s\n",
                    u.vloer.seconden, x, x <= 1.5 ? "" : " GEMIST");
        alles = alles && x <= 1.5;
    }
    if (traagst > 0) {
        std::printf("- traagste / snelste van (a)-(e), in MB/s: %.2f (<= 2)%s\n", snelst / traagst,
                    snelst <= 2 * traagst ? "" : " GEMIST");
        alles = alles && snelst <= 2 * traagst;
    }
    if (v) {
        for (const Uitslag& u : uitslagen) {
            if (u.w.letter != 'a') continue;
            const double om = mbs(u.mb, u.om);
            std::printf("- gewone lus over bevat / omzetten, (a): %.0f (>= 100)\n", om / mbs(v->plakmb, v->lus));
            if (v->metsed) std::printf("- sed / omzetten, (a): %.0f (>= 100)\n", om / mbs(v->plakmb, v->sed));
            if (v->venster.seconden > 0)
                std::printf("- hoofdscherm / omzetten, (a): %.2f (<= 1,3)\n", v->venster.seconden / u.om.seconden);
        }
        std::printf("- uitvoer op %.0f MB van (a) gelijk aan de gewone lus: omzetten %s%s\n", v->plakmb,
                    v->omzettengelijk ? "ja" : "NEE", v->metsed ? (v->sedgelijk ? ", sed ja" : ", sed NEE") : "");
    }
    return alles;
}

int meet(const Opties& o) {
    Werkmap werk(o.map);
    const std::string voor = belasting();
    std::vector<Uitslag> uitslagen;
    for (const char letter : o.alleen) uitslagen.push_back(meetwerklast(o, werk, letter));
    std::optional<Vergelijking> v;
    if (o.alleen.find('a') != std::string::npos) v = vergelijk(o, werk);
    const std::string na = belasting();
    drukkop(o, o.map, voor, na);
    drukmatrix(uitslagen);
    drukverhoudingen(uitslagen, v ? &*v : nullptr);
    // Missed goals are reported, not failed: the run itself went well.
    return !v || (v->omzettengelijk && (!v->metsed || v->sedgelijk)) ? 0 : 1;
}

// ---------------------------------------------------------------- checking

// Small data of every workload: it has the shape its description claims,
// and omzetten converts it as the plain ordered loop does.
int proef(const Opties& o) {
    Werkmap werk(o.map);
    int fouten = 0;
    auto fout = [&](char letter, const std::string& tekst) {
        std::fprintf(stderr, "snelheid: (%c) %s\n", letter, tekst.c_str());
        ++fouten;
    };
    for (const char letter : o.alleen) {
        Werklast w = maakwerklast(letter, o.zaad);
        // Its old texts shortened: the shape is what is checked here.
        if (letter == 'h') w.tabel.resize(200);
        const fs::path map = werk / std::string(1, letter);
        schrijftabel(map / "tabellen", w);
        const double mb = letter == 'e' ? 1.5 : letter == 'g' ? 1.2 : 0.5;
        const Invoer in = maakinvoer(w, map, mb, o.zaad);
        const std::vector<fs::path> invoer = letter == 'f' ? std::vector<fs::path>(in.bestanden.begin(), in.bestanden.begin() + 20)
                                                           : in.bestanden;
        omzetten(o, w, map / "tabellen", invoer);
        const std::vector<Ingang> alle = ingangenvan(w.tabel);
        std::size_t regels = 0, treffers = 0, kort = SIZE_MAX, lang = 0;
        for (const fs::path& p : invoer) {
            const std::string tekst = leesbestand(p);
            const std::string uit = leesbestand(uitvoervan(p));
            if (letter == 'g' || letter == 'h') {
                if (uit != tekst) fout(letter, "omzetten veranderde een regel zonder treffer");
                continue;
            }
            if (uit != orakelomzetting(tekst, alle)) fout(letter, "omzetten wijkt af van de gewone lus");
            for (std::size_t a = 0; a < tekst.size(); ++regels) {
                const std::size_t lf = tekst.find('\n', a);
                const std::size_t e = lf == std::string::npos ? tekst.size() : lf + 1;
                const std::string_view r = std::string_view(tekst).substr(a, e - a);
                treffers += eerstetreffer(alle, r) != 0;
                kort = std::min(kort, r.size());
                lang = std::max(lang, r.size());
                if (r.find_first_of("0123456789") == std::string_view::npos) fout(letter, "een regel zonder cijfers");
                if (letter == 'd' && r.find("Kosten huisvesting en inventaris, grootboek ") == std::string_view::npos)
                    fout(letter, "een regel zonder het gedeelde voorvoegsel");
                a = e;
            }
        }
        if (letter == 'f') {
            // The floor copies each file as it is, through the same calls.
            vloer(o, invoer);
            for (const fs::path& p : invoer)
                if (leesbestand(uitvoervan(p)) != leesbestand(p)) fout(letter, "vloer schreef iets anders dan de invoer");
        }
        if (letter == 'a' || letter == 'c') {
            // The report measured beside the conversion has a row per line.
            const fs::path verslag = map / "verslag.csv";
            omzetten(o, w, map / "tabellen", invoer, verslag);
            const std::string v = leesbestand(verslag);
            if (static_cast<std::size_t>(std::count(v.begin(), v.end(), '\n')) != regels + 1)
                fout(letter, "het verslag heeft niet een rij per regel");
        }
        if (letter == 'g' || letter == 'h') continue;
        // The share of lines with an entry, as described: all, 1 in 20 or 1 in 10.
        // (e) has too few lines here to tell 1 in 10 apart from chance.
        const double aandeel = static_cast<double>(treffers) / static_cast<double>(regels);
        const double verwacht = letter == 'c' || letter == 'j' ? 1.0 : letter == 'd' ? 0.05 : letter == 'i' ? 0.44 : 0.1;
        const double speling = letter == 'e' ? 0.8 : 0.3;
        if (treffers == 0 || aandeel < verwacht * (1 - speling) || aandeel > verwacht * (1 + speling) + 0.001)
            fout(letter, std::to_string(treffers) + " van de " + std::to_string(regels) + " regels met een treffer");
        if (letter == 'e' && (kort < 30000 || lang > 32702))
            fout(letter, "regels van " + std::to_string(kort) + " tot " + std::to_string(lang) + " bytes");
        std::printf("proef (%c): %zu regels, %zu met een treffer, omzetten gelijk aan de gewone lus\n", letter, regels,
                    treffers);
    }
    return fouten ? 1 : 0;
}

// Only the files, kept in `map`: for profiling by hand.
int maak(const Opties& o) {
    for (const char letter : o.alleen) {
        const Werklast w = maakwerklast(letter, o.zaad);
        const fs::path map = o.map / (std::string(1, letter) + "-" + w.naam);
        schrijftabel(map / "tabellen", w);
        maakinvoer(w, map, o.mb, o.zaad);
        std::printf("%s\n", map.c_str());
    }
    return 0;
}

// The matcher alone on the files that --alleenmaken kept in `map`.
int zoek(const Opties& o) {
    for (const char letter : o.alleen) {
        Uitslag u;
        u.w = maakwerklast(letter, o.zaad);
        const fs::path map = o.map / (std::string(1, letter) + "-" + u.w.naam);
        if (!fs::exists(map / "mapping.csv")) stop(map.string() + "/mapping.csv ontbreekt; eerst --alleenmaken");
        zoekalleenhier(o, u.w, map / "mapping.csv", u);
        std::printf("(%c) %.0f MB/s, %zu regels met een ingang\n", letter, u.zoekmbs, u.zoekregels);
    }
    return 0;
}

fs::path standaardmap() {
    // tmpfs, so that the disk plays no part.
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

int hoofd(int argc, char** argv) {
    Opties o;
    o.map = standaardmap();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto waarde = [&]() -> std::string {
            if (++i >= argc) stop(std::string(a) + " verwacht een waarde");
            return argv[i];
        };
        if (a == "--omzetten") o.omzetten = waarde();
        else if (a == "--venster") o.venster = waarde();
        else if (a == "--vloer") o.vloer = waarde();
        else if (a == "--anker") o.anker = waarde();
        else if (a == "--kern") o.kern = std::stoi(waarde());
        else if (a == "--map") o.map = waarde();
        else if (a == "--mb") o.mb = std::stod(waarde());
        else if (a == "--rondes") o.rondes = std::max(1, std::stoi(waarde()));
        else if (a == "--trage") o.trage = std::max(1, std::stoi(waarde()));
        else if (a == "--zaad") o.zaad = std::stoull(waarde());
        else if (a == "--alleen") o.alleen = waarde();
        else if (a == "--proef") o.proef = true;
        else if (a == "--zondersed") o.sed = false;
        else if (a == "--alleenmaken") o.alleenmaken = true;
        else if (a == "--alleenzoeken") o.alleenzoeken = true;
        else stop("onbekende optie " + std::string(a));
    }
    for (const char c : o.alleen)
        if (c < 'a' || c > 'j') stop("--alleen kent alleen de werklasten a tot en met j");
    if (o.alleenmaken) return maak(o);
    if (o.kern < 0) {
        cpu_set_t mag;
        if (sched_getaffinity(0, sizeof mag, &mag) != 0) stop("de processoren van de bench zijn onbekend");
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &mag)) o.kern = c;
    }
    if (o.alleenzoeken) return zoek(o);
    if (o.omzetten.empty()) stop("--omzetten PAD ontbreekt");
    o.omzetten = fs::absolute(o.omzetten);
    const fs::path hier = fs::read_symlink("/proc/self/exe").parent_path();
    if (o.vloer.empty()) o.vloer = hier / "vloer";
    if (o.anker.empty() && fs::exists(hier / "hsanker")) o.anker = hier / "hsanker";
    return o.proef ? proef(o) : meet(o);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return hoofd(argc, argv);
    } catch (const std::exception& fout) {
        // A Benchfout, or a generator that could not write: the work folder
        // is gone by now.
        std::fprintf(stderr, "snelheid: %s\n", fout.what());
        return 1;
    }
}
