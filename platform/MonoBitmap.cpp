/*
 * Builds one-bit pictures by copying the caller's rows into a fresh zeroed buffer, top row first,
 * and compares pictures by their pixels. The builder for 16-bit word rows only works out a stride
 * and hands over to the general one, which does the checking and the copying. Once filled, the
 * buffer is held as const, which is what lets copies of a picture share it.
 */
#include "platform/MonoBitmap.h"

#include <cstring>

namespace fw {

std::optional<MonoBitmap> MonoBitmap::FromRows(int32_t width, int32_t height,
                                               std::span<const uint8_t> rows, int32_t rowBytes,
                                               RowOrder order) {
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        return std::nullopt;
    }
    const int64_t usedBytes = (int64_t{width} + 7) / 8;
    // The last row needs only its used bytes, not a full stride: width 10, height 3 and stride 4
    // need 4 * 2 + 2 = 10 bytes.
    if (rowBytes < usedBytes ||
        static_cast<int64_t>(rows.size()) < int64_t{rowBytes} * (height - 1) + usedBytes) {
        return std::nullopt;
    }
    MonoBitmap bitmap;
    bitmap.m_width = width;
    bitmap.m_height = height;
    // Rounds up to whole 32-bit words: width 33 gives (33 + 31) / 32 * 4 = 8 bytes.
    bitmap.m_stride = static_cast<int32_t>((int64_t{width} + 31) / 32 * 4);
    auto bits = std::make_shared<std::vector<uint8_t>>(
        static_cast<size_t>(bitmap.m_stride) * static_cast<size_t>(height), uint8_t{0});
    for (int32_t y = 0; y < height; ++y) {
        const int32_t sourceRow = order == RowOrder::TopFirst ? y : height - 1 - y;
        std::memcpy(bits->data() + static_cast<size_t>(y) * bitmap.m_stride,
                    rows.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(rowBytes),
                    static_cast<size_t>(usedBytes));
    }
    bitmap.m_rows = std::move(bits);
    return bitmap;
}

std::optional<MonoBitmap> MonoBitmap::FromWordRows(int32_t width, int32_t height,
                                                   std::span<const uint8_t> rows) {
    // The width is still unchecked here, so the sum is made in 64 bits; FromRows then rejects a
    // bad one. Width 17 gives 4 bytes a row.
    const auto rowBytes = static_cast<int32_t>((int64_t{width} + 15) / 16 * 2);
    return FromRows(width, height, rows, rowBytes, RowOrder::TopFirst);
}

bool operator==(const MonoBitmap& a, const MonoBitmap& b) {
    if (a.m_width != b.m_width || a.m_height != b.m_height) {
        return false;
    }
    if (a.m_rows == b.m_rows) {
        return true;
    }
    // Bytes cannot be compared instead: the unused low bits of a row's last byte are copied from
    // the source and may differ between equal pictures.
    for (int32_t y = 0; y < a.m_height; ++y) {
        for (int32_t x = 0; x < a.m_width; ++x) {
            if (a.Bit(x, y) != b.Bit(x, y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace fw
