// CMapViewCE97: printing the view onto a page.
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/MapViewCE97.h"
#include "app/KV99Doc.h"
#include "platform/Canvas.h"
#include "platform/ImageCanvas.h"
#include "platform/MessageService.h"
#include "platform/Sleep.h"

namespace {

// Screen pixels per inch that one printer dot per pixel stands for.
constexpr double kScreenInchesPerPixel = 0.010416667;
constexpr uint32_t kAfterPagePauseMs = 500;
// Fine enough for a map page, and a page image of tens of megabytes only.
constexpr int kPrintDotsPerInch = 300;

}  // namespace

// The page shows what the window shows, scaled to the page, with only the
// scale bar and the north arrow over the map. The window's view and its
// history are as they were afterwards.
void CMapViewCE97::OnPrint(fw::Canvas& printer, const fw::Rect& printRect) {
    const int32_t savedOrientation = orientation;
    const int32_t savedOffsetX = offsetX;
    const int32_t savedOffsetY = offsetY;
    const int32_t savedScale = scale;
    const fw::Rect savedClient = clientRect;
    const int16_t savedIndex = historyIndex;
    const int16_t savedCount = historyCount;
    std::array<ViewHistoryEntry, kHistorySlots> savedHistory;
    std::copy(std::begin(history), std::end(history), savedHistory.begin());

    dotSize = static_cast<int16_t>(std::trunc(0.5 + printer.LogPixelsX() * kScreenInchesPerPixel));
    const int32_t pageWidth = printRect.right - printRect.left;
    const int32_t pageHeight = printRect.bottom - printRect.top;
    if (dotSize > 0 && pageWidth > 0 && pageHeight > 0) {
        float across = static_cast<float>(clientRect.right - clientRect.left) / static_cast<float>(pageWidth);
        float down = static_cast<float>(clientRect.bottom - clientRect.top) / static_cast<float>(pageHeight);
        fw::Point centre;
        GetCenterPoint(&centre);
        SetScaleClamped(LimitScale(std::trunc(scale * double{std::max(across, down)})));
        CenterOn(&centre, false, &printRect);
        // The overlays place themselves by the client area: the page's, here.
        clientRect = printRect;
        DrawMap(printer, &printRect);
        if ((overlayFlags & OV_SCALE) != 0) {
            DrawScaleBar(printer);
            DrawNorthArrow(printer);
        }
    }
    dotSize = 1;
    clientRect = savedClient;
    orientation = savedOrientation;
    offsetX = savedOffsetX;
    offsetY = savedOffsetY;
    scale = savedScale;
    historyIndex = savedIndex;
    historyCount = savedCount;
    std::copy(savedHistory.begin(), savedHistory.end(), std::begin(history));
    fw::Sleep(kAfterPagePauseMs);
}

// The page is drawn at the printer's resolution into an image, which the
// printer takes as it is.
void CMapViewCE97::PrintPage(QPrinter& printer) {
    OnBeginPrinting();
    QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    fw::ImageCanvas page({area.width(), area.height()}, printer.resolution());
    OnPrint(page, {0, 0, area.width(), area.height()});
    QPainter painter(&printer);
    painter.drawImage(0, 0, page.image());
    painter.end();
    OnEndPrinting();
}

void CMapViewCE97::OnFilePrint() {
    QPrinter printer;
    printer.setResolution(kPrintDotsPerInch);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        fw::FileDialogRequest request;
        request.kind = fw::FileDialogRequest::Kind::Save;
        request.title = "Print to file";
        request.fileName = (GetDocument() != nullptr ? GetDocument()->title() : std::string("map")) + ".pdf";
        request.filter = "PDF Files (*.pdf)";
        request.defaultExtension = ".pdf";
        std::optional<std::string> path = fw::Messages().ChooseFile(request);
        if (!path) {
            return;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(path->c_str()));
    }
    PrintPage(printer);
}

void CMapViewCE97::OnFilePrintPreview() {
    QPrinter printer;
    printer.setResolution(kPrintDotsPerInch);
    QPrintPreviewDialog preview(&printer, this);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                     [this](QPrinter* shown) { PrintPage(*shown); });
    preview.exec();
}
