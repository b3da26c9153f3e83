/*
 * Builds two modal Qt dialogs on the stack and runs each with exec, so the functions return only
 * after the window closes. ShowTerminal asks the reader for new lines on a timer and appends them;
 * ShowOptions copies the settings into widgets and writes them back only on acceptance. Widgets
 * made with new have the dialog as parent, which deletes them.
 */
#include "drivers/nmea/DriverWindows.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace nmea {
namespace {

constexpr int kTerminalRefreshMs = 200;
constexpr int kTerminalKeptLines = 1000;

}  // namespace

void ShowTerminal(QWidget* owner, const GpsReader& reader) {
    QDialog dialog(owner);
    dialog.setWindowTitle("NMEA terminal");
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setMaximumBlockCount(kTerminalKeptLines);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 360);

    // Number of the newest line already shown; 0 makes the first tick fetch all the lines the
    // reader still keeps.
    uint64_t shown = 0;
    QTimer timer(&dialog);
    // Capturing locals by reference works because exec blocks until the window closes. The timer
    // is declared after the dialog, so it is destroyed before its parent.
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        for (const std::string& line : reader.LinesAfter(shown, &shown)) {
            // Latin-1 maps each byte to one character, so stray bytes in a raw line cannot upset
            // the decoding.
            text->appendPlainText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        }
    });
    timer.start(kTerminalRefreshMs);
    dialog.exec();
}

bool ShowOptions(QWidget* owner, SourceSettings* settings) {
    QDialog dialog(owner);
    dialog.setWindowTitle("NMEA options");
    auto* form = new QFormLayout(&dialog);

    auto* source = new QComboBox(&dialog);
    source->addItem("Serial device");
    source->addItem("gpsd server");
    source->setCurrentIndex(settings->kind == SourceSettings::Kind::Gpsd ? 1 : 0);
    form->addRow("Source:", source);

    auto* device = new QLineEdit(QString::fromStdString(settings->device), &dialog);
    form->addRow("Device:", device);
    auto* baud = new QComboBox(&dialog);
    for (int rate : kBaudRates) {
        baud->addItem(QString::number(rate), rate);
    }
    // findData gives -1 for a rate that is not in the list; the first rate is then selected, and
    // accepting the dialog stores it.
    baud->setCurrentIndex(std::max(0, baud->findData(settings->baud)));
    form->addRow("Baud rate:", baud);

    auto* host = new QLineEdit(QString::fromStdString(settings->host), &dialog);
    form->addRow("gpsd host:", host);
    auto* port = new QSpinBox(&dialog);
    port->setRange(1, 65535);
    port->setValue(settings->port);
    form->addRow("gpsd port:", port);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);

    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Index 1 means gpsd because of the order of the addItem calls above.
    settings->kind = source->currentIndex() == 1 ? SourceSettings::Kind::Gpsd : SourceSettings::Kind::Serial;
    settings->device = device->text().toStdString();
    settings->baud = baud->currentData().toInt();
    settings->host = host->text().toStdString();
    settings->port = port->value();
    return true;
}

}  // namespace nmea
