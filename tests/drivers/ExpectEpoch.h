/*
 * Compares a fix with one recorded epoch. Time, position and course come from the epoch, with
 * degrees turned into radians, while altitude, errors and satellites are the same for the whole
 * drive. Every check is an EXPECT, so one call reports all differences.
 */
#pragma once

#include <gtest/gtest.h>

#include <numbers>

#include "nav/GpsFix.h"
#include "tests/drivers/RecordedDrive.h"

// The fix a driver should give for one epoch of the recorded drive.
inline void ExpectEpoch(const GpsFix& fix, const RecordedEpoch& epoch) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    EXPECT_EQ(+fix.size, GpsFix::kRecordSize);
    EXPECT_EQ(+fix.time, epoch.time);
    // 1e-10 radians is under a millimetre on the ground.
    EXPECT_NEAR(fix.latitude, epoch.latitudeDegrees * kDegree, 1e-10);
    EXPECT_NEAR(fix.longitude, epoch.longitudeDegrees * kDegree, 1e-10);
    EXPECT_NEAR(fix.course, epoch.courseDegrees * kDegree, 1e-6);
    EXPECT_FLOAT_EQ(fix.altitude, 152.0f);
    EXPECT_FLOAT_EQ(fix.latitudeError, 2.6f);
    EXPECT_FLOAT_EQ(fix.longitudeError, 2.2f);
    EXPECT_FLOAT_EQ(fix.altitudeError, 4.8f);
    EXPECT_EQ(+fix.satellitesVisible, 7);
    EXPECT_EQ(+fix.satellitesLocked, 7);
    EXPECT_EQ(+fix.satellites[2].id, 7);
    EXPECT_EQ(+fix.satellites[2].elevation, 75);
    EXPECT_EQ(+fix.satellites[2].azimuth, 300);
    EXPECT_EQ(+fix.satellites[2].snr, 44);
}
