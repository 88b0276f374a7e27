// The program's side of skinning: the engine file beside the program, loading it, and
// handing it the carried skins.
#include "platform/shared_library.h"
#include "skin/skin_format.h"
#include "skin_test_support.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"
#include "ui/common/skin_loader.h"
#include "ui/main/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace velmora {
namespace {

using testing::fileBytes;
using testing::fileIdentity;
using testing::loadedEngineRecord;
using testing::skyBlueMarker;

// Only the skin switch and the program folder matter to these tests; every other field keeps its
// default besides homeHost.
AppEnvironment skinnedEnvironment(const QString& programFolder) {
    AppEnvironment environment;
    environment.homeHost = "127.0.0.1:9";
    environment.programFolder = programFolder;
    environment.skinEnabled = true;
    return environment;
}

class SkinLoader : public testing::UnskinnedApplication {
protected:
    QTemporaryDir program;
    // Members are built in order, so program's folder exists before environment and enginePath
    // read its path.
    AppEnvironment environment = skinnedEnvironment(program.path());
    QString enginePath = program.path() + QStringLiteral("/velmora-skin.so");
};

// The carried engine must be an ELF file identical to the library the build produced. Skins 1 to
// 33 must start with the signature and parse, and numbers outside that range give empty bytes.
TEST_F(SkinLoader, CarriesTheBuiltEngineAndThirtyThreeSkins) {
    const QByteArray engine = carriedSkinEngine();
    ASSERT_FALSE(engine.isEmpty());
    EXPECT_TRUE(engine.startsWith("\x7f"
                                  "ELF"));
    EXPECT_EQ(engine, fileBytes(QStringLiteral(VELMORA_BUILT_SKIN_ENGINE)));
    for (int n = 1; n <= 33; ++n) {
        const QByteArray skin = carriedSkin(n);
        EXPECT_TRUE(skin.startsWith("VSKN")) << n;
        EXPECT_TRUE(skin::parseSkin(skin.constData(), static_cast<std::size_t>(skin.size())).skin)
            << n;
    }
    for (const int n : {0, 34, -1, 100})
        EXPECT_TRUE(carriedSkin(n).isEmpty()) << n;
}

TEST_F(SkinLoader, EnginePathIsBesideTheProgramWithoutLibPrefix) {
    EXPECT_EQ(skinEnginePath(environment), enginePath);
}

// The first applySkin writes the engine, writable by its owner and not by others, and attaches
// skin 4. The second leaves the file untouched: same inode and modification time.
TEST_F(SkinLoader, FirstSkinWritesTheEngineOnceWithExactlyTheCarriedBytes) {
    ASSERT_FALSE(QFile::exists(enginePath));
    applySkin(4, environment);
    EXPECT_EQ(fileBytes(enginePath), carriedSkinEngine());
    const QFileInfo written(enginePath);
    EXPECT_TRUE(written.permissions().testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(written.permissions().testFlag(QFileDevice::WriteOther));
    EXPECT_TRUE(qApp->styleSheet().startsWith(skyBlueMarker));
    const auto firstWrite = fileIdentity(enginePath);
    ASSERT_TRUE(firstWrite);

    applySkin(4, environment);
    EXPECT_EQ(fileIdentity(enginePath), firstWrite);
    // The record is read with dlopen's RTLD_NOLOAD, so it only finds a library this process
    // already loaded from that path. The count of 2 shows both applySkin calls reached it.
    const auto record = loadedEngineRecord(enginePath);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->calls, 2) << "both calls reach the one engine loaded";
    EXPECT_EQ(record->lastLength, carriedSkin(4).size());
    EXPECT_EQ(record->lastResult, velmoraSkinAttached);

    // As on the next start: a file with the carried bytes is kept as it is.
    EXPECT_TRUE(ensureSkinEngine(environment));
    // ensureSkinEngine returns true for a matching file and leaves it as it is.
    EXPECT_EQ(fileIdentity(enginePath), firstWrite);
}

TEST_F(SkinLoader, AnEngineFileWithOtherBytesIsReplacedBeforeItIsLoaded) {
    const QByteArray engine = carriedSkinEngine();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a library exporting the engine's names",
         fileBytes(QStringLiteral(VELMORA_SKIN_IMPOSTOR))},
        {"the engine cut short", engine.left(engine.size() / 2)},
        {"the engine with one byte changed",
         QByteArray(engine).replace(engine.size() - 1, 1, "\x5a")},
        {"an empty file", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a reset application and its own folder, so its count starts at 1 in a
        // library loaded from a new path.
        reset();
        const QTemporaryDir folder;
        const AppEnvironment here = skinnedEnvironment(folder.path());
        const QString path = skinEnginePath(here);
        testing::writeFile(path, c.bytes);
        applySkin(4, here);
        // Whatever was there, the file ends with the carried bytes and skin 4 attached.
        EXPECT_EQ(fileBytes(path), engine);
        EXPECT_TRUE(qApp->styleSheet().startsWith(skyBlueMarker))
            << qApp->styleSheet().left(40).toStdString();
        const auto record = loadedEngineRecord(path);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->calls, 1);
    }
}

