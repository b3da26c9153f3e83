#include "platform/sound/QtSoundService.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace fw {
namespace {

constexpr qint64 kRiffHeaderSize = 12;

// A RIFF file of the WAVE form; the player finds out the rest while it
// loads.
bool IsWaveFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray header = file.read(kRiffHeaderSize);
    return header.size() == kRiffHeaderSize && header.startsWith("RIFF") &&
           header.mid(8, 4) == "WAVE";
}

class QtSoundService : public SoundService {
public:
    bool PlayWaveAsync(const std::string& path) override {
        if (IsBusy()) {
            return false;
        }
        const QString file = QFile::decodeName(path.c_str());
        if (!IsWaveFile(file) || QMediaDevices::defaultAudioOutput().isNull()) {
            return false;
        }
        QSoundEffect* effect = Effect();
        if (effect == nullptr) {
            return false;
        }
        effect->setSource(QUrl::fromLocalFile(file));
        effect->play();
        return true;
    }

private:
    bool IsBusy() const {
        return m_effect != nullptr &&
               (m_effect->isPlaying() || m_effect->status() == QSoundEffect::Loading);
    }

    // Owned by the Qt application, so it never outlives the event loop it
    // plays in.
    QSoundEffect* Effect() {
        if (m_effect == nullptr && QCoreApplication::instance() != nullptr) {
            m_effect = new QSoundEffect(QCoreApplication::instance());
        }
        return m_effect;
    }

    QPointer<QSoundEffect> m_effect;
};

}  // namespace

SoundService& QtSounds() {
    static QtSoundService service;
    return service;
}

}  // namespace fw
