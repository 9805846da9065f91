// A whole run on arbitrary bytes, in memory: the table loaded, the matcher
// built, every line rewritten and given its report row, the bar moved. The
// input is as model::omzetgeval() reads it (a flag byte, the table file,
// "\n--8<--\n", the input file). Short inputs of odd length are read in small
// pieces of changing size, as a pipe or a slow disk hands them over, so
// that lines cross the ends of what one read gives. The output and the
// rows must be what the plain ordered `bevat` loop gives, or, when `bevat`
// overflows on a line, the run stops with an error naming that line.
#include "model.h"

#include "converteer.h"
#include "declaraties.h"
#include "laadtabellen.h"
#include "omzetting.h"
#include "opnamescherm.h"
#include "verslag.h"
#include "voortgang.h"
#include "werkploeg.h"
#include "zoekercache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr float buitenrand = 8295.0f;

class Geheugenbron : public Invoerbron {
public:
    Geheugenbron(std::string_view bytes, bool klein) : bytes_(bytes), klein_(klein) {}
    std::size_t lees(char* doel, std::size_t grootte) override {
        std::size_t n = std::min(grootte, bytes_.size());
        if (klein_) n = std::min(n, 1 + (stukken_++ * 7 + bytes_.size()) % 23);
        if (n) std::memcpy(doel, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
    bool klein_;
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

// A fresh store for each input without allocating one: a store is too large
// for the allocator's quick path, and mapping it in and out would cost more
// than the rest of a run.
Declaraties& versestore() {
    alignas(Declaraties) static unsigned char ruimte[sizeof(Declaraties)];
    static Declaraties* store = nullptr;
    if (store) store->~Declaraties();
    return *(store = new (ruimte) Declaraties());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t grootte) {
    if (grootte == 0) return 0;
    const model::Omzetgeval geval = model::omzetgeval(data, grootte);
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
    std::vector<int> tabelregels;
    for (std::size_t k = 1; k <= zoeker->ingangen().size(); ++k)
        tabelregels.push_back(store.tabelregels.at(static_cast<std::size_t>(offset) + k));
    const Verslagrijen rijen(naam, zoeker->ingangen(), std::move(tabelregels));

    static Werkploeg ploeg(1);
    // Not the seeds' 1 MiB of filler: read a few bytes at a time, it would
    // take most of the fuzzer's time.
    Geheugenbron in(invoer, grootte % 2 == 1 && invoer.size() < 65536);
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
