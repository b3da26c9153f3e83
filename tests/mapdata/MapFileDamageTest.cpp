/*
 * Each case damages a fresh copy of one sample map file in memory, writes it out and loads it. The
 * load must return 0, report the format error as its sole message and leave the map without a
 * worker. Section positions come from the layout of the undamaged sample, so a damage can reach a
 * section deep in the file by name. The table entries become separate tests, named after their
 * text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "res/StringIds.h"
#include "res/StringTable.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

using map_bytes::Get;
using map_bytes::Layout;
using map_bytes::Put;
using Bytes = std::vector<uint8_t>;

// One way to spoil a file. apply changes the bytes in place and gets the layout measured before
// the change. The name must stay unique once its punctuation and blanks have become underscores,
// because the test name is made from it.
struct Damage {
    const char* name;
    std::function<void(Bytes&, const Layout&)> apply;
};

// A size beyond the end would pad the file with zeros instead of cutting it, so callers pass a
// position inside the file.
void Truncate(Bytes& file, std::size_t size) { file.resize(size); }

// Damaged copies of a written sample map; each must be refused as a format
// error, with nothing read past any buffer (the sanitizer build checks that).
const Damage kDamages[] = {
    {"empty file", [](Bytes& f, const Layout&) { Truncate(f, 0); }},
    {"cut inside the header", [](Bytes& f, const Layout&) { Truncate(f, 300); }},
    {"cut inside the polynomial", [](Bytes& f, const Layout& at) { Truncate(f, at.polynomial + 50); }},
    {"cut inside the font", [](Bytes& f, const Layout& at) { Truncate(f, at.font + 700); }},
    {"cut inside the strokes", [](Bytes& f, const Layout& at) { Truncate(f, at.bitmaps - 1); }},
    {"cut inside the coordinates", [](Bytes& f, const Layout& at) { Truncate(f, at.coords + 3); }},
    {"cut inside the styles", [](Bytes& f, const Layout& at) { Truncate(f, at.text - 1); }},
    {"one object too many", [](Bytes& f, const Layout&) { Put(f, 0x74, Get<uint32_t>(f, 0x74) + 1); }},
    {"huge object count", [](Bytes& f, const Layout&) { Put<uint32_t>(f, 0x74, 0xFFFFFFFF); }},
    {"huge coordinate count", [](Bytes& f, const Layout&) { Put<uint32_t>(f, 0x78, 0x80000000); }},
    {"negative layer count", [](Bytes& f, const Layout&) { Put<int16_t>(f, 0x7E, -1); }},
    {"negative style count", [](Bytes& f, const Layout&) { Put<int16_t>(f, 0x7C, -3); }},
    {"road section of partial links", [](Bytes& f, const Layout&) { Put(f, 0xA2, Get<uint32_t>(f, 0xA2) - 4); }},
    {"map text length that wraps", [](Bytes& f, const Layout&) { Put<uint32_t>(f, 0x34, 0xFFFFFFFF); }},
    {"huge stroke size", [](Bytes& f, const Layout& at) { Put<uint32_t>(f, at.font, 0xFFFFFFF0); }},
    {"glyph offset past the strokes",
     [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.font + 4 + 2 * 'A', 0x7FFF); }},
    {"layer before the previous one",
     [](Bytes& f, const Layout& at) { Put<uint32_t>(f, at.layers + 42, 0); }},
    {"layer past the objects",
     [](Bytes& f, const Layout& at) { Put(f, at.layers + 42, Get<uint32_t>(f, 0x74) + 1); }},
    {"layer words past the coordinates",
     [](Bytes& f, const Layout& at) { Put(f, at.layers + 42 + 4, Get<uint32_t>(f, 0x78) + 1); }},
    {"object words past the coordinates",
     [](Bytes& f, const Layout& at) {
         // The coordinates follow the objects directly and an object record takes 11 bytes, so
         // this is the start of the last record.
         std::size_t last = at.coords - 11;
         // The word count fills the low 14 bits. The mask keeps the other bits of the field, so
         // only the count changes, to its maximum of 16383.
         Put<uint32_t>(f, last, (Get<uint32_t>(f, last) & ~0x3FFFu) | 0x3FFF);
     }},
    {"object words into the next layer",
     [](Bytes& f, const Layout& at) { Put(f, at.objects, Get<uint32_t>(f, at.objects) + 1); }},
    {"record before the first layer longer than the coordinates",
     [](Bytes& f, const Layout& at) {
         // The first layer now starts at object 1, which leaves object 0 in front of it. A check
         // that walks only the objects of the layers would pass over the oversized count set next.
         Put<uint32_t>(f, at.layers, 1);
         Put<uint32_t>(f, at.objects, (Get<uint32_t>(f, at.objects) & ~0x3FFFu) | 0x3FFF);
     }},
    {"name record of length 0", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.names, 0); }},
    {"name record shorter than its head", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.names, 2); }},
    {"name record past its block",
     [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.names, static_cast<uint16_t>(at.objects - at.names + 1)); }},
    {"dictionary record of length 0", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.dictionary, 0); }},
    {"dictionary record shorter than its head",
     [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.dictionary, 4); }},
    {"dictionary text without terminator",
     [](Bytes& f, const Layout& at) {
         // The record starts with its own length, which counts the terminator, so length - 1 is
         // the position of the closing zero. Overwriting it leaves the text running up to the end
         // of the record.
         std::size_t length = Get<uint16_t>(f, at.dictionary);
         f[at.dictionary + length - 1] = 'x';
     }},
    {"bitmap record of length 0", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.bitmaps, 0); }},
    {"bitmap record shorter than its rows", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.bitmaps + 4, 9); }},
    {"bitmap id 0xFFFF", [](Bytes& f, const Layout& at) { Put<uint16_t>(f, at.bitmaps + 6, 0xFFFF); }},
};

class MapFileDamageTest : public testing::TestWithParam<Damage> {};

TEST_P(MapFileDamageTest, IsRefusedAsAFormatError) {
    // Static, so the sample is written once per process and later cases start from the same bytes.
    // It has a map text, which a successful load would show as a message.
    static const Bytes sample =
        test_maps::WriteSampleMap(test_maps::TempPath("damage-source.pkv"), {.mapText = "text"});
    Bytes file = sample;
    // The layout is taken from the sample, not from the copy being changed, so damaged counts
    // cannot shift the positions.
    GetParam().apply(file, map_bytes::LayoutOf(sample));
    std::string path = test_maps::TempPath("damaged.pkv");
    test_maps::WriteFileBytes(path, file);

    CSharedMap map;
    map_bytes::LoadOutcome outcome = map_bytes::LoadMap(map, path);
    EXPECT_EQ(outcome.result, 0);
    // Comparing the whole list also fails on a second message, such as the map text or a follow-up
    // error.
    EXPECT_EQ(outcome.messages,
              std::vector<std::string>{std::string(res::ResString(res::IDS_FILE_FORMAT_ERROR))});
    EXPECT_FALSE(map.m_Jams.HasWorker()) << "a map whose load failed has no worker";
}

INSTANTIATE_TEST_SUITE_P(Damages, MapFileDamageTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // Parameter names may hold only letters, digits and underscores:
                                 // "bitmap id 0xFFFF" becomes "bitmap_id_0xFFFF". The cast matters
                                 // because isalnum is undefined for negative char values.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
