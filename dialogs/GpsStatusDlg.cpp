/*
 * Polls the GPS driver on a timer while the dialog is open and turns each new answer into text and
 * a sky plot. A tick passes through OnTimer, which shuts out nested ticks, to Poll, which reads
 * into m_fix, logs a fix with a new time, then adjusts and shows it. OnDrawItem paints from the
 * same m_fix, so a repaint between polls needs no driver call.
 */
#include "dialogs/GpsStatusDlg.h"

#include "dialogs/GpsStatusText.h"
#include "dialogs/SkyPlot.h"
#include "mapdata/InterfaceLanguage.h"
#include "nav/GpsDriverLink.h"
#include "platform/MessageService.h"
#include "res/ui/DialogTemplates.h"

CGpsStatusDlg::CGpsStatusDlg(CGpsDriverLink& link, QWidget* parent)
    : fw::Dialog(res::DialogTemplateOrEmpty(kDialogId), parent), m_link(link) {
    m_fix.size = GpsFix::kRecordSize;
    OnNotify(kTerminalId, fw::Notify::Clicked, [this] { OnTerminal(); });
    OnNotify(kOptionsId, fw::Notify::Clicked, [this] { OnOptions(); });
}

CGpsStatusDlg::~CGpsStatusDlg() = default;

// Qt shows a dialog centred over its parent window.
bool CGpsStatusDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetTimer(kPollTimer, kPollPeriodMs);
    return true;
}

void CGpsStatusDlg::OnTimer(uint32_t id) {
    if (id != kPollTimer) {
        fw::Dialog::OnTimer(id);
        return;
    }
    // A driver window or a track-log message box runs its own loop, in which
    // this timer goes on firing.
    if (m_bBusy != 0) {
        return;
    }
    m_bBusy = 1;
    Poll();
    m_bBusy = 0;
}

void CGpsStatusDlg::Poll() {
    // The NMEA driver's ordinal_2 writes nothing unless the size word has this value.
    m_fix.size = GpsFix::kRecordSize;
    const int32_t result = m_link.ReadFix(&m_fix);
    if (result == gps_result::kDriverMissing) {
        EndForMissingDriver();
        return;
    }
    // A repeated time with the same result needs no new display; a repeated time with another
    // result is shown again but not logged twice.
    if (result <= gps_result::kNoData || (m_fix.time == m_nLastStamp && result == m_nLastResult)) {
        return;
    }
    m_nLastResult = result;
    if (m_fix.time != m_nLastStamp) {
        m_nLastStamp = m_fix.time;
        m_link.WriteTrackRecord(&m_fix);
    }
    // The track log has the fix as the driver gave it; the display's changes
    // stay in this copy.
    PrepareFixForDisplay(m_fix, result);
    SetItemText(kStatusTextId,
                ComposeGpsStatusText(m_fix, result, interface_language::IsEnglish()));
    DrawSkyPlot();
}

void CGpsStatusDlg::EndForMissingDriver() {
    // The timer stops before the message box opens, since the box's own loop would otherwise go on
    // delivering ticks to a dialog already cancelled.
    KillTimer(kPollTimer);
    OnCancel();
    fw::Messages().ShowMessage(CGpsDriverLink::DriverLoadingErrorText(),
                               CGpsDriverLink::kDriverLoadingErrorCaption, fw::kMbOk);
}

void CGpsStatusDlg::OnDrawItem(uint32_t id, fw::Canvas& canvas, const fw::Rect& client) {
    if (id == kSkyPlotId) {
        PaintSkyPlot(canvas, client, m_fix);
    }
}

void CGpsStatusDlg::DrawSkyPlot() {
    DrawItemNow(kSkyPlotId);
}

void CGpsStatusDlg::OnClose() {
    KillTimer(kPollTimer);
    fw::Dialog::OnClose();
}

void CGpsStatusDlg::OnTerminal() {
    m_link.ShowDriverTerminal(static_cast<QWidget*>(this));
}

void CGpsStatusDlg::OnOptions() {
    m_link.ShowDriverOptions(static_cast<QWidget*>(this));
}
