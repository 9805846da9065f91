// Building the automaton: the trie in its sparse form from the table lines
// the old texts come from, its failure links, and the dense form where its
// cells fit.
#include "automaat.h"

#include "proces.h"
#include "stopverzoek.h"

#include <algorithm>
#include <limits>
#include <cstring>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace {

// Dense only while the cells take at most 16 MiB; beyond, the sparse form.
constexpr std::size_t maxcellen = std::size_t{1} << 22;
// From this many children on, a state's edges are a full row of 256.
constexpr std::uint32_t veeltakken = 16;

// An old text that is no prefix, in the same bytes, of the next entry's,
// with the entries before it that are: the old texts of one table line.
struct Blad {
    std::string_view tekst;
    std::size_t eerste, laatste;  // its entries, 0-based, shortest old text first
    std::size_t gedeeld = 0;      // bytes shared with the leaf before it in sorted order
    std::uint32_t begin = 0;      // its first state of its own
    std::uint32_t vertak = 0;     // the state its own states hang from
};

std::size_t gemeen(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + 64 <= n && std::memcmp(a.data() + i, b.data() + i, 64) == 0) i += 64;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

Automaat::Automaat(const std::vector<Ingang>& ingangen) {
    const std::size_t n = ingangen.size();
    if (n > maxingangen) throw std::length_error("te veel ingangen voor de automaat");
    // Every entry number below fits the 16 bits of Knoop::beste.
    static_assert(maxingangen <= std::numeric_limits<std::uint16_t>::max());
    auto alsbeste = [](int nummer) {
        if (nummer < 0 || static_cast<std::size_t>(nummer) > maxingangen) throw std::length_error("ingang buiten de automaat");
        return static_cast<std::uint16_t>(nummer);
    };

    std::vector<Blad> bladen;
    for (std::size_t k = 0; k < n;) {
        if (ingangen[k].oud.empty()) {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e + 1 < n && ingangen[e + 1].oud.data() == ingangen[e].oud.data() &&
               ingangen[e + 1].oud.size() >= ingangen[e].oud.size())
            ++e;
        bladen.push_back({ingangen[e].oud, k, e});
        k = e + 1;
    }
    // In byte order, a trie is laid out depth first from the leaves alone:
    // each adds the states past what it shares with the one before.
    std::stable_sort(bladen.begin(), bladen.end(), [](const Blad& a, const Blad& b) { return a.tekst < b.tekst; });
    std::size_t totaal = 1;
    for (std::size_t i = 0; i < bladen.size(); ++i) {
        bladen[i].gedeeld = i ? gemeen(bladen[i - 1].tekst, bladen[i].tekst) : 0;
        totaal += bladen[i].tekst.size() - bladen[i].gedeeld;
    }
    if (totaal >= geen) throw std::bad_alloc();
    knopen_.reserve(totaal);
    systeem::grotepaginas(knopen_.data(), totaal * sizeof(Knoop));
    knopen_.emplace_back();
    std::array<bool, 256> gebruikt{};

    struct Extra {
        std::uint32_t ouder;
        std::uint32_t kind;
    };
    std::vector<Extra> extra;  // children other than the first
    std::vector<std::uint32_t> pad{0};  // the current leaf's states by depth
    for (Blad& b : bladen) {
        const std::size_t l = b.gedeeld;
        b.begin = static_cast<std::uint32_t>(knopen_.size());
        b.vertak = pad[l];
        pad.resize(b.tekst.size() + 1);
        for (std::size_t d = l + 1; d <= b.tekst.size(); ++d) {
            const auto u = static_cast<std::uint32_t>(knopen_.size());
            const auto c = static_cast<unsigned char>(b.tekst[d - 1]);
            const std::uint32_t ouder = pad[d - 1];
            knopen_.push_back({0, 0, c, 0});
            gebruikt[c] = true;
            if (ouder == 0) {
                wortel_[c] = u;
            } else if (u == ouder + 1 && !(knopen_[ouder].vlag & heeftkind)) {
                knopen_[ouder].vlag |= heeftkind;
            } else {
                knopen_[ouder].vlag |= vertakt;
                extra.push_back({ouder, u});
            }
            pad[d] = u;
            if ((u & 0xFFFFu) == 0) kijkofgestopt();
        }
        for (std::size_t j = b.eerste; j <= b.laatste; ++j) {
            Knoop& eind = knopen_[pad[ingangen[j].oud.size()]];
            eind.beste = alsbeste(minnummer(eind.beste, static_cast<int>(j + 1)));
        }
    }
    toestanden_ = knopen_.size();
    std::vector<std::uint32_t>().swap(pad);

    // The states with more than one child, found through a table of their own.
    std::stable_sort(extra.begin(), extra.end(), [](const Extra& a, const Extra& b) { return a.ouder < b.ouder; });
    std::size_t vertakkingen = 0;
    for (std::size_t i = 0; i < extra.size(); ++i) vertakkingen += i == 0 || extra[i].ouder != extra[i - 1].ouder;
    std::size_t plaatsen = 16;
    while (plaatsen < 2 * vertakkingen) plaatsen *= 2;
    takken_.assign(plaatsen, Tak{});
    for (std::size_t i = 0; i < extra.size();) {
        const std::uint32_t s = extra[i].ouder;
        std::vector<std::uint32_t> kinderen;
        if (knopen_[s].vlag & heeftkind) kinderen.push_back(s + 1);
        for (; i < extra.size() && extra[i].ouder == s; ++i) kinderen.push_back(extra[i].kind);
        std::sort(kinderen.begin(), kinderen.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return knopen_[a].teken < knopen_[b].teken; });
        std::size_t p = plaatsvan(s, plaatsen - 1);
        while (takken_[p].knoop != geen) p = (p + 1) & (plaatsen - 1);
        Tak& t = takken_[p];
        t.knoop = s;
        t.aantal = static_cast<std::uint32_t>(kinderen.size());
        if (t.aantal >= veeltakken) {
            t.rij = static_cast<std::uint32_t>(rijen_.size() / 256);
            rijen_.resize(rijen_.size() + 256, geen);
            for (std::uint32_t k : kinderen) rijen_[std::size_t{t.rij} * 256 + knopen_[k].teken] = k;
        } else {
            t.begin = static_cast<std::uint32_t>(tekens_.size());
            for (std::uint32_t k : kinderen) {
                tekens_.push_back(knopen_[k].teken);
                doelen_.push_back(k);
            }
        }
    }
    std::vector<Extra>().swap(extra);

    std::size_t klassen = 1;
    for (bool g : gebruikt) klassen += g;
    const bool dichtmogelijk = toestanden_ * klassen <= maxcellen;
    std::vector<std::uint32_t> volgorde;  // breadth first, for the dense form
    if (dichtmogelijk) {
        volgorde.reserve(toestanden_);
        volgorde.push_back(0);
    }

    // Failure links by depth: the leaves' own states at depth d, all of
    // them, before any at d + 1. Each state inherits the lowest entry along
    // its dictionary links. Per leaf the walks along failure links add up
    // to its length, so the whole costs the table's bytes.
    std::vector<std::uint32_t> op;
    for (std::size_t i = 0; i < bladen.size(); ++i)
        if (bladen[i].tekst.size() > bladen[i].gedeeld) op.push_back(static_cast<std::uint32_t>(i));
    std::stable_sort(op.begin(), op.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return bladen[a].gedeeld < bladen[b].gedeeld; });
    std::vector<std::uint32_t> actief;
    std::size_t volgende = 0, werk = 0;
    for (std::size_t d = 1; volgende < op.size() || !actief.empty(); ++d) {
        if (actief.empty()) d = std::max(d, bladen[op[volgende]].gedeeld + 1);
        while (volgende < op.size() && bladen[op[volgende]].gedeeld + 1 == d) actief.push_back(op[volgende++]);
        for (std::size_t i = 0; i < actief.size();) {
            const Blad& b = bladen[actief[i]];
            const auto u = static_cast<std::uint32_t>(b.begin + (d - b.gedeeld - 1));
            const std::uint32_t ouder = d == b.gedeeld + 1 ? b.vertak : u - 1;
            const unsigned char c = knopen_[u].teken;
            std::uint32_t f = 0;
            if (d > 1) {
                for (std::uint32_t t = knopen_[ouder].terug;; t = knopen_[t].terug) {
                    ++werk;
                    const std::uint32_t v = t == 0 ? (wortel_[c] ? wortel_[c] : geen) : kind(t, c);
                    if (v != geen) {
                        f = v;
                        break;
                    }
                    if (t == 0) break;
                }
            }
            knopen_[u].terug = f;
            knopen_[u].beste = alsbeste(minnummer(knopen_[u].beste, knopen_[f].beste));
            if (dichtmogelijk) volgorde.push_back(u);
            if (d == b.tekst.size()) {
                actief[i] = actief.back();
                actief.pop_back();
            } else {
                ++i;
            }
            if (++werk >= 0x10000) {
                werk = 0;
                kijkofgestopt();
            }
        }
    }
    if (dichtmogelijk) bouwdicht(volgorde);
    // The form every search takes, chosen here once.
    vorm_ = !smal_.empty() ? Vorm::smal : !breed_.empty() ? Vorm::breed : toestanden_ <= 1 ? Vorm::leeg : Vorm::ijl;
}

