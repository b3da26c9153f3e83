#pragma once

#include <cstdint>
#include <memory>

#include "app/SelectObjectDlg.h"
#include "mapdata/MapOwnerDocument.h"
#include "nav/GpsFix.h"
#include "platform/ui/View.h"
#include "render/MapViewEngine.h"

class CKV99Doc;
class QPrinter;

// The window that shows one document's map: the framework's view joined
// with the view engine. It adds the timer (blink, deferred repaint), the
// keys, the left button with its two drag tools, object selection and the
// navigation commands. The map's worker reaches it only through the
// engine's state bits, by its worker link.
//
// Its code lies in several files:
//   MapViewCE97.cpp          construction, reset, timer, size, focus, paint, keys,
//                            mouse mode and the command table
//   MapViewMouse.cpp         the left button: press, drag feedback, Mover, Zoomer
//   MapViewClick.cpp         the short click, hit test and selection list
//   MapViewNavigation.cpp    extent fits, history, zoom, scrolls, rotations
//   MapViewPrint.cpp         printing
//   MapViewTracking.cpp      live tracking, track replay, the trail and the
//                            proximity sounds
class CMapViewCE97 : public fw::View, public CMapViewEngine {
public:
    static constexpr uint32_t kTimerId = 103;
    static constexpr int kTimerPeriodMs = 100;
    static constexpr uint32_t kResetPressTime = static_cast<uint32_t>(-100000);
    // Mouse modes: what a short click does.
    static constexpr int32_t kModeSelect = 0;
    static constexpr int32_t kModeRouteStart = 1;
    static constexpr int32_t kModeRouteFinish = 2;
    static constexpr int32_t kModeSegments = 3;
    static constexpr int32_t kModePointObjects = 4;
    static constexpr int32_t kModeJams = 5;

    CMapViewCE97();
    ~CMapViewCE97() override;

