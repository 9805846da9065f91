// snelheid: the speed of omzetten side by side with what bounds it (cp) and
// with what it replaces (the plain ordered loop over bevat, and sed), on a
// mapping file generated from a fixed seed. Prints one table.
//
//   snelheid --omzetten PAD [--mb 200] [--rondes 5] [--plakmb 2] [--zaad 1]
//            [--map MAP] [--zondersed] [--zonderdubbel] [--venster PAD]
//   snelheid --proef --omzetten PAD      a small run that checks, not times
//   snelheid --alleenmaken --map MAP     only the files, kept in MAP
#include "core/declaraties.h"
#include "core/laadtabellen.h"
#include "core/tabelzoeker.h"
#include "core/vervang.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Opties {
    fs::path omzetten;
    fs::path venster;  // venstersnelheid, when the desktop program is built
    fs::path map = fs::temp_directory_path();
    double mb = 200;
    double plakmb = 2;
    int rondes = 5;
    int trage = 3;  // rounds of the slow ones
    std::uint64_t zaad = 1;
    bool proef = false;
    bool sed = true;
    bool dubbel = true;
    bool alleenmaken = false;
};

[[noreturn]] void stop(const std::string& tekst) {
    std::fprintf(stderr, "snelheid: %s\n", tekst.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------- generating

using Tabel = std::vector<std::pair<std::string, std::string>>;

class Generator {
public:
    explicit Generator(std::uint64_t zaad) : toeval_(zaad) {}

    std::size_t tot(std::size_t n) { return static_cast<std::size_t>(toeval_() % n); }
    template <std::size_t N>
    const char* kies(const char* const (&lijst)[N]) { return lijst[tot(N)]; }

    std::string cijfers(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + tot(10));
        return s;
    }

    // Old texts of 5-40 bytes, ASCII, without ";" (it separates the columns
    // of a table file): ledger codes, sub-accounts and names, drawn from small
    // pools so that they share prefixes and occur inside one another.
    Tabel tabel(std::size_t aantal) {
        std::vector<std::string> codes;
        for (int i = 0; i < 400; ++i) codes.push_back(std::to_string(1000 + tot(8000)));
        Tabel t;
        std::vector<std::string> gezien;
        while (t.size() < aantal) {
            const std::string& code = codes[tot(codes.size())];
            std::string oud;
            switch (tot(5)) {
            case 0: oud = code + "." + cijfers(2); break;
            case 1: oud = code + " " + kies(namen); break;
            case 2: oud = code + " " + kies(namen) + " " + kies(toevoegingen); break;
            case 3: oud = std::string(kies(namen)) + " " + kies(toevoegingen); break;
            default: oud = "R" + code + "-" + cijfers(1 + tot(3)); break;
            }
            if (oud.size() > 40) oud.resize(40);
            while (oud.back() == ' ') oud.pop_back();
            if (oud.size() < 5 || std::find(gezien.begin(), gezien.end(), oud) != gezien.end()) continue;
            gezien.push_back(oud);
            std::string nieuw = "B" + cijfers(5);
            if (tot(2)) nieuw += std::string(" ") + kies(namen);
            t.emplace_back(oud, nieuw);
        }
        return t;
    }

    // Lines of 40-120 bytes ending in CR LF; one in ten holds an old text
    // (a third of those entry 1, a third one of the first 100), some of them
    // a second time in another case; the others hold none.
    void bestand(const fs::path& pad, double mb, const Tabel& t) {
        std::vector<Ingang> ingangen;
        for (const auto& [o, n] : t) ingangen.push_back({o, n});
        const Tabelzoeker zoeker(ingangen);
        std::FILE* f = std::fopen(pad.c_str(), "wb");
        if (!f) stop("kan " + pad.string() + " niet schrijven");
        const auto doel = static_cast<std::uint64_t>(mb * 1e6);
        std::uint64_t geschreven = 0;
        std::string blok;
        while (geschreven < doel) {
            std::string r = regel(t, zoeker);
            blok += r;
            geschreven += r.size();
            if (blok.size() > (1 << 20)) {
                std::fwrite(blok.data(), 1, blok.size(), f);
                blok.clear();
            }
        }
        std::fwrite(blok.data(), 1, blok.size(), f);
        if (std::fclose(f) != 0) stop("kan " + pad.string() + " niet schrijven");
    }

private:
    std::string regel(const Tabel& t, const Tabelzoeker& zoeker) {
        const std::size_t lengte = 40 + tot(81);
        const bool treffer = tot(10) == 0;
        for (;;) {
            std::string r = "\"";  // built piece by piece: GCC 12 warns falsely on "..." + string
            r += std::to_string(10000 + tot(90000));
            r += "\";\"";
            if (treffer) {
                const std::size_t grenzen[] = {1, 100, t.size()};
                const std::size_t grens = std::min(t.size(), grenzen[tot(3)]);
                const std::string& oud = t[tot(grens)].first;
                r += oud;
                if (tot(3) == 0) r += std::string(" / ") + anderecase(oud);
            } else {
                r += kies(woorden);
                r += ' ';
                r += kies(woorden);
            }
            r += "\";\"";
            while (r.size() + 5 < lengte) {
                r += kies(woorden);
                r += ' ';
            }
            if (r.size() + 3 > lengte) r.resize(std::max<std::size_t>(lengte, 3) - 3);
            r += "\"\r\n";
            if (treffer || zoeker.zoek(r) == 0) return r;
        }
    }

    std::string anderecase(std::string s) {
        const bool groot = tot(2);
        for (char& c : s)
            if (std::isalpha(static_cast<unsigned char>(c)))
                c = static_cast<char>(groot ? std::toupper(static_cast<unsigned char>(c))
                                            : std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    static constexpr const char* namen[] = {
        "Kas", "Bank", "Debiteuren", "Crediteuren", "Omzet", "Inkoop", "Voorraad", "Huur",
        "Lonen en salarissen", "Sociale lasten", "Afschrijving", "Rente", "Kantoorkosten",
        "Autokosten", "Reiskosten", "Verzekeringen", "Energie", "Onderhoud", "Prive opname",
        "Kruisposten", "Vraagposten", "Omzetbelasting", "Loonheffing", "Eigen vermogen"};
    static constexpr const char* toevoegingen[] = {
        "hoog", "laag", "nul", "binnenland", "buitenland", "EU", "export", "vooruit",
        "te betalen", "te ontvangen", "overig", "algemeen", "verlegd"};
    static constexpr const char* woorden[] = {
        "grootboek", "rubriek", "memoriaal", "dagboek", "boeking", "periode", "journaal",
        "kostenplaats", "project", "balans", "resultaat", "debet", "credit", "saldo",
        "mutatie", "correctie", "begin", "eind", "jaar", "maand", "q1", "q2", "q3", "q4",
        "categorie", "groep", "sub", "totaal", "caf\xe9", "\xe9\xe9n", "na\xef" "ef", "0,00", "12,50"};

    std::mt19937_64 toeval_;
};

void schrijftabel(const fs::path& map, const Tabel& t, std::size_t aantal) {
    fs::create_directories(map);
    // The EZ table holds up to 2001 entries, the BV table 1999: all go to EZ.
    std::ofstream ez(map / tabelbestandez, std::ios::binary);
    for (std::size_t k = 0; k < aantal; ++k) ez << t[k].first << ';' << t[k].second << "\r\n";
    std::ofstream bv(map / tabelbestandbv, std::ios::binary);
}

// The first whole lines of `bron` up to about `mb` megabytes.
void snijplak(const fs::path& bron, const fs::path& doel, double mb) {
    std::ifstream in(bron, std::ios::binary);
    std::string s(static_cast<std::size_t>(mb * 1e6), '\0');
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    s.resize(static_cast<std::size_t>(in.gcount()));
    s.resize(s.rfind('\n') + 1);
    std::ofstream(doel, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::string lees(const fs::path& pad) {
    std::ifstream f(pad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// /old/{s/old/new/gI;b} per entry, in table order: the first entry whose old
// text occurs (exact case) rewrites the line ignoring case, like the program
// does for ASCII texts.
void schrijfsedscript(const fs::path& pad, const Tabel& t) {
    auto regex = [](const std::string& s) {
        std::string u;
        for (char c : s) {
            if (std::strchr("\\/.*[]^$", c)) u += '\\';
            u += c;
        }
        return u;
    };
    auto vervanging = [](const std::string& s) {
        std::string u;
        for (char c : s) {
            if (std::strchr("\\/&", c)) u += '\\';
            u += c;
        }
        return u;
    };
    std::ofstream f(pad, std::ios::binary);
    for (const auto& [o, n] : t) f << '/' << regex(o) << "/{s/" << regex(o) << '/' << vervanging(n) << "/gI;b}\n";
}

// ---------------------------------------------------------------- measuring

struct Meting {
    double seconden = 0;
    long piekkb = 0;
    int status = 0;
};

Meting voeruit(const std::vector<std::string>& argv, const fs::path& uit = "/dev/null",
               const std::vector<std::string>& omgeving = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t kind = fork();
    if (kind < 0) stop("fork mislukt");
    if (kind == 0) {
        const int fd = open(uit.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
        for (const auto& o : omgeving) putenv(const_cast<char*>(o.c_str()));
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(kind, &status, 0, &ru);
    Meting m;
    m.seconden = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m.piekkb = ru.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

Meting mediaan(std::vector<Meting> v) {
    std::sort(v.begin(), v.end(), [](const Meting& a, const Meting& b) { return a.seconden < b.seconden; });
    Meting m = v[v.size() / 2];
    for (const Meting& x : v) m.piekkb = std::max(m.piekkb, x.piekkb);
    return m;
}

// The plain ordered loop over bevat with the replacement, in memory.
std::string orakelomzetting(const std::string& invoer, const std::vector<Ingang>& t) {
    std::string uit;
    uit.reserve(invoer.size() + invoer.size() / 8);
    for (std::size_t a = 0; a < invoer.size();) {
        std::size_t e = invoer.find('\n', a);
        e = e == std::string::npos ? invoer.size() : e + 1;
        const std::string_view r(invoer.data() + a, e - a);
        const int k = eerstetreffer(t, r);
        if (k > 0) vervangzondercase(r, t[static_cast<std::size_t>(k - 1)].oud, t[static_cast<std::size_t>(k - 1)].nieuw, uit);
        else uit.append(r);
        a = e;
    }
    return uit;
}

std::string regelvan(const char* pad, const char* sleutel) {
    std::ifstream f(pad);
    std::string r;
    while (std::getline(f, r))
        if (r.rfind(sleutel, 0) == 0) return r.substr(r.find(':') + 1);
    return "";
}

std::string belasting() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

class Werkmap {
public:
    explicit Werkmap(const fs::path& onder) {
        std::string sjabloon = (onder / "snelheid-XXXXXX").string();
        if (!mkdtemp(sjabloon.data())) stop("kan geen werkmap maken onder " + onder.string());
        pad_ = sjabloon;
    }
    ~Werkmap() {
        std::error_code ec;
        fs::remove_all(pad_, ec);
    }
    fs::path operator/(const std::string& naam) const { return pad_ / naam; }
    const fs::path& pad() const { return pad_; }

private:
    fs::path pad_;
};

// Removes what an earlier round wrote and lets the disk settle before the
// clock starts: freeing a 200 MB file (with discard, as / is mounted here)
// leaves disk work behind, and a program that syncs would otherwise wait for
// the round before it. cp and omzetten are both started so.
void ruimop(const fs::path& pad) {
    fs::remove(pad);
    sync();
}

fs::path uitvoervan(const fs::path& invoer) {
    std::string s = invoer.string();
    return s.substr(0, s.size() - 4) + " OMGEZET.csv";
}

Meting omzetten(const Opties& o, const fs::path& tabellen, const fs::path& invoer) {
    ruimop(uitvoervan(invoer));
    const Meting m = voeruit({o.omzetten.string(), "--soort", "ez", "--tabellen", tabellen.string(), invoer.string()});
    if (m.status != 0) stop("omzetten faalde met status " + std::to_string(m.status));
    return m;
}

// ---------------------------------------------------------------- the run

// Only the files, in `map`, kept: for profiling by hand.
int maak(const Opties& o) {
    Generator g(o.zaad);
    const Tabel t = g.tabel(2001);
    fs::create_directories(o.map);
    g.bestand(o.map / "mapping.csv", o.mb, t);
    for (std::size_t aantal : {1, 100, 2001}) schrijftabel(o.map / ("tabel" + std::to_string(aantal)), t, aantal);
    schrijfsedscript(o.map / "script.sed", t);
    return 0;
}

int proef(const Opties& o) {
    Werkmap w(o.map);
    Generator g(o.zaad);
    const Tabel t = g.tabel(2001);
    g.bestand(w / "mapping.csv", 1, t);
    const std::string invoer = lees(w / "mapping.csv");
    std::size_t regels = 0, treffers = 0;
    std::vector<Ingang> alle;
    for (const auto& [a, b] : t) alle.push_back({a, b});
    for (std::size_t a = 0; a < invoer.size(); ++regels) {
        const std::size_t e = invoer.find('\n', a) + 1;
        treffers += eerstetreffer(alle, std::string_view(invoer).substr(a, e - a)) != 0;
        a = e;
    }
    int fouten = 0;
    if (treffers * 12 < regels || treffers * 8 > regels) {
        std::fprintf(stderr, "snelheid: %zu van de %zu regels met een treffer, niet 1 op 10\n", treffers, regels);
        ++fouten;
    }
    for (std::size_t aantal : {std::size_t{1}, std::size_t{100}, std::size_t{2001}}) {
        const fs::path map = w / ("tabel" + std::to_string(aantal));
        schrijftabel(map, t, aantal);
        omzetten(o, map, w / "mapping.csv");
        const std::vector<Ingang> deel(alle.begin(), alle.begin() + static_cast<long>(aantal));
        if (lees(uitvoervan(w / "mapping.csv")) != orakelomzetting(invoer, deel)) {
            std::fprintf(stderr, "snelheid: omzetten met %zu ingangen wijkt af van de gewone lus\n", aantal);
            ++fouten;
        }
    }
    if (fouten == 0) std::printf("proef: %zu regels, %zu met een treffer, omzetten gelijk aan de gewone lus\n", regels, treffers);
    return fouten ? 1 : 0;
}

int meet(const Opties& o) {
    Werkmap w(o.map);
    const std::string belastingvoor = belasting();
    std::fprintf(stderr, "bestanden maken in %s ...\n", w.pad().c_str());
    Generator g(o.zaad);
    const Tabel t = g.tabel(2001);
    const fs::path bestand = w / "mapping.csv";
    g.bestand(bestand, o.mb, t);
    const double grootte = static_cast<double>(fs::file_size(bestand)) / 1e6;
    for (std::size_t aantal : {1, 100, 2001}) schrijftabel(w / ("tabel" + std::to_string(aantal)), t, aantal);
    const fs::path plak = w / "plak.csv";
    snijplak(bestand, plak, o.plakmb);
    const double plakgrootte = static_cast<double>(fs::file_size(plak)) / 1e6;

    struct Rij {
        std::string naam;
        Meting m;
        double mb;  // the size it ran on
        bool geschaald;
    };
    std::vector<Rij> rijen;
    auto herhaal = [](int n, auto&& f) {
        std::vector<Meting> v;
        for (int i = 0; i < n; ++i) v.push_back(f());
        return mediaan(v);
    };

    std::fprintf(stderr, "cp ...\n");
    const fs::path kopie = w / "kopie.csv";
    const Meting cp = herhaal(o.rondes, [&] {
        ruimop(kopie);
        return voeruit({"cp", bestand.string(), kopie.string()});
    });
    const Meting cpsync = herhaal(o.rondes, [&] {
        ruimop(kopie);
        Meting a = voeruit({"cp", bestand.string(), kopie.string()});
        const Meting b = voeruit({"sync"});
        a.seconden += b.seconden;
        return a;
    });
    fs::remove(kopie);

    Meting om[3];
    const std::size_t aantallen[3] = {1, 100, 2001};
    for (int i = 0; i < 3; ++i) {
        std::fprintf(stderr, "omzetten, %zu ingangen ...\n", aantallen[i]);
        const fs::path map = w / ("tabel" + std::to_string(aantallen[i]));
        om[i] = herhaal(o.rondes, [&] { return omzetten(o, map, bestand); });
    }
    fs::remove(uitvoervan(bestand));

    // The same conversion through the main window; the program reports its
    // own median, of the same number of rounds, measured inside one process.
    double venster = 0;
    if (!o.venster.empty()) {
        std::fprintf(stderr, "hoofdscherm, 2001 ingangen ...\n");
        const fs::path tijd = w / "venster.txt";
        const Meting m = voeruit({o.venster.string(), "--tabellen", (w / "tabel2001").string(), "--bestand",
                                  bestand.string(), "--soort", "ez", "--rondes", std::to_string(o.rondes)},
                                 tijd);
        if (m.status != 0) stop("venstersnelheid faalde met status " + std::to_string(m.status));
        venster = std::stod(lees(tijd));
    }

    std::fprintf(stderr, "gewone lus over bevat, 2001 ingangen, %.0f MB ...\n", plakgrootte);
    std::vector<Ingang> alle;
    for (const auto& [a, b] : t) alle.push_back({a, b});
    const std::string plaktekst = lees(plak);
    std::string orakeluit;
    const Meting lus = herhaal(o.trage, [&] {
        const auto begin = std::chrono::steady_clock::now();
        orakeluit = orakelomzetting(plaktekst, alle);
        Meting m;
        m.seconden = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return m;
    });
    // The same slice through omzetten, to check that all agree.
    omzetten(o, w / "tabel2001", plak);
    const bool omzettengelijk = lees(uitvoervan(plak)) == orakeluit;

    Meting sed;
    bool sedgelijk = false;
    const bool metsed = o.sed && voeruit({"sed", "--version"}).status == 0;
    if (metsed) {
        std::fprintf(stderr, "sed, 2001 ingangen, %.0f MB ...\n", plakgrootte);
        schrijfsedscript(w / "script.sed", t);
        const fs::path seduit = w / "sed.csv";
        sed = herhaal(o.trage, [&] {
            return voeruit({"sed", "-f", (w / "script.sed").string(), plak.string()}, seduit, {"LC_ALL=C"});
        });
        sedgelijk = lees(seduit) == orakeluit;
    }

    Meting dubbel;
    if (o.dubbel) {
        std::fprintf(stderr, "omzetten, 2001 ingangen, bestand twee keer zo groot ...\n");
        const fs::path groot = w / "dubbel.csv";
        voeruit({"sh", "-c", "cat \"$0\" \"$0\" > \"$1\"", bestand.string(), groot.string()});
        fs::remove(plak);
        fs::remove(uitvoervan(plak));
        dubbel = omzetten(o, w / "tabel2001", groot);
        fs::remove(uitvoervan(groot));
        fs::remove(groot);
    }
    const std::string belastingna = belasting();

    // ------------------------------------------------------------ the table
    auto mbs = [](const Meting& m, double mb) { return mb / m.seconden; };
    const double cpsnel = mbs(cp, grootte);
    utsname u{};
    uname(&u);
    std::printf("Machine: %s, %u logische cores, %s geheugen, Linux %s\n",
                regelvan("/proc/cpuinfo", "model name").c_str() + 1, std::thread::hardware_concurrency(),
                regelvan("/proc/meminfo", "MemTotal").c_str() + std::strspn(regelvan("/proc/meminfo", "MemTotal").c_str(), " "),
                u.release);
    std::printf("Belasting (1/5/15 min): %s voor, %s na\n", belastingvoor.c_str(), belastingna.c_str());
    std::printf("Bestand: %.1f MB, regels van 40-120 bytes met CR LF, 1 op 10 met een treffer; zaad %llu; "
                "mediaan van %d rondes (de trage: %d)\n\n",
                grootte, static_cast<unsigned long long>(o.zaad), o.rondes, o.trage);
    std::printf("| Meting | Tijd (s) | MB/s | Piekgeheugen |\n|---|---:|---:|---:|\n");
    auto rij = [&](const std::string& naam, const Meting& m, double mb, bool geheugen) {
        const double snel = mbs(m, mb);
        std::printf(snel < 10 ? "| %s | %.3f | %.2f | %s |\n" : "| %s | %.3f | %.0f | %s |\n", naam.c_str(), m.seconden, snel,
                    geheugen ? (std::to_string(m.piekkb / 1024) + " MiB").c_str() : "");
    };
    for (int i = 0; i < 3; ++i)
        rij("omzetten, " + std::to_string(aantallen[i]) + (aantallen[i] == 1 ? " ingang" : " ingangen"), om[i], grootte, true);
    if (o.dubbel) rij("omzetten, 2001 ingangen, bestand 2x zo groot", dubbel, 2 * grootte, true);
    Meting vm;
    vm.seconden = venster;
    if (venster > 0) rij("hoofdscherm (offscreen), 2001 ingangen", vm, grootte, false);
    char plaknaam[64];
    std::snprintf(plaknaam, sizeof plaknaam, "%.0f MB-plak", plakgrootte);
    rij("gewone lus over bevat, 2001 ingangen (" + std::string(plaknaam) + ")", lus, plakgrootte, false);
    if (metsed) rij("GNU sed, 2001 ingangen (" + std::string(plaknaam) + ")", sed, plakgrootte, false);
    rij("cp", cp, grootte, false);
    rij("cp, dan sync", cpsync, grootte, false);

    const double snelst = std::max({mbs(om[0], grootte), mbs(om[1], grootte), mbs(om[2], grootte)});
    const double traagst = std::min({mbs(om[0], grootte), mbs(om[1], grootte), mbs(om[2], grootte)});
    const double om2001 = mbs(om[2], grootte);
    std::printf("\nVerhoudingen (de trage geschaald naar MB/s; doel tussen haakjes):\n");
    std::printf("- omzetten / cp, 2001 ingangen: %.2f (<= 4)\n", cpsnel / om2001);
    std::printf("- omzetten / (cp, dan sync), 2001 ingangen: %.2f\n", mbs(cpsync, grootte) / om2001);
    if (venster > 0) std::printf("- hoofdscherm / omzetten, 2001 ingangen: %.2f (<= 1.3)\n", venster / om[2].seconden);
    std::printf("- traagste / snelste tabel: %.2f (<= 2)\n", snelst / traagst);
    std::printf("- gewone lus / omzetten, 2001 ingangen: %.0f (>= 100)\n", om2001 / mbs(lus, plakgrootte));
    if (metsed) std::printf("- sed / omzetten, 2001 ingangen: %.0f (>= 100)\n", om2001 / mbs(sed, plakgrootte));
    std::printf("- piekgeheugen omzetten: %ld MiB (< 64)", std::max({om[0].piekkb, om[1].piekkb, om[2].piekkb}) / 1024);
    if (o.dubbel) std::printf(", bij het dubbele bestand %ld MiB (gelijk)", dubbel.piekkb / 1024);
    std::printf("\n- uitvoer op de plak gelijk aan de gewone lus: omzetten %s%s\n", omzettengelijk ? "ja" : "NEE",
                metsed ? (sedgelijk ? ", sed ja" : ", sed NEE") : "");
    return omzettengelijk && (!metsed || sedgelijk) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Opties o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto waarde = [&]() -> std::string {
            if (++i >= argc) stop(std::string(a) + " verwacht een waarde");
            return argv[i];
        };
        if (a == "--omzetten") o.omzetten = waarde();
        else if (a == "--venster") o.venster = waarde();
        else if (a == "--map") o.map = waarde();
        else if (a == "--mb") o.mb = std::stod(waarde());
        else if (a == "--plakmb") o.plakmb = std::stod(waarde());
        else if (a == "--rondes") o.rondes = std::max(1, std::stoi(waarde()));
        else if (a == "--trage") o.trage = std::max(1, std::stoi(waarde()));
        else if (a == "--zaad") o.zaad = std::stoull(waarde());
        else if (a == "--proef") o.proef = true;
        else if (a == "--zondersed") o.sed = false;
        else if (a == "--zonderdubbel") o.dubbel = false;
        else if (a == "--alleenmaken") o.alleenmaken = true;
        else stop("onbekende optie " + std::string(a));
    }
    if (o.alleenmaken) return maak(o);
    if (o.omzetten.empty()) stop("--omzetten PAD ontbreekt");
    o.omzetten = fs::absolute(o.omzetten);
    return o.proef ? proef(o) : meet(o);
}
