/*
 * Checks the application service object: what its constructor and destructor do to the global
 * pointers, how it hit-tests vehicles, and how it reads strings, shows message boxes and switches
 * language. Most checks are tables of inputs and expected results run in a loop. Constructing a
 * CAppBase makes it the one the global getters return, while LoadResString and MessageBoxById are
 * called without an object. The scripted message service and the stored settings outlive a single
 * test, so tests that use them set them up first.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/AppBase.h"
#include "render/VehicleRec.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapRegistry.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "res/StringIds.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Returns the record inside the array itself, so a write through the reference changes the vehicle
// the application sees.
VehicleRec& Slot(CAppBase& app, int32_t index) {
    return *app.m_Vehicles.At<VehicleRec>(index);
}

// The inner block ends the object's life before the last two checks, which look at the global
// pointers after the destructor has run.
TEST(AppBaseTest, ConstructionInstallsTheServiceObjectAndEmptySlots) {
    {
        CAppBase app;
        EXPECT_EQ(GetAppBase(), &app);
        EXPECT_EQ(GetMapRegistry(), &app);
        EXPECT_EQ(app.m_bEnglish, 1);
        EXPECT_EQ(app.m_bAnyVehicleBlinks, 0);
        EXPECT_STREQ(app.m_pszProfileSection, "StartUp Data");
        EXPECT_FALSE(app.m_NamesFont.has_value());
        for (const CSharedMap* map : app.m_pMaps) {
            EXPECT_EQ(map, nullptr);
        }

        app.m_bEnglish = 0;
        EXPECT_FALSE(interface_language::IsEnglish()) << "the map code reads the flag";
        app.m_bEnglish = 1;
        EXPECT_TRUE(interface_language::IsEnglish());

        ASSERT_EQ(app.m_Vehicles.GetCount(), CAppBase::kVehicleCount);
        // Pins the record size of the array. The byte comparison below covers sizeof(VehicleRec)
        // bytes, so a field added to the record shows up here first.
        ASSERT_EQ(app.m_Vehicles.m_nElemSize, 52);
        // An unused slot is not all zero bytes: both coordinates hold the no-position mark,
        // because (0, 0) is a valid place.
        VehicleRec empty = {};
        empty.x = VehicleRec::kNoPosition;
        empty.y = VehicleRec::kNoPosition;
        for (int32_t i = 0; i < CAppBase::kVehicleCount; ++i) {
            ASSERT_EQ(std::memcmp(&Slot(app, i), &empty, sizeof empty), 0) << "slot " << i;
        }
    }
    EXPECT_EQ(GetAppBase(), nullptr);
    EXPECT_EQ(GetMapRegistry(), nullptr);
}

// Fills only the four fields that hit testing is checked with; the others keep what the
// constructor put there.
void Place(CAppBase& app, int32_t index, int32_t x, int32_t y, uint8_t minPixels, uint16_t size) {
    VehicleRec& vehicle = Slot(app, index);
    vehicle.x = x;
    vehicle.y = y;
    vehicle.minSymbolPixels = minPixels;
    vehicle.symbolSize = size;
}

TEST(AppBaseTest, HitTestVehicleTakesTheFirstSlotWithinItsRadius) {
    CAppBase app;
    EXPECT_EQ(app.HitTestVehicle(0, 0, 10000), -1) << "no vehicle placed";

    Place(app, 3, 5000, 5000, 64, 0);                          // radius scale / 4
    Place(app, 5, 1000, 1000, 0, 100);                         // radius 50
    Place(app, 9, 1000, 1000, 0, 100);                         // hidden behind slot 5
    Place(app, 11, 9000, 9000, 0, 101);                        // odd size: radius 50
    Place(app, 12, 2000000000, 0, 0, 1000);                    // far out: no 32-bit difference
    Place(app, 13, 20000, VehicleRec::kNoPosition, 0, 60000);  // no position, never hit
    Place(app, 14, 2147483600, 2147483600, 0, 200);
    // Only y loses its position while x stays valid, so a point that matches x alone must still
    // miss this slot.
    Slot(app, 14).y = VehicleRec::kNoPosition;

    struct Case {
        int32_t x, y, scale;
        int16_t expected;
    };
    // The radius is exclusive and applied to each axis separately. With size 100 the radius is 50,
    // so 1049 is 49 away and hits while 1050 misses. The point (9049, 9049) is about 69 from slot
    // 11 in a straight line and still hits, since each axis differs by 49. Slot 3 grows with the
    // scale: 400 / 4 = 100 rejects a distance of 100, 404 / 4 = 101 accepts it. From x =
    // -2000000000 to slot 12 the difference is 4000000000, more than a signed 32-bit value holds.
    const Case cases[] = {
        {1000, 1000, 10000, 5},     {1049, 951, 12800, 5},
        {1050, 1000, 10000, -1},    {1000, 950, 0, -1},
        {5099, 4901, 400, 3},       {5100, 5000, 400, -1},
        {5100, 5000, 404, 3},       {5000, 36999, 128000, 3},
        {9049, 9049, 1, 11},        {9050, 9000, 1, -1},
        {-2000000000, 0, 1, -1},    {2000000499, 0, 1, 12},
        {20000, 2147483600, 1, -1}, {2147483600, 2147483647, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app.HitTestVehicle(c.x, c.y, c.scale), c.expected)
            << "(" << c.x << ", " << c.y << ") at scale " << c.scale;
    }
}

TEST(AppBaseTest, LoadResStringCutsToTheBuffer) {
    struct Case {
        uint32_t id;
        std::size_t capacity;
        const char* expected;
    };
    // The capacity counts the terminating zero: "kv99" needs 5 bytes, so 4 leaves "kv9" and 1
    // leaves an empty string. An unknown id also gives an empty string.
    const Case cases[] = {
        {res::IDS_APP_TITLE, 16, "kv99"},
        {res::IDS_APP_TITLE, 5, "kv99"},
        {res::IDS_APP_TITLE, 4, "kv9"},
        {res::IDS_APP_TITLE, 1, ""},
        {4242, 16, ""},
    };
    for (const Case& c : cases) {
        char buffer[17];  // one guard byte after the largest capacity
        // The fill makes a missing terminator or a stray write visible, since no expected text
        // contains an x.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CAppBase::LoadResString(c.id, buffer, c.capacity), buffer);
        EXPECT_STREQ(buffer, c.expected) << "id " << c.id << ", capacity " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 'x') << "nothing written past the buffer";
    }

    // With a capacity of 0 there is no room even for the terminator, so the byte must stay as it
    // was.
    char untouched = 'x';
    CAppBase::LoadResString(res::IDS_APP_TITLE, &untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(AppBaseTest, MessageBoxByIdTakesTextAndCaptionFromTheStringTable) {
    struct Case {
        uint32_t textId;
        uint32_t captionId;
        const char* text;
        const char* caption;
    };
    // Caption id 0 selects the default caption, but an unknown caption id gives an empty one and
    // does not fall back to it. An unknown text id still shows the box, with empty text.
    const Case cases[] = {
        {res::IDS_FILE_FORMAT_ERROR, 0, "File format error", "kv99"},
        {res::IDS_FILE_FORMAT_ERROR, res::IDS_ERROR_CAPTION, "File format error", "Error"},
        {4242, res::IDS_ATTENTION_CAPTION, "", "Attention"},
        {res::IDS_NO_OBJECTS_SELECTED, 4243, "No objects selected", ""},
    };
    for (const Case& c : cases) {
        test_env::Messages().Reset();
        // The answer must be queued before the call, which returns it to the caller as the user's
        // choice.
        test_env::Messages().QueueAnswer(fw::kIdCancel);
        EXPECT_EQ(
            CAppBase::MessageBoxById(c.textId, c.captionId, fw::kMbOkCancel | fw::kMbIconStop),
            fw::kIdCancel);
        ASSERT_EQ(test_env::Messages().shown().size(), 1u);
        const fw::ScriptedMessageService::Shown& shown = test_env::Messages().shown()[0];
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.style, fw::kMbOkCancel | fw::kMbIconStop);
    }
}

TEST(AppBaseTest, StartUpStepsRecordTheProgramFolderAndTheNamesFont) {
    CAppBase app;
    ASSERT_EQ(app.InitProgramDir(), 1);
    std::string folder = app.m_szProgramDir;
    ASSERT_FALSE(folder.empty());
    // The trailing slash is part of the contract: file names are appended directly, as the next
    // check does.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "kv99_app_tests"));

    EXPECT_EQ(app.InitAppBase(), 1);
    ASSERT_TRUE(app.m_NamesFont.has_value());
    fw::Font expected;
    expected.face = "Arial";
    expected.height = 14;
    expected.weight = 400;
    EXPECT_EQ(*app.m_NamesFont, expected);
}

// Gives each language test its own application object and an empty message log. The stored setting
// is not reset here, so each case writes or removes it before use.
class LanguageTest : public testing::Test {
protected:
    void SetUp() override { test_env::Messages().Reset(); }

    // The default of -1 lies outside the stored values 0 and 1, so an absent entry cannot pass for
    // a choice.
    static int32_t StoredMode() {
        return fw::Settings().ReadInt("StartUp Data", "EnglishMode", -1);
    }

    CAppBase m_app;
};

TEST_F(LanguageTest, ReadFromTheProfileEnglishWhenAbsent) {
    struct Case {
        int stored;  // -1: no value
        uint16_t english;
    };
    for (const Case& c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}}) {
        if (c.stored < 0) {
            // The case needs the entry to be absent, which no written value can stand for. The
            // organisation and application names must select the same store that fw::Settings
            // reads, or an old value would remain.
            QSettings(QSettings::IniFormat, QSettings::UserScope, "Korvalis", "kv99")
                .remove("StartUp Data/EnglishMode");
        } else {
            ASSERT_TRUE(fw::Settings().WriteInt("StartUp Data", "EnglishMode", c.stored));
        }
        // Starts from the opposite of the expected flag, so a read that changes nothing fails the
        // case.
        m_app.m_bEnglish = 1 - c.english;
        m_app.ReadLanguageFromProfile();
        EXPECT_EQ(m_app.m_bEnglish, c.english) << "stored " << c.stored;
    }
}

TEST_F(LanguageTest, CommandsSwitchAtOnceAndStoreTheChoiceForTheNextStart) {
    // Adjacent literals are joined before the suffix applies, so the conversion covers the whole
    // text, English part included.
    const std::string restart =
        "Changes take effect after restarting Korvalis\n\n"
        "Перезапустите Korvalis для ввода в действие изменений"_cp1251;
    struct Case {
        uint16_t before;
        bool english;
        uint16_t after;
        bool changes;
    };
    const Case cases[] = {
        {1, false, 0, true},
        {0, true, 1, true},
        {1, true, 1, false},
        {0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.english ? "English" : "Russian") + " command, flag was " +
                     std::to_string(c.before));
        test_env::Messages().Reset();
        // 7 is neither language value. If it is still stored after a command that changes nothing,
        // the command did not write at all, not even the same choice again.
        ASSERT_TRUE(fw::Settings().WriteInt("StartUp Data", "EnglishMode", 7));
        m_app.m_bEnglish = c.before;

        if (c.english) {
            m_app.OnEnglishInterface();
        } else {
            m_app.OnRussianInterface();
        }

        EXPECT_EQ(m_app.m_bEnglish, c.after);
        EXPECT_EQ(interface_language::IsEnglish(), c.after == 1);
        // A real switch stores the new flag, for example 0 after the Russian command with the flag
        // at 1; a repeated choice leaves the 7.
        EXPECT_EQ(StoredMode(), c.changes ? c.after : 7);
        if (c.changes) {
            ASSERT_EQ(test_env::Messages().shown().size(), 1u);
            const fw::ScriptedMessageService::Shown& shown = test_env::Messages().shown()[0];
            EXPECT_EQ(shown.text, restart);
            EXPECT_EQ(shown.caption, "Korvalis");
            EXPECT_EQ(shown.style, fw::kMbOk);
        } else {
            EXPECT_TRUE(test_env::Messages().shown().empty());
        }
    }
}

}  // namespace
