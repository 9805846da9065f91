/*
 * Recognises a report by its opening bytes alone; whatever follows the header row plays no part.
 */
#include "verslagherkenning.h"

#include "systeem.h"

#include <cstdio>
#include <memory>
#include <string>

bool isverslag(const std::filesystem::path& pad) {
    systeem::Invoerinfo info;
    std::FILE* geopend = systeem::openinvoer(pad, info);
    if (!geopend) return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(geopend, &std::fclose);
    std::string begin(verslagkop.size(), '\0');
    // An empty or shorter file already fails on the count.
    return std::fread(begin.data(), 1, begin.size(), f.get()) == begin.size() && begin == verslagkop;
}