void Automaat::bouwdicht(const std::vector<std::uint32_t>& volgorde) {
    std::array<std::uint8_t, 256> klasse{};
    std::size_t klassen = 1;
    {
        std::array<bool, 256> gebruikt{};
        for (std::size_t s = 1; s < knopen_.size(); ++s) gebruikt[knopen_[s].teken] = true;
        for (std::size_t b = 0; b < 256; ++b) klasse[b] = gebruikt[b] ? static_cast<std::uint8_t>(klassen++) : 0;
    }

    // Number the states without an entry first, the start among them as 0,
    // and those with one from a power of two on: all numbers below it then
    // have no bit at or above it, so the OR of the states a scan passes tells
    // whether it met an entry, and the scan need not test every byte.
    std::vector<std::uint32_t> nummer(toestanden_);
    std::uint32_t volgende = 0;
    for (std::uint32_t s : volgorde)
        if (knopen_[s].beste == 0) nummer[s] = volgende++;
    std::uint32_t drempel = 1;
    while (drempel < volgende) drempel <<= 1;
    volgende = drempel;
    for (std::uint32_t s : volgorde)
        if (knopen_[s].beste != 0) nummer[s] = volgende++;
    const std::size_t rijen = volgende;
    if (rijen * klassen > maxcellen) return;  // stays sparse
    drempel_ = drempel;

    // Column by column: cell (class c, state s) at c * rijen + s. The states
    // a scan spends most time in are the shallow ones, numbered first, so
    // their cells of one class lie together.
    std::vector<std::uint32_t> cellen(rijen * klassen, 0);
    bestedicht_.assign(rijen, 0);
    for (std::uint32_t s : volgorde) {
        const std::size_t i = nummer[s];
        // A missing edge goes where the failure state's goes; that state is
        // shallower, so its cells are complete already.
        if (s != 0) {
            const std::size_t f = nummer[knopen_[s].terug];
            for (std::size_t c = 0; c < klassen; ++c) cellen[c * rijen + i] = cellen[c * rijen + f];
            auto zet = [&](std::uint32_t u) { cellen[std::size_t{klasse[knopen_[u].teken]} * rijen + i] = nummer[u]; };
            if (knopen_[s].vlag & vertakt) {
                const Tak& t = tak(s);
                if (t.rij != geen) {
                    for (std::size_t b = 0; b < 256; ++b)
                        if (rijen_[std::size_t{t.rij} * 256 + b] != geen) zet(rijen_[std::size_t{t.rij} * 256 + b]);
                } else {
                    for (std::uint32_t j = t.begin; j < t.begin + t.aantal; ++j) zet(doelen_[j]);
                }
            } else if (knopen_[s].vlag & heeftkind) {
                zet(s + 1);
            }
        } else {
            for (std::size_t b = 0; b < 256; ++b)
                if (wortel_[b]) cellen[std::size_t{klasse[b]} * rijen] = nummer[wortel_[b]];
        }
        bestedicht_[i] = knopen_[s].beste;
    }
    for (std::size_t b = 0; b < 256; ++b) kolom_[b] = static_cast<std::uint32_t>(klasse[b] * rijen);
    // Half the size, and so twice the states in each cache line, whenever
    // the numbers fit.
    if (rijen <= 0x10000) smal_.assign(cellen.begin(), cellen.end());
    else breed_ = std::move(cellen);
    std::vector<Knoop>().swap(knopen_);
    std::vector<Tak>().swap(takken_);
    std::vector<std::uint8_t>().swap(tekens_);
    std::vector<std::uint32_t>().swap(doelen_);
    std::vector<std::uint32_t>().swap(rijen_);
}
