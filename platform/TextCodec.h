#pragma once

#include <QString>
#include <string>
#include <string_view>

// Where a code page 1251 text meets the screen, a file dialog or a file name.
namespace fw {

QString ToUnicode(std::string_view cp1251);

// Characters the code page lacks become '?'.
std::string ToCp1251(const QString& text);

}  // namespace fw
