#pragma once

#include <cstdint>

#include "nav/GpsFix.h"
#include "platform/ui/Dialog.h"

class CGpsDriverLink;

// The modal GPS status: polls the driver every 300 ms, shows its state, the
// position with its error estimates and a sky plot, appends every new fix to
// the track log, and opens the driver's terminal and options windows.
class CGpsStatusDlg : public fw::Dialog {
public:
    static constexpr uint32_t kDialogId = 141;
    static constexpr uint32_t kSkyPlotId = 1056;
    static constexpr uint32_t kStatusTextId = 1003;
    static constexpr uint32_t kTerminalId = 1015;
    static constexpr uint32_t kOptionsId = 1017;
    static constexpr uint32_t kPollTimer = 1;
    static constexpr int kPollPeriodMs = 300;

    CGpsStatusDlg(CGpsDriverLink& link, QWidget* parent);
    ~CGpsStatusDlg() override;

    const GpsFix& fix() const { return m_fix; }

protected:
    bool OnInitDialog() override;
    void OnTimer(uint32_t id) override;
    void OnDrawItem(uint32_t id, fw::Canvas& canvas, const fw::Rect& client) override;
    void OnClose() override;
    void OnTerminal();
    void OnOptions();
    // Redraws the sky plot now.
    void DrawSkyPlot();

private:
    void Poll();
    void EndForMissingDriver();

    CGpsDriverLink& m_link;
    GpsFix m_fix{};
    uint16_t m_bBusy = 0;
    int32_t m_nLastStamp = -1;
    int32_t m_nLastResult = 0;
};
