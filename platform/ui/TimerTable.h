#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <optional>

namespace fw {

// Timers by our own ids on one Qt object (a window or a dialog): setting an
// id that runs restarts it with the new period.
class TimerTable {
public:
    void Set(QObject& owner, uint32_t id, int periodMs);
    void Kill(QObject& owner, uint32_t id);
    bool Has(uint32_t id) const { return m_timers.contains(id); }
    // Our id of a Qt timer event's id; none for timers of others.
    std::optional<uint32_t> IdOf(int qtTimerId) const;

private:
    std::map<uint32_t, int> m_timers;  // our id -> Qt's timer id
};

}  // namespace fw
