// The CJK faces the program carries: every character of every text written into the program
// has its glyph in them, they draw exactly what the machine's Noto CJK faces draw, and a
// character no built-in text holds (a text from the service) still comes from the machine.
#include "ui/common/carried_faces.h"
#include "ui/common/design_fonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QResource>

#include <gtest/gtest.h>

#include <set>

namespace {

// Every string and character literal of a C++ source, raw strings included; comments and code
// are passed over. Escapes stay as written (they are ASCII).
std::vector<QString> literalsOf(const QString& source) {
    std::vector<QString> literals;
    const qsizetype n = source.size();
    qsizetype i = 0;
    // Each branch consumes a whole comment or literal in one step, so a quote inside a comment is
    // never taken for a literal and a slash inside a literal never starts a comment.
    while (i < n) {
        const QChar c = source[i];
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            i = source.indexOf(u'\n', i);
            // A line comment with no newline after it runs to the end of the source. Otherwise i
            // stops on the newline, which the final branch steps over.
            i = i < 0 ? n : i;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            i = source.indexOf(QStringLiteral("*/"), i + 2);
            i = i < 0 ? n : i + 2;
        } else if (c == u'R' && i + 1 < n && source[i + 1] == u'"') {
            const qsizetype open = source.indexOf(u'(', i + 2);
            // The delimiter sits between R" and the parenthesis: for R"x(abc)x" the closing
            // sequence is )x" and the literal is abc.
            const QString close = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = source.indexOf(close, open);
            literals.push_back(source.mid(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && source[i - 1].isDigit()))) {
            qsizetype end = i + 1;
            while (end < n && source[end] != c && source[end] != u'\n') {
                // A backslash skips the character after it, so an escaped quote does not end the
                // literal. A literal also ends at the end of its line.
                end += source[end] == u'\\' ? 2 : 1;
            }
            literals.push_back(source.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            ++i;
        }
    }
    return literals;
}

// The characters of every text written into the program's own sources: everything but the
// tests, the service, the tools, the benchmarks and the build folders.
std::set<char32_t> builtInCharacters() {
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR);
    const QStringList notTheProgram = {QStringLiteral("tests"), QStringLiteral("service"),
                                       QStringLiteral("fuzz"),  QStringLiteral("bench"),
                                       QStringLiteral("tools"), QStringLiteral("deploy")};
    std::set<char32_t> characters;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The first folder below the root: for root/ui/main/a.cpp this is "ui".
        const QString top = path.mid(root.size() + 1).section(u'/', 0, 0);
        if (notTheProgram.contains(top) || top.startsWith(QStringLiteral("build")) ||
            !path.mid(root.size() + 1).contains(u'/')) {
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QString& literal : literalsOf(QString::fromUtf8(file.readAll()))) {
            for (const char32_t character : literal.toStdU32String()) {
                // Control characters and the byte order mark are dropped. Escapes are kept as
                // written, so \n adds a backslash and an n.
                if (character >= 0x20 && character != 0xFEFF) {
                    characters.insert(character);
                }
            }
        }
    }
    return characters;
}

struct CarriedFile {
    const char* name;
    const char* systemFamily; // the face it was cut from
    bool bold;
    // Selects the CarriedFaces field that names the family registered from this file; the regular
    // and bold files share one field.
    QString velmora::CarriedFaces::*family;
};

const CarriedFile carriedFiles[] = {
    {"VelmoraHei-Regular.otf", "Noto Sans CJK SC", false, &velmora::CarriedFaces::hei},
    {"VelmoraHei-Bold.otf", "Noto Sans CJK SC", true, &velmora::CarriedFaces::hei},
    {"VelmoraSong-Regular.otf", "Noto Serif CJK SC", false, &velmora::CarriedFaces::song},
    {"VelmoraSong-Bold.otf", "Noto Serif CJK SC", true, &velmora::CarriedFaces::song},
    {"VelmoraHeiJP-Regular.otf", "Noto Sans CJK JP", false, &velmora::CarriedFaces::heiJapanese},
    {"VelmoraHeiJP-Bold.otf", "Noto Sans CJK JP", true, &velmora::CarriedFaces::heiJapanese},
};

QByteArray carriedBytes(const char* name) {
    // The font files are compiled into the program's resources under :/fonts/, and their bytes are
    // copied into a QByteArray.
    const QResource resource(QStringLiteral(":/fonts/") + QLatin1String(name));
    return QByteArray(reinterpret_cast<const char*>(resource.data()),
                      static_cast<qsizetype>(resource.size()));
}

// Each test below runs once for every entry of carriedFiles.
class CarriedFace : public ::testing::TestWithParam<CarriedFile> {};

