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
#include <vector>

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

// The one rule of lines and entries, on the bytes as `bron` hands them over.
Tabel leestabel(const Tabelbron& bron, std::size_t capaciteit) {
    Tabel tabel;
    std::size_t regelbegin = 0;  // the current line's start in tabel.tekst
    bool vol = false;            // no room left: the rest is only counted
    long long teveel = 0;        // entries of the current line once there is no room
    std::int32_t regels = 0;     // lines ended so far
    for (;;) {
        const std::string_view blok = bron();
        if (blok.empty()) break;
        for (const std::string_view r : Regels(blok)) {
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

// A table file's bytes: opened (and created when missing) at the first
// read, closed at the end, so one table file is open at a time.
Tabelbron bestandsbron(const fs::path& pad) {
    return [pad, f = std::shared_ptr<std::FILE>(), blok = std::vector<char>()]() mutable -> std::string_view {
        if (!f) {
            f.reset(opentabelbestand(pad), &std::fclose);
            blok.resize(1 << 16);
        }
        errno = 0;
        const std::size_t n = std::fread(blok.data(), 1, blok.size(), f.get());
        if (std::ferror(f.get())) {
            const int fout = errno ? errno : EIO;
            f.reset();
            throw Bestandsfout(kannietworden("De conversietabel", getoond(pad), "gelezen", foutreden(fout)));
        }
        if (n == 0) f.reset();
        return {blok.data(), n};
    };
}

// One table into the store, `naam` as the warnings show it.
void laadeen(const Tabelbron& bron, const std::string& naam, int16_t offset, int16_t capaciteit,
             int16_t& aantal, Declaraties& store, std::vector<std::string>& waarschuwingen,
             std::string& onleesbaar) {
    Tabel tabel;
    std::string_view tekst;
    try {
        tabel = leestabel(bron, static_cast<std::size_t>(capaciteit));
        tekst = store.houd(std::move(tabel.tekst));
    } catch (const Bestandsfout& fout) {
        onleesbaar = fout.what();
        waarschuwingen.push_back(onleesbaar + " De tabel blijft leeg.");
        aantal = 0;
        return;
    } catch (const std::bad_alloc&) {
        onleesbaar = "De conversietabel " + naam + " past niet in het geheugen.";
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
        waarschuwingen.push_back("De conversietabel " + naam + " heeft " +
                                 std::to_string(tabel.weggelaten + capaciteit) +
                                 " ingangen, maar er is plaats voor " + std::to_string(capaciteit) +
                                 (tabel.weggelaten == 1 ? ". De laatste ingang is weggelaten."
                                                        : ". De laatste " + std::to_string(tabel.weggelaten) +
                                                              " zijn weggelaten."));
}

}  // namespace

std::vector<std::string> laadtabellen(const Tabelbron& bv, const std::string& naambv, const Tabelbron& ez,
                                      const std::string& naamez, Declaraties& store, Onleesbaretabellen* onleesbaar) {
    std::vector<std::string> waarschuwingen;
    Onleesbaretabellen gevonden;
    laadeen(bv, naambv, offsetbv, capaciteitbv, store.aantalbv, store, waarschuwingen, gevonden.bv);
    laadeen(ez, naamez, offsetez, capaciteitez, store.aantalez, store, waarschuwingen, gevonden.ez);
    if (onleesbaar) *onleesbaar = std::move(gevonden);
    return waarschuwingen;
}

std::vector<std::string> laadtabellen(const fs::path& map, Declaraties& store, Onleesbaretabellen* onleesbaar) {
    const fs::path bv = map / tabelbestandbv, ez = map / tabelbestandez;
    return laadtabellen(bestandsbron(bv), getoond(bv), bestandsbron(ez), getoond(ez), store, onleesbaar);
}
