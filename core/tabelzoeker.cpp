#include "tabelzoeker.h"

#include "functies.h"

#include <utility>

int eerstetreffer(const std::vector<Ingang>& ingangen, std::string_view regel) {
    for (std::size_t k = 0; k < ingangen.size(); ++k)
        if (bevat(regel, ingangen[k].oud)) return static_cast<int>(k + 1);
    return 0;
}

Tabelzoeker::Tabelzoeker(std::vector<Ingang> ingangen) : ingangen_(std::move(ingangen)) {}

int Tabelzoeker::zoek(std::string_view regel) const { return eerstetreffer(ingangen_, regel); }
