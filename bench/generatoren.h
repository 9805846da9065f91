// The data the speed bench runs on: tables and mapping files shaped like the
// real thing, from a fixed seed. Lines that no entry rewrites hold account
// numbers, amounts and the same words as the table, so that a matcher meets
// the beginnings of old texts everywhere, as it does in real files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Tabel = std::vector<std::pair<std::string, std::string>>;

// One workload of the matrix: a table and what to make the input from.
struct Werklast {
    char letter = 0;           // a .. h
    std::string naam;          // short, for file names
    std::string omschrijving;  // one line, Dutch, for the report
    Tabel tabel;
    bool bv = false;           // the BV table (1999 entries at most) instead of EZ
    bool kunstmatig = false;   // a crafted worst case: judged by MB/s, not against cp
    std::vector<std::string> codes;  // the ledger codes its lines draw from, as its table does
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
    // One line, its CR LF included, of workload `w`; `treffer` tells whether
    // it was made to hold an entry (never with `zondertreffer`, but in (c)).
    std::string regel(const Werklast& w, bool zondertreffer, bool& treffer);

    std::mt19937_64 toeval_;
};

// The table files for `w` in `map`: its entries in the chosen one, the other empty.
void schrijftabel(const std::filesystem::path& map, const Werklast& w);

// A sed script doing what the program does for ASCII texts.
void schrijfsedscript(const std::filesystem::path& pad, const Tabel& t);

std::string leesbestand(const std::filesystem::path& pad);
