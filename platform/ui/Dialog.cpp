/*
 * Builds a dialog's widgets from a template and links their Qt signals to handlers looked up by
 * control id and code. Values pass between fields and controls through UpdateData, which hands a
 * DataExchange to DoDataExchange. DoModal and CreateModeless both call OnInitDialog before
 * anything is shown. By default OK saves the fields and then ends, while cancel ends without
 * saving; EndDialog records the code that the Qt runner returns.
 */
#include "platform/ui/Dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>

#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/StaticText.h"

namespace fw {
namespace {

// Dialog units to pixels for the dialog's font.
struct DialogUnits {
    int baseX;
    int baseY;

    // A horizontal unit is a quarter of baseX, a vertical one an eighth of baseY. QRect's corner
    // form includes its second point, hence the -1: with baseX 6, left 10 and right 50 give pixels
    // 15 to 74, width 60. Scaling edges rather than sizes keeps boxes that share an edge touching.
    QRect ToPixels(const Rect& box) const {
        return QRect(QPoint(box.left * baseX / 4, box.top * baseY / 8),
                     QPoint(box.right * baseX / 4 - 1, box.bottom * baseY / 8 - 1));
    }
};

class QtModalRunner final : public ModalRunner {
public:
    int Run(Dialog& dialog) override {
        dialog.exec();
        // The code comes from EndDialog's record, not from exec's return value.
        return dialog.endResult();
    }
};

ModalRunner* g_runner = nullptr;

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToUnicode(dialogTemplate.caption));
    QFontMetrics metrics(font());
    // At least 1, so a font with zero metrics cannot collapse the layout to nothing.
    DialogUnits units{std::max(1, metrics.averageCharWidth()), std::max(1, metrics.height())};
    setFixedSize(units.ToPixels({0, 0, dialogTemplate.size.width, dialogTemplate.size.height}).size());
    // Carried from control to control, so a radio button joins the group opened before it even
    // with other controls between.
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        BuildControl(control, radioGroup);
        if (QWidget* widget = Control(control.id)) {
            widget->setGeometry(units.ToPixels(control.box));
        }
    }
}

Dialog::~Dialog() = default;

void Dialog::BuildControl(const ControlTemplate& control, QButtonGroup*& radioGroup) {
    QString text = ToUnicode(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::Static:
            widget = new StaticText(text, this);
            break;
        case ControlKind::Edit:
            widget = new QLineEdit(text, this);
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, this);
            // Push buttons in a QDialog are auto-default, and Enter would press whichever has the
            // focus; this leaves Enter to the template's default button.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefaultButton);
            widget = button;
            break;
        }
        case ControlKind::OwnerDrawButton: {
            auto* button = new OwnerDrawButton(this);
            uint32_t id = control.id;
            button->SetDrawHandler([this, id](Canvas& canvas, const Rect& client) { OnDrawItem(id, canvas, client); });
            widget = button;
            break;
        }
        case ControlKind::CheckBox:
            widget = new QCheckBox(text, this);
            break;
        case ControlKind::Radio: {
            // The first radio button opens a group even without the flag. Flags on 10 and 20 among
            // 10, 11, 20 give {10, 11} and {20}.
            if (control.group || radioGroup == nullptr) {
                radioGroup = new QButtonGroup(this);
                m_radioGroups.emplace_back();
            }
            auto* radio = new QRadioButton(text, this);
            radioGroup->addButton(radio);
            m_radioGroups.back().push_back(control.id);
            widget = radio;
            break;
        }
        case ControlKind::ListBox:
            widget = new QListWidget(this);
            break;
        case ControlKind::ComboBox:
            widget = new QComboBox(this);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, this);
            // Goes behind its siblings, so it does not cover or take clicks from controls built
            // before it.
            widget->lower();
            break;
    }
    if (control.id != 0 && control.id != kIdStatic) {
        m_controls[control.id] = widget;
    }
    ConnectNotifications(*widget, control.id);
}

void Dialog::ConnectNotifications(QWidget& widget, uint32_t id) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { SendNotify(id, Notify::Clicked); });
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        QObject::connect(list, &QListWidget::currentRowChanged, this,
                         [this, id] { SendNotify(id, Notify::SelectionChanged); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, this,
                         [this, id] { SendNotify(id, Notify::DoubleClicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, this,
                         [this, id] { SendNotify(id, Notify::SelectionChanged); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        // textEdited reports the user's typing, not setText, so filling the field from code sends
        // nothing; the list's row signal and the combo's index signal fire for both.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, id] { SendNotify(id, Notify::TextChanged); });
    }
}

int Dialog::DoModal() {
    m_ended = false;
    m_result = 0;
    if (!OnInitDialog()) {
        // Refused: the runner is not called.
        return -1;
    }
    return ModalRuns().Run(*this);
}

bool Dialog::CreateModeless() {
    m_ended = false;
    if (!OnInitDialog()) {
        return false;
    }
    show();
    return true;
}

void Dialog::EndDialog(int result) {
    // Recorded before done, whose finished signal may reach code that asks ended or endResult.
    m_ended = true;
    m_result = result;
    done(result);
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A field that failed leaves the dialog open for another try.
    if (UpdateData(true)) {
        EndDialog(kIdOk);
    }
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

// QDialog turns Esc into reject, so an OnCancel override sees that key too.
void Dialog::reject() { OnCancel(); }

void Dialog::closeEvent(QCloseEvent* event) {
    // Keeps Qt from closing the window by itself; OnClose decides, and an override may leave it
    // open.
    event->ignore();
    OnClose();
}

void Dialog::timerEvent(QTimerEvent* event) {
    if (std::optional<uint32_t> id = m_timers.IdOf(event->timerId())) {
        OnTimer(*id);
    } else {
        QDialog::timerEvent(event);
    }
}

void Dialog::OnNotify(uint32_t id, Notify code, std::function<void()> handler) {
    m_handlers[{id, code}] = std::move(handler);
}

void Dialog::SendNotify(uint32_t id, Notify code) {
    // Looked up when the event comes, so handlers can be added after the controls are built. One
    // registered for a click on OK or Cancel replaces the default and has to call EndDialog itself
    // if the dialog is to close.
    auto found = m_handlers.find({id, code});
    if (found != m_handlers.end()) {
        found->second();
    } else if (code == Notify::Clicked && id == kIdOk) {
        OnOK();
    } else if (code == Notify::Clicked && id == kIdCancel) {
        OnCancel();
    }
}

void Dialog::DrawItemNow(uint32_t id) {
    // The cast is null for another kind of control, and then nothing is drawn.
    if (auto* button = dynamic_cast<OwnerDrawButton*>(Control(id))) {
        button->DrawNow();
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.failed();
}

ModalRunner& ModalRuns() {
    static QtModalRunner qtRunner;
    // Chosen on each call, so a newly set runner takes effect at the next DoModal.
    return g_runner != nullptr ? *g_runner : qtRunner;
}

void SetModalRunner(ModalRunner* runner) { g_runner = runner; }

}  // namespace fw
