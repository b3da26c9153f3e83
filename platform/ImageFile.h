#pragma once

#include <string>

namespace fw {

class ImageCanvas;

// Writes the canvas's picture as a PNG file, replacing the old one only
// when the new one is whole; false when it cannot.
bool SavePng(const ImageCanvas& canvas, const std::string& path);

}  // namespace fw
