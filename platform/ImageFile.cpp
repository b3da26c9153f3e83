#include "platform/ImageFile.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

#include "platform/ImageCanvas.h"

namespace fw {

// Through a temporary file renamed over the old one only once it is whole.
bool SavePng(const ImageCanvas& canvas, const std::string& path) {
    QSaveFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && canvas.image().save(&file, "PNG") && file.commit();
}

}  // namespace fw
