#include "game/stone_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

// The picture is the colour it was rendered for, so a test sees which entry answered.
struct CacheTest : ::testing::Test {
    int Renders = 0;
    TStoneCache<TRgb> Cache{[this](TRgb colour) {
        ++Renders;
        return colour;
    }};
};

// Colours on a 26-step lattice with an even coordinate sum: any two differ by at least 52 in
// city-block distance, so none is near another.
std::vector<TRgb> DistinctColours(int count) {
    std::vector<TRgb> colours;
    for (int r = 0; r < 10; ++r)
        for (int g = 0; g < 10; ++g)
            for (int b = 0; b < 10; ++b)
                if ((r + g + b) % 2 == 0 && static_cast<int>(colours.size()) < count)
                    colours.push_back(TRgb{static_cast<std::uint8_t>(r * 26),
                                           static_cast<std::uint8_t>(g * 26),
                                           static_cast<std::uint8_t>(b * 26)});
    return colours;
}

TEST_F(CacheTest, ExactThenNearestBelow51ThenANewPicture) {
    EXPECT_EQ(Cache.Request({100, 100, 100}), (TRgb{100, 100, 100}));
    EXPECT_EQ(Cache.Request({160, 100, 100}), (TRgb{160, 100, 100}));
    EXPECT_EQ(Renders, 2);
    EXPECT_EQ(Cache.Request({110, 100, 100}), (TRgb{100, 100, 100}));
    EXPECT_EQ(Cache.Request({150, 100, 100}), (TRgb{160, 100, 100}));
    EXPECT_EQ(Cache.Request({160, 125, 75}), (TRgb{160, 100, 100})); // distance 50
    EXPECT_EQ(Renders, 2);
    EXPECT_EQ(Cache.Request({160, 126, 75}), (TRgb{160, 126, 75})); // distance 51
    EXPECT_EQ(Renders, 3);
    EXPECT_EQ(Cache.Request({160, 100, 100}), (TRgb{160, 100, 100}));
    EXPECT_EQ(Cache.Count(), 3);
}

TEST_F(CacheTest, Every128RequestsSortsByUsageHalvesAndKeeps255) {
    const std::vector<TRgb> colours = DistinctColours(1 + 28 + 256);
    ASSERT_EQ(colours.size(), 285u);
    for (int use = 0; use < 100; ++use)
        Cache.Request(colours[0]);
    for (int index = 1; index < 28; ++index)
        Cache.Request(colours[static_cast<std::size_t>(index)]);
    EXPECT_EQ(Cache[0].Usage, 100);
    Cache.Request(colours[28]); // the 128th request
    ASSERT_EQ(Cache.Count(), 29);
    EXPECT_EQ(Cache[0].Colour, colours[0]);
    EXPECT_EQ(Cache[0].Usage, 50);
    for (int index = 1; index < Cache.Count(); ++index)
        EXPECT_EQ(Cache[index].Usage, 0);

    for (std::size_t index = 29; index < colours.size(); ++index)
        Cache.Request(colours[index]);
    EXPECT_EQ(Cache.Count(), 255);
    EXPECT_EQ(Cache[0].Colour, colours[0]);
    EXPECT_EQ(Cache[0].Usage, 12);
    EXPECT_EQ(Renders, 285);
}

} // namespace
} // namespace corvid
