/*
 * Keeps the link between the caller's timer ids and those Qt hands out, so a timer event can be
 * traced back.
 */
#include "platform/ui/TimerTable.h"

namespace fw {

void TimerTable::Set(QObject& owner, uint32_t id, int periodMs) {
    // Without this the old Qt timer would keep firing with its id lost.
    Kill(owner, id);
    m_timers[id] = owner.startTimer(periodMs, Qt::PreciseTimer);
}

void TimerTable::Kill(QObject& owner, uint32_t id) {
    auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        owner.killTimer(found->second);
        m_timers.erase(found);
    }
}

std::optional<uint32_t> TimerTable::IdOf(int qtTimerId) const {
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == qtTimerId) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace fw
