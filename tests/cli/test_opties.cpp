// omzetten's command line as read into Opties, and on Linux each case beside
// what getopt_long makes of it: the same option taken, the same refusals.
#include "opties.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <getopt.h>
#endif

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// One command line and the verdict expected of it. The tests name a case by args[0] in their
// failure messages, so args must hold at least one word.
struct Geval {
    Args args;
    std::string fout;  // empty: accepted; else the message's beginning
};

// Shared by Gevallen and ZoalsGetoptLong, so a case added here is also put to getopt_long on
// Linux. An abbreviation counts only while one long name begins with it: "--versl" can only be
// verslag, "--vers" also fits version, and "--soorten" is longer than soort and so matches
// nothing.
const std::vector<Geval> gevallen{
    {{"--soort", "ez", "a.csv"}, ""},
    {{"--soort=EZ", "a.csv"}, ""},
    {{"--so", "Bv", "a.csv"}, ""},
    {{"--tab", "t", "a.csv"}, ""},
    {{"--tabel=t", "a.csv"}, ""},
    {{"--versl", "v.csv", "a.csv"}, ""},
    {{"--con"}, ""},
    {{"-0", "a.csv", "--nul"}, ""},
    {{"a.csv", "--", "--soort", "-"}, ""},
    {{"-h"}, ""},
    {{"-0h"}, ""},
    {{"--h"}, ""},
    {{"--vers", "a.csv"}, "optie '--vers' is dubbelzinnig; mogelijkheden: '--verslag' '--version'"},
    {{"--v"}, "optie '--v' is dubbelzinnig"},
    {{"--soort", "nv", "a.csv"}, "onbekende soort 'nv' (kies bv of ez)"},
    {{"--soort"}, "--soort verwacht bv of ez"},
    {{"--tabellen"}, "--tabellen verwacht een map"},
    {{"--tabellen=", "a.csv"}, "--tabellen verwacht een map, geen lege naam"},
    {{"--verslag", "", "a.csv"}, "--verslag verwacht een bestand, geen lege naam"},
    {{"--nul=ja", "a.csv"}, "optie '--nul' neemt geen waarde"},
    {{"--onbekend", "a.csv"}, "onbekende optie '--onbekend'"},
    {{"--soorten", "bv"}, "onbekende optie '--soorten'"},
    {{"-x.csv"}, "onbekende optie '-x.csv'"},
};

TEST(Opties, Gevallen) {
    for (const Geval& g : gevallen) {
        const Optiesgelezen r = leesopties(g.args);
        if (g.fout.empty()) {
            EXPECT_TRUE(r.opties.has_value()) << g.args[0] << ": " << r.fout;
        } else {
            EXPECT_FALSE(r.opties.has_value()) << g.args[0];
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // table may leave off the tail of a message, as it does for '--v'.
            EXPECT_EQ(r.fout.rfind(g.fout, 0), 0u) << g.args[0] << ": " << r.fout;
        }
    }
}

TEST(Opties, Waarden) {
    // "-0" comes after a file and is still read as an option; after "--" even "-b.csv" is a file.
    Optiesgelezen r = leesopties({"--so=EZ", "--tab", "t", "--versl=v.csv", "a.csv", "-0", "--", "-b.csv"});
    // ASSERT rather than EXPECT, as the lines below dereference the optional.
    ASSERT_TRUE(r.opties);
    EXPECT_FALSE(r.opties->bv);
    EXPECT_TRUE(r.opties->soortgekozen);
    EXPECT_EQ(r.opties->tabellen, "t");
    EXPECT_EQ(r.opties->verslag, "v.csv");
    EXPECT_TRUE(r.opties->nul);
    EXPECT_EQ(r.opties->bestanden, (Args{"a.csv", "-b.csv"}));
    EXPECT_EQ(r.opties->actie, Opties::Actie::omzetten);

    r = leesopties({"-", "--controleer"});
    ASSERT_TRUE(r.opties);
    EXPECT_EQ(r.opties->actie, Opties::Actie::controleren);
    EXPECT_EQ(r.opties->bestanden, Args{"-"});
    // Answered at once: what follows is not read.
    r = leesopties({"--vers=x", "--help"});
    // The ambiguous word comes first, so the --help behind it does not rescue the line.
    EXPECT_FALSE(r.opties);
    r = leesopties({"--help", "--onbekend"});
    ASSERT_TRUE(r.opties);
    EXPECT_EQ(r.opties->actie, Opties::Actie::hulp);
    r = leesopties({"--versi", "--onbekend"});
    ASSERT_TRUE(r.opties);
    EXPECT_EQ(r.opties->actie, Opties::Actie::versie);
}

#ifndef _WIN32
// getopt_long's verdict on `args`: the long options it took, by their full
// names, or "?" where it refused one.
std::vector<std::string> getoptlong(const Args& args) {
    // The names must match those leesopties knows: without version here, "--vers" would be unique
    // to getopt_long and the verdicts would part. With a null flag, getopt_long returns the letter
    // in the last column.
    static const option lang[] = {{"soort", required_argument, nullptr, 's'},
                                  {"tabellen", required_argument, nullptr, 't'},
                                  {"verslag", required_argument, nullptr, 'v'},
                                  {"controleer", no_argument, nullptr, 'c'},
                                  {"nul", no_argument, nullptr, '0'},
                                  {"help", no_argument, nullptr, 'h'},
                                  {"version", no_argument, nullptr, 'V'},
                                  {nullptr, 0, nullptr, 0}};
    std::vector<std::string> woorden{"omzetten"};
    woorden.insert(woorden.end(), args.begin(), args.end());
    // getopt_long wants writable char pointers and may reorder them. They point into woorden,
    // which must not grow from here on.
    std::vector<char*> argv;
    for (std::string& w : woorden) argv.push_back(w.data());
    argv.push_back(nullptr);
    optind = 0;  // a fresh scan, GNU's rule
    opterr = 0;
    std::vector<std::string> genomen;
    int c;
    // The count leaves out the closing null pointer. Only 0 and h are short options; the other
    // letters in lang are return values, so "-s" would be refused.
    while ((c = getopt_long(static_cast<int>(argv.size() - 1), argv.data(), "0h", lang, nullptr)) != -1) {
        if (c == '?' || c == ':') return {"?"};
        genomen.push_back(std::string(1, static_cast<char>(c)));
        // Stops as leesopties does at help or version, leaving later words unjudged.
        if (c == 'h' || c == 'V') break;
    }
    return genomen;
}

TEST(Opties, ZoalsGetoptLong) {
    for (const Geval& g : gevallen) {
        const std::vector<std::string> genomen = getoptlong(g.args);
        const bool geweigerd = genomen == std::vector<std::string>{"?"};
        const Optiesgelezen r = leesopties(g.args);
        // The values' own checks (a soort, an empty name) are omzetten's.
        const bool waardefout = !r.opties && (r.fout.starts_with("onbekende soort") || r.fout.find("lege naam") != std::string::npos);
        // getopt_long takes "--soort nv" and "--tabellen=" without complaint, so the verdicts
        // rightly differ there and Gevallen alone checks those refusals.
        if (!waardefout) {
            EXPECT_EQ(geweigerd, !r.opties.has_value()) << g.args[0];
        }
    }
}
#endif

}  // namespace
