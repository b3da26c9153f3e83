#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tools/mapgen/RoadNetwork.h"

namespace mapgen {

// Turns laid-out streets into road segments: finds where streets cross,
// makes one junction of crossings closer than the snap radius, cuts the
// streets there and drops the short overhangs past a street's last
// junction; a street that crosses nothing is dropped.
class StreetNetworkBuilder {
public:
    StreetNetworkBuilder(double snapRadius, double shortestTail)
        : m_snapRadius(snapRadius), m_shortestTail(shortestTail) {}

    void Add(Street street) { m_streets.push_back(std::move(street)); }

    RoadNetwork Build();

private:
    struct Attachment {
        double param;  // piece index + position along the piece
        int32_t node;
    };
    struct Station {
        Vec2 p;
        int32_t node;  // -1 for a plain vertex
    };

    void FindJunctions();
    int32_t SnapNode(Vec2 p);
    int32_t NewNode(Vec2 p);
    std::vector<Station> Stations(int32_t street);
    void CutStreet(int32_t street, RoadNetwork& network);
    void AddSegment(const std::vector<Station>& stations, std::size_t from, std::size_t to,
                    int32_t street, RoadNetwork& network);

    double m_snapRadius;
    double m_shortestTail;
    std::vector<Street> m_streets;
    std::vector<std::vector<Attachment>> m_attachments;
    std::vector<fw::Point> m_nodes;
    std::unordered_map<int64_t, std::vector<int32_t>> m_nodeCells;  // by snap cell
};

}  // namespace mapgen
