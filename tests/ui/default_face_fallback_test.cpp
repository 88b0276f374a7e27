// Chinese text in the application's default face (a Latin face) is drawn from the machine's CJK
// fallback face. The program's own texts must come out exactly as before, without the program
// opening that whole face; any other character must still come from it.
//
// What a process has drawn from and mapped depends on everything it drew before, so each drawing
// is made in a child process of this test of its own: one as the program starts (the carried
// faces put into the default face's fallbacks), one as a plain Qt program would draw.
#include "ui/common/carried_faces.h"
#include "ui/common/default_face_fallback.h"
#include "ui/common/design_fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const childModeVariable = "VELMORA_DEFAULT_FACE_CHILD";
const char* const childOutputVariable = "VELMORA_DEFAULT_FACE_OUTPUT";

QString programCharacters() {
    QFile file(QStringLiteral(VELMORA_FONT_CHARACTERS));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VELMORA_FONT_CHARACTERS;
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool mapsMachineCjkFace() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("NotoSansCJK");
}

// The program's characters and a few real texts, regular and bold, at the design's sizes, in the
// application's default face, as a control the style sheet leaves with that face draws them.
QImage drawnInDefaultFace(const QString& text) {
    QImage image(1200, 1800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    int top = 0;
    for (const int size : {12, 16, 21}) {
        for (const bool bold : {false, true}) {
            QFont font = QApplication::font();
            font.setPixelSize(size);
            font.setBold(bold);
            painter.setFont(font);
            const QRect box(0, top, image.width(), size * 14);
            painter.drawText(box, Qt::TextWrapAnywhere, text);
            top += box.height();
        }
    }
    return image;
}

// In the child: draws, saves the picture and says whether the machine's CJK face got opened.
TEST(DefaultFaceChild, Draws) {
    const QByteArray mode = qgetenv(childModeVariable);
    if (mode.isEmpty()) {
        GTEST_SKIP() << "run by DefaultFace.* in a child process";
    }
    if (mode == "program") {
        velmora::resolveDesignFaces();
    }
    const QString text = qEnvironmentVariable("VELMORA_DEFAULT_FACE_TEXT");
    ASSERT_TRUE(drawnInDefaultFace(text).save(qEnvironmentVariable(childOutputVariable)));
    QFile mapped(qEnvironmentVariable(childOutputVariable) + QStringLiteral(".mapped"));
    ASSERT_TRUE(mapped.open(QIODevice::WriteOnly));
    mapped.write(mapsMachineCjkFace() ? "yes" : "no");
}

struct Drawing {
    QImage image;
    bool mappedMachineFace = false;
};

Drawing drawInChild(const char* mode, const QString& text, const QTemporaryDir& folder) {
    const QString output = folder.filePath(QLatin1String(mode) + QStringLiteral(".png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childModeVariable), QLatin1String(mode));
    environment.insert(QLatin1String(childOutputVariable), output);
    environment.insert(QStringLiteral("VELMORA_DEFAULT_FACE_TEXT"), text);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DefaultFaceChild.Draws")});
    EXPECT_TRUE(child.waitForFinished(120'000));
    EXPECT_EQ(child.exitCode(), 0);
    QFile mapped(output + QStringLiteral(".mapped"));
    EXPECT_TRUE(mapped.open(QIODevice::ReadOnly));
    return {QImage(output), mapped.readAll() == "yes"};
}

// Noto Sans CJK is installed, and the default face is a Latin one that falls back to it for
// Chinese (a machine whose default face has Chinese itself has no fallback to check).
bool machineFallsBackToNotoSansCjk() {
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("Noto Sans CJK JP")) &&
           families.contains(QStringLiteral("Noto Sans CJK SC")) &&
           !QRawFont::fromFont(QApplication::font()).supportsCharacter(U'中');
}

TEST(DefaultFace, DrawsTheProgramsTextsAsBeforeWithoutOpeningTheMachinesFace) {
    if (!machineFallsBackToNotoSansCjk()) {
        GTEST_SKIP() << "the default face does not fall back to Noto Sans CJK here";
    }
    const QString text = programCharacters() +
                         QStringLiteral(" 三等奖8注 金额(元) 七星彩（现行） 用户名： 1,10,14");
    const QTemporaryDir folder;
    const Drawing plain = drawInChild("plain", text, folder);
    const Drawing program = drawInChild("program", text, folder);
    ASSERT_FALSE(plain.image.isNull());
    ASSERT_FALSE(program.image.isNull());
    // The plain drawing is the reference only if the machine's face drew it.
    ASSERT_TRUE(plain.mappedMachineFace);
    EXPECT_TRUE(program.image == plain.image) << "the program's texts look different";
    EXPECT_FALSE(program.mappedMachineFace) << "the whole CJK face was opened for built-in texts";
}

TEST(DefaultFace, ACharacterNoBuiltInTextHoldsStillComesFromTheMachinesFace) {
    if (!machineFallsBackToNotoSansCjk()) {
        GTEST_SKIP() << "the default face does not fall back to Noto Sans CJK here";
    }
    const QString text = QStringLiteral("龘 中奖");  // 龘 is in no text of the program
    ASSERT_FALSE(programCharacters().contains(QStringLiteral("龘")));
    const QTemporaryDir folder;
    const Drawing plain = drawInChild("plain", text, folder);
    const Drawing program = drawInChild("program", text, folder);
    EXPECT_TRUE(program.image == plain.image);
    EXPECT_TRUE(program.mappedMachineFace);
}

// The fallback list keeps its order; each carried face stands right before the face it was cut
// from, also when fontconfig listed it far down already, and nowhere when its face is not listed.
TEST(DefaultFace, EachCarriedFaceStandsRightBeforeItsSource) {
    const velmora::CarriedFaces& carried = velmora::carriedFaces();
    ASSERT_FALSE(carried.heiJapanese.isEmpty());
    ASSERT_FALSE(carried.hei.isEmpty());
    const QString jp = QStringLiteral("Noto Sans CJK JP");
    const QString sc = QStringLiteral("Noto Sans CJK SC");
    const QString kr = QStringLiteral("Noto Sans CJK KR");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    const struct {
        QStringList fallbacks;
        QStringList expected;
    } cases[] = {
        {{dejaVu, jp, kr, sc}, {dejaVu, carried.heiJapanese, jp, kr, carried.hei, sc}},
        {{dejaVu, sc, jp, carried.hei, carried.heiJapanese},
         {dejaVu, carried.hei, sc, carried.heiJapanese, jp}},
        {{dejaVu, kr}, {dejaVu, kr}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velmora::withCarriedFaces(c.fallbacks), c.expected)
            << c.fallbacks.join(u',').toStdString();
    }
}

} // namespace
