// The mask search's quick paths (raw bytes tested in place, transliteration
// skipped where it cannot match) against the plain search that decodes and
// transliterates every record, over the names of a generated city and a
// few awkward records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"
#include "platform/Cp1251.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

using Hit = std::pair<int32_t, std::string>;

constexpr uint16_t kFilters[] = {0, 1, 2};  // all, skip unkinded, only unkinded

// Only the text is folded here, so the mask must arrive in lower case. An empty mask matches any
// text, anchored or not. Anchoring compares just the first characters; the whole mask may then
// occur anywhere, so "zhuk zz" is an anchored hit for "zz".
bool FoldedContains(const std::string& text, const std::string& mask, bool anchored) {
    const uint8_t* lower = LowerCaseTable();
    std::string folded;
    for (char c : text) {
        folded.push_back(static_cast<char>(lower[static_cast<uint8_t>(c)]));
    }
    if (mask.empty()) {
        return true;
    }
    return (!anchored || (!folded.empty() && folded[0] == mask[0])) &&
           folded.find(mask) != std::string::npos;
}

// The mask search returns its text mapped through this table, so expected texts need the same
// mapping before they can compare equal.
std::string ThroughCopyTable(const std::string& text) {
    std::string copied;
    for (char c : text) {
        copied.push_back(static_cast<char>(CopyTable()[static_cast<uint8_t>(c)]));
    }
    return copied;
}

bool PassesFilter(uint8_t kind, uint16_t filter) {
    return filter == 1 ? kind != NameRec::kKindNone
                       : (filter == 2 ? kind == NameRec::kKindNone : true);
}

// Every record decoded in mode 0, then, in English, transliterated.
std::vector<Hit> PlainSearch(const CMapData& map, const std::string& mask, bool anchored,
                             uint16_t filter, bool english) {
    // Folded once for all records, as FoldedContains expects; the caller's mask stays unchanged.
    std::string folded = mask;
    LowerInPlace(folded.data());
    std::vector<Hit> hits;
    for (int32_t offset = 0; offset >= 0; offset = map.m_Names.GetNextOffset(offset)) {
        const auto* record = reinterpret_cast<const NameRec*>(map.m_Names.m_pData + offset);
        if (!PassesFilter(record->kind, filter)) {
            continue;
        }
        char decoded[CMapData::kNameSearchSize];
        map.GetNameText(decoded, offset, 0, sizeof decoded);
        char latin[CMapData::kNameSearchSize];
        // The decoded text is tried first and the Latin one only if that fails, so a record gives
        // at most one hit, and the hit carries the spelling that matched.
        if (FoldedContains(decoded, folded, anchored)) {
            hits.emplace_back(offset, ThroughCopyTable(decoded));
        } else if (english &&
                   FoldedContains(Transliterate(decoded, latin, sizeof latin), folded, anchored)) {
            hits.emplace_back(offset, ThroughCopyTable(latin));
        }
    }
    return hits;
}

std::vector<Hit> MaskSearch(const CMapData& map, const std::string& mask, bool anchored,
                            uint16_t filter) {
    std::vector<Hit> hits;
    char found[CMapData::kNameSearchSize];
    for (int32_t offset = 0; offset >= 0; offset = map.m_Names.GetNextOffset(offset)) {
        // The search gets a writable pointer to the mask, so each call receives its own copy and
        // nothing done to it can reach the next call.
        std::string text = mask;
        offset =
            map.FindNameByMask(found, offset, text.data(), anchored ? 1 : 0, filter, sizeof found);
        // A negative offset means no further match. The loop has to end here, before its step asks
        // for the record after it. After a hit that same step moves past the found record, which
        // would otherwise be found again.
        if (offset < 0) {
            break;
        }
        hits.emplace_back(offset, found);
    }
    return hits;
}

// Builds the record by hand instead of through AddName, so the text may hold zero bytes or an
// incomplete escape. The size in the head counts head and text together, and no terminator is
// added. A failed ASSERT_GE leaves only this function, not the setup that called it.
void AppendRawName(CNameBuffer& names, const std::string& text, uint8_t kind) {
    std::vector<uint8_t> record(NameRec::kHeadSize + text.size());
    NameRec head{static_cast<uint16_t>(record.size()), kind};
    std::memcpy(record.data(), &head, sizeof head);
    std::memcpy(record.data() + NameRec::kHeadSize, text.data(), text.size());
    ASSERT_GE(names.Append(record.data()), 0);
}

class NameSearchAgreement : public testing::Test {
protected:
    // The case and transliteration tables are filled before any search reads them. The map is
    // built once and shared by the whole suite, so tests must leave it unchanged.
    static void SetUpTestSuite() {
        InitCaseTables();
        InitTranslitTable();
        s_map = new CMapData;
        mapgen::GenerateCityMap(mapgen::CityOptions::Small(), 5, *s_map);
        CNameBuffer& names = s_map->m_Names;
        // Records the quick paths must hand to the full decode.
        AppendRawName(names, std::string("Zhuk\0zzz", 8), 1);    // ends at its zero byte
        AppendRawName(names, std::string("Ozerki \x01", 8), 1);  // escape without its index
        AppendRawName(names, std::string(300, 'z'), NameRec::kKindNone);  // too long to decode
        names.AddName("Зуж Зазы"_cp1251, NameRec::kKindNone);  // z three times, once Latin
        names.AddName("ЗЖ"_cp1251, 1);
        names.AddSynonym(0, "Жуковская"_cp1251, 1);
        // An empty name can match only the empty mask.
        names.AddName("", 1);
    }
    static void TearDownTestSuite() {
        delete s_map;
        s_map = nullptr;
    }

    static CMapData* s_map;
};

CMapData* NameSearchAgreement::s_map = nullptr;

TEST_F(NameSearchAgreement, EveryHitIsTheOneThePlainSearchFinds) {
    // Upper-case masks such as "ZH" check that both searches fold the mask. The 22 masks with two
    // languages, two anchorings and three filters make 264 comparisons.
    const std::string masks[] = {
        "",          "a",         "z",          "zz",       "zzz",        "ZH",
        "sk",        "ul",        "ay",         "y ",       "12",         "'",
        "ул"_cp1251, "ая"_cp1251, "ОВА"_cp1251, "ж"_cp1251, "зуж"_cp1251, "ё"_cp1251,
        "invalid",   "<<",        "zhuk",       "ozerki",
    };
    std::size_t hitsSeen = 0;
    for (uint16_t english : {0, 1}) {
        // The flag is bound by address to the loop variable, so it is unbound at the end of each
        // pass, before that variable goes away. The checks inside use EXPECT, which lets a
        // mismatch still reach the unbinding.
        interface_language::BindFlag(&english);
        for (const std::string& mask : masks) {
            for (bool anchored : {false, true}) {
                for (uint16_t filter : kFilters) {
                    std::vector<Hit> expected =
                        PlainSearch(*s_map, mask, anchored, filter, english != 0);
                    // Offsets, texts and their order must all agree, so a missed, extra or
                    // differently spelled hit shows up.
                    EXPECT_EQ(MaskSearch(*s_map, mask, anchored, filter), expected)
                        << "mask \"" << mask << "\" english " << english << " anchored " << anchored
                        << " filter " << filter;
                    hitsSeen += expected.size();
                }
            }
        }
        interface_language::BindFlag(nullptr);
    }
    EXPECT_GT(hitsSeen, 1000u) << "the masks must find names for the comparison to mean anything";
}

}  // namespace
