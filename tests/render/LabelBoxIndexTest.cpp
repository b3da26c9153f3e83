#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "render/LabelBoxList.h"

// The list answers from a grid it keeps beside its array; these tests hold
// its answers against a plain walk of the array in its own element size.
namespace {

LabelBox StoredBox(const CLabelBoxList& list, int32_t index) {
    LabelBox box;
    std::memcpy(&box, list.GetAt(index), sizeof box);
    return box;
}

bool Touches(const LabelBox& a, const LabelBox& b) {
    return std::abs(a.cx - b.cx) < a.halfWidth + b.halfWidth &&
           std::abs(a.cy - b.cy) < a.halfHeight + b.halfHeight;
}

int16_t ScanIsFree(const CLabelBoxList& list, const LabelBox& box) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (Touches(box, StoredBox(list, i))) {
            return 0;
        }
    }
    return 1;
}

int16_t ScanIsFreeExcept(const CLabelBoxList& list, const LabelBox& box, fw::Point centre) {
    bool found = false;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const LabelBox stored = StoredBox(list, i);
        if (stored.cx == centre.x && stored.cy == centre.y) {
            found = true;
        } else if (Touches(box, stored)) {
            return 0;
        }
    }
    return found ? 1 : 0;
}

// Boxes on a coarse lattice, so that edges often touch exactly, with half
// sizes that favour 0, the 255 of a saturated box and the small sizes of
// house numbers; `spread` picks screen-sized or whole 16-bit coordinates.
class BoxSource {
public:
    BoxSource(uint32_t seed, int32_t spread) : m_random(seed), m_spread(spread) {}

    LabelBox Next() { return {Coordinate(), Coordinate(), Half(), Half()}; }
    int32_t Below(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(m_random); }

private:
    int16_t Coordinate() {
        if (m_spread == 0) {
            return static_cast<int16_t>(Below(65536) - 32768);
        }
        const int32_t edges[] = {-32768, 32767, 0, -1};
        if (Below(20) == 0) {
            return static_cast<int16_t>(edges[Below(4)]);
        }
        return static_cast<int16_t>(Below(m_spread / 4) * 4 - m_spread / 8);
    }
    uint8_t Half() {
        switch (Below(6)) {
            case 0:
                return 0;
            case 1:
                return 255;
            case 2:
                return static_cast<uint8_t>(Below(256));
            default:
                return static_cast<uint8_t>(Below(9) * 4);
        }
    }

    std::mt19937 m_random;
    int32_t m_spread;
};

// A centre on one of the stored boxes, or anywhere, or beyond 16 bits.
fw::Point PickCentre(BoxSource& source, const CLabelBoxList& list) {
    if (list.GetCount() > 0 && source.Below(3) != 0) {
        const LabelBox stored = StoredBox(list, source.Below(list.GetCount()));
        return {stored.cx, stored.cy};
    }
    const LabelBox any = source.Next();
    return source.Below(4) == 0 ? fw::Point{any.cx + 65536, any.cy} : fw::Point{any.cx, any.cy};
}

// How often each test answered 1, so a run can show that both answers came up.
struct FreeTally {
    int32_t isFree = 0;
    int32_t isFreeExcept = 0;
};

FreeTally ExpectSameAnswers(BoxSource& source, const CLabelBoxList& list, int32_t queries,
                            const char* what) {
    FreeTally tally;
    for (int32_t q = 0; q < queries; ++q) {
        const LabelBox box = source.Next();
        const fw::Point centre = PickCentre(source, list);
        const int16_t free = ScanIsFree(list, box);
        const int16_t freeExcept = ScanIsFreeExcept(list, box, centre);
        EXPECT_EQ(list.IsFree(&box), free)
            << what << ", " << list.GetCount() << " boxes, query " << q;
        EXPECT_EQ(list.IsFreeExcept(&box, &centre), freeExcept)
            << what << ", " << list.GetCount() << " boxes, query " << q;
        tally.isFree += free;
        tally.isFreeExcept += freeExcept;
    }
    return tally;
}