    CKV99Doc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, intptr_t hint) override;
    void ResetViewState() override;

    // What the document lists for the map's worker. A member rather than a
    // base: the worker calls it while subclasses of the window are being
    // destroyed, and a member keeps its own type until the window's
    // destructor has taken it off the list. Its requests only set the
    // engine's bits (atomically, no virtual call); the timer paints.
    class WorkerLink : public MapView {
    public:
        explicit WorkerLink(CMapViewCE97& window) : m_window(window) {}
        void RequestRepaint(bool rerender) override;
        bool HasRouteEnds() const override { return false; }
        void RetraceRoute() override {}

    private:
        CMapViewCE97& m_window;
    };

    virtual void OnMapClick(int32_t x, int32_t y);
    virtual int32_t FindPointObjectNear(int32_t start, const fw::Point& mapPt);

    void SetMouseMode(int32_t mode);
    bool ClearSelection(bool repaint);
    void HitTestAt(const fw::Point& mapPt);
    void DrawSelectionHighlight();
    void CloseSelectObjectDialog();
    void SetScaleClamped(int32_t value);

    // Printing: the map, the route and the names over the print rectangle,
    // with the scale bar and north arrow; the window's view comes back as
    // it was.
    virtual void OnBeginPrinting() {}
    virtual void OnPrint(fw::Canvas& printer, const fw::Rect& printRect);
    virtual void OnEndPrinting() {}
    // The print commands: to the default printer, or into a PDF file the
    // user names where the system has no printer; the preview shows the page.
    void OnFilePrint();
    void OnFilePrintPreview();

    // The view commands.
    void OnMover() { SetMoverTool(); }
    void OnZoomer() { SetZoomerTool(); }
    void OnMapExtent() { ZoomToMapExtent(0); }
    void OnObjExtent();
    void OnRouteExtent();
    void OnViewBack();
    void OnViewForward();
    void OnZoomOutFactor(uint32_t id);
    void OnZoomInFactor(uint32_t id);
    void OnZoomIn() { ZoomInBy(2.0f); }
    void OnZoomOut() { ZoomOutBy(2.0f); }
    void OnChangeScale();
    void OnScrollUp();
    void OnScrollDown();
    void OnScrollRight();
    void OnScrollLeft();
    void OnRotateClockwise();
    void OnRotateCounterclockwise();
    void ZoomToMapExtent(int fill);
    void ZoomOutBy(float factor);
    void ZoomInBy(float factor);
    void HandleNavigationKey(uint32_t virtualKey, uint32_t repeat, uint32_t flags);

    // The factor of a zoom-out or zoom-in item of the scale menu; 0 for
    // other ids.
    static float ZoomOutFactorOf(uint32_t id);
    static float ZoomInFactorOf(uint32_t id);
    // The scale menu with its items greyed as the view stands.
    fw::MenuModel ScaleMenu() const;

    // Live tracking and track replay: the commands and their switches.
    void OnMarker();
    void OnAutoSeek();
    void OnAutorotation();
    void OnTrackRecord();
    void OnTrackPlay();
    void AutoSeekOn();
    void AutoSeekOff();
    void AutoRotationOn();
    void AutoRotationOff();
    void PlayOn();
    void PlayOff();
    // One live poll of the driver, one replay step, and one usable fix into
    // the trail, the course and the proximity sounds.
    void PollGps();
    void PlaybackStep();
    void ProcessFix(const GpsFix* fix);

    // The 100 ms timer: blink, then on even ticks the replay step, the GPS
    // poll and the deferred repaint.
    void OnTimer(uint32_t id) override;

    CSelectObjectDlg* SelectDialog() const { return m_SelectDlg.get(); }

    uint32_t m_nTimerTicks = 1;
    fw::Point m_ptPress{-1, 0};
    uint8_t m_bDragShown = 0;
    uint32_t m_dwPressTime = kResetPressTime;
    // The Select-object list while its window exists.
    std::unique_ptr<CSelectObjectDlg> m_SelectDlg;
    uint32_t m_bSelectDlgUp = 0;
    // The first fit follows the window's size until the window is first
    // painted on screen: the frame may size it after the first update.
    bool m_bFitUntilShown = false;
    // How far the proximity sounds have come; shared by every window.
    static inline int32_t m_nProximityStage = 0;

protected:
    int OnCreate() override;
    void OnSize(int width, int height) override;
    void OnSetFocus() override;
    void OnDraw(fw::Canvas& canvas) override;
    void OnKeyDown(uint32_t virtualKey, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDown(uint32_t flags, fw::Point point) override;
    void OnLButtonUp(uint32_t flags, fw::Point point) override;
    void OnMouseMove(uint32_t flags, fw::Point point) override;

private:
    WorkerLink m_workerLink{*this};
    // Holds on the driver library that this window's live tracking took and
    // has not given back; the window's end gives them back.
    uint16_t m_nDriverHolds = 0;

    void RegisterCommands();
    void RegisterNavigationCommands();
    bool HasClientArea() const;
    void ShowMousePosition(fw::Point point);
    void DrawDragFeedback(fw::Point point);
    void FinishDrag(fw::Point point);
    void PanByDrag(fw::Point point);
    void ZoomIntoDrag(fw::Point point);
    bool CountObjectsOnly(const fw::Point& mapPt);
    void PlaceSelectDialog();
    void AddSelectLine(int32_t index);
    void OpenSelectDialog(int32_t index, int32_t previous);
    void PrintPage(QPrinter& printer);
    void FitBox(const fw::Rect& box, bool plusOne, bool fillWindow);
    void ScrollBy(int direction);
    void RegisterTrackingCommands();
    void SetCheckedFlag(uint8_t& flag, uint32_t command, bool on);
    void EndReplayForLiveTracking();
    void StartLiveTracking();
    void EndLiveTracking();
    void ReleaseDriverHold();
    bool TakeNewFix(const GpsFix& fix, int32_t result);
    void StepMarkerPhase(bool changed);
    void PlayProximitySound(int64_t unitsPer100m);
};
