#pragma once

#include <cstdint>

// When the map's worker reads the jam journal and re-traces routes, cycle by
// cycle: the journal on the first cycle, then on every 10th cycle after a
// load, every 100th after any other answer, and on the very next cycle after
// a sharing violation; a route refresh every 25th cycle, held over until a
// jam change has marked the routes.
class JamWorkerSchedule {
public:
    static constexpr uint32_t kPeriodAfterLoad = 10;
    static constexpr uint32_t kPeriodOtherwise = 100;
    static constexpr uint32_t kRefreshPeriod = 25;

    // Counts the next cycle and marks what falls due in it.
    void BeginCycle();
    bool PollDue() const { return m_bPollDue; }
    // What the journal reader answered to this cycle's poll.
    void PollAnswered(uint16_t code);
    bool RefreshDue() const { return m_bRefreshDue; }
    void RefreshDone() { m_bRefreshDue = false; }
    uint32_t Cycle() const { return m_nCycle; }

private:
    uint32_t m_nCycle = 0;
    uint32_t m_nPollPeriod = 1;
    bool m_bPollDue = false;
    bool m_bRefreshDue = false;
};
