/*
 * Keeps numbers and texts in a per-user INI file through QSettings. Section and name are joined
 * into one key, and texts pass between code page 1251 and Unicode on the way in and out. Reads
 * fall back to the caller's default, while each write is followed by a sync whose status becomes
 * the result.
 */
#include "platform/Settings.h"

#include <QSettings>

#include "platform/TextCodec.h"

namespace fw {
namespace {

QString KeyOf(std::string_view section, std::string_view name) {
    // QSettings takes the part before the slash as the INI section, so "View" and "Zoom" make the
    // key Zoom under [View].
    return ToUnicode(section) + QLatin1Char('/') + ToUnicode(name);
}

}  // namespace

Settings::Settings()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Korvalis",
                                             "kv99")) {}

Settings::~Settings() = default;

int32_t Settings::ReadInt(std::string_view section, std::string_view name,
                          int32_t defaultValue) const {
    QVariant value = m_settings->value(KeyOf(section, name));
    bool isNumber = false;
    // INI values can come back as text, so the flag, not the number, tells a stored 0 from text
    // that does not parse.
    int32_t number = value.isValid() ? value.toInt(&isNumber) : 0;
    return isNumber ? number : defaultValue;
}

std::string Settings::ReadString(std::string_view section, std::string_view name,
                                 std::string_view defaultValue) const {
    QVariant value = m_settings->value(KeyOf(section, name));
    return value.isValid() ? ToCp1251(value.toString()) : std::string(defaultValue);
}

bool Settings::WriteInt(std::string_view section, std::string_view name, int32_t value) {
    m_settings->setValue(KeyOf(section, name), value);
    return Commit();
}

bool Settings::WriteString(std::string_view section, std::string_view name,
                           std::string_view value) {
    m_settings->setValue(KeyOf(section, name), ToUnicode(value));
    return Commit();
}

bool Settings::Commit() {
    // setValue alone may leave the change in memory; sync writes it out, so that status can report
    // a failed write.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace fw
