// The loading of the tables on arbitrary bytes, in memory: the BV table,
// then "\n--8<--\n", then the EZ table. Read in one piece, or in small
// pieces of changing size (as a slow disk or a pipe may hand them over),
// the store must hold exactly what the plain model reads, and a
// table over capacity gives one warning naming it.
#include "model.h"

#include "declaraties.h"
#include "laadtabellen.h"
#include "versestore.h"

#include <algorithm>
#include <tuple>

namespace {

// Whether `s` (the store's) equals `m` (the model's), given that the two
// before them were equal. The entries of a line with many ";" share its
// bytes, in the store and in the model alike: each old text the one before
// it and more, each new text the end of the one before it. Only what is new
// is compared then, so the check stays linear as the loading is.
bool gelijk(std::string_view s, std::string_view m, std::string_view vs, std::string_view vm) {
    if (s.size() != m.size()) return false;
    if (s.data() == vs.data() && m.data() == vm.data() && s.size() >= vs.size())
        return s.substr(vs.size()) == m.substr(vs.size());
    if (s.data() + s.size() == vs.data() + vs.size() && m.data() + m.size() == vm.data() + vm.size() &&
        s.size() <= vs.size())
        return true;
    return s == m;
}

void vergelijk(const Declaraties& store, const model::Tabel& t, int offset, int capaciteit, int16_t aantal,
               const char* naam) {
    if (aantal != static_cast<int16_t>(t.ingangen.size()))
        model::mis(std::string(naam) + ": aantal " + std::to_string(aantal) + ", model " +
                   std::to_string(t.ingangen.size()));
    std::string_view vo, vn, mo, mn;  // the slot before, and the model's
    for (int k = 1; k <= capaciteit; ++k) {
        const std::size_t slot = static_cast<std::size_t>(offset + k);
        const std::string_view o = store.oud[slot], n = store.nieuw[slot];
        bool goed = o.empty() && n.empty();
        if (k <= aantal) {
            const auto& [oud, nieuw] = t.ingangen[static_cast<std::size_t>(k - 1)];
            goed = gelijk(o, oud, vo, mo) && gelijk(n, nieuw, vn, mn);
            mo = oud;
            mn = nieuw;
        }
        if (!goed) model::mis(std::string(naam) + ": ingang " + std::to_string(k) + " wijkt af");
        vo = o;
        vn = n;
    }
}

// Name and number must stand in the same warning; two warnings holding one each do not count.
bool meldt(const std::vector<std::string>& waarschuwingen, const char* naam, long long weggelaten) {
    for (const auto& w : waarschuwingen)
        if (w.find(naam) != std::string::npos && w.find(std::to_string(weggelaten)) != std::string::npos)
            return true;
    return false;
}

// `bytes` at once, or in pieces of 1 to 23 bytes when `klein`.
Tabelbron bron(std::string_view bytes, bool klein) {
    return [bytes, klein, stukken = std::size_t{0}]() mutable {
        const std::size_t n = klein ? std::min(bytes.size(), 1 + (stukken++ * 7 + bytes.size()) % 23) : bytes.size();
        const std::string_view stuk = bytes.substr(0, n);
        bytes.remove_prefix(n);
        return stuk;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t grootte) {
    const auto delen = model::delen(data, grootte, 2);
    const model::Tabel bv = model::leestabel(delen[0], capaciteitbv);
    const model::Tabel ez = model::leestabel(delen[1], capaciteitez);

    // Half of the inputs (by their length) come in small pieces.
    {
        const bool klein = grootte % 2 == 1;
        Declaraties* store = &versestore();
        const auto waarschuwingen =
            laadtabellen(bron(delen[0], klein), tabelbestandbv, bron(delen[1], klein), tabelbestandez, *store);

        vergelijk(*store, bv, offsetbv, capaciteitbv, store->aantalbv, "BV");
        vergelijk(*store, ez, offsetez, capaciteitez, store->aantalez, "EZ");
        if (!store->oud[0].empty() || !store->nieuw[0].empty() || store->aantal != 0)
            model::mis("slot 0 of aantal aangeraakt");

        std::size_t verwacht = 0;
        for (const auto& [t, naam, cap] : {std::tuple{&bv, tabelbestandbv, capaciteitbv},
                                           std::tuple{&ez, tabelbestandez, capaciteitez}}) {
            if (t->alle <= cap) continue;
            ++verwacht;
            if (!meldt(waarschuwingen, naam, t->alle - cap))
                model::mis(std::string("geen waarschuwing voor ") + naam);
        }
        if (waarschuwingen.size() != verwacht)
            model::mis(std::to_string(waarschuwingen.size()) + " waarschuwingen, verwacht " +
                       std::to_string(verwacht));
    }
    return 0;
}
