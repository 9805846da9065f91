/*
 * Builds the Dutch error texts of a run. Those that name the input end by saying that nothing was
 * written or changed, so they only suit a failure before the output is in place.
 */
#include "meldingen.h"

#include "bestanden.h"

std::string telangmelding(std::uint64_t regel, const std::string& invoer, std::size_t tekens, bool tenminste) {
    return "Regel " + std::to_string(regel) + " van " + aangehaald(invoer) +
           " is te lang om te vergelijken met de conversietabel (" + (tenminste ? "ten minste " : "") +
           std::to_string(tekens) + " tekens). Er is niets geschreven.";
}

std::string leesfoutmelding(const std::string& invoer, const char* reden) {
    return kannietworden("Het bestand", aangehaald(invoer), "gelezen", reden) + " Er is niets geschreven.";
}

std::string geheugenmelding(const std::string& invoer) {
    return kannietworden("Het bestand", aangehaald(invoer), "omgezet", "er is niet genoeg geheugen vrij") +
           " Er is niets geschreven.";
}

std::string zelfdebestandmelding(const std::string& invoer, const std::string& uitvoer) {
    return kannietworden("Het bestand", aangehaald(invoer), "omgezet",
                         "de kopie " + aangehaald(uitvoer) +
                             " is hetzelfde bestand, en het mappingbestand wordt nooit veranderd") +
           " Er is niets veranderd.";
}

// Added last, since `melding` must already be a full sentence: "A." with rest "b" gives "A. Maar
// b.", so `rest` comes without a full stop of its own.
std::string metrest(const std::string& melding, const std::string& rest) {
    return rest.empty() ? melding : melding + " Maar " + rest + ".";
}
