#pragma once

#include <cstdint>

#include "common/RecordArray.h"
#include "mapdata/BitmapLibrary.h"
#include "mapdata/DictionaryBuffer.h"
#include "mapdata/LayerStyleArray.h"
#include "mapdata/MapFileHeader.h"
#include "mapdata/MapRecords.h"
#include "mapdata/NameBuffer.h"
#include "mapdata/RoadLinkTable.h"
#include "mapdata/StrokeFont.h"
#include "platform/Geometry.h"

namespace fw {
class File;
}

class CSharedMap;

// One vector map in memory: the header and every section of the map file.
class CMapData {
public:
    static constexpr int kFileNameSize = 260;

    CMapData();
    CMapData(const CMapData&) = delete;
    CMapData& operator=(const CMapData&) = delete;

    // Virtual functions in slot order; the gaps are filled by the geometry
    // code.
    virtual ~CMapData();
    // Reads a map or view file from the file's current position. Shows its
    // failure and returns 0, except that memory exhausted while reading a
    // section is raised as fw::MemoryException for the caller to report.
    virtual uint16_t Load(fw::File& file, const char* fileName);
    // Finds and opens the prototype of a view file; the plain map cannot.
    virtual uint16_t FindPrototype(const char* fileName, const char* prototypeName);
    virtual uint32_t GetLayerObjectEnd(int16_t layer) const;
    virtual uint32_t GetLayerCoordEnd(int16_t layer) const;
    virtual LayerRec* GetLayer(int16_t layer) const;
    virtual ObjectRec* GetObject(int32_t object) const;
    virtual uint16_t* GetCoord(int32_t word) const;
    // Decodes one record's packed words into points, thinned by `tolerance`;
    // 0 when a clip rectangle is given and the points and their box miss it.
    virtual int32_t DecodePoints(uint32_t firstWord, int32_t wordCount, fw::Point* out,
                                 const fw::Rect* clip, int32_t tolerance, fw::Rect* box) const;
    virtual int32_t GetObjectPoints(fw::Point* out, int32_t object, const fw::Rect* clip,
                                    int32_t tolerance, fw::Rect* box) const;
    virtual void Close();
    virtual void UpdateHeaderCounts();

    enum class SaveOutcome { Saved, NotSaved, WriteFailed };

    // Writes the whole full-map file; shows a write failure and returns 0.
    int32_t Save(fw::File& file);
    // The same without the message, for callers that must show it later.
    SaveOutcome SaveQuietly(fw::File& file);
    uint16_t CheckFullMap() const;
    int32_t ReserveContainers();

    // Layers and objects.
    int16_t FindLayerOfObject(int32_t object) const;
    uint16_t FindLayerByName(const char* name) const;
    void GetLayerName(char* out, int16_t layer, uint16_t form, std::size_t capacity) const;
    uint16_t AddLayer(const char* name, uint8_t symbolId);
    uint16_t DeleteLayer(int16_t layer);
    void MergeLayerStyles(const CMapData* other);
    int32_t AddEmptyObject();
    int32_t HitTestObject(int16_t layer, uint32_t startObject, const fw::Point* point) const;

    // Names. Each decode writes at most `capacity` bytes, the terminator
    // included. Display texts hold 119 characters, the name searches decode
    // 255.
    static constexpr std::size_t kDisplayTextSize = 120;
    static constexpr std::size_t kNameSearchSize = 256;
    char* GetNameText(char* out, int32_t nameOffset, uint16_t mode, std::size_t capacity) const;
    char* GetNameKindText(char* out, int32_t nameOffset, uint16_t mode, std::size_t capacity) const;
    char* GetNameTextT(char* out, int32_t nameOffset, uint16_t mode, std::size_t capacity) const;
    char* GetNameKindTextT(char* out, int32_t nameOffset, uint16_t mode,
                           std::size_t capacity) const;
    int32_t FindNameByMask(char* out, int32_t startOffset, char* mask, uint16_t anchored,
                           uint16_t filter, std::size_t capacity) const;
    int32_t FindNameExact(char* text, uint8_t kind, uint16_t filter) const;

    // The georeference: map units of a geographic point (radians) and back.
    void GeoToMap(double longitude, double latitude, int32_t* x, int32_t* y) const;
    double MapToGeoA(int32_t x, int32_t y) const;
    double MapToGeoB(int32_t x, int32_t y) const;

    // Allocates the polynomial block (never under twelve doubles, so its
    // readers stay inside it) and the map text; raise fw::MemoryException.
    void AllocatePolynomial(uint32_t bytes);
    void AllocateMapText(uint32_t length);

    bool IsViewType() const { return m_pPrototype != nullptr; }
    int16_t LayerCount() const { return m_Header.layerCount; }
    bool HasPolynomial() const {
        return m_pPolynomial != nullptr && m_Header.polynomialBytes == map_file::kPolynomialBytes;
    }

    CSharedMap* m_pPrototype = nullptr;
    char m_szFileName[kFileNameSize] = {};
    MapFileHeader m_Header;
    CRoadLinkTable m_RoadLinks;
    CBitmapLibrary m_Bitmaps;
    CStrokeFont m_Font;
    CNameBuffer m_Names;
    CDictionaryBuffer m_Dictionary;
    uint32_t m_nMaxObjectWords = 0;
    double* m_pPolynomial = nullptr;
    CRecordArray m_Layers;
    CRecordArray m_Objects;
    CLayerStyleArray m_Styles;
    CRecordArray m_Coords;
    char* m_pszMapText = nullptr;

protected:
    // Transliterated when the interface is English, then copied into out
    // through the copy table.
    static char* FinishDisplayText(const char* text, char* out, std::size_t capacity);
    // Whether the lower-case mask occurs in the text, each text byte folded
    // to lower case first.
    static bool ContainsFoldedMask(const char* text, std::size_t textLength, const char* mask,
                                   std::size_t maskLength);

    // The full-map file written in section order; raises fw::FileException.
    void WriteFullMap(fw::File& file);

    // What follows a successful read: checksum, road network and the map
    // text shown.
    void FinishLoad();
    uint16_t ComputeChecksum() const;
    void SetElementSizes();
    void CopyFileName(const char* fileName);
    // Road links the map cannot use are dropped with a message.
    void CheckRoadNetwork();
    // Shows the map text, when there is one, as the map's greeting.
    void ShowMapText() const;

private:
    friend class MapFileReader;
    friend class MemoryImageReader;
};
