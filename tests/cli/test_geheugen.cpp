// omzetten under an address-space limit, on the inputs and tables that grow
// a run's memory when lines or tables are held carelessly: it converts or it
// ends the file with a Dutch message naming it, exit status 1, never an
// abort, and leaves no temporary file; an older output stays as it was when
// its file fails.
#include "omzettenstarten.h"
#include "gevalnaam.h"
#include "willekeurig.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool metsanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool metsanitizer = true;
#else
constexpr bool metsanitizer = false;
#endif
#else
constexpr bool metsanitizer = false;
#endif

// ThreadSanitizer reserves far more address space than these limits, too.
#if defined(__SANITIZE_THREAD__)
constexpr bool metdraadcontrole = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool metdraadcontrole = true;
#else
constexpr bool metdraadcontrole = false;
#endif
#else
constexpr bool metdraadcontrole = false;
#endif

constexpr rlim_t mib = rlim_t{1} << 20;

struct Geval {
    const char* naam;
    std::string (*tabel)();  // convtabelbv.csv
    std::string (*invoer)();
    rlim_t grens;
    bool omgezet;       // or refused with a message
    const char* reden;  // in the message, when refused
};

void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

const std::string ouder = "ouder resultaat\r\n";

const Geval gevallen[] = {
    // One table line of 1 MB with 1990 ";": its bytes once, not once per entry.
    {"tabelregelmetveelpuntkomma",
     [] {
         std::mt19937_64 t(1);
         std::string r(1'000'000, 'k');
         for (int i = 0; i < 1990; ++i) r[t() % r.size()] = ';';
         return r + "\r\n";
     },
     [] { return std::string("1000 kkk;x\r\n"); }, 96 * mib, true, ""},
    // 96 MB without a line feed: held, it would not fit; it overflows at once.
    {"nullenzonderregeleinde", [] { return std::string("kas;Kasmiddelen\r\n"); },
     [] { return std::string(96'000'000, '\0'); }, 64 * mib, false, "te lang"},
    // Without entries the same bytes are copied through in blocks.
    {"nullenzondertabel", [] { return std::string(); }, [] { return std::string(96'000'000, '\0'); }, 64 * mib,
     true, ""},
    // A table whose matcher does not fit (an old text of two bytes, too
    // short for the filter, so the automaton is needed for 16 MB of old
    // texts): the file is refused, not the program.
    {"tabelgroterdangeheugen",
     [] {
         std::mt19937_64 t(2);
         std::string f = "Q9;N\r\n";
         const std::string voorvoegsel = "Kosten huisvesting, grootboek " + std::string(60, '-');
         for (int k = 0; k < 1998; ++k) f += voorvoegsel + willekeurig(t, 8000) + ";N\r\n";
         return f;
     },
     [] { return std::string("regel\r\n"); }, 96 * mib, false, "geheugen"},
};

class Geheugen : public ::testing::TestWithParam<Geval> {};

