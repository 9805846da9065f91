// The id of a control of the Windows windows: its row's place in its
// window's description, so that a test driver finds it by the row's name.
#pragma once

#include "ui/beschrijving.h"

#include <string_view>

inline constexpr int eerstebesturingsid = 100;

// -1 when the window has no control of that name.
inline int besturingsid(const beschrijving::Venster& venster, std::string_view naam)
{
    const beschrijving::Besturing* rij = venster.zoek(naam);
    return rij ? eerstebesturingsid + static_cast<int>(rij - venster.besturing.data()) : -1;
}
