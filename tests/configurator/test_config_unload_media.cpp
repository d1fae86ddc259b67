// Unloading the configurator closes its multimedia controls: a preview that
// still plays stops with the window.
#include "ConfigSession.h"
#include "DemoSounds.h"
#include "WavWriter.h"
#include "platform/media/MediaDevice.h"

using namespace configurator;
using namespace presentation;

class TestConfigUnloadMedia : public QObject {
    Q_OBJECT

private slots:
    // Closes the window from inside configure's callback so the device states can be read after
    // the unload but before the window object is deleted; the flags carry the results out.
    void closingTheWindowClosesItsPreviewDevices() {
        MediaFixture media;
        QFile tone(media.path("tone.wav"));
        QVERIFY(tone.open(QIODevice::WriteOnly));
        tone.write(demo::writeWav(demo::sineTone(440.0, 5.0, 22050), demo::WavEncoding::Pcm16));
        tone.close();
        installConfiguratorOpener();
        Form1* main = shownMainScreen();
        bool openWhilePlaying = false;
        bool closedAfterUnload = false;
        // The checks are stored in flags and verified after configure returns, because QVERIFY
        // inside the lambda would only return from the lambda.
        configure(main, [&](Config* config) {
            config->Dudedi2->setDeviceType("WaveAudio");
            config->Dudedi2->setFileName(tone.fileName());
            config->Dudedi2->setCommand("Open");
            config->Dudedi2->setCommand("Play");
            // Checked after Open and Play, so a null device here means the preview never opened,
            // and the later null check would prove nothing.
            openWhilePlaying = config->Dudedi2->device() != nullptr;
            config->close();
            // Closed by the unload itself, before the window is deleted.
            closedAfterUnload = config->Dudedi2->device() == nullptr &&
                                config->Dudedi1->device() == nullptr &&
                                config->Dudedi3->device() == nullptr;
        });
        QVERIFY(openWhilePlaying);
        QVERIFY(closedAfterUnload);
        // This class has no cleanup slot, so the main screen is deleted and the opener cleared
        // here, or both would outlive the test.
        delete main;
        Form1::setConfiguratorOpener({});
    }
};

QTEST_MAIN(TestConfigUnloadMedia)
#include "test_config_unload_media.moc"