TEST_P(Geheugen, OmgezetOfNetjesGeweigerd) {
    if (metsanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    const Geval& g = GetParam();
    Tijdelijkemap map;
    std::filesystem::create_directory(map / "tabellen");
    schrijfbestand(map / "tabellen" / "convtabelbv.csv", g.tabel());
    schrijfbestand(map / "tabellen" / "convtabelez.csv", "");
    const std::string invoer = g.invoer();
    // Two files, so that the second shows the program going on after the first.
    for (const char* naam : {"a.csv", "b.csv"}) schrijfbestand(map / naam, invoer);
    schrijfbestand(map / "a OMGEZET.csv", ouder);
    Kindopties opties;
    opties.maxgeheugen = g.grens;
    const auto u = voeruit(map.pad(), OMZETTEN,
                           {"--tabellen", (map / "tabellen").string(), (map / "a.csv").string(), (map / "b.csv").string()},
                           opties);
    ASSERT_TRUE(u);
    // Exit 1 also when converted: a chosen table without entries is warned of.
    const bool leeg = g.tabel().empty();
    EXPECT_EQ(u->status, g.omgezet && !leeg ? 0 : 1) << u->fout;
    EXPECT_EQ(u->fout.find("terminate"), std::string::npos) << u->fout;
    EXPECT_FALSE(tijdelijkbestandin(map.pad()));
    for (const char* naam : {"a", "b"}) {
        const std::string in = (map / (std::string(naam) + ".csv")).string();
        const auto uit = map / (std::string(naam) + " OMGEZET.csv");
        if (g.omgezet) {
            EXPECT_NE(u->uit.find(uit.string()), std::string::npos) << u->uit;
            EXPECT_TRUE(std::filesystem::exists(uit));
            if (leeg) {
                EXPECT_EQ(std::filesystem::file_size(uit), invoer.size());
            }
        } else {
            EXPECT_NE(u->fout.find("\"" + in + "\""), std::string::npos) << u->fout;
            EXPECT_NE(u->fout.find(g.reden), std::string::npos) << u->fout;
            if (std::string(naam) == "a") EXPECT_EQ(leesbestand(uit), ouder);
            else EXPECT_FALSE(std::filesystem::exists(uit));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gevallen, Geheugen, ::testing::ValuesIn(gevallen), Gevalnaam{});

// omzetten --controleer on tables of millions of findings: each is printed
// as it comes, none held to the end, so a limit far below their size holds.
TEST(Controlegeheugen, BevindingenNietVastgehouden) {
    if (metsanitizer || metdraadcontrole) GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    Tijdelijkemap map;
    for (const std::string regel : {"abc;def\n", "x\n"}) {
        std::string tabel;
        tabel.reserve(16'000'000);
        while (tabel.size() < 16'000'000) tabel += regel;
        schrijfbestand(map / "convtabelbv.csv", tabel);
        Kindopties opties;
        opties.maxgeheugen = 64 * mib;
        const auto u = voeruit(map.pad(), OMZETTEN, {"--controleer", "--soort", "bv", "--tabellen", map.pad().string()},
                               opties, "/dev/null");
        ASSERT_TRUE(u);
        EXPECT_EQ(u->status, 1) << regel;
        EXPECT_EQ(u->fout, "") << regel;
    }
}

// Every line matches, so the lists of changed lines grow with each stretch:
// at any limit the run converts or ends the file with the Dutch message,
// never an abort (as when a destructor's append ran out of memory).
TEST(Geheugengrens, ElkeGrensOmgezetOfNetjesGeweigerd) {
    if (metsanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    Tijdelijkemap map;
    std::filesystem::create_directory(map / "tabellen");
    schrijfbestand(map / "tabellen" / "convtabelbv.csv", "abc;xyz\r\n");
    schrijfbestand(map / "tabellen" / "convtabelez.csv", "");
    std::string invoer, verwacht;
    for (int i = 1; i <= 300'000; ++i) {
        const std::string nummer = "regel " + std::to_string(i) + " ";
        invoer += nummer + "abc\r\n";
        verwacht += nummer + "xyz\r\n";
    }
    const auto in = map / "in.csv";
    const auto uit = map / "in OMGEZET.csv";
    schrijfbestand(in, invoer);
    // Also with a report, whose rows a thread of its own writes.
    for (const bool metverslag : {false, true}) {
        for (rlim_t grens = 10 * mib; grens <= 80 * mib; grens += 5 * mib) {
            schrijfbestand(uit, ouder);
            std::filesystem::remove(map / "verslag.csv");
            Kindopties opties;
            opties.maxgeheugen = grens;
            std::vector<std::string> args{"--tabellen", (map / "tabellen").string(), in.string()};
            if (metverslag) args.insert(args.begin(), {"--verslag", (map / "verslag.csv").string()});
            const auto u = voeruit(map.pad(), OMZETTEN, args, opties);
            ASSERT_TRUE(u);
            SCOPED_TRACE("grens " + std::to_string(grens / mib) + " MiB" + (metverslag ? ", met verslag: " : ": ") +
                         u->fout);
            EXPECT_FALSE(tijdelijkbestandin(map.pad()));
            if (u->status == 0) {
                EXPECT_EQ(leesbestand(uit), verwacht);
            } else {
                EXPECT_EQ(u->status, 1);
                // Nothing converted: no report either.
                EXPECT_EQ(u->fout, "omzetten: het bestand \"" + in.string() +
                                       "\" kan niet worden omgezet: er is niet genoeg geheugen vrij. Er is niets "
                                       "geschreven.\n" +
                                       (metverslag ? "omzetten: het verslag \"" + (map / "verslag.csv").string() +
                                                         "\" is niet gemaakt: er is geen bestand omgezet.\n"
                                                   : ""));
                EXPECT_EQ(leesbestand(uit), ouder);
            }
        }
    }
}

}  // namespace
