// A whole run on arbitrary bytes: a flag byte (bit 0: the EZ table; bit 1:
// the input begins with 32760 extra 'x', so lines reach the overflow bound of
// `bevat`; bit 2: the next byte d puts 1 + 17 d bytes of the input past the
// run's first 1 MiB block, after filler lines), then the table file,
// "\n--8<--\n", and the input file. The output
// must be what the plain ordered `bevat` loop and a plain replacement give,
// or, when `bevat` overflows on a line, an error naming that line with the
// older output left as it was and no file left behind.
#include "model.h"

#include "converteer.h"
#include "declaraties.h"
#include "bevat.h"
#include "laadtabellen.h"
#include "tijdelijkemap.h"
#include "opnamescherm.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr float buitenrand = 8295.0f;
const std::string ouderesultaat = "ouder resultaat dat weg moet of moet blijven\r\n";

struct Verwacht {
    std::string uitvoer;
    std::optional<std::uint64_t> overloopregel;  // 1-based
};

Verwacht zetom(const model::Ingangen& ingangen, std::string_view invoer) {
    Verwacht v;
    std::uint64_t nummer = 0;
    std::string_view vorige;  // the filler repeats its lines: rewrite each once
    std::string vorigeuit;
    while (!invoer.empty()) {
        const std::size_t lf = invoer.find('\n');
        const std::size_t lengte = lf == std::string_view::npos ? invoer.size() : lf + 1;
        const std::string_view regel = invoer.substr(0, lengte);
        invoer.remove_prefix(lengte);
        ++nummer;
        if (nummer > 1 && regel == vorige) {
            v.uitvoer += vorigeuit;
            continue;
        }
        std::string uit(regel);
        try {
            for (const auto& [oud, nieuw] : ingangen)
                if (bevat(regel, oud)) {
                    uit = model::vervang(regel, oud, nieuw);
                    break;
                }
        } catch (const BevatOverloop&) {
            v.overloopregel = nummer;
            return v;
        }
        v.uitvoer += uit;
        vorige = regel;
        vorigeuit = std::move(uit);
    }
    return v;
}

// Every width is 1 + i * (W / length) for a byte number i that only grows,
// and the last is for the last byte.
void toetsbreedtes(const std::vector<float>& breedtes, std::uint64_t lengte) {
    if (lengte == 0) {
        if (!breedtes.empty()) model::mis("vulbreedte gezet bij een leeg bestand");
        return;
    }
    const double stap = static_cast<double>(buitenrand) / static_cast<double>(lengte);
    double vorige = 0;
    for (const float b : breedtes) {
        const double i = std::round((static_cast<double>(b) - 1.0) / stap);
        if (b != static_cast<float>(1.0 + i * stap) || i <= vorige || i > static_cast<double>(lengte))
            model::mis("vulbreedte " + std::to_string(b) + " volgt de formule niet");
        vorige = i;
    }
    if (breedtes.empty() || breedtes.back() != static_cast<float>(1.0 + static_cast<double>(buitenrand)))
        model::mis("laatste vulbreedte is niet 1 + W");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t grootte) {
    if (grootte == 0) return 0;
    static const Tijdelijkemap map;
    map.leeg();
    const model::Omzetgeval geval = model::omzetgeval(data, grootte);
    const bool bv = geval.bv;
    const std::string_view tabel = geval.tabel;
    const std::string& invoer = geval.invoer;

    model::schrijf(map.pad() / tabelbestandbv, bv ? tabel : std::string_view());
    model::schrijf(map.pad() / tabelbestandez, bv ? std::string_view() : tabel);
    const auto invoerpad = map.pad() / "mapping.csv";
    const auto uitvoer = map.pad() / "mapping OMGEZET.csv";
    model::schrijf(invoerpad, invoer);
    model::schrijf(uitvoer, ouderesultaat);
    const auto voor = map.namen();

    auto store = std::make_unique<Declaraties>();
    laadtabellen(map.pad(), *store);
    const model::Tabel t = model::leestabel(tabel, bv ? capaciteitbv : capaciteitez);
    const Verwacht v = zetom(t.ingangen, invoer);

    Opnamescherm scherm;
    scherm.bv = bv;
    scherm.pad = invoerpad.string();
    scherm.breedte = buitenrand;
    std::optional<std::string> fout;
    try {
        converteer(scherm, *store);
    } catch (const Conversiefout& f) {
        fout = f.what();
    }

    if (leesbestand(invoerpad) != invoer) model::mis("de invoer is veranderd");
    if (map.namen() != voor) model::mis("een bestand is blijven staan of verdwenen");
    if (store->aantal != static_cast<int16_t>(t.ingangen.size())) model::mis("aantal klopt niet");

    if (v.overloopregel) {
        if (!fout) model::mis("geen fout bij overloop in regel " + std::to_string(*v.overloopregel));
        if (fout->find("Regel " + std::to_string(*v.overloopregel) + " ") == std::string::npos)
            model::mis("fout noemt de regel niet: " + *fout);
        if (leesbestand(uitvoer) != ouderesultaat) model::mis("oudere uitvoer aangetast");
        if (!scherm.netjesgestopt()) model::mis("verloop na een fout: " + scherm.oproepen);
        return 0;
    }
    if (fout) model::mis("onverwachte fout: " + *fout);
    const std::string uit = leesbestand(uitvoer);
    if (uit != v.uitvoer) model::mis("uitvoer wijkt af van het model");
    if (scherm.uitvoerbijmelding != uit) model::mis("uitvoer niet volledig bij de slotmelding");
    // soort, pad, toon, (breedte vul)*, melding, verberg
    const std::string& o = scherm.oproepen;
    bool volgorde = o.size() >= 5 && o.compare(0, 3, "spt") == 0 && o.compare(o.size() - 2, 2, "mh") == 0;
    for (std::size_t i = 3; volgorde && i + 2 < o.size(); i += 2) volgorde = o.compare(i, 2, "bv") == 0;
    if (!volgorde || (o.size() - 5) % 2 != 0) model::mis("volgorde van de oproepen: " + o);
    toetsbreedtes(scherm.vulbreedtes, invoer.size());
    return 0;
}
