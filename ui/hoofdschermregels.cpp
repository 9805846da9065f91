#include "ui/hoofdschermregels.h"

#include "ui/beschrijving.h"

namespace beschrijving {

std::optional<std::string_view> Bestandskeuze::neem(const std::optional<std::string>& nieuw)
{
    if (!nieuw)
        return openenmislukt; // the path shown and the one a run would use stay
    pad = *nieuw;
    ingeschakeld = true;
    return std::nullopt;
}

} // namespace beschrijving
