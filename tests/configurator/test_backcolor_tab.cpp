// The Backcolor tab: its two previews and their state machine, the colour
// dialog, "Apply" and "Reset"; the eight texture tiles the program draws;
// and the main screen's background picture, tiled from its top-left corner.
#include "BrowserActions.h"
#include "ConfigSession.h"
#include "configurator/Textures.h"

#include <QDir>
#include <cmath>

using namespace configurator;
using namespace presentation;
using namespace platform;
using namespace platform::dialogs;

namespace {

const QColor kFileColour(40, 170, 90);
constexpr OleColour kButtonFace = 0x8000000F;

// The main screen's background as "Apply" leaves it.
struct Background {
    OleColour colour;
    QColor picture;  // the centre of its picture; invalid for none
};

Background backgroundOf(Form1* main) {
    return {main->backColor(), centreColour(main->picture())};
}

// The mean difference of two images' channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// The mean difference between column x0 and column x1 (or rows, when `rows`).
double lineDifference(const QImage& image, int first, int second, bool rows) {
    double sum = 0;
    const int length = rows ? image.width() : image.height();
    for (int n = 0; n < length; ++n) {
        const QRgb p = rows ? image.pixel(n, first) : image.pixel(first, n);
        const QRgb q = rows ? image.pixel(n, second) : image.pixel(second, n);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q));
    }
    return sum / (3.0 * length);
}

}  // namespace

class TestBackcolorTab : public QObject {
    Q_OBJECT

private slots:
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // Each row is a run of the author's actions on the tab; then the
    // previews are checked, "Apply" is clicked, and the main screen's
    // background is checked. Actions: "colour" (a colour chosen, 0x00FF8000),
    // "cancel" (the colour dialog cancelled), "tile" (the fourth tile
    // double-clicked), "file" (a file double-clicked in File5), "user"
    // ("Use Custom Bitmap>>" clicked), "reset", "apply".
    void previewsFollowTheStateTableAndApplyHandsOnTheVisibleOne_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("preview");  // "colour", "picture" or "none" at the end
        QTest::addColumn<OleColour>("mainColour");
        QTest::addColumn<QString>("mainPicture");  // "none", "tile" or "file"