void AddBox(CLabelBoxList& list, const LabelBox& box, uint8_t tail) {
    std::vector<uint8_t> element(list.m_nElemSize, tail);
    std::memcpy(element.data(), &box, sizeof box);
    ASSERT_GE(list.Add(element.data()), 0);
}

// Elements larger than a box, as a derived list of marks keeps them.
class CWideBoxList : public CLabelBoxList {
public:
    CWideBoxList() { m_nElemSize = 31; }
};

struct Layout {
    const char* name;
    int32_t spread;
    bool wide;
};

class LabelBoxIndexTest : public testing::TestWithParam<Layout> {
protected:
    std::unique_ptr<CLabelBoxList> MakeList() const {
        auto list =
            GetParam().wide ? std::make_unique<CWideBoxList>() : std::make_unique<CLabelBoxList>();
        list->Allocate(100, 50);
        return list;
    }
};

TEST_P(LabelBoxIndexTest, AnswersAsTheScanWhileBoxesAreAdded) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        BoxSource source(seed, GetParam().spread);
        auto list = MakeList();
        FreeTally tally;
        const int32_t queriesPerBox = 3;
        const int32_t boxes = 600;
        for (int32_t n = 0; n < boxes; ++n) {
            const FreeTally step = ExpectSameAnswers(source, *list, queriesPerBox, "growing");
            tally.isFree += step.isFree;
            tally.isFreeExcept += step.isFreeExcept;
            AddBox(*list, source.Next(), static_cast<uint8_t>(n));
        }
        ExpectSameAnswers(source, *list, 500, "full");
        const int32_t queries = queriesPerBox * boxes;
        EXPECT_GT(tally.isFree, 0);
        EXPECT_LT(tally.isFree, queries);
        EXPECT_GT(tally.isFreeExcept, 0);
        EXPECT_LT(tally.isFreeExcept, queries);
    }
}

// A render empties the list and fills it again, with or without a test in
// between, and to fewer, as many or more boxes than before.
TEST_P(LabelBoxIndexTest, AnswersAsTheScanAfterTheListIsEmptiedAndRefilled) {
    BoxSource source(7, GetParam().spread);
    auto list = MakeList();
    const LabelBox first = source.Next();
    const int32_t counts[] = {300, 40, 40, 500, 0, 120};
    for (int32_t round = 0; round < 12; ++round) {
        const int32_t count = counts[round % 6];
        const bool testsWhileEmpty = round % 2 == 0;
        ASSERT_NE(list->SetCount(0), 0);
        if (testsWhileEmpty) {
            ExpectSameAnswers(source, *list, 2, "emptied");
        }
        for (int32_t n = 0; n < count; ++n) {
            // The same first box each round, so only later ones tell rounds apart.
            AddBox(*list, n == 0 ? first : source.Next(), 0);
        }
        ExpectSameAnswers(source, *list, 200, "refilled");
    }
}

TEST_P(LabelBoxIndexTest, AnswersAsTheScanAfterTheListIsCleared) {
    BoxSource source(11, GetParam().spread);
    auto list = MakeList();
    const uint16_t elemSize = list->m_nElemSize;
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t n = 0; n < 200; ++n) {
            AddBox(*list, source.Next(), 0);
        }
        ExpectSameAnswers(source, *list, 100, "filled");
        ASSERT_NE(list->Clear(), 0);
        ExpectSameAnswers(source, *list, 2, "cleared");
        list->m_nElemSize = elemSize;
        ASSERT_NE(list->Allocate(100, 50), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LabelBoxIndexTest,
    testing::Values(Layout{"Screen", 2048, false}, Layout{"Crowded", 256, false},
                    Layout{"Whole16Bit", 0, false}, Layout{"WideScreen", 2048, true},
                    Layout{"WideCrowded", 256, true}),
    [](const testing::TestParamInfo<Layout>& param) { return std::string(param.param.name); });

}  // namespace
