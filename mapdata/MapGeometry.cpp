#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/BlockMemory.h"
#include "common/PointGeometry.h"
#include "mapdata/MapData.h"

namespace {

constexpr int32_t kCoordinateMask = 0xFFFF;
constexpr int32_t kPointHitReach = 40;
constexpr int32_t kLineHitTolerance = 20;
constexpr double kLineHitDistance = 20.0;
constexpr int32_t kHitThinning = 1;

// The packed words of one record. They may sit at any byte offset (a map
// read from a memory image borrows them), so each is copied out.
class PackedWords {
public:
    PackedWords(const uint16_t* first, int32_t count)
        : m_bytes(reinterpret_cast<const uint8_t*>(first)), m_count(count) {}

    uint16_t At(int32_t k) const {
        uint16_t word;
        std::memcpy(&word, m_bytes + int64_t{k} * sizeof word, sizeof word);
        return word;
    }

    // A 16-bit pair split over two words: the low bytes give x, the high
    // bytes y.
    fw::Point Planes(int32_t k) const {
        uint16_t low = At(k);
        uint16_t high = At(k + 1);
        return {(low & 0xFF) | ((high & 0xFF) << 8), (low >> 8) | (high & 0xFF00)};
    }

    struct Step {
        fw::Point delta;
        int32_t lastWord;
    };

    // The step that starts at word k: one word of signed bytes, or the
    // escape word and the two words of a 16-bit step. None when an escape
    // word lacks its two followers.
    std::optional<Step> StepAt(int32_t k) const {
        uint16_t word = At(k);
        if (word != 0) {
            return Step{{static_cast<int8_t>(word & 0xFF), static_cast<int8_t>(word >> 8)}, k};
        }
        if (k + 2 >= m_count) {
            return std::nullopt;
        }
        return Step{Planes(k + 1), k + 2};
    }

private:
    const uint8_t* m_bytes;
    int32_t m_count;
};

bool Overlaps(const fw::Rect& a, const fw::Rect& b) {
    return !(a.left > b.right || a.right < b.left || a.top > b.bottom || a.bottom < b.top);
}

// The points kept so far and their box.
class KeptPoints {
public:
    KeptPoints(fw::Point* out, fw::Point first)
        : m_out(out), m_box{first.x, first.y, first.x, first.y} {
        Keep(first);
    }

    // A point closer than the tolerance to the last kept one is dropped,
    // unless it ends the record; the end is dropped only when it repeats.
    bool Drops(fw::Point p, int32_t tolerance, bool isLast) const {
        const fw::Point& last = m_out[m_count - 1];
        int32_t distance = std::abs(p.x - last.x) + std::abs(p.y - last.y);
        return isLast ? distance == 0 : distance < tolerance;
    }

    void Keep(fw::Point p) {
        m_out[m_count++] = p;
        m_box.left = std::min(m_box.left, p.x);
        m_box.top = std::min(m_box.top, p.y);
        m_box.right = std::max(m_box.right, p.x);
        m_box.bottom = std::max(m_box.bottom, p.y);
    }

    int32_t Count() const { return m_count; }
    const fw::Rect& Box() const { return m_box; }

private:
    fw::Point* m_out;
    int32_t m_count = 0;
    fw::Rect m_box;
};

bool IsHit(fw::Point* points, int32_t count, const ObjectRec& object, const fw::Point& p) {
    if (count == 1) {
        return std::abs(points[0].x - p.x) < kPointHitReach &&
               std::abs(points[0].y - p.y) < kPointHitReach;
    }
    if (object.IsClosed()) {
        points[count++] = points[0];
    }
    return PointPolylineDistance(points, static_cast<uint32_t>(count), &p, kLineHitTolerance) <=
           kLineHitDistance;
}

}  // namespace

int32_t CMapData::DecodePoints(uint32_t firstWord, int32_t wordCount, fw::Point* out,
                               const fw::Rect* clip, int32_t tolerance, fw::Rect* box) const {
    if (wordCount < 2) {
        return 0;
    }
    PackedWords words(GetCoord(static_cast<int32_t>(firstWord)), wordCount);
    fw::Point at = words.Planes(0);
    KeptPoints kept(out, at);
    for (int32_t k = 2; k < wordCount; ++k) {
        std::optional<PackedWords::Step> step = words.StepAt(k);
        if (!step) {
            break;
        }
        k = step->lastWord;
        at = {(at.x + step->delta.x) & kCoordinateMask, (at.y + step->delta.y) & kCoordinateMask};
        if (!kept.Drops(at, tolerance, k == wordCount - 1)) {
            kept.Keep(at);
        }
    }
    if (box != nullptr) {
        *box = kept.Box();
    }
    // A kept point inside the clip lies in the box too, so the box test
    // alone decides.
    return clip == nullptr || Overlaps(kept.Box(), *clip) ? kept.Count() : 0;
}

int32_t CMapData::GetObjectPoints(fw::Point* out, int32_t object, const fw::Rect* clip,
                                  int32_t tolerance, fw::Rect* box) const {
    int16_t layer = FindLayerOfObject(object);
    if (layer < 0) {
        return 0;
    }
    uint32_t word = GetLayer(layer)->firstCoord;
    uint32_t end = GetLayerObjectEnd(layer);
    for (uint32_t j = GetLayer(layer)->firstObject; j < end; ++j) {
        auto count = static_cast<int32_t>(GetObject(static_cast<int32_t>(j))->WordCount());
        if (int64_t{j} == object) {
            return DecodePoints(word, count, out, clip, tolerance, box);
        }
        word += static_cast<uint32_t>(count);
    }
    return 0;
}

int16_t CMapData::FindLayerOfObject(int32_t object) const {
    if (m_Header.layerCount <= 0) {
        return -1;
    }
    auto layer = static_cast<int16_t>(m_Header.layerCount - 1);
    while (layer > 0 && int64_t{GetLayer(layer)->firstObject} > object) {
        --layer;
    }
    return layer;
}

int32_t CMapData::HitTestObject(int16_t layer, uint32_t startObject, const fw::Point* point) const {
    uint32_t end = GetLayerObjectEnd(layer);
    if (m_nMaxObjectWords == 0 || end <= startObject) {
        return -1;
    }
    // Room for the largest object and the point that closes an outline.
    uint64_t capacity =
        std::max(uint64_t{m_Header.maxObjectPoints}, uint64_t{m_nMaxObjectWords}) + 1;
    auto* points =
        static_cast<fw::Point*>(block_memory::Reallocate(nullptr, capacity * sizeof(fw::Point)));
    if (points == nullptr) {
        return -1;
    }
    int32_t cx = point->x / ObjectRec::kCellSize;
    int32_t cy = point->y / ObjectRec::kCellSize;
    int32_t hit = -1;
    uint32_t word = GetLayer(layer)->firstCoord;
    for (uint32_t j = GetLayer(layer)->firstObject; j < end && hit < 0; ++j) {
        const ObjectRec& object = *GetObject(static_cast<int32_t>(j));
        uint32_t count = object.WordCount();
        // A loaded map's count covers every record; one edited since may
        // hold a longer record, skipped rather than overrun.
        if (j >= startObject && count < capacity && object.IsNearCell(cx, cy)) {
            int32_t decoded = DecodePoints(word, static_cast<int32_t>(count), points, nullptr,
                                           kHitThinning, nullptr);
            if (decoded > 0 && IsHit(points, decoded, object, *point)) {
                hit = static_cast<int32_t>(j);
            }
        }
        word += count;
    }
    block_memory::Free(points);
    return hit;
}
