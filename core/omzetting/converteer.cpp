#include "converteer.h"

#include "blokkenlezer.h"
#include "meldingen.h"
#include "omzetting.h"
#include "proces.h"
#include "tabelzoeker.h"
#include "tekens.h"
#include "verslag.h"
#include "voortgang.h"
#include "zoekercache.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// With no entries every byte is copied: blocks go out as they were read,
// whatever their lines, and the bar moves where it does line by line.
// Whether the input ends in a line feed (or is empty).
bool kopieeralles(Blokkenlezer& lezer, Omzetting& omzetting, Voortgang& voortgang, Uitvoerdoel& uit) {
    bool eindigtoplf = true;
    while (lezer.volgende()) {
        const char* blok = lezer.data();
        const std::size_t n = lezer.lengte();
        const std::uint64_t voor = lezer.plek(blok);
        omzetting.verslagzonderingangen(blok, n);
        eindigtoplf = blok[n - 1] == '\n';
        voortgang.regeleinden(blok, n, voor);
        uit.schrijf(blok, n);
        voortgang.bereikt(voor + n);
    }
    return eindigtoplf;
}

// The lines of the input through `omzetting`, block by block: the line
// carried over from the block before, the whole lines (the next block read
// meanwhile when they go to the pool), the start of the next line.
void zetregels(Blokkenlezer& lezer, Omzetting& omzetting, Voortgang& voortgang) {
    const std::function<void()> leesvooruit = [&] { lezer.leesvooruit(); };
    try {
        while (lezer.volgende()) {
            if (const std::string regel = lezer.sluitregel(); !regel.empty()) {
                omzetting.regel(regel);
                voortgang.bereikt(lezer.verwerkt());
            }
            if (const std::string_view regels = lezer.heleregels(); !regels.empty())
                omzetting.regels(regels.data(), regels.data() + regels.size(), lezer.plek(regels.data()), voortgang,
                                 leesvooruit);
            lezer.bewaarrest();
            voortgang.bereikt(lezer.gelezen());
        }
    } catch (const Regeltelang& t) {
        omzetting.telang(t.tekens);
    }
}

}  // namespace

void zetom(Invoerbron& in, std::uint64_t lengte, Uitvoerdoel& uit, const Tabelzoeker& zoeker, Omzetting& omzetting,
           Voortgang& voortgang, const std::string& invoernaam) {
    omzetting.ruimtevoor(lengte);
    Blokkenlezer lezer(in, omzetting.regelgrens(), lengte);
    const bool zoeken = !zoeker.ingangen().empty();
    bool eindigtoplf = true;
    if (zoeken) zetregels(lezer, omzetting, voortgang);
    else eindigtoplf = kopieeralles(lezer, omzetting, voortgang, uit);
    if (lezer.gelezen() < lengte)
        throw Bestandsfout(leesfoutmelding(invoernaam, "het is tijdens het lezen korter geworden"));
    // Bytes after the last line feed form a last line of their own.
    if (!lezer.laatsteregel().empty()) omzetting.regel(lezer.laatsteregel());
    if (!zoeken) omzetting.verslagzonderingangenklaar(lezer.gelezen() > 0 && !eindigtoplf);
    voortgang.klaar(lezer.gelezen());
    omzetting.leeg();
}

std::string uitvoerpad(const std::string& invoerpad) {
    std::size_t naambegin = invoerpad.find_last_of(systeem::mapscheidingen);
    naambegin = naambegin == std::string::npos ? 0 : naambegin + 1;
    // Four characters back, each a UTF-8 sequence or a byte that is not
    // UTF-8; never into the folder part, so the output always lies beside the
    // input.
    std::size_t i = invoerpad.size();
    for (int n = 0; n < 4 && i > naambegin; ++n) i = tekenervoor(invoerpad, naambegin, i);
    return invoerpad.substr(0, i) + " OMGEZET.csv";
}

