/*
 * Checks how command-line words become maprender::Options and how the default view follows from a
 * map header. Parse builds a new argument list for each case and returns the verdict together with
 * the options. Accepted command lines are compared field by field, refused ones by the verdict
 * alone. The view functions are called directly with a hand-filled header.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/maprender/RenderOptions.h"

namespace {

struct Parsed {
    bool accepted;
    maprender::Options options;
};

Parsed Parse(std::vector<std::string> words) {
    // The program name takes the first place, as in a real argv. It must go in before the pointers
    // are collected, since inserting moves the strings they would point into.
    words.insert(words.begin(), "kv99_maprender");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    Parsed parsed{};
    parsed.accepted = maprender::ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    return parsed;
}

TEST(MapRenderOptions, TakesTheMapTheImageAndEachOption) {
    const Parsed p = Parse({"city.pkv", "out.png", "--size", "640x480", "--center", "100,-5", "--scale",
                            "300", "--orientation", "3", "--color"});
    ASSERT_TRUE(p.accepted);
    EXPECT_EQ(p.options.map, "city.pkv");
    EXPECT_EQ(p.options.output, "out.png");
    EXPECT_EQ(p.options.size, (fw::Size{640, 480}));
    EXPECT_EQ(p.options.centre, (fw::Point{100, -5}));
    EXPECT_EQ(p.options.scale, 300);
    EXPECT_EQ(p.options.orientation, 3);
    EXPECT_TRUE(p.options.colour);

    const Parsed defaults = Parse({"city.pkv", "out.png"});
    ASSERT_TRUE(defaults.accepted);
    EXPECT_EQ(defaults.options.size, maprender::kDefaultSize);
    // Centre and scale stay empty when not given, which keeps a missing centre distinct from an
    // explicit 0,0.
    EXPECT_FALSE(defaults.options.centre.has_value());
    EXPECT_FALSE(defaults.options.scale.has_value());
    EXPECT_EQ(defaults.options.orientation, 0);
    EXPECT_FALSE(defaults.options.colour);
}

TEST(MapRenderOptions, RefusesMissingNamesAndValuesOutOfRange) {
    // Each line breaks one rule: too few or too many names, an option without its value, a
    // malformed or out-of-range value, or an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"city.pkv"},
        {"city.pkv", "out.png", "extra"},
        {"city.pkv", "out.png", "--size"},
        {"city.pkv", "out.png", "--size", "640"},
        {"city.pkv", "out.png", "--size", "0x480"},
        {"city.pkv", "out.png", "--size", "640x40000"},
        {"city.pkv", "out.png", "--size", "640x480x2"},
        {"city.pkv", "out.png", "--center", "1;2"},
        {"city.pkv", "out.png", "--scale", "0"},
        {"city.pkv", "out.png", "--scale", "12k"},
        {"city.pkv", "out.png", "--orientation", "4"},
        {"city.pkv", "out.png", "--orientation", "-1"},
        {"city.pkv", "out.png", "--zoom", "2"},
    };
    for (const auto& words : refused) {
        std::string line;
        for (const std::string& word : words) {
            line += word + " ";
        }
        EXPECT_FALSE(Parse(words).accepted) << line;
    }
}

TEST(MapRenderOptions, TheDefaultViewFillsThePictureWithTheExtent) {
    MapFileHeader header{};
    header.xMin = 1000;
    header.xMax = 9000;  // 8000 units across 800 pixels: 10 a pixel
    header.yMin = 2000;
    header.yMax = 5000;  // 3000 units down 600 pixels: 5 a pixel, the one that fills
    // The smaller ratio decides. At 10 units a pixel the 3000 units of height would cover only 300
    // of the 600 rows.
    EXPECT_EQ(maprender::FillingScale(header, {800, 600}), 640);
    EXPECT_EQ(maprender::ExtentCentre(header), (fw::Point{5000, 3500}));
    header.xMax = header.xMin;
    // With no width the ratio across is 0, and the result is held at 1 instead.
    EXPECT_EQ(maprender::FillingScale(header, {800, 600}), 1);  // a flat extent still has a scale
}

}  // namespace
