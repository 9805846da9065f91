// Where a conversion run reads its input and writes its output: the files,
// or memory (the fuzz targets), through the one run.
#pragma once

#include <cstddef>

class Invoerbron {
public:
    virtual ~Invoerbron() = default;
    // Reads up to `grootte` bytes into `doel`; 0 only at the end. Throws
    // Bestandsfout.
    virtual std::size_t lees(char* doel, std::size_t grootte) = 0;
};

class Uitvoerdoel {
public:
    virtual ~Uitvoerdoel() = default;
    // Appends [data, data + grootte). Throws Bestandsfout.
    virtual void schrijf(const char* data, std::size_t grootte) = 0;
};
