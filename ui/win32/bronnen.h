// The ids of the programs' resources, for the resource script and the code:
// plain macros, as the resource compiler reads this file too.
#pragma once

// The program's icon (ICON), and the manifest (type 24, RT_MANIFEST).
#define MAPPING_PICTOGRAM 1
#define MAPPING_MANIFEST 1
