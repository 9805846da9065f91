// Faults injected into a run and into the table loading. After each failure:
// the error names the file and the reason, the input is as it was, an older
// output is unchanged byte for byte (or there is none), no temporary file is
// left, and the progress bar is hidden without a closing message.
#include "bestanden.h"
#include "converteer.h"
#include "laadtabellen.h"
#include "verslag.h"

#include "gevalnaam.h"
#include "kindproces.h"
#include "opnamescherm.h"
#include "tijdelijkemap.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// While set, the first allocation made once a temporary file exists in this
// folder fails; its name is kept in nagefaald.
const char* faalnatijdelijkin = nullptr;
char nagefaald[256];

// With opendir and readdir only: they allocate with malloc, not with new.
bool tijdelijkbestandgezien() {
    DIR* d = opendir(faalnatijdelijkin);
    if (!d) return false;
    bool gezien = false;
    while (const dirent* e = readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (n > 4 && n < sizeof nagefaald && std::strcmp(e->d_name + n - 4, ".tmp") == 0) {
            std::memcpy(nagefaald, e->d_name, n + 1);
            gezien = true;
            break;
        }
    }
    closedir(d);
    return gezien;
}

// While set, the first allocation made once this path holds another file
// than the one of inode oudeinode (the output put in place) fails.
const char* faalnavervangen = nullptr;
ino_t oudeinode = 0;

bool vervangengezien() {
    struct stat st {};
    return ::stat(faalnavervangen, &st) == 0 && st.st_ino != oudeinode;
}

// While set, the next allocation of this thread fails (and the flag is cleared).
thread_local bool faalhierna = false;

}  // namespace

