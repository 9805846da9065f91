// Where omzetten --verslag may write its report, and with what rights.
#pragma once

#include "verslag.h"

#include <filesystem>
#include <string>
#include <vector>

// "" when the report may stand at `verslag` (nothing there, or a regular
// file, links followed); else the usage error, naming it: a device, FIFO,
// socket or folder is never replaced by a report.
std::string verslagdoelfout(const std::string& verslag);

// Where the report is written: at `verslag`, or where it leads when that is
// a symbolic link (/dev/stdout, a link to a shared folder), so that the
// link stays a link and the temporary file lies beside the file replaced.
std::filesystem::path verslagpad(const std::string& verslag);

// The rights of a report of `bestanden`: no wider than the least open of
// them, as a copy is no wider than its input; their group when they share
// one, else no more for the group than for others. Inputs that cannot be
// opened are left out (they are not converted either); with none left, for
// the owner only.
Verslagrechten verslagrechten(const std::vector<std::string>& bestanden);
