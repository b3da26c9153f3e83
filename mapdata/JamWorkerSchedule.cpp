/*
 * Turns a running cycle count into two due marks, journal poll and route refresh, which stay set
 * until an answer clears them.
 */
#include "mapdata/JamWorkerSchedule.h"

#include "mapdata/JamList.h"
#include "platform/FileException.h"

void JamWorkerSchedule::BeginCycle() {
    ++m_nCycle;
    // The starting period of 1 makes cycle 1 due.
    if (m_nCycle % m_nPollPeriod == 0) {
        m_bPollDue = true;
    }
    if (m_nCycle % kRefreshPeriod == 0) {
        m_bRefreshDue = true;
    }
}

void JamWorkerSchedule::PollAnswered(uint16_t code) {
    m_nPollPeriod = kPeriodAfterLoad;
    if (code == fw::FileException::kSharingViolation) {
        return;  // still due: read again on the next cycle
    }
    m_bPollDue = false;
    if (code != CJamList::kJournalLoaded) {
        m_nPollPeriod = kPeriodOtherwise;
    }
}
