#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TimerTable.h"

class QButtonGroup;

namespace fw {

class Canvas;
class DataExchange;

// What a control tells its dialog.
enum class Notify { Clicked, SelectionChanged, DoubleClicked, TextChanged };

// A modal or modeless dialog built from a template, its controls addressed
// by their numeric ids. Button 1 is OK and button 2 Cancel; Esc and the
// window's close button cancel. A modal run goes through the modal runner,
// which tests replace, so no test blocks on a real modal window.
class Dialog : public QDialog {
public:
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    // OnInitDialog, then the runner's run; the code EndDialog gave.
    int DoModal();
    // OnInitDialog, then shows the dialog; false when OnInitDialog refused.
    bool CreateModeless();
    // Ends a modal run with the code, or hides a modeless dialog.
    void EndDialog(int result);
    bool ended() const { return m_ended; }
    int endResult() const { return m_result; }

    QWidget* Control(uint32_t id) const;
    std::string ItemText(uint32_t id) const;
    void SetItemText(uint32_t id, const std::string& text);
    bool IsChecked(uint32_t id) const;
    void SetChecked(uint32_t id, bool checked);
    // List and combo boxes; -1 is no selection.
    void AddString(uint32_t id, const std::string& text);
    void ResetContent(uint32_t id);
    int ItemCount(uint32_t id) const;
    std::string ItemTextAt(uint32_t id, int index) const;
    int CurrentSelection(uint32_t id) const;
    void SetCurrentSelection(uint32_t id, int index);
    // The radio buttons of the group that holds a button, in template order.
    std::vector<uint32_t> RadioGroupOf(uint32_t id) const;

    // A handler for what a control tells; a click on 1 or 2 without a
    // handler runs OnOK or OnCancel.
    void OnNotify(uint32_t id, Notify code, std::function<void()> handler);
    // Simulates what the control would send (tests, and code that clicks).
    void SendNotify(uint32_t id, Notify code);

    // Moves the fields into the controls (false) or back (true); false when
    // a field refused its control's value.
    bool UpdateData(bool saveAndValidate);

    void SetTimer(uint32_t id, int periodMs) { m_timers.Set(*this, id, periodMs); }
    void KillTimer(uint32_t id) { m_timers.Kill(*this, id); }
    bool HasTimer(uint32_t id) const { return m_timers.Has(id); }

    // Draws an owner-drawn button's face through OnDrawItem now and shows it.
    void DrawItemNow(uint32_t id);

protected:
    // By default moves the fields into the controls.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& /*exchange*/) {}
    // By default takes the fields back and ends with 1 when they were good.
    virtual void OnOK();
    virtual void OnCancel();
    // The close button; by default a cancel.
    virtual void OnClose() { OnCancel(); }
    virtual void OnTimer(uint32_t /*id*/) {}
    // An owner-drawn button's face, on every paint of it and on DrawItemNow.
    virtual void OnDrawItem(uint32_t /*id*/, Canvas& /*canvas*/, const Rect& /*client*/) {}

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildControl(const ControlTemplate& control, QButtonGroup*& radioGroup);
    void ConnectNotifications(QWidget& widget, uint32_t id);

    std::map<uint32_t, QWidget*> m_controls;
    std::vector<std::vector<uint32_t>> m_radioGroups;
    std::map<std::pair<uint32_t, Notify>, std::function<void()>> m_handlers;
    TimerTable m_timers;
    bool m_ended = false;
    int m_result = 0;
};

// Runs a modal dialog. Tests install a scripted runner that acts on the
// dialog and returns what it ended with.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int Run(Dialog& dialog) = 0;
};

ModalRunner& ModalRuns();
// Installs a runner (not owned); null restores the Qt one.
void SetModalRunner(ModalRunner* runner);

}  // namespace fw
