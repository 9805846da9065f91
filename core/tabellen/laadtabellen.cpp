#include "laadtabellen.h"

#include "bestanden.h"
#include "nieuwetekst.h"
#include "regelhulp.h"
#include "tabelbestanden.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace fs = std::filesystem;

namespace {

// An entry as ranges of the table's held bytes.
struct Bereik {
    std::size_t oud, oudlengte;  // the line's start, the length before the ";"
    std::size_t nieuw, nieuwlengte;
    std::int32_t regel;          // the line's number in the file
};

struct Tabel {
    std::string tekst;            // the lines that hold an entry, one after another
    std::vector<Bereik> ingangen;
    long long weggelaten = 0;  // entries beyond the table's room
};

// Every ";" of the completed line tekst[begin ..] (line feed included) makes
// one entry. A line that gives none is dropped again.
void verwerkregel(Tabel& tabel, std::size_t begin, std::size_t capaciteit, std::int32_t nummer) {
    const std::string_view regel = std::string_view(tabel.tekst).substr(begin);
    bool gehouden = false;
    for (std::size_t q = regel.find(';'); q != std::string::npos; q = regel.find(';', q + 1)) {
        if (tabel.ingangen.size() >= capaciteit) {
            ++tabel.weggelaten;
            continue;
        }
        tabel.ingangen.push_back({begin, q, begin + q + 1, nieuwetekst(regel, q).size(), nummer});
        gehouden = true;
    }
    if (!gehouden) tabel.tekst.resize(begin);
}

Tabel leestabel(const fs::path& pad, std::size_t capaciteit) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(opentabelbestand(pad), &std::fclose);
    Tabel tabel;
    std::size_t regelbegin = 0;  // the current line's start in tabel.tekst
    bool vol = false;            // no room left: the rest is only counted
    long long teveel = 0;        // entries of the current line once there is no room
    std::int32_t regels = 0;     // lines ended so far
    std::vector<char> blok(1 << 16);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(blok.data(), 1, blok.size(), f.get());
        if (std::ferror(f.get())) {
            const int fout = errno ? errno : EIO;
            throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(fout)));
        }
        if (n == 0) break;
        for (const std::string_view r : Regels(std::string_view(blok.data(), n))) {
            const bool lf = r.back() == '\n';
            if (vol) {
                // Counted for the warning; the bytes are not kept.
                teveel += std::count(r.begin(), r.end(), ';');
                if (lf) tabel.weggelaten += std::exchange(teveel, 0);
            } else {
                tabel.tekst.append(r);
                if (lf) {
                    verwerkregel(tabel, regelbegin, capaciteit, ++regels);
                    regelbegin = tabel.tekst.size();
                    vol = tabel.ingangen.size() >= capaciteit;
                }
            }
        }
    }
    // Bytes after the last line feed form no line.
    tabel.tekst.resize(regelbegin);
    return tabel;
}
void laadeen(const fs::path& map, const char* naam, int16_t offset, int16_t capaciteit,
             int16_t& aantal, Declaraties& store, std::vector<std::string>& waarschuwingen,
             std::string& onleesbaar) {
    const fs::path pad = map / naam;
    Tabel tabel;
    std::string_view tekst;
    try {
        tabel = leestabel(pad, static_cast<std::size_t>(capaciteit));
        tekst = store.houd(std::move(tabel.tekst));
    } catch (const Bestandsfout& fout) {
        onleesbaar = fout.what();
        waarschuwingen.push_back(onleesbaar + " De tabel blijft leeg.");
        aantal = 0;
        return;
    } catch (const std::bad_alloc&) {
        onleesbaar = "De conversietabel " + getoond(pad) + " past niet in het geheugen.";
        waarschuwingen.push_back(onleesbaar + " De tabel blijft leeg.");
        aantal = 0;
        return;
    }
    int16_t k = 0;
    for (const Bereik& b : tabel.ingangen) {
        ++k;
        store.oud.zet(static_cast<std::size_t>(offset + k), tekst.substr(b.oud, b.oudlengte));
        store.nieuw.zet(static_cast<std::size_t>(offset + k), tekst.substr(b.nieuw, b.nieuwlengte));
        store.tabelregels[static_cast<std::size_t>(offset + k)] = b.regel;
    }
    aantal = k;
    if (tabel.weggelaten > 0)
        waarschuwingen.push_back("De conversietabel " + getoond(pad) + " heeft " +
                                 std::to_string(tabel.weggelaten + capaciteit) +
                                 " ingangen, maar er is plaats voor " + std::to_string(capaciteit) +
                                 (tabel.weggelaten == 1 ? ". De laatste ingang is weggelaten."
                                                        : ". De laatste " + std::to_string(tabel.weggelaten) +
                                                              " zijn weggelaten."));
}

}  // namespace

std::vector<std::string> laadtabellen(const fs::path& map, Declaraties& store, Onleesbaretabellen* onleesbaar) {
    std::vector<std::string> waarschuwingen;
    Onleesbaretabellen gevonden;
    laadeen(map, tabelbestandbv, offsetbv, capaciteitbv, store.aantalbv, store, waarschuwingen, gevonden.bv);
    laadeen(map, tabelbestandez, offsetez, capaciteitez, store.aantalez, store, waarschuwingen, gevonden.ez);
    if (onleesbaar) *onleesbaar = std::move(gevonden);
    return waarschuwingen;
}
