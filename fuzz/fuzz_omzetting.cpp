// A whole run on arbitrary bytes, in memory: the table loaded, the matcher
// built, every line rewritten and given its report row, the bar moved. The
// input is as model::omzetgeval() reads it (a flag byte, the table file,
// "\n--8<--\n", the input file), but for two bits of the flag, as this
// target would spend most of its time on them otherwise. With bit 2 the
// next byte d makes the input come in pieces of 1 to 23 bytes by d, as a
// pipe or a slow disk hands them over, so that lines cross the ends of
// what one read gives (the file tests put the input past a 1 MiB block
// instead). The long first line of bit 1 needs the high four bits set as
// well (one flag in 32; the seeds that overflow have them), and is of
// 32760 bytes 0x01 instead of 'x': rewriting a table's 'x' in all of them,
// as mutated tables often would, costs a hundred small runs; a table finds
// 0x01 through the fuzzer's traced compares when it matters. The output and the rows
// must be what the plain ordered `bevat` loop gives, or, when `bevat`
// overflows on a line, the run stops with an error naming that line.
#include "model.h"

#include "converteer.h"
#include "declaraties.h"
#include "laadtabellen.h"
#include "omzetting.h"
#include "opnamescherm.h"
#include "verslag.h"
#include "versestore.h"
#include "voortgang.h"
#include "werkploeg.h"
#include "zoekercache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr float buitenrand = 8295.0f;

class Geheugenbron : public Invoerbron {
public:
    // In pieces by `d`, or else as much as asked each time.
    Geheugenbron(std::string_view bytes, std::optional<std::uint8_t> d) : bytes_(bytes), d_(d) {}
    std::size_t lees(char* doel, std::size_t grootte) override {
        std::size_t n = std::min(grootte, bytes_.size());
        if (d_) n = std::min(n, 1 + (stukken_++ * 7 + *d_) % 23);
        if (n) std::memcpy(doel, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
    std::optional<std::uint8_t> d_;
    std::size_t stukken_ = 0;
};

struct Geheugendoel : Uitvoerdoel, Rijendoel {
    std::string uit, rijen;
    void schrijf(const char* data, std::size_t grootte) override { uit.append(data, grootte); }
    void geef(std::string& r) override {
        rijen += r;
        r.clear();
    }
};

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
    std::vector<std::uint8_t> bytes(data, data + grootte);
    std::optional<std::uint8_t> stukken;
    if ((bytes[0] & 4) != 0 && bytes.size() > 1) {
        stukken = bytes[1];
        bytes.erase(bytes.begin() + 1);
        bytes[0] = static_cast<std::uint8_t>(bytes[0] & ~4);
    }
    const bool lang = (bytes[0] & 0xF2) == 0xF2;
    bytes[0] = static_cast<std::uint8_t>(bytes[0] & ~2);
    model::Omzetgeval geval = model::omzetgeval(bytes.data(), bytes.size());
    if (lang) geval.invoer.insert(0, 32760, '\x01');
    const bool bv = geval.bv;
    const std::string& invoer = geval.invoer;
    const std::string naam = "mapping.csv";

    Declaraties& store = versestore();
    const auto stuk = [](std::string_view b) {
        return [b]() mutable { return std::exchange(b, std::string_view()); };
    };
    laadtabellen(stuk(bv ? geval.tabel : ""), tabelbestandbv, stuk(bv ? "" : geval.tabel), tabelbestandez, store);
    const model::Run verwacht = model::zetom(geval.tabel, bv ? capaciteitbv : capaciteitez, naam, invoer);

    const int offset = bv ? offsetbv : offsetez;
    store.aantal = bv ? store.aantalbv : store.aantalez;
    const auto zoeker = Zoekercache::gedeeld().zoekervoor(store, bv, store.aantal);
    std::vector<std::int64_t> tabelregels;
    for (std::size_t k = 1; k <= zoeker->ingangen().size(); ++k)
        tabelregels.push_back(store.tabelregels.at(static_cast<std::size_t>(offset) + k));
    const Verslagrijen rijen(naam, zoeker->ingangen(), std::move(tabelregels));

    static Werkploeg ploeg(1);
    Geheugenbron in(invoer, stukken);
    Geheugendoel doel;
    Opnamescherm scherm;
    scherm.breedte = buitenrand;
    std::optional<std::string> fout;
    std::uint64_t regels = 0, omgezet = 0;
    try {
        Voortgang voortgang(scherm, invoer.size());
        Omzetting omzetting(*zoeker, doel, naam, ploeg, &rijen, &doel);
        zetom(in, invoer.size(), doel, *zoeker, omzetting, voortgang, naam);
        regels = omzetting.regels();
        omzetting.leeg();
        omgezet = omzetting.omgezet();
    } catch (const Bestandsfout& f) {
        fout = f.what();
    }

    if (verwacht.overloopregel) {
        if (!fout) model::mis("geen fout bij overloop in regel " + std::to_string(*verwacht.overloopregel));
        if (fout->find("Regel " + std::to_string(*verwacht.overloopregel) + " ") == std::string::npos)
            model::mis("fout noemt de regel niet: " + *fout);
        return 0;
    }
    if (fout) model::mis("onverwachte fout: " + *fout);
    if (doel.uit != verwacht.uitvoer) model::mis("uitvoer wijkt af van het model");
    if (doel.rijen != verwacht.rijen) model::mis("verslagrijen wijken af van het model");
    if (omgezet != verwacht.omgezet) model::mis("aantal omgezette regels wijkt af");
    if (regels != static_cast<std::uint64_t>(std::count(invoer.begin(), invoer.end(), '\n')) +
                      (!invoer.empty() && invoer.back() != '\n'))
        model::mis("aantal regels wijkt af");
    // Only widths: (breedte vul)*
    const std::string& o = scherm.oproepen;
    for (std::size_t i = 0; i < o.size(); i += 2)
        if (o.compare(i, 2, "bv") != 0) model::mis("volgorde van de oproepen: " + o);
    toetsbreedtes(scherm.vulbreedtes, invoer.size());
    return 0;
}
