// The data the speed bench runs on: tables and mapping files shaped like the
// real thing, from a fixed seed. Lines that no entry rewrites hold account
// numbers, amounts and the same words as the table, so that a matcher meets
// the beginnings of old texts everywhere, as it does in real files.
#pragma once

#include "tabelzoeker.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Tabel = std::vector<std::pair<std::string, std::string>>;

// One workload of the matrix: a table and what to make the input from.
struct Werklast {
    char letter = 0;           // a .. j
    std::string naam;          // short, for file names
    std::string omschrijving;  // one line, Dutch, for the report
    Tabel tabel;
    bool bv = false;           // the BV table (1999 entries at most) instead of EZ
    bool kunstmatig = false;   // a crafted worst case: judged by MB/s, not against cp
    std::vector<std::string> codes;  // the ledger codes its lines draw from, as its table does
    Tabel andere;              // the other table's entries, when it is not left empty
};

class Generator {
public:
    explicit Generator(std::uint64_t zaad) : toeval_(zaad) {}

    // (a) the bench's long-standing data: 2001 old texts of 5-40 bytes,
    // codes and names from small pools; lines of 40-120 bytes, 1 in 10 with
    // an entry (a third of those entry 1, a third one of the first 100).
    Werklast huidig();
    // (b) ledger lines full of account numbers, amounts and names that share
    // their beginnings with many entries; about 1 in 10 rewritten.
    Werklast gedeeld();
    // (c) every line holds a sub-account code ("4410.20") of the table.
    Werklast elkeregel();
    // (d) 2001 old texts sharing a prefix of 45 bytes that every line holds;
    // 1 line in 20 holds a whole old text.
    Werklast langvoorvoegsel();
    // (e) lines of 30000-32700 bytes, just under the overflow bound, made
    // of (a)'s fields; 1 in 10 with an entry.
    Werklast langeregels();
    // (f) (a)'s data as 1000 files of 10 kB in one call.
    Werklast veelbestanden();
    // (g) crafted: 1999 old texts of 1990 "a", "b" and 5 digits; lines of
    // 32700 "a".
    Werklast aaa();
    // (h) crafted: 2001 old texts of 32000 random bytes; random input.
    Werklast willekeurig();
    // (i) ledger lines against descriptive old texts: codes like "B.4410.20"
    // and descriptions like "Afschrijving inventaris 2940" made of the
    // lines' own words; the other table full too (1999 and 2001 entries);
    // about 44 % of lines rewritten.
    Werklast omschrijvingen();
    // (j) dense: every line rewritten, and each holds 2-4 near misses that
    // share long prefixes with entries.
    Werklast dicht();

    // Writes about `bytes` bytes of `w`'s lines to `pad`, whole lines only
    // (the crafted random input aside, which has no lines to speak of).
    void schrijf(const Werklast& w, const std::filesystem::path& pad, std::uint64_t bytes);

    std::size_t tot(std::size_t n) { return static_cast<std::size_t>(toeval_() % n); }

private:
    Werklast alshuidig(char letter, const char* naam, const char* omschrijving);
    std::string cijfers(std::size_t n);
    std::string bedrag();
    std::string datum();
    std::string anderecase(std::string s);
    std::string woorden(std::size_t tot);
    std::string omschrijving(const std::string& code);  // "Afschrijving inventaris 2940"
    std::string rekening(const std::string& code);      // "B.4410.20"
    Tabel omschrijvingstabel(const std::vector<std::string>& codes, std::size_t n);
    std::string bijnatreffer(const Werklast& w);
    // One line, its CR LF included, of workload `w`; `treffer` tells whether
    // it was made to hold an entry (never with `zondertreffer`, but in (c)).
    std::string regel(const Werklast& w, bool zondertreffer, bool& treffer);

    std::mt19937_64 toeval_;
    // For bijnatreffer(): tells whether a near miss holds an entry after all.
    const Werklast* bijnavan_ = nullptr;
    std::vector<Ingang> bijnaingangen_;
    std::unique_ptr<Tabelzoeker> bijnazoeker_;
};

// The table files for `w` in `map`: its entries in the chosen one, the other empty.
void schrijftabel(const std::filesystem::path& map, const Werklast& w);

// A sed script doing what the program does for ASCII texts.
void schrijfsedscript(const std::filesystem::path& pad, const Tabel& t);

std::string leesbestand(const std::filesystem::path& pad);
