// Names each case of a table-driven test after the case's own `naam`.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct Gevalnaam {
    template <class Geval>
    std::string operator()(const ::testing::TestParamInfo<Geval>& geval) const {
        return std::string(geval.param.naam);
    }
};
