/*
 * Decides whether a report may replace what stands at its path, which path is really written when
 * links are involved, and which rights and group the report gets from its inputs. The three
 * functions share no state; the first two look at the report's path, the last opens each input
 * briefly to learn its rights.
 */
#include "verslagdoel.h"

#include "bestanden.h"
#include "systeem.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string verslagdoelfout(const std::string& verslag) {
    std::error_code ec;
    const fs::file_status st = fs::status(padvanutf8(verslag), ec);
    // A status that cannot be read raises no objection here either.
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
    const char* soort = fs::is_directory(st)       ? "een map"
                        : fs::is_fifo(st)          ? "een FIFO"
                        : fs::is_socket(st)        ? "een socket"
                        : fs::is_character_file(st) || fs::is_block_file(st) ? "een apparaat"
                                                                               : "geen gewoon bestand";
    return "het verslag " + aangehaald(verslag) + " is " + soort +
           "; een verslag komt alleen in de plaats van een gewoon bestand";
}

fs::path verslagpad(const std::string& verslag) {
    fs::path pad = padvanutf8(verslag);
    std::error_code ec;
    // Link by link, also to a file not there yet; as many as the system
    // follows (a loop fails at the open, with its own reason).
    for (int stap = 0; stap < 40 && fs::is_symlink(fs::symlink_status(pad, ec)); ++stap) {
        const fs::path doel = fs::read_symlink(pad, ec);
        if (ec) break;
        // A relative target counts from the folder of the link, not from the working directory:
        // "uit/v" pointing to "../w" becomes "uit/../w".
        pad = doel.is_absolute() ? doel : pad.parent_path() / doel;
    }
    return pad;
}

Verslagrechten verslagrechten(const std::vector<std::string>& bestanden) {
    fs::perms rechten = fs::perms::all;
    std::optional<std::uint32_t> groep;
    bool gezien = false, eengroep = true;
    for (const std::string& bestand : bestanden) {
        systeem::Invoerinfo info;
        std::FILE* f = systeem::openinvoer(padvanutf8(bestand), info);
        if (!f) continue;
        std::fclose(f);
        // Only bits that every opened input has survive: 0644 and 0640 give 0640.
        rechten &= info.rechten;
        if (!gezien) groep = info.groep;
        else if (groep != info.groep) eengroep = false;
        gezien = true;
    }
    // Without this return the starting value, all rights, would come out.
    if (!gezien) return {fs::perms::owner_read | fs::perms::owner_write, std::nullopt};
    if (!eengroep || !groep) {
        // No one group to give it: the group may do no more than others.
        const auto bits = static_cast<unsigned>(rechten);
        // Keeps a group bit only where others have the same bit, by shifting theirs three places
        // up: 0664 becomes 0644, and 0640 becomes 0600.
        rechten = static_cast<fs::perms>((bits & ~070u) | (bits & (bits << 3) & 070u));
        groep.reset();
    }
    return {rechten, groep};
}