void* operator new(std::size_t grootte) {
    if (faalhierna) {
        faalhierna = false;
        throw std::bad_alloc();
    }
    if (faalnatijdelijkin && tijdelijkbestandgezien()) {
        faalnatijdelijkin = nullptr;
        throw std::bad_alloc();
    }
    if (faalnavervangen && vervangengezien()) {
        faalnavervangen = nullptr;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(grootte ? grootte : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined: GCC would then see free() on memory from new and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string ouderesultaat = "oudere uitvoer, die moet blijven\r\n";

struct Fout : ::testing::Test {
    Tijdelijkemap map;
    std::unique_ptr<Declaraties> store = std::make_unique<Declaraties>();
    Opnamescherm scherm;
    fs::path invoer = map / "mapping.csv";
    fs::path uitvoer = map / "mapping OMGEZET.csv";

    void SetUp() override {
        store->zet(1, "kas", "Kasmiddelen");
        store->aantalbv = 1;
        scherm.pad = invoer.string();
        // Readable for the ordinary user of the children below.
        fs::permissions(map.pad(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    }
    // The run's error, "" when it succeeded, then "\n" and the calls.
    std::string zetom() {
        std::string fout;
        try {
            converteer(scherm, *store);
        } catch (const Conversiefout& f) {
            fout = f.what();
        }
        return fout + "\n" + scherm.oproepen;
    }
};

std::string invoervan(std::size_t grootte) {
    std::string s;
    for (int r = 0; s.size() < grootte; ++r) s += "1000;kas " + std::to_string(r) + "\r\n";
    s.resize(grootte);
    return s;
}

std::string omgezet(const std::string& invoer) {
    std::string uit;
    for (std::size_t begin = 0; begin < invoer.size();) {
        const std::size_t lf = invoer.find('\n', begin);
        const std::size_t einde = lf == std::string::npos ? invoer.size() : lf + 1;
        std::string regel = invoer.substr(begin, einde - begin);
        if (const std::size_t p = regel.find("kas"); p != std::string::npos) regel.replace(p, 3, "Kasmiddelen");
        uit += regel;
        begin = einde;
    }
    return uit;
}

// A file size limit around the size of the output: the write that crosses it
// is cut short, the next one fails with EFBIG.
struct Grens {
    const char* naam;
    std::size_t invoergrootte;
    long long grens;  // bytes, relative to the output's size when `relatief`
    bool relatief;
    bool slaagt;
};
void PrintTo(const Grens& g, std::ostream* os) { *os << g.naam; }

class Schrijfgrens : public Fout, public ::testing::WithParamInterface<Grens> {};

TEST_P(Schrijfgrens, UitvoerHeelOfNiet) {
    const Grens& g = GetParam();
    const std::string in = invoervan(g.invoergrootte);
    const std::string verwacht = omgezet(in);
    ASSERT_GT(verwacht.size(), in.size() + (in.empty() ? 0 : 100));  // the limit is on what is written
    schrijfbestand(invoer, in);
    schrijfbestand(uitvoer, ouderesultaat);
    const long long grens = g.relatief ? static_cast<long long>(verwacht.size()) + g.grens : g.grens;
    const auto r = inkind([&] { return zetom(); }, Kindopties::metgrens(static_cast<rlim_t>(grens)));
    ASSERT_TRUE(r);
    const std::string fout = r->substr(0, r->rfind('\n'));
    const std::string oproepen = r->substr(r->rfind('\n') + 1);
    EXPECT_EQ(leesbestand(invoer), in);
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
    if (g.slaagt) {
        EXPECT_EQ(fout, "");
        EXPECT_EQ(leesbestand(uitvoer), verwacht);
        EXPECT_EQ(oproepen.substr(oproepen.size() - 2), "mh");
    } else {
        EXPECT_NE(fout.find("\"" + uitvoer.string() + "\""), std::string::npos) << fout;
        EXPECT_NE(fout.find("te groot"), std::string::npos) << fout;
        EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
        scherm.oproepen = oproepen;
        EXPECT_TRUE(scherm.netjesgestopt()) << oproepen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Schrijfgrens,
    ::testing::Values(Grens{"eenbytetekort", 5000, -1, true, false},
                      Grens{"precieslangenoeg", 5000, 0, true, true},
                      Grens{"grensnul", 5000, 0, false, false},
                      Grens{"invoerpastuitvoerniet", 5000, 5000, false, false},
                      Grens{"eersteblok", 3'000'000, 1'000'000, false, false},
                      Grens{"laatsteblok", 2'500'000, -1, true, false},
                      Grens{"tweedeblok", 2'500'000, 1'100'000, false, false}),
    Gevalnaam{});

TEST_F(Fout, LegeInvoerBijGrensNul) {
    schrijfbestand(invoer, "");
    const auto r = inkind([&] { return zetom(); }, Kindopties::metgrens(0));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "\nsptmh");
    EXPECT_TRUE(fs::is_regular_file(uitvoer));
    EXPECT_EQ(fs::file_size(uitvoer), 0u);
}

// Permissions, as an ordinary user even when the tests run as root.
constexpr fs::perms alleslezen = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms mapalleenlezen = alleslezen | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
struct Rechten {
    const char* naam;
    fs::perms map;
    fs::perms invoer;
    const char* genoemd;  // the file the error names
};
void PrintTo(const Rechten& g, std::ostream* os) { *os << g.naam; }

class ZonderRechten : public Fout, public ::testing::WithParamInterface<Rechten> {};

TEST_P(ZonderRechten, FoutMetNaamEnReden) {
    const Rechten& g = GetParam();
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    schrijfbestand(uitvoer, ouderesultaat);
    fs::permissions(invoer, g.invoer);
    // Writable in place, so only the folder stands in the way.
    fs::permissions(uitvoer, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write |
                                 alleslezen);
    fs::permissions(map.pad(), g.map);
    const auto r = inkind([&] { return zetom(); }, Kindopties::alsgewonegebruiker());
    fs::permissions(map.pad(), fs::perms::owner_all);
    fs::permissions(invoer, fs::perms::owner_read | fs::perms::owner_write);
    if (!r) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    const std::string fout = r->substr(0, r->rfind('\n'));
    EXPECT_NE(fout.find("\"" + (map / g.genoemd).string() + "\""), std::string::npos) << fout;
    EXPECT_NE(fout.find("geen toegang"), std::string::npos) << fout;
    EXPECT_EQ(leesbestand(invoer), in);
    EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
    // Refused before anything was shown.
    EXPECT_EQ(r->substr(r->rfind('\n') + 1), "sp");
}


INSTANTIATE_TEST_SUITE_P(
    Gevallen, ZonderRechten,
    ::testing::Values(Rechten{"mapnietschrijfbaar", mapalleenlezen, alleslezen, "mapping OMGEZET.csv"},
                      Rechten{"invoernietleesbaar", mapalleenlezen | fs::perms::owner_write, fs::perms::none,
                              "mapping.csv"}),
    Gevalnaam{});

TEST_F(Fout, TabellenZonderRechten) {
    // A read-only folder: the missing EZ table cannot be created. An
    // unreadable BV table is reported and left exactly as it is.
    schrijfbestand(map / "convtabelbv.csv", "a;b\r\n");
    fs::permissions(map / "convtabelbv.csv", alleslezen, fs::perm_options::add);
    fs::permissions(map.pad(), mapalleenlezen);
    const auto laad = [&] {
        auto s = std::make_unique<Declaraties>();
        std::string uit;
        for (const auto& w : laadtabellen(map.pad(), *s)) uit += w + "\n";
        return std::to_string(s->aantalbv) + " " + std::to_string(s->aantalez) + "\n" + uit;
    };
    auto r = inkind(laad, Kindopties::alsgewonegebruiker());
    if (!r) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    EXPECT_EQ(r->substr(0, 4), "1 0\n");
    EXPECT_NE(r->find("convtabelez.csv\" ontbreekt en kan niet worden aangemaakt: geen toegang"), std::string::npos)
        << *r;
    EXPECT_EQ(std::count(r->begin(), r->end(), '\n'), 2) << *r;  // one warning
    EXPECT_FALSE(fs::exists(map / "convtabelez.csv"));

    fs::permissions(map.pad(), mapalleenlezen | fs::perms::owner_write);
    schrijfbestand(map / "convtabelez.csv", "c;d\r\n");
    fs::permissions(map / "convtabelez.csv", alleslezen);
    fs::permissions(map / "convtabelbv.csv", fs::perms::none);
    r = inkind(laad, Kindopties::alsgewonegebruiker());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->substr(0, 4), "0 1\n");
    EXPECT_NE(r->find("convtabelbv.csv\" kan niet worden gelezen: geen toegang"), std::string::npos) << *r;
    EXPECT_EQ(std::count(r->begin(), r->end(), '\n'), 2) << *r;
    fs::permissions(map / "convtabelbv.csv", fs::perms::owner_read);
    EXPECT_EQ(leesbestand(map / "convtabelbv.csv"), "a;b\r\n");
}

// The files change under a running conversion.
struct Ingreep {
    const char* naam;
    std::function<void(const fs::path& invoer, const fs::path& uitvoer)> doe;
    const char* fout;  // a part of the error, or null when the run succeeds
};
void PrintTo(const Ingreep& g, std::ostream* os) { *os << g.naam; }

class TijdensDeRun : public Fout, public ::testing::WithParamInterface<Ingreep> {};

TEST_P(TijdensDeRun, Gevolgen) {
    const Ingreep& g = GetParam();
    const std::string in = invoervan(3'000'000);
    schrijfbestand(invoer, in);
    scherm.tijdensrun = [&] { g.doe(invoer, uitvoer); };
    const std::string r = zetom();
    const std::string fout = r.substr(0, r.rfind('\n'));
    if (!g.fout) {
        // What is open is read to its end: the output is whole.
        EXPECT_EQ(fout, "");
        EXPECT_EQ(leesbestand(uitvoer), omgezet(in));
        EXPECT_EQ(scherm.oproepen.substr(scherm.oproepen.size() - 2), "mh");
        return;
    }
    EXPECT_NE(fout.find(g.fout), std::string::npos) << fout;
    EXPECT_TRUE(scherm.netjesgestopt()) << scherm.oproepen;
    for (const auto& naam : map.namen()) EXPECT_EQ(naam.find(".tmp"), std::string::npos) << naam;
    if (fs::is_directory(uitvoer)) {
        EXPECT_EQ(leesbestand(uitvoer / "binnen"), "blijft");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, TijdensDeRun,
    ::testing::Values(
        Ingreep{"invoerkorter",
                [](const fs::path& i, const fs::path&) { fs::resize_file(i, 100); },
                "kan niet worden gelezen: het is tijdens het lezen korter geworden"},
        Ingreep{"invoerverwijderd", [](const fs::path& i, const fs::path&) { fs::remove(i); }, nullptr},
        Ingreep{"invoerwordtmap",
                [](const fs::path& i, const fs::path&) {
                    fs::remove(i);
                    fs::create_directory(i);
                },
                nullptr},
        Ingreep{"uitvoerwordtmap",
                [](const fs::path&, const fs::path& u) {
                    fs::create_directory(u);
                    schrijfbestand(u / "binnen", "blijft");
                },
                "OMGEZET.csv\" kan niet worden vervangen: dit is een map"}),
    Gevalnaam{});

// A size of 0 is only a hint: the input is read to its end.
TEST_F(Fout, InvoerMetLengteNulInStat) {
    const fs::path bron = "/proc/version";
    if (!fs::exists(bron) || fs::file_size(bron) != 0) GTEST_SKIP() << "geen /proc/version met lengte 0";
    store->zet(1, "Linux", "LINUX");
    fs::create_symlink(bron, invoer);
    const std::string in = leesbestand(bron);
    ASSERT_FALSE(in.empty());
    std::string verwacht = in;
    verwacht.replace(verwacht.find("Linux"), 5, "LINUX");
    EXPECT_EQ(zetom(), "\nsptbvmh");  // the bar filled once, at the end
    EXPECT_EQ(leesbestand(uitvoer), verwacht);
    EXPECT_TRUE(fs::is_symlink(invoer));
}

// The output never more open than the input; the temporary file private
// while it is written.
struct Uitvoerrechten {
    const char* naam;
    fs::perms invoer;
    std::optional<fs::perms> ouder;  // of an older output
    fs::perms verwacht;
    mode_t masker = 022;  // the umask
};
void PrintTo(const Uitvoerrechten& g, std::ostream* os) { *os << g.naam; }

class Rechtenvandeuitvoer : public Fout, public ::testing::WithParamInterface<Uitvoerrechten> {};

TEST_P(Rechtenvandeuitvoer, NooitRuimerDanDeInvoer) {
    const Uitvoerrechten& g = GetParam();
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    fs::permissions(invoer, g.invoer);
    const mode_t masker = ::umask(g.masker);
    if (g.ouder) {
        schrijfbestand(uitvoer, ouderesultaat);
        fs::permissions(uitvoer, *g.ouder);
    }
    std::vector<fs::perms> tijdelijk;
    scherm.tijdensrun = [&] {
        for (const auto& e : fs::directory_iterator(map.pad()))
            if (e.path().extension() == ".tmp") tijdelijk.push_back(e.status().permissions());
    };
    EXPECT_EQ(zetom(), "\nsptbvmh");
    ::umask(masker);
    EXPECT_EQ(tijdelijk, (std::vector<fs::perms>{fs::perms::owner_read | fs::perms::owner_write}));
    EXPECT_EQ(fs::status(uitvoer).permissions(), g.verwacht);
    EXPECT_EQ(leesbestand(uitvoer), omgezet(in));
    EXPECT_EQ(fs::status(invoer).permissions(), g.invoer);
}

constexpr fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms rwr = rw | fs::perms::group_read;
constexpr fs::perms rwrr = rwr | fs::perms::others_read;
constexpr fs::perms rwrwrw = rwrr | fs::perms::group_write | fs::perms::others_write;

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Rechtenvandeuitvoer,
    ::testing::Values(Uitvoerrechten{"priveinvoer", rw, std::nullopt, rw},
                      Uitvoerrechten{"leesbareinvoer", rwrr, std::nullopt, rwrr},
                      Uitvoerrechten{"oudereuitvoerprive", rwrr, rw, rw},
                      Uitvoerrechten{"oudereuitvoervoorgroep", rwrr, rwr, rwr},
                      Uitvoerrechten{"oudereuitvoerruimerdaninvoer", rw, rwrwrw, rw},
                      Uitvoerrechten{"invoeralleenlezen", fs::perms::owner_read, std::nullopt,
                                     fs::perms::owner_read},
                      // The umask applies to a new file, as to any other.
                      Uitvoerrechten{"umaskzonderoudere", rwrwrw, std::nullopt, rwr, 027},
                      Uitvoerrechten{"umasknietvooroudere", rwrwrw, rwrwrw, rwrwrw, 077}),
    Gevalnaam{});

// The output takes the input's group, as `sed -i` does, where the user may
// give it; where not, it keeps the user's group, and no member of that
// reads it who could not read the input.
struct Uitvoergroep {
    const char* naam;
    bool gewonegebruiker;  // who may not give the input's group
    fs::perms invoer;
    bool invoergroep;      // the output has the input's group, else the user's
    fs::perms verwacht;
};
void PrintTo(const Uitvoergroep& g, std::ostream* os) { *os << g.naam; }

class Groepvandeuitvoer : public Fout, public ::testing::WithParamInterface<Uitvoergroep> {};

TEST_P(Groepvandeuitvoer, AlsDeInvoer) {
    const Uitvoergroep& g = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "een groep geven die de gebruiker niet heeft kan alleen root";
    constexpr gid_t groep = 4242;  // no group of the ordinary user
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    // Owned by the user who runs it, who is no member of that group.
    ASSERT_EQ(chown(invoer.c_str(), g.gewonegebruiker ? gewoneuid : static_cast<uid_t>(-1), groep), 0);
    fs::permissions(invoer, g.invoer);
    fs::permissions(map.pad(), fs::perms::all);
    const auto r = inkind(
        [&] {
            const std::string fout = zetom();
            struct stat st {};
            if (stat(uitvoer.c_str(), &st) != 0) return fout;
            return std::to_string(st.st_gid) + " " + std::to_string(st.st_mode & 0777);
        },
        g.gewonegebruiker ? Kindopties::alsgewonegebruiker() : Kindopties{});
    ASSERT_TRUE(r);
    const gid_t verwacht = g.invoergroep ? groep : g.gewonegebruiker ? gewonegid : getegid();
    EXPECT_EQ(*r, std::to_string(verwacht) + " " + std::to_string(static_cast<mode_t>(g.verwacht)));
    EXPECT_TRUE(leesbestand(uitvoer) == omgezet(in));
}

INSTANTIATE_TEST_SUITE_P(
    Gevallen, Groepvandeuitvoer,
    ::testing::Values(Uitvoergroep{"magdegroepgeven", false, rwr, true, rwr},
                      Uitvoergroep{"geenlidvandegroep", true, rwr, false, rw},
                      Uitvoergroep{"geenlidmaariedereenmaglezen", true, rwrr, false, rwrr}),
    Gevalnaam{});

// Every output name the folder allows can be written; one it does not allow
// is named as too long before anything is shown.
class Lengtevandenaam : public Fout, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(Lengtevandenaam, TijdelijkeNaamPastAltijd) {
    const std::size_t invoerlengte = GetParam();
    const long maxnaam = pathconf(map.pad().c_str(), _PC_NAME_MAX);
    if (maxnaam != 255) GTEST_SKIP() << "deze map staat namen van " << maxnaam << " bytes toe";
    const std::string naam = std::string(invoerlengte - 4, 'm') + ".csv";
    invoer = map / naam;
    uitvoer = map / (naam.substr(0, naam.size() - 4) + " OMGEZET.csv");
    scherm.pad = invoer.string();
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    const std::string r = zetom();
    if (invoerlengte - 4 + 12 <= 255) {
        EXPECT_EQ(r, "\nsptbvmh");
        EXPECT_EQ(leesbestand(uitvoer), omgezet(in));
        EXPECT_EQ(map.namen(), (std::vector<std::string>{uitvoer.filename().string(), naam}));
    } else {
        EXPECT_NE(r.find("\"" + uitvoer.string() + "\" kan niet worden aangemaakt: de naam is te lang"),
                  std::string::npos)
            << r;
        EXPECT_EQ(r.substr(r.rfind('\n') + 1), "sp");
        EXPECT_EQ(map.namen(), (std::vector<std::string>{naam}));
    }
    EXPECT_EQ(leesbestand(invoer), in);
}

// 231 to 247 bytes: output names of 239 to 255 bytes; 248 and more: too long.
INSTANTIATE_TEST_SUITE_P(Gevallen, Lengtevandenaam, ::testing::Values(231u, 240u, 247u, 248u, 255u));

// The folder made read-only during the run: the move fails, and the message
// names the temporary file that can then not be removed either.
TEST_F(Fout, MapAlleenLezenTijdensDeRun) {
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    schrijfbestand(uitvoer, ouderesultaat);
    fs::permissions(invoer, alleslezen, fs::perm_options::add);
    fs::permissions(map.pad(), fs::perms::all);
    // The child's user owns the folder, so that it may take its own rights.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(map.pad().c_str(), gewoneuid, gewonegid), 0);
    }
    scherm.tijdensrun = [&] { fs::permissions(map.pad(), mapalleenlezen); };
    const auto r = inkind([&] { return zetom(); }, Kindopties::alsgewonegebruiker());
    fs::permissions(map.pad(), fs::perms::owner_all, fs::perm_options::add);
    if (!r) GTEST_SKIP() << "kan niet als gewone gebruiker draaien";
    const std::string fout = r->substr(0, r->rfind('\n'));
    std::vector<std::string> tijdelijk;
    for (const auto& naam : map.namen())
        if (naam.ends_with(".tmp")) tijdelijk.push_back(naam);
    ASSERT_EQ(tijdelijk.size(), 1u) << fout;
    EXPECT_NE(fout.find("\"" + uitvoer.string() + "\" kan niet worden vervangen: geen toegang"), std::string::npos)
        << fout;
    EXPECT_NE(fout.find("het tijdelijke bestand \"" + (map / tijdelijk[0]).string() + "\" blijft staan"),
              std::string::npos)
        << fout;
    EXPECT_EQ(fout.find("Er is niets veranderd"), std::string::npos) << fout;
    EXPECT_EQ(leesbestand(invoer), in);
    EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
    scherm.oproepen = r->substr(r->rfind('\n') + 1);
    EXPECT_TRUE(scherm.netjesgestopt()) << scherm.oproepen;
}

// An exception the run does not know passes through to the window's last
// resort, but only after the bar is hidden and the temporary file is gone.
TEST_F(Fout, OnverwachteUitzonderingLaatNietsAchter) {
    const std::string in = invoervan(3000);
    schrijfbestand(invoer, in);
    schrijfbestand(uitvoer, ouderesultaat);
    scherm.tijdensrun = [] { throw std::logic_error("onverwacht"); };
    EXPECT_THROW(converteer(scherm, *store), std::logic_error);
    EXPECT_TRUE(scherm.netjesgestopt()) << scherm.oproepen;
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv", "mapping.csv"}));
    EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
    EXPECT_EQ(leesbestand(invoer), in);
}

// What a handler of a second signal removes: the temporary file of the
// output being written, and nothing once it is in place or gone.
TEST_F(Fout, TijdelijkBestandVoorDeSignaalafhandeling) {
    verwijdertijdelijkbijsignaal();  // none yet
    schrijfbestand(uitvoer, ouderesultaat);
    {
        Uitvoerbestand uit(uitvoer, fs::perms::owner_read | fs::perms::owner_write);
        uit.schrijf("1000;Kasmiddelen\r\n", 18);
        ASSERT_EQ(map.namen().size(), 2u);
        verwijdertijdelijkbijsignaal();
        EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv"}));
    }
    EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
    {
        Uitvoerbestand uit(uitvoer, fs::perms::owner_read | fs::perms::owner_write);
        uit.schrijf("1000;Kasmiddelen\r\n", 18);
        uit.voltooi();
    }
    // Once in place, nothing is removed.
    schrijfbestand(map / "anders.csv", "blijft");
    verwijdertijdelijkbijsignaal();
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"anders.csv", "mapping OMGEZET.csv"}));
    EXPECT_EQ(leesbestand(uitvoer), "1000;Kasmiddelen\r\n");
    // A batch's report beside the output being written: both go.
    {
        Uitvoerbestand verslag(map / "verslag.csv", fs::perms::owner_read | fs::perms::owner_write);
        Uitvoerbestand uit(uitvoer, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(map.namen().size(), 4u);
        verwijdertijdelijkbijsignaal();
        EXPECT_EQ(map.namen(), (std::vector<std::string>{"anders.csv", "mapping OMGEZET.csv"}));
    }
}

// The handler of a second signal may run on any thread, also while another
// thread names the next temporary file: it removes the file named before or
// the one named after, never one whose name is made of both. Traps stand at
// the names a read half before and half after a change would give.
TEST_F(Fout, TijdelijkeNaamNooitHalfGelezen) {
    const std::string a = (map / std::string(100, 'a')).string();
    const std::string b = (map / std::string(100, 'b')).string();
    const std::size_t begin = map.pad().string().size() + 1;
    std::vector<std::string> vallen;
    for (std::size_t k = begin + 1; k < a.size(); ++k) {
        vallen.push_back(b.substr(0, k) + a.substr(k));
        vallen.push_back(a.substr(0, k) + b.substr(k));
    }
    for (const std::string& v : vallen) schrijfbestand(v, "");
    std::atomic<bool> klaar{false};
    std::thread handler([&] {
        while (!klaar.load()) verwijdertijdelijkbijsignaal();
    });
    for (int i = 0; i < 200000; ++i) {
        const std::string& naam = i % 2 ? a : b;
        const int plaats = systeem::meldtijdelijk(naam);
        ASSERT_GT(plaats, 0);
        systeem::vergeettijdelijk(plaats);
    }
    klaar.store(true);
    handler.join();
    for (const std::string& v : vallen) EXPECT_TRUE(fs::exists(v)) << v;
}

std::size_t openbestanden() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Out of memory right after the temporary file is made: no destructor runs
// for the constructor that throws, yet the file is gone, its descriptor
// closed, and a signal handler no longer removes what comes to bear its name.
TEST_F(Fout, GeenGeheugenNaHetAanmakenLaatNietsAchter) {
    schrijfbestand(uitvoer, ouderesultaat);
    const std::size_t open = openbestanden();
    const std::string mapnaam = map.pad().string();
    nagefaald[0] = '\0';
    faalnatijdelijkin = mapnaam.c_str();
    EXPECT_THROW({ Uitvoerbestand uit(uitvoer, fs::perms::owner_read | fs::perms::owner_write); }, std::bad_alloc);
    faalnatijdelijkin = nullptr;
    ASSERT_NE(nagefaald[0], '\0');
    EXPECT_EQ(map.namen(), (std::vector<std::string>{"mapping OMGEZET.csv"}));
    EXPECT_EQ(openbestanden(), open);
    schrijfbestand(map / nagefaald, "van een ander");
    verwijdertijdelijkbijsignaal();
    EXPECT_EQ(leesbestand(map / nagefaald), "van een ander");
    EXPECT_EQ(leesbestand(uitvoer), ouderesultaat);
}

// Out of memory right after the output is put in place, where the run
// takes up its totals for the report: the run has succeeded and says so
// (it told of the written output as of one not written), and the totals are
// in the report.
TEST_F(Fout, GeenGeheugenNaHetVervangen) {
    struct Zondermelding : Opnamescherm {
        void slotmelding() override {}
        void verbergvoortgang() override {}
    } stil;
    stil.pad = invoer.string();
    schrijfbestand(invoer, "1000;kas\r\n");
    schrijfbestand(uitvoer, ouderesultaat);
    struct stat oud {};
    ASSERT_EQ(::stat(uitvoer.c_str(), &oud), 0);
    const std::string uitpad = uitvoer.string();
    std::string fout;
    std::size_t totalen = 0;
    {
        Verslag verslag(map / "verslag.csv");
        oudeinode = oud.st_ino;
        faalnavervangen = uitpad.c_str();
        try {
            converteer(stil, *store, &verslag);
        } catch (const Conversiefout& f) {
            fout = f.what();
        }
        faalnavervangen = nullptr;
        totalen = verslag.bestanden.size();
    }
    EXPECT_EQ(fout, "");
    EXPECT_EQ(totalen, 1u);
    EXPECT_EQ(leesbestand(uitvoer), "1000;Kasmiddelen\r\n");
}

// Out of memory while the report stores a buffer handed over: the buffer is
// not counted as waiting, so later buffers are still taken and the report
// is finished, rather than waiting for bytes the writer never had.
TEST_F(Fout, GeenGeheugenBijHetDoorgevenVanRijen) {
    Verslag verslag(map / "verslag.csv");
    std::string rijen;
    bool mislukt = false;
    // The store grows now and then; the first handing over that needs it fails.
    for (int i = 0; i < 200 && !mislukt; ++i) {
        rijen.assign(Verslag::maxwachtend, 'x');
        faalhierna = true;
        try {
            verslag.geef(rijen);
        } catch (const std::bad_alloc&) {
            mislukt = true;
        }
        faalhierna = false;
    }
    ASSERT_TRUE(mislukt);
    std::string rest = "en verder\r\n";
    verslag.geef(rest);
    verslag.geef(rest = "nog een\r\n");
    EXPECT_NO_THROW(verslag.voltooi());
}

// Every errno a file operation can meet has a Dutch reason; none reads as
// the system's English text, and 0 (no errno set) never reads "Success".
TEST(Foutreden, NederlandsVoorElkeFout) {
    for (const int fout : {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ENOSPC, EFBIG, EROFS, EIO, ENAMETOOLONG,
                           EMFILE, ENFILE, EBUSY, ETXTBSY, ELOOP, EBADF, EINTR, EAGAIN, ENOMEM, EINVAL,
                           EEXIST, EXDEV, ENXIO, ENODEV, ESPIPE, EPIPE, EMLINK, ENOLCK, ENOSYS, ENOTSUP,
                           EOVERFLOW, EILSEQ, ETIMEDOUT, ENOTCONN, EDQUOT, ESTALE, ENOMEDIUM, EUCLEAN, 0}) {
        const std::string reden = foutreden(fout);
        EXPECT_FALSE(reden.empty()) << fout;
        EXPECT_NE(reden, std::strerror(fout)) << fout;
    }
    EXPECT_EQ(foutreden(4095), "systeemfout nummer 4095");
}

}  // namespace
