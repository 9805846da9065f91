// laadtabellen on arbitrary bytes: the BV file, then "\n--8<--\n", then the EZ
// file. The store must hold exactly what the plain model reads, the files stay
// as they were, and a table over capacity gives one warning naming it.
#include "model.h"

#include "declaraties.h"
#include "laadtabellen.h"
#include "tijdelijkemap.h"

#include <memory>
#include <tuple>

namespace {

// Compares all slots of one table, not just the filled ones: those past `aantal` must hold empty
// texts, so leftovers beyond the last entry are found too. Entry k, counted from 1, sits in slot
// offset + k and at index k - 1 of the model.
void vergelijk(const Declaraties& store, const model::Tabel& t, int offset, int capaciteit,
               int16_t aantal, const char* naam) {
    if (aantal != static_cast<int16_t>(t.ingangen.size()))
        model::mis(std::string(naam) + ": aantal " + std::to_string(aantal) + ", model " +
                   std::to_string(t.ingangen.size()));
    for (int k = 1; k <= capaciteit; ++k) {
        const std::size_t slot = static_cast<std::size_t>(offset + k);
        const bool gevuld = k <= aantal;
        // With an empty string as the other choice the expression yields a temporary, which the
        // reference keeps alive until the end of this pass.
        const std::string& oud = gevuld ? t.ingangen[static_cast<std::size_t>(k - 1)].first : std::string();
        const std::string& nieuw = gevuld ? t.ingangen[static_cast<std::size_t>(k - 1)].second : std::string();
        if (store.oud[slot] != oud || store.nieuw[slot] != nieuw)
            model::mis(std::string(naam) + ": ingang " + std::to_string(k) + " wijkt af");
    }
}

// Name and number must stand in the same warning; two warnings holding one each do not count.
bool meldt(const std::vector<std::string>& waarschuwingen, const char* naam, long long weggelaten) {
    for (const auto& w : waarschuwingen)
        if (w.find(naam) != std::string::npos && w.find(std::to_string(weggelaten)) != std::string::npos)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t grootte) {
    static const Tijdelijkemap map;
    // The folder is static and outlives a call, so what the previous input left is cleared first.
    map.leeg();
    const auto delen = model::delen(data, grootte, 2);
    model::schrijf(map.pad() / tabelbestandbv, delen[0]);
    model::schrijf(map.pad() / tabelbestandez, delen[1]);

    auto store = std::make_unique<Declaraties>();
    const auto waarschuwingen = laadtabellen(map.pad(), *store);

    const model::Tabel bv = model::leestabel(delen[0], capaciteitbv);
    const model::Tabel ez = model::leestabel(delen[1], capaciteitez);
    vergelijk(*store, bv, offsetbv, capaciteitbv, store->aantalbv, "BV");
    vergelijk(*store, ez, offsetez, capaciteitez, store->aantalez, "EZ");
    // Loading fills the two tables only: slot 0 must still be empty and `aantal` zero.
    if (!store->oud[0].empty() || !store->nieuw[0].empty() || store->aantal != 0)
        model::mis("slot 0 of aantal aangeraakt");

    std::size_t verwacht = 0;
    for (const auto& [t, naam, cap] : {std::tuple{&bv, tabelbestandbv, capaciteitbv},
                                       std::tuple{&ez, tabelbestandez, capaciteitez}}) {
        // Exactly full is no reason to warn; one entry more must be reported as 1 left out.
        if (t->alle <= cap) continue;
        ++verwacht;
        if (!meldt(waarschuwingen, naam, t->alle - cap)) model::mis(std::string("geen waarschuwing voor ") + naam);
    }
    // The loop finds a missing warning, this count a superfluous one.
    if (waarschuwingen.size() != verwacht)
        model::mis(std::to_string(waarschuwingen.size()) + " waarschuwingen, verwacht " + std::to_string(verwacht));

    if (leesbestand(map.pad() / tabelbestandbv) != delen[0] || leesbestand(map.pad() / tabelbestandez) != delen[1])
        model::mis("een tabelbestand is veranderd");
    return 0;
}