Omgezet converteer(Hoofdscherm& scherm, Declaraties& store, Verslag* verslag, Werkploeg& ploeg) {
    const bool bv = scherm.bvgekozen();
    store.aantal = bv ? store.aantalbv : store.aantalez;
    const int offset = bv ? offsetbv : offsetez;
    const std::string invoer = scherm.gekozenpad();
    const std::string uitvoer = uitvoerpad(invoer);
    // As messages and the report name them: the path may be relative to the
    // working folder.
    std::string invoernaam = scherm.getoondpad();
    if (invoernaam.empty()) invoernaam = invoer;
    const std::string uitvoernaam = invoernaam == invoer ? uitvoer : uitvoerpad(invoernaam);

    Omgezet gedaan;
    try {
        const std::shared_ptr<const Tabelzoeker> zoeker = Zoekercache::gedeeld().zoekervoor(store, bv, store.aantal);
        Invoerbestand in(padvanutf8(invoer), invoernaam);
        std::filesystem::path uitpad = padvanutf8(uitvoer);
        const Gezien doel(uitpad);
        // Through a link the copy can be the input itself, which is never replaced.
        if (in.is(doel)) throw Bestandsfout(zelfdebestandmelding(invoernaam, uitvoernaam));
        Uitvoerbestand uit(std::move(uitpad), in, doel, uitvoernaam);
        const std::uint64_t lengte = in.lengte();

        // The report's rows of this input, none once the report has failed.
        if (verslag && !verslag->fout().empty()) verslag = nullptr;
        std::unique_ptr<Verslagrijen> rijen;
        if (verslag) {
            std::vector<std::int64_t> tabelregels;
            for (std::size_t k = 1; k <= zoeker->ingangen().size(); ++k)
                tabelregels.push_back(store.tabelregels.at(static_cast<std::size_t>(offset) + k));
            rijen = std::make_unique<Verslagrijen>(verslag->naamvan(invoernaam), zoeker->ingangen(), std::move(tabelregels),
                                                   verslag);
        }
        const std::uint64_t verslagbegin = verslag ? verslag->merk() : 0;
        // Totals and entries used, for an input whose output is in place.
        // Their room is made before the output is put in place (bereidvoor),
        // so that taking them up then cannot run out of memory, which would
        // tell of a written output as of one that was not.
        std::optional<Verslag::Bestand> totalen;
        auto bereidvoor = [&](const Omzetting& o) {
            if (!verslag) return;
            std::vector<Verslag::Bestand>& b = verslag->bestanden;
            if (b.capacity() == b.size()) b.reserve(std::max<std::size_t>(2 * b.size(), 8));
            verslag->gebruikt[bv ? 0 : 1].reserve(zoeker->ingangen().size());
            totalen = Verslag::Bestand{invoernaam, o.regels(), o.omgezet()};
        };
        auto neemop = [&]() noexcept {
            if (!totalen) return;
            verslag->bestanden.push_back(std::move(*totalen));
            totalen.reset();
            std::vector<bool>& gebruikt = verslag->gebruikt[bv ? 0 : 1];
            gebruikt.resize(zoeker->ingangen().size());
            for (std::size_t k = 1; k <= gebruikt.size(); ++k)
                if (rijen->gebruikt(static_cast<int>(k))) gebruikt[k - 1] = true;
        };

        scherm.toonvoortgang();
        try {
            Voortgang voortgang(scherm, lengte);
            Omzetting omzetting(*zoeker, uit, invoernaam, ploeg, rijen.get(), verslag);
            zetom(in, lengte, uit, *zoeker, omzetting, voortgang, invoernaam);
            bereidvoor(omzetting);
            try {
                uit.voltooi();
            } catch (const Bestandsfout& fout) {
                if (fout.geschreven()) neemop();
                throw;
            }
            neemop();
            gedaan = {lengte, omzetting.omgezet()};
        } catch (const Bestandsfout& fout) {
            // The one translation of a failed run: the temporary file gone,
            // or named in the message; the report's rows of this input taken
            // back unless its output is in place.
            scherm.verbergvoortgang();
            if (verslag && !fout.geschreven()) verslag->terug(verslagbegin);
            throw Bestandsfout(metrest(fout.what(), uit.ruimop()), fout.geschreven());
        } catch (const std::bad_alloc&) {
            // The run's buffers are freed by now, so the message can be made.
            scherm.verbergvoortgang();
            if (verslag) verslag->terug(verslagbegin);
            throw Bestandsfout(metrest(geheugenmelding(invoernaam), uit.ruimop()));
        } catch (...) {
            scherm.verbergvoortgang();
            if (verslag) verslag->terug(verslagbegin);
            throw;
        }
    } catch (const std::bad_alloc&) {
        // Building the matcher or opening the files: no temporary file is left by then.
        throw Bestandsfout(geheugenmelding(invoernaam));
    }
    scherm.slotmelding();
    scherm.verbergvoortgang();
    return gedaan;
}
