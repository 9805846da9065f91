// The parts of mappingomzetter --help that the program says on every system
// (the Qt build adds its toolkit's options and the manual page). String
// literals, so that each build joins its text at compile time.
#pragma once

#define MAPPING_HULP_GEBRUIK                                                            \
    "Gebruik: mappingomzetter [BESTAND]\n"                                              \
    "\n"                                                                                \
    "Zet mappings oude stijl om naar de nieuwe mappings, in een venster. Met een\n"     \
    "BESTAND gaat het opstarten zoals altijd; daarna is BESTAND gekozen, alsof het\n"   \
    "met Bestand, Open was gekozen. Is BESTAND geen bestaand gewoon bestand, dan\n"     \
    "meldt het programma \"Openen bestand is mislukt!\" en is er niets gekozen.\n"      \
    "\n"                                                                                \
    "  --help         deze hulp tonen\n"                                                \
    "  --version      versie tonen\n"                                                   \
    "\n"

// `een`: the line of status 1, where the build has one.
#define MAPPING_HULP_AFSLUITSTATUS(een)                                                 \
    "Afsluitstatus:\n"                                                                  \
    "  0  het venster is gesloten\n"                                                    \
    een                                                                                 \
    "  2  verkeerd gebruik\n"                                                           \
    "\n"
