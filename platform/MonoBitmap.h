#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fw {

// A 1-bit picture: top row first, bit 7 of a byte the leftmost pixel. The
// rows are held in whole 32-bit words and shared between copies.
class MonoBitmap {
public:
    enum class RowOrder { TopFirst, BottomFirst };

    static constexpr int32_t kMaxSide = 65535;

    MonoBitmap() = default;

    // Rows `rowBytes` apart in `rows`, in the given order. Null when a side is
    // not in 1..kMaxSide, the stride is shorter than a row or the rows are short.
    static std::optional<MonoBitmap> FromRows(int32_t width, int32_t height,
                                              std::span<const uint8_t> rows, int32_t rowBytes,
                                              RowOrder order);

    // The symbol layout: rows in whole 16-bit words, top row first.
    static std::optional<MonoBitmap> FromWordRows(int32_t width, int32_t height,
                                                  std::span<const uint8_t> rows);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool empty() const { return m_width == 0; }

    // Bytes from one row to the next.
    int32_t stride() const { return m_stride; }
    const uint8_t* Row(int32_t y) const {
        return m_rows->data() + static_cast<size_t>(y) * m_stride;
    }

    // x and y must lie inside the picture.
    bool Bit(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }

    friend bool operator==(const MonoBitmap& a, const MonoBitmap& b);

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    std::shared_ptr<const std::vector<uint8_t>> m_rows;
};

}  // namespace fw
