#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QSettings;

// The per-user profile: values by section and name in the INI file of the
// company "Korvalis" and the application "kv99", as the classic profile
// functions kept them. Texts are code page 1251.
namespace fw {

class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // `defaultValue` when the value is missing or is not a number.
    int32_t ReadInt(std::string_view section, std::string_view name, int32_t defaultValue) const;
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view defaultValue) const;

    // Writes through to the file; false when it cannot be written.
    bool WriteInt(std::string_view section, std::string_view name, int32_t value);
    bool WriteString(std::string_view section, std::string_view name, std::string_view value);

private:
    bool Commit();

    std::unique_ptr<QSettings> m_settings;
};

}  // namespace fw
