#pragma once

#include <QLabel>

namespace fw {

// A dialog's static text. Tabs stop every eight average character widths, as
// the classic static control expands them, so tabbed columns line up.
class StaticText final : public QLabel {
public:
    StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TabStopDistance() const;
};

}  // namespace fw