TEST_F(SkinLoader, ANumberOutsideTheSetStillCallsTheEngineWithNoData) {
    int calls = 0;
    // Numbers outside 1 to 33 give empty bytes, so the engine is called with length 0 and answers
    // NoData. One library serves all three numbers, so its count rises to 1, 2, 3.
    for (const int n : {0, 34, -1}) {
        applySkin(n, environment);
        const auto record = loadedEngineRecord(enginePath);
        ASSERT_TRUE(record) << n;
        EXPECT_EQ(record->calls, ++calls) << n;
        EXPECT_EQ(record->lastLength, 0) << n;
        EXPECT_EQ(record->lastResult, velmoraSkinNoData) << n;
    }
    EXPECT_EQ(fileBytes(enginePath), carriedSkinEngine());
    EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "no skin was attached";
}

TEST_F(SkinLoader, SwitchedOffItWritesAndAttachesNothing) {
    // With skinning off, applySkin neither writes the engine file nor attaches anything.
    environment.skinEnabled = false;
    applySkin(4, environment);
    EXPECT_FALSE(QFile::exists(enginePath));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(SkinLoader, OnlyTheCarriedEngineIsEverLoaded) {
    const QByteArray impostor = fileBytes(QStringLiteral(VELMORA_SKIN_IMPOSTOR));
    // The digest is taken over the carried bytes, the same ones applySkin writes.
    const Sha256Digest carried = sha256(
        {carriedSkinEngine().constData(), static_cast<std::size_t>(carriedSkinEngine().size())});
    // loadIfDigestMatches refuses a library whose digest differs and a missing file, and loads the
    // built engine because it matches.
    EXPECT_FALSE(SharedLibrary::loadIfDigestMatches(VELMORA_SKIN_IMPOSTOR, carried));
    EXPECT_FALSE(
        SharedLibrary::loadIfDigestMatches(program.path().toStdString() + "/missing.so", carried));
    const auto engine = SharedLibrary::loadIfDigestMatches(VELMORA_BUILT_SKIN_ENGINE, carried);
    ASSERT_TRUE(engine);
    EXPECT_NE(engine->symbol("attachSkinResource"), nullptr);
    EXPECT_EQ(engine->symbol("noSuchFunction"), nullptr);
    // Loading alone runs none of the engine's code that sets the sheet.
    EXPECT_EQ(qApp->styleSheet(), QString()) << "loading runs nothing";
}

// The program folder cannot be written: the engine cannot be put there, so the program runs
// unskinned; the main window (which attaches skin 4, as does the wallet window it creates)
// is built all the same.
class UnwritableProgramFolder : public testing::UnskinnedApplication {
protected:
    void expectUnskinnedMainWindow(const QString& programFolder) {
        testing::TestFolders folders;
        AppEnvironment environment = testing::testEnvironment(folders);
        environment.skinEnabled = true;
        environment.programFolder = programFolder;
        AppState state;
        {
            // The window lives in an inner scope, so it is destroyed before the checks on the
            // sheet and the engine file.
            MainWindow window(state, environment, std::make_unique<testing::ScriptedDialogs>());
            window.show();
            EXPECT_FALSE(window.grab().isNull());
            // The title checks that the window was built as usual, whether or not a skin was
            // attached.
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmora七星彩荐号器v4.2"));
        }
        EXPECT_TRUE(qApp->styleSheet().isEmpty()) << qApp->styleSheet().left(40).toStdString();
        EXPECT_FALSE(QFile::exists(skinEnginePath(environment)));
    }
};

// Works for every user, root included: nothing can be created below a regular file.
TEST_F(UnwritableProgramFolder, BelowARegularFile) {
    QTemporaryDir folder;
    const QString notAFolder = folder.path() + QStringLiteral("/program");
    // A regular file named "program" stands where the folder should be, so nothing can be created
    // below it.
    testing::writeFile(notAFolder, "a file, not a folder");
    expectUnskinnedMainWindow(notAFolder);
}

// Root writes into read-only folders regardless, so there this case proves nothing.
TEST_F(UnwritableProgramFolder, ReadOnlyFolder) {
    // Root can write into a folder without write permission, so the check would prove nothing
    // there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions; BelowARegularFile covers this for root";
    QTemporaryDir folder;
    ASSERT_TRUE(
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    expectUnskinnedMainWindow(folder.path());
    // Write permission is given back so QTemporaryDir can remove the folder.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A foreign file that cannot be replaced is not loaded either.
TEST_F(UnwritableProgramFolder, ReadOnlyFolderHoldingAnotherLibrary) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    QTemporaryDir folder;
    // The other library is written before the folder loses write permission, so it cannot be
    // replaced; applySkin must then not load it.
    testing::writeFile(folder.path() + QStringLiteral("/velmora-skin.so"),
                       fileBytes(QStringLiteral(VELMORA_SKIN_IMPOSTOR)));
    ASSERT_TRUE(
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    AppEnvironment environment = skinnedEnvironment(folder.path());
    applySkin(4, environment);
    EXPECT_TRUE(qApp->styleSheet().isEmpty()) << qApp->styleSheet().toStdString();
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// An installed program loads the engine its package put in place, after the same check, and
// never writes: not beside itself, and not over a package file that does not match.
TEST_F(SkinLoader, AnInstalledProgramLoadsThePackagedEngineOnlyWhenItMatches) {
    const QByteArray engine = carriedSkinEngine();
    const struct {
        const char* what;
        QByteArray packaged;
        bool skinned;
    } cases[] = {
        {"the carried engine", engine, true},
        {"another library", fileBytes(QStringLiteral(VELMORA_SKIN_IMPOSTOR)), false},
        {"the engine cut short", engine.left(engine.size() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const QTemporaryDir programFolder;
        const QTemporaryDir packageFolder;
        AppEnvironment installed = skinnedEnvironment(programFolder.path());
        // With skinEngineInstalled set, the path moves to the package folder, and applySkin only
        // checks and loads the file there.
        installed.skinEngineFolder = packageFolder.path();
        installed.skinEngineInstalled = true;
        const QString packaged = packageFolder.path() + QStringLiteral("/velmora-skin.so");
        EXPECT_EQ(skinEnginePath(installed), packaged);
        testing::writeFile(packaged, c.packaged);

        applySkin(4, installed);
        // Only the matching package file is loaded; the two others leave the sheet empty.
        EXPECT_EQ(qApp->styleSheet().startsWith(skyBlueMarker), c.skinned);
        EXPECT_EQ(fileBytes(packaged), c.packaged) << "the package's file is never rewritten";
        // The program folder must still be empty afterwards.
        EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList())
            << "nothing is written beside the installed program";
    }
}

TEST_F(SkinLoader, TheMainWindowAndItsWalletWindowWearSkinFour) {
    testing::TestFolders folders;
    AppEnvironment windowEnvironment = testing::testEnvironment(folders);
    windowEnvironment.skinEnabled = true;
    AppState state;
    MainWindow window(state, windowEnvironment, std::make_unique<testing::ScriptedDialogs>());
    const QString path = skinEnginePath(windowEnvironment);
    // Building the MainWindow writes the engine file with the carried bytes.
    EXPECT_EQ(fileBytes(path), carriedSkinEngine());
    const auto record = loadedEngineRecord(path);
    ASSERT_TRUE(record);
    // The skin is the whole program's: the main window attaches it at start, the wallet when
    // it is first built; the windows built later (预测战绩, 号码走势, 我的彩票) wear it without
    // attaching it again, which would restyle every window once more.
    EXPECT_EQ(record->calls, 1) << "the main window attaches skin 4";
    // The count goes from 1 to 2 across walletWindow(), so calling it builds the wallet, which
    // attaches skin 4 a second time.
    ASSERT_NE(window.walletWindow(), nullptr);
    const auto afterWallet = loadedEngineRecord(path);
    ASSERT_TRUE(afterWallet);
    EXPECT_EQ(afterWallet->calls, 2) << "the wallet window attaches skin 4";
    EXPECT_EQ(afterWallet->lastLength, carriedSkin(4).size());
    EXPECT_TRUE(qApp->styleSheet().startsWith(skyBlueMarker));
}

} // namespace
} // namespace velmora