TEST_P(CarriedFace, HoldsEveryCharacterOfEveryBuiltInText) {
    // Loads the file's bytes directly, so the check is on that file and not on whatever family the
    // font database would resolve.
    const QRawFont face(carriedBytes(GetParam().name), 16);
    ASSERT_TRUE(face.isValid());
    const std::set<char32_t> characters = builtInCharacters();
    // The program's texts: Chinese, full-width punctuation, the product name.
    ASSERT_GT(characters.size(), 300u);
    QString missing;
    for (const char32_t character : characters) {
        if (!face.supportsCharacter(character)) {
            // Every missing character is collected, so a failure names them all at once.
            missing += QString::fromUcs4(&character, 1);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "no glyph for: " << missing.toStdString();
}

// Draws lines of text in a face, at the design's sizes.
QImage drawn(const QStringList& families, bool bold, const QString& text) {
    const int sizes[] = {12, 16, 20, 29, 35};
    // The five boxes stack to 144+192+240+348+420 = 1344 pixels, which fits in 1800.
    QImage image(1200, 60 * 5 * 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    int top = 0;
    for (const int size : sizes) {
        QFont font;
        font.setFamilies(families);
        font.setPixelSize(size);
        font.setBold(bold);
        font.setStyleStrategy(QFont::PreferAntialias);
        painter.setFont(font);
        const QRect box(0, top, image.width(), size * 2 * 6);
        // TextWrapAnywhere breaks between any two characters, since a run of CJK text has no
        // spaces to break at.
        painter.drawText(box, Qt::TextWrapAnywhere, text);
        top += box.height();
    }
    return image;
}

TEST_P(CarriedFace, DrawsWhatTheMachinesFaceDraws) {
    const CarriedFile& file = GetParam();
    const QString system = QLatin1String(file.systemFamily);
    if (!QFontDatabase::families().contains(system)) {
        GTEST_SKIP() << file.systemFamily << " is not installed";
    }
    const QString carried = velmora::carriedFaces().*file.family;
    ASSERT_FALSE(carried.isEmpty());
    // Asked about the system family, carriedFaceCutFrom must answer with the carried family for
    // that file.
    EXPECT_EQ(velmora::carriedFaceCutFrom(system), carried);
    QString text;
    for (const char32_t character : builtInCharacters()) {
        text += QString::fromUcs4(&character, 1);
    }
    const QImage expected = drawn({system}, file.bold, text);
    const QImage actual = drawn({carried}, file.bold, text);
    // Two blank images would compare equal, so the system face must first be shown to draw
    // something.
    ASSERT_NE(expected, drawn({system}, file.bold, QString())) << "nothing was drawn";
    qsizetype differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Any single differing pixel fails the test; the count is reported.
            differing += expected.pixel(x, y) != actual.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from " << file.systemFamily;
}

INSTANTIATE_TEST_SUITE_P(EachFace, CarriedFace, ::testing::ValuesIn(carriedFiles),
                         [](const ::testing::TestParamInfo<CarriedFile>& info) {
                             // Test names come from the file names, so "VelmoraHei-Regular.otf"
                             // gives VelmoraHeiRegular.
                             return QString(info.param.name)
                                 .section(u'.', 0, 0)
                                 .remove(u'-')
                                 .toStdString();
                         });

TEST(DesignFaces, TheCarriedFacesStandInForTheMissingDesignedFaces) {
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(QStringLiteral("SimHei")) || installed.contains(QStringLiteral("SimSun"))) {
        GTEST_SKIP() << "the designed faces are installed here";
    }
    EXPECT_EQ(velmora::carriedFaces().hei, QStringLiteral("Velmora Hei"));
    EXPECT_EQ(velmora::carriedFaces().song, QStringLiteral("Velmora Song"));
    EXPECT_EQ(velmora::carriedFaces().heiJapanese, QStringLiteral("Velmora Hei JP"));
    // The design fonts list the carried family first, and windowFont uses the Hei one.
    EXPECT_EQ(velmora::heiFont(20).families().front(), QStringLiteral("Velmora Hei"));
    EXPECT_EQ(velmora::heiFont(35, true).families().front(), QStringLiteral("Velmora Hei"));
    EXPECT_EQ(velmora::songFont(12).families().front(), QStringLiteral("Velmora Song"));
    EXPECT_EQ(velmora::windowFont(12).families().front(), QStringLiteral("Velmora Hei"));
}

TEST(DesignFaces, ACharacterNoBuiltInTextHoldsComesFromTheMachinesFace) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC"))) {
        GTEST_SKIP() << "no CJK face installed";
    }
    const char32_t rare = U'龘'; // in no text of the program
    const QRawFont carried(carriedBytes("VelmoraHei-Regular.otf"), 20);
    // Because the carried file lacks the character, a font that still reports it must be reaching
    // the machine's face through its further families.
    ASSERT_FALSE(carried.supportsCharacter(rare));
    for (const QFont& font : {velmora::heiFont(20), velmora::songFont(12), velmora::windowFont(12)}) {
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(rare)) << font.families().join(',').toStdString();
    }
}

} // namespace
