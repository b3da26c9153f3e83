/*
 * Writes settings and reads them back by section and name, through a second settings object or
 * plain QSettings, and checks the defaults and the file's place.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <string>

#include "platform/Cp1251.h"
#include "platform/Settings.h"

namespace {

TEST(SettingsTest, ValuesByNameWithinTheirSection) {
    fw::Settings settings;
    ASSERT_TRUE(settings.WriteInt("Settings Test A", "Count", 42));
    ASSERT_TRUE(settings.WriteInt("Settings Test B", "Count", -5));
    ASSERT_TRUE(settings.WriteString("Settings Test A", "City", "Москва"_cp1251));

    // The first object is still alive here, so its values must be visible to others without
    // waiting for its destruction.
    fw::Settings reopened;
    EXPECT_EQ(reopened.ReadInt("Settings Test A", "Count", 0), 42);
    EXPECT_EQ(reopened.ReadInt("Settings Test B", "Count", 0), -5);
    EXPECT_EQ(reopened.ReadString("Settings Test A", "City", ""), "Москва"_cp1251);
}

TEST(SettingsTest, MissingOrNonNumericValuesGiveTheDefault) {
    fw::Settings settings;
    ASSERT_TRUE(settings.WriteString("Settings Test C", "Word", "many"));
    EXPECT_EQ(settings.ReadInt("Settings Test C", "Absent", 17), 17);
    // The value exists but "many" is not a number, so the caller's default comes back, just as for
    // an absent name.
    EXPECT_EQ(settings.ReadInt("Settings Test C", "Word", 17), 17);
    EXPECT_EQ(settings.ReadString("Settings Test C", "Absent", "fallback"), "fallback");
    EXPECT_EQ(settings.ReadInt("Absent Section", "Count", 3), 3);
}

// Sections and names are kept as the classic profile named them, in the
// user's INI file of "Korvalis" / "kv99" (here inside the test folder).
TEST(SettingsTest, LivesInTheProgramsIniFile) {
    ASSERT_TRUE(fw::Settings().WriteInt("StartUp Data", "EnglishMode", 0));

    // Reads the file independently of the class under test. The temporary Settings object above is
    // already destroyed by this point.
    QSettings plain(QSettings::IniFormat, QSettings::UserScope, "Korvalis", "kv99");
    EXPECT_EQ(plain.value("StartUp Data/EnglishMode").toInt(), 0);
    EXPECT_TRUE(plain.fileName().startsWith(QString::fromLocal8Bit(std::getenv("KV99_ROOT"))))
        << plain.fileName().toStdString();
    EXPECT_TRUE(plain.fileName().endsWith("/Korvalis/kv99.ini")) << plain.fileName().toStdString();
}

}  // namespace
