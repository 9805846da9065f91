#include "werkploeg.h"

#ifndef _WIN32
#include "kindproces.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every part once, whatever the number of threads; more parts than threads
// are cut to the ploeg's size.
TEST(Werkploeg, ElkDeelEenKeer) {
    for (const std::size_t grootte : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        Werkploeg ploeg(grootte);
        for (int ronde = 0; ronde < 50; ++ronde) {
            std::vector<std::atomic<int>> gedaan(Werkploeg::maxgrootte);
            ploeg.voeruit(Werkploeg::maxgrootte, [&](std::size_t j) { ++gedaan[j]; });
            for (std::size_t j = 0; j < gedaan.size(); ++j) EXPECT_EQ(gedaan[j].load(), j < grootte ? 1 : 0) << j;
        }
    }
}

// The exception of the lowest part that threw, after all parts have run.
TEST(Werkploeg, FoutVanHetLaagsteDeel) {
    Werkploeg ploeg(4);
    std::atomic<int> gedaan{0};
    try {
        ploeg.voeruit(4, [&](std::size_t j) {
            ++gedaan;
            if (j == 3) throw std::runtime_error("deel 3");
            if (j == 1) throw std::runtime_error("deel 1");
        });
        ADD_FAILURE() << "geen fout";
    } catch (const std::runtime_error& f) {
        EXPECT_EQ(std::string(f.what()), "deel 1");
    }
    EXPECT_EQ(gedaan.load(), 4);
    // Usable after that.
    gedaan = 0;
    ploeg.voeruit(4, [&](std::size_t) { ++gedaan; });
    EXPECT_EQ(gedaan.load(), 4);
}

// With threads, the calling thread runs `intussen` while the parts are under
// way on the others: here it waits until each part has begun.
TEST(Werkploeg, IntussenTerwijlDeDelenLopen) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "één processorkern";
    Werkploeg ploeg(3);
    std::mutex m;
    std::condition_variable begonnen;
    int aantal = 0;
    bool allebegonnen = false;
    ploeg.voeruit(
        2,
        [&](std::size_t) {
            std::lock_guard<std::mutex> l(m);
            ++aantal;
            begonnen.notify_all();
        },
        [&] {
            std::unique_lock<std::mutex> l(m);
            allebegonnen = begonnen.wait_for(l, std::chrono::seconds(30), [&] { return aantal == 2; });
        });
    EXPECT_TRUE(allebegonnen);
    // Alone, it has no one to wait for: not run.
    Werkploeg alleen(1);
    bool gedraaid = false;
    alleen.voeruit(1, [](std::size_t) {}, [&] { gedraaid = true; });
    EXPECT_FALSE(gedraaid);
}

#ifndef _WIN32
// A child after fork has none of the parent's threads: it does the parts
// itself instead of waiting for them forever.
TEST(Werkploeg, NaForkZonderDraden) {
    Werkploeg ploeg(4);
    std::atomic<int> gedaan{0};
    ploeg.voeruit(4, [&](std::size_t) { ++gedaan; });  // starts the threads
    const auto r = inkind(
        [&] {
            std::atomic<int> inkind{0};
            bool intussen = false;
            ploeg.voeruit(4, [&](std::size_t) { ++inkind; }, [&] { intussen = true; });
            return std::to_string(inkind.load()) + (intussen ? " intussen" : "");
        },
        Kindopties{});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "4");
}
#endif

}  // namespace
