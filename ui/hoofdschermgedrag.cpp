#include "ui/hoofdschermgedrag.h"

#include "converteer.h"

#include <utility>

namespace beschrijving {

namespace {

// The progress: the fill, its outline and "Voortgang:", shown and hidden in
// this order.
constexpr std::string_view voortgangsdelen[] = {naam::Shape1, naam::buitenrand, naam::voortglabel};

} // namespace

std::string vul(std::string_view sjabloon, const std::string& een, const std::string& twee)
{
    std::string uit;
    for (std::size_t i = 0; i < sjabloon.size(); ++i) {
        if (sjabloon[i] == '%' && i + 1 < sjabloon.size() && (sjabloon[i + 1] == '1' || sjabloon[i + 1] == '2')) {
            uit += sjabloon[i + 1] == '1' ? een : twee;
            ++i;
        } else {
            uit += sjabloon[i];
        }
    }
    return uit;
}

Hoofdschermgedrag::Hoofdschermgedrag(Hoofdschermweergave& w, Declaraties& opslag, Omzetter o, Klok k)
    : weergave(w), store(opslag), omzetter(std::move(o)), klok(std::move(k))
{
    if (!omzetter)
        omzetter = [](Hoofdscherm& scherm, Declaraties& d) { converteer(scherm, d); };
    if (!klok)
        klok = [] { return std::chrono::steady_clock::now(); };
}

// Start-up -------------------------------------------------------------------

void Hoofdschermgedrag::getoond()
{
    if (opstartgepland || store.gestart == 1)
        return;
    weergave.vraagactivering();
    weergave.plan(Gepland::vangnet, activeringsvangnetms);
}

void Hoofdschermgedrag::geactiveerd() { planopstart(); }

void Hoofdschermgedrag::verlopen(Gepland wat)
{
    switch (wat) {
    case Gepland::vangnet:
        planopstart();
        break;
    case Gepland::opstart:
        opstart();
        break;
    }
}

void Hoofdschermgedrag::planopstart()
{
    if (opstartgepland || store.gestart == 1)
        return;
    opstartgepland = true;
    // The splash window's modal loop must not run inside the activation's handling.
    weergave.plan(Gepland::opstart, 0);
}

void Hoofdschermgedrag::opstart()
{
    std::vector<std::string> waarschuwingen;
    for (const Opstartstap stap : opstartvolgorde) {
        switch (stap) {
        case Opstartstap::centreren:
            weergave.centreer();
            break;
        case Opstartstap::splash:
            waarschuwingen = weergave.toonsplash();
            break;
        case Opstartstap::gestart:
            store.gestart = 1;
            break;
        case Opstartstap::waarschuwingen:
            if (!waarschuwingen.empty()) {
                std::string tekst;
                for (const std::string& w : waarschuwingen)
                    tekst += (tekst.empty() ? "" : std::string(waarschuwingscheiding)) + w;
                weergave.melding(programmanaam, tekst);
            }
            break;
        case Opstartstap::bestandargument:
            if (const auto bestand = weergave.bijstart())
                neem(*bestand);
            break;
        }
    }
}

// Menus and the file choice --------------------------------------------------

void Hoofdschermgedrag::menu(Menuactie actie)
{
    switch (actie) {
    case Menuactie::open:
        kiesbestand();
        break;
    case Menuactie::sluit:
        weergave.sluit();
        break;
    case Menuactie::over:
        weergave.toonover();
        break;
    case Menuactie::geen:
        break;
    }
}

void Hoofdschermgedrag::kiesbestand() { neem(weergave.vraagbestand(keuze.gekozen())); }

// An accepted file becomes the chosen one; a cancel or failure changes nothing.
void Hoofdschermgedrag::neem(const std::optional<std::string>& pad)
{
    if (const auto bericht = keuze.neem(pad)) {
        weergave.melding(programmanaam, *bericht);
        return;
    }
    weergave.zettekst(naam::bestandsnaam, keuze.gekozen());
    weergave.schakelin(naam::converteerknop, keuze.converteerbaar());
}

bool Hoofdschermgedrag::sluitverzoek()
{
    if (!bezig)
        return true;
    // Handled once the run and its closing message are over.
    sluitengevraagd = true;
    return false;
}

// The conversion run ---------------------------------------------------------

void Hoofdschermgedrag::converteren()
{
    if (bezig)
        return;
    bezig = true;
    sluitengevraagd = false;
    // Busy over the window the run holds, until its last message is closed.
    weergave.bezig(true);
    std::string fout;
    try {
        omzetter(*this, store);
    } catch (const Conversiefout& f) {
        fout = f.what();
    } catch (...) {
        // Last resort, for what the run does not expect: the window must stay
        // usable, and whether the output was written is not known here.
        verbergvoortgang();
        fout = vul(onverwachtefout, keuze.gekozen(), uitvoerpad(keuze.gekozen()));
    }
    // As before the closing message: a close request survives the box.
    if (!fout.empty() && weergave.leegwachtrij())
        sluitengevraagd = true;
    bezig = false;
    if (!fout.empty())
        weergave.melding(programmanaam, fout);
    if (sluitengevraagd)
        weergave.sluit();
    weergave.bezig(false);
}

bool Hoofdschermgedrag::bvgekozen() { return weergave.aangevinkt(naam::Option1); }

std::string Hoofdschermgedrag::gekozenpad() { return keuze.gekozen(); }

void Hoofdschermgedrag::toonvoortgang()
{
    weergave.zetbreedte(naam::Shape1, 1);
    for (const std::string_view deel : voortgangsdelen)
        weergave.toon(deel, true);
    hertekend.reset(); // the first width repaints at once
}

float Hoofdschermgedrag::buitenbreedte() { return static_cast<float>(weergave.breedte(naam::buitenrand)); }

void Hoofdschermgedrag::zetvulbreedte(float twips)
{
    weergave.zetbreedte(naam::Shape1, twips);
    const auto nu = klok();
    if (hertekend && nu - *hertekend < std::chrono::milliseconds(hertekenms))
        return;
    hertekend = nu;
    weergave.herteken();
}

void Hoofdschermgedrag::slotmelding()
{
    // What waited during the run is taken, a close request kept for after.
    if (weergave.leegwachtrij())
        sluitengevraagd = true;
    // The full bar shows with the message, not a throttled width before it.
    weergave.herteken();
    weergave.melding(gereedtitel, gereedtekst);
}

void Hoofdschermgedrag::verbergvoortgang()
{
    for (const std::string_view deel : voortgangsdelen)
        weergave.toon(deel, false);
}

} // namespace beschrijving
