/*
 * Replaces the driver library for tests: constructing the object installs it as the library loader
 * and as the target of the static entry functions, and destroying it undoes both. Load, Bind and
 * Release serve the link, while ReadFix plays back queued answers in order. Only one instance
 * should be alive at a time, because both pointers are global.
 */
#include "tests/app/FakeGpsDriver.h"

#include <gtest/gtest.h>

#include "nav/GpsDriverLink.h"

namespace app_test {
namespace {
// The entries are plain functions: they find the driver installed last.
FakeGpsDriver* g_driver = nullptr;
}  // namespace

FakeGpsDriver::FakeGpsDriver() {
    g_driver = this;
    fw::SetLibraryLoader(this);
}

FakeGpsDriver::~FakeGpsDriver() {
    fw::SetLibraryLoader(nullptr);
    g_driver = nullptr;
}

fw::LibraryHandle FakeGpsDriver::Load(const std::string& name) {
    if (!loadable || name != CGpsDriverLink::kLibraryName) {
        return nullptr;
    }
    // Only successful loads are counted, so this number can be compared with releases.
    ++loads;
    return &m_library;
}

fw::LibraryEntry FakeGpsDriver::Bind(fw::LibraryHandle library, int ordinal) {
    EXPECT_EQ(library, &m_library);
    // Any ordinal other than the read entry yields ShowWindow.
    return ordinal == CGpsDriverLink::kReadFixOrdinal ? &ReadFix : &ShowWindow;
}

void FakeGpsDriver::Release(fw::LibraryHandle library) {
    EXPECT_EQ(library, &m_library);
    ++releases;
}

int32_t FakeGpsDriver::ReadFix(void* fix) {
    ++g_driver->reads;
    // The caller must fill in the record size before the call; it is checked before the answer
    // overwrites the whole record.
    EXPECT_EQ(uint16_t{static_cast<GpsFix*>(fix)->size}, GpsFix::kRecordSize);
    if (g_driver->answers.empty()) {
        return gps_result::kNoData;
    }
    DriverAnswer answer = g_driver->answers.front();
    g_driver->answers.pop_front();
    *static_cast<GpsFix*>(fix) = answer.fix;
    return answer.result;
}

int32_t FakeGpsDriver::ShowWindow(void*) { return 0; }

}  // namespace app_test
