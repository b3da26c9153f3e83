#include "platform/sound/QtSoundService.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/SoundService.h"

namespace {

class QtSoundServiceTest : public testing::Test {
protected:
    std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }

    std::string WriteFile(const char* name, const std::string& bytes) const {
        std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir m_folder;
};

// Whether or not the machine has an audio device, a file that is not a
// wave file never plays.
TEST_F(QtSoundServiceTest, AFileThatCannotPlayAnswersFalse) {
    ASSERT_TRUE(m_folder.isValid());
    const std::string cases[] = {
        Path("missing.wav"),
        WriteFile("text.wav", "not a sound at all"),
        WriteFile("short.wav", "RIFF\x24\0\0\0WAV"),
        WriteFile("avi.wav", std::string("RIFF\x24\0\0\0AVI ", 12) + std::string(32, '\0')),
        m_folder.path().toStdString(),
    };
    for (const std::string& path : cases) {
        EXPECT_FALSE(fw::QtSounds().PlayWaveAsync(path)) << path;
    }
}

// A second of 8 kHz 8-bit mono silence.
std::string SilentWave() {
    auto word = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>(v >> (8 * i) & 0xFF);
        }
        return out;
    };
    const uint32_t samples = 8000;
    return "RIFF" + word(36 + samples, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) +
           word(8000, 4) + word(8000, 4) + word(1, 2) + word(8, 2) + "data" + word(samples, 4) +
           std::string(samples, '\x80');
}

// A second call while the first sound still plays leaves it alone. Only a
// machine with an audio device can show it; elsewhere (as on the build
// machines) the test is skipped rather than passing on nothing.
TEST_F(QtSoundServiceTest, ASoundStillPlayingIsNotStopped) {
    ASSERT_TRUE(m_folder.isValid());
    EXPECT_FALSE(fw::QtSounds().PlayWaveAsync(Path("missing.wav")));
    const std::string wave = WriteFile("silence.wav", SilentWave());
    if (!fw::QtSounds().PlayWaveAsync(wave)) {
        GTEST_SKIP() << "this machine cannot play sound";
    }
    EXPECT_FALSE(fw::QtSounds().PlayWaveAsync(wave)) << "a second sound while the first plays";
}

class RecordingSounds : public fw::SoundService {
public:
    bool PlayWaveAsync(const std::string& path) override {
        last = path;
        return true;
    }
    std::string last;
};

TEST(SoundServiceTest, TheInstalledServicePlaysAndTheSilentOneAnswersFalse) {
    EXPECT_FALSE(fw::Sounds().PlayWaveAsync("/nowhere/cp1.wav")) << "nothing installed";
    RecordingSounds installed;
    fw::SetSoundService(&installed);
    EXPECT_TRUE(fw::Sounds().PlayWaveAsync("/sounds/cp1.wav"));
    EXPECT_EQ(installed.last, "/sounds/cp1.wav");
    RecordingSounds byDefault;
    fw::SetDefaultSoundService(&byDefault);
    EXPECT_EQ(&fw::Sounds(), &installed) << "a test's service stays in force";
    fw::SetSoundService(nullptr);
    EXPECT_EQ(&fw::Sounds(), &byDefault);
    fw::SetDefaultSoundService(nullptr);
    EXPECT_FALSE(fw::Sounds().PlayWaveAsync("/sounds/cp1.wav"));
}

}  // namespace
