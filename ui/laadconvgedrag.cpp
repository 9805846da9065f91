#include "ui/laadconvgedrag.h"

#include "laadtabellen.h"
#include "ui/beschrijving.h"
#include "ui/hoofdschermgedrag.h"

#include <exception>
#include <utility>

namespace beschrijving {

Laadconvgedrag::Laadconvgedrag(Laadconvweergave& w, std::filesystem::path tabelmap, Declaraties& opslag)
    : weergave(w), map(std::move(tabelmap)), store(opslag)
{
}

void Laadconvgedrag::getoond()
{
    ladengepland = false;
    // Placed before it maps, so it never shows at the default place first.
    weergave.centreer();
    // Some window systems never activate a window that was just shown.
    weergave.vraagactivering();
    weergave.planvangnet(activeringsvangnetms);
}

void Laadconvgedrag::geactiveerd()
{
    if (ladengepland)
        return;
    ladengepland = true;
    // Out of the activation's own handling, so the window system is not kept waiting.
    weergave.planladen();
}

void Laadconvgedrag::vangnet()
{
    if (weergave.zichtbaar())
        geactiveerd();
}

void Laadconvgedrag::laden()
{
    weergave.centreer();
    weergave.tekennu();
    meldingen.clear();
    try {
        meldingen = laadtabellen(map, store);
    } catch (const std::exception&) {
        meldingen.push_back(std::string(tabellenonleesbaar));
    }
    // The 3000 ms run from the end of the loading.
    weergave.starttimer();
}

void Laadconvgedrag::tik()
{
    weergave.stoptimer();
    weergave.verberg();
}

} // namespace beschrijving