        QTest::newRow("as loaded") << QStringList{} << "colour" << OleColour(0x000000C0) << "none";
        QTest::newRow("reset") << QStringList{"reset"} << "colour" << OleColour(0x00000007)
                               << "none";
        QTest::newRow("colour chosen")
            << QStringList{"colour"} << "colour" << OleColour(0x00FF8000) << "none";
        QTest::newRow("colour, then cancelled")
            << QStringList{"colour", "cancel"} << "colour" << OleColour(0x00FF8000) << "none";
        QTest::newRow("tile") << QStringList{"tile"} << "picture" << kButtonFace << "tile";
        QTest::newRow("tile, then cancelled")
            << QStringList{"tile", "cancel"} << "picture" << kButtonFace << "tile";
        QTest::newRow("file over the colour")
            << QStringList{"file"} << "none" << kButtonFace << "none";
        QTest::newRow("file over a tile")
            << QStringList{"tile", "file"} << "picture" << kButtonFace << "tile";
        QTest::newRow("file, then its button")
            << QStringList{"file", "user"} << "picture" << kButtonFace << "file";
        QTest::newRow("button before any file")
            << QStringList{"user"} << "picture" << kButtonFace << "none";
        QTest::newRow("none, then reset")
            << QStringList{"file", "reset"} << "colour" << OleColour(0x00000007) << "none";
        QTest::newRow("tile, then colour")
            << QStringList{"tile", "colour"} << "colour" << OleColour(0x00FF8000) << "none";
        // A picture applied stays when a colour is applied later, and the colour shows under it.
        QTest::newRow("tile applied, then colour applied")
            << QStringList{"tile", "apply", "colour"} << "colour" << OleColour(0x00FF8000)
            << "tile";
        // An empty picture preview takes an applied picture away.
        QTest::newRow("tile applied, then the empty button")
            << QStringList{"tile", "apply", "user"} << "picture" << kButtonFace << "none";
    }
    void previewsFollowTheStateTableAndApplyHandsOnTheVisibleOne() {
        QFETCH(QStringList, actions);
        QFETCH(QString, preview);
        QFETCH(OleColour, mainColour);
        QFETCH(QString, mainPicture);
        MediaFixture media;
        media.writePicture("Custom.bmp", kFileColour);
        WatchedDialogs watched;
        Form1* main = shownMainScreen();
        const Background before = backgroundOf(main);
        QCOMPARE(before.colour, kButtonFace);
        QVERIFY(!before.picture.isValid());
        const QColor tileColour = centreColour(texturePicture(Texture::BrushedMetal));

        configure(main, [&](Config* config) {
            config->SSTab1->setTab(BackcolorTab);
            QList<Background> atEachApplyMessage;
            QList<Background> beforeEachApply;
            watched.onMessage = [&](const QString& text) {
                if (text.startsWith("Main Display Screen")) {
                    atEachApplyMessage << backgroundOf(main);
                }
            };
            const auto apply = [&] {
                beforeEachApply << backgroundOf(main);
                QTest::mouseClick(config->Command20, Qt::LeftButton);
            };
            for (const QString& action : actions) {
                if (action == "colour") {
                    watched.answerColourDialog(ColourDialogAnswer::ok(0x00FF8000));
                    QTest::mouseClick(config->Command29, Qt::LeftButton);
                } else if (action == "cancel") {
                    QTest::mouseClick(config->Command29, Qt::LeftButton);
                } else if (action == "tile") {
                    doubleClick(config->Image14);
                } else if (action == "file") {
                    QVERIFY(pickEntry(config->File5, "Custom.bmp", Pick::DoubleClick));
                    QCOMPARE(config->user->text(), media.path("Custom.bmp"));
                    QCOMPARE(centreColour(config->userpix->Picture()), kFileColour);
                } else if (action == "user") {
                    QTest::mouseClick(config->user, Qt::LeftButton);
                } else if (action == "reset") {
                    QTest::mouseClick(config->Command21, Qt::LeftButton);
                } else if (action == "apply") {
                    apply();
                }
            }
            // At most one preview shows, and the one the row expects.
            QCOMPARE(config->Shape1->Visible(), preview == "colour");
            QCOMPARE(config->Image19->Visible(), preview == "picture");
            apply();
            // "Apply" tells first, then changes: each message saw the background as it was.
            QCOMPARE(atEachApplyMessage.size(), beforeEachApply.size());
            for (int n = 0; n < atEachApplyMessage.size(); ++n) {
                QCOMPARE(atEachApplyMessage[n].colour, beforeEachApply[n].colour);
                QCOMPARE(atEachApplyMessage[n].picture, beforeEachApply[n].picture);
            }
        });
        // What was applied stays after the configurator has closed.
        const Background after = backgroundOf(main);
        QCOMPARE(after.colour, mainColour);
        if (mainPicture == "tile") {
            QCOMPARE(after.picture, tileColour);
        } else if (mainPicture == "file") {
            QCOMPARE(after.picture, kFileColour);
        } else {
            QVERIFY(!after.picture.isValid());
        }
        for (const auto& call : watched.messageBoxes()) {
            if (call.title == "Apply Update") {
                QCOMPARE(call.text,
                         QString("Main Display Screen will be updated with the color selection"));
                QCOMPARE(call.style, 64);
            } else {
                QCOMPARE(call.title, QString("Reset"));
                QCOMPARE(call.text, QString("Settings Restored"));
            }
        }
    }

    // The dialog opens on the colour it returned last; black before the first.
    void theColourDialogStartsFromItsLastColour() {
        MediaFixture media;
        ScriptedDialogs scripted;
        scripted.answerColourDialog(ColourDialogAnswer::ok(0x00123456));
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(BackcolorTab);
            QTest::mouseClick(config->Command29, Qt::LeftButton);
            QTest::mouseClick(config->Command29, Qt::LeftButton);  // cancelled
            QTest::mouseClick(config->Command29, Qt::LeftButton);  // cancelled
            QCOMPARE(config->Shape1->BackColor(), OleColour(0x00123456));
        });
        const auto& requests = scripted.colourDialogs();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].title, QString("Choose Background Color"));
        QCOMPARE(requests[0].flags, 1);
        QCOMPARE(requests[0].colour, OleColour(0x00000000));
        QCOMPARE(requests[1].colour, OleColour(0x00123456));
        QCOMPARE(requests[2].colour, OleColour(0x00123456));
        QVERIFY(scripted.messageBoxes().isEmpty());
    }

    void theTilesShowEightDistinctSeamlessTextures() {
        const std::array<Texture, kTextureCount> all = {
            Texture::Marble, Texture::Wood,  Texture::Canvas, Texture::BrushedMetal,
            Texture::Paper,  Texture::Stone, Texture::Fabric, Texture::Sky};
        std::array<QImage, kTextureCount> images;
        for (int n = 0; n < kTextureCount; ++n) {
            images[n] = drawTexture(all[n]);
            const QImage& image = images[n];
            QCOMPARE(image.size(), QSize(kTextureSize, kTextureSize));
            QVERIFY(!image.hasAlphaChannel());
            QCOMPARE(drawTexture(all[n]), image);  // the same every time
            // A texture, not a flat colour: its pixels vary.
            QVERIFY2(meanDifference(image, image.transformed(QTransform().rotate(90))) > 2.0,
                     qPrintable(QString("texture %1 is flat").arg(n)));
            // Seamless: across the wrap-around edge the pixels change no more
            // than between neighbouring columns or rows inside the tile.
            for (const bool rows : {false, true}) {
                double inside = 0;
                for (int line = 0; line + 1 < kTextureSize; ++line) {
                    inside += lineDifference(image, line, line + 1, rows);
                }
                inside /= kTextureSize - 1;
                const double seam = lineDifference(image, kTextureSize - 1, 0, rows);
                QVERIFY2(seam <= 1.5 * inside + 1.0,
                         qPrintable(QString("texture %1 shows a seam: %2 against %3 inside")
                                        .arg(n)
                                        .arg(seam)
                                        .arg(inside)));
            }
        }
        for (int a = 0; a < kTextureCount; ++a) {
            for (int b = a + 1; b < kTextureCount; ++b) {
                QVERIFY2(meanDifference(images[a], images[b]) > 12.0,
                         qPrintable(QString("textures %1 and %2 look alike").arg(a).arg(b)));
            }
        }

        MediaFixture media;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            const std::array<Image*, kTextureCount> tiles = {
                config->Image3,  config->Image12, config->Image13, config->Image14,
                config->Image17, config->Image18, config->Image15, config->Image16};
            for (int n = 0; n < kTextureCount; ++n) {
                QCOMPARE(tiles[n]->Picture().image(), images[n]);
            }
        });
    }

    // A small texture covers the whole screen, lined up on its top-left
    // corner, behind the controls; a later colour leaves it in place.
    void theBackgroundPictureIsTiledFromTheTopLeftCorner() {
        MediaFixture media;
        WatchedDialogs watched;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(BackcolorTab);
            doubleClick(config->Image16);  // the sky
            QTest::mouseClick(config->Command20, Qt::LeftButton);
        });
        const QImage tile = drawTexture(Texture::Sky);
        QVERIFY(main->width() > 2 * kTextureSize && main->height() > 2 * kTextureSize);
        const QImage screen = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The window's own surface, where no control covers it, far from the corner.
        int checked = 0;
        for (int y = 0; y < screen.height(); y += 7) {
            for (int x = kTextureSize; x < screen.width(); x += 13) {
                if (main->childAt(x, y) != nullptr) {
                    continue;
                }
                QCOMPARE(screen.pixel(x, y), tile.pixel(x % kTextureSize, y % kTextureSize));
                ++checked;
            }
        }
        QVERIFY2(checked > 50, qPrintable(QString::number(checked)));
    }
};

QTEST_MAIN(TestBackcolorTab)
#include "test_backcolor_tab.moc"
