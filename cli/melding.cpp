#include "melding.h"

#include "console.h"

#include <string>

void meld(std::string_view tekst) {
    std::string regel = "omzetten: ";
    regel += tekst;
    // A word, not a name (names stand in quotes) nor an abbreviation ("CR").
    const std::size_t i = sizeof "omzetten: " - 1;
    if (regel.size() > i + 1 && regel[i] >= 'A' && regel[i] <= 'Z' && regel[i + 1] >= 'a' && regel[i + 1] <= 'z')
        regel[i] = static_cast<char>(regel[i] - 'A' + 'a');
    regel += '\n';
    schrijf(stderr, regel);
}
