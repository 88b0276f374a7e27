// The member's files meet a failing storage for real: a small tmpfs filled to the last byte or
// mounted read-only, a SQLite VFS that fails the Nth write or sync, files damaged on disk.
// Nothing is shown as saved that was not, the earlier data stays, the member is told what was
// not saved and why, background saves never raise a box, and a damaged store is moved aside.
#include "net/qt_text.h"
#include "platform/damaged_store.h"
#include "protocol/commitment.h"
#include "record/commitment_store.h"
#include "record/record_window.h"
#include "support/failing_sqlite_vfs.h"
#include "support/scripted_dialogs.h"
#include "support/small_disk.h"
#include "support/test_environment.h"
#include "tickets/ticket_entry.h"
#include "tickets/ticket_store.h"
#include "tickets/tickets_window.h"
#include "ui/main/main_window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using tickets::StoredTicket;
using tickets::Ticket;
using tickets::TicketStore;

// The period is "20" followed by 100 + n % 50, giving 20100 to 20149, and the last number is n %
// 10, so different n can give equal tickets. For example, n = 7 gives period "20107" ending in 7.
// The parse result is dereferenced, so these numbers must parse.
Ticket ticket(int n) {
    Ticket made;
    made.period = "20" + std::to_string(100 + n % 50);
    made.numbers = *tickets::parseNumbers({"1", "2", "3", "4", "5", "6", std::to_string(n % 10)});
    made.multiple = 1;
    return made;
}

// Renders each stored row as its id, period and numbers, so two lists compare whole, ids included.
std::vector<std::string> listed(const TicketStore& store) {
    std::vector<std::string> rows;
    for (const StoredTicket& stored : store.loadAll()) {
        rows.push_back(std::to_string(stored.id) + " " + stored.ticket.period + " " +
                       tickets::numbersText(stored.ticket.numbers));
    }
    return rows;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// ---- The tickets store under each fault and each kind of change --------------------------

enum class Fault { diskFull, writeFails, writeFailsLater, syncFails };
enum class Change { add, import, remove };

struct StoreFaultCase {
    const char* name;
    Fault fault;
    Change change;
    WriteFailure expected;
};

class TicketStoreFaults : public ::testing::TestWithParam<StoreFaultCase> {};

// Returns whether the change succeeded. Import adds 400 tickets in one addAll call, so a failure
// on the third write lands partway through it. removable is the id to delete.
bool makeChange(TicketStore& store, Change change, std::int64_t removable) {
    switch (change) {
    case Change::add:
        return store.add(ticket(7)).has_value();
    case Change::import: {
        std::vector<Ticket> many;
        for (int i = 0; i < 400; ++i) {
            many.push_back(ticket(i));
        }
        return store.addAll(many).has_value();
    }
    case Change::remove:
        return store.remove(removable);
    }
    // Reached only for a value outside the enum.
    return false;
}

TEST_P(TicketStoreFaults, TheChangeFailsWithItsCauseAndTheEarlierTicketsStay) {
    const StoreFaultCase& row = GetParam();
    // 4 << 20 is a 4 MiB disk; the test is skipped when that disk cannot be made.
    SmallDisk disk(4 << 20);
    if (!disk.unavailableReason().empty()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    FailingSqliteVfs vfs;
    TicketStore store(disk.path() / "tickets.db");
    ASSERT_TRUE(store.isOpen());
    // first's id is kept as the row that Change::remove deletes.
    const auto first = store.add(ticket(1));
    ASSERT_TRUE(first && store.add(ticket(2)));
    const auto before = listed(store);

    switch (row.fault) {
    case Fault::diskFull:
        ASSERT_TRUE(disk.fill());
        break;
    case Fault::writeFails:
        vfs.failWrites(1);
        break;
    case Fault::writeFailsLater:
        vfs.failWrites(3);
        break;
    case Fault::syncFails:
        vfs.failSyncs(1);
        break;
    }
    // The change must fail with the expected cause. Space is then released and the VFS healed
    // before checking that nothing changed, and then the same change must succeed.
    EXPECT_FALSE(makeChange(store, row.change, *first));
    EXPECT_EQ(store.lastFailure(), row.expected);
    disk.release();
    vfs.heal();

    EXPECT_EQ(listed(store), before) << "a failed change left something behind";
    // A second store opened on the same file shows what reached the disk, not the open store's
    // state.
    EXPECT_EQ(listed(TicketStore(disk.path() / "tickets.db")), before) << "as read afresh";
    EXPECT_TRUE(makeChange(store, row.change, *first)) << "the store works again";
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, TicketStoreFaults,
    ::testing::Values(
        StoreFaultCase{"DiskFullAdd", Fault::diskFull, Change::add, WriteFailure::diskFull},
        StoreFaultCase{"DiskFullImport", Fault::diskFull, Change::import, WriteFailure::diskFull},
        StoreFaultCase{"DiskFullRemove", Fault::diskFull, Change::remove, WriteFailure::diskFull},
        StoreFaultCase{"WriteFailsAdd", Fault::writeFails, Change::add, WriteFailure::ioError},
        StoreFaultCase{"WriteFailsMidImport", Fault::writeFailsLater, Change::import,
                       WriteFailure::ioError},
        StoreFaultCase{"SyncFailsAdd", Fault::syncFails, Change::add, WriteFailure::ioError},
        StoreFaultCase{"SyncFailsRemove", Fault::syncFails, Change::remove, WriteFailure::ioError}),
    [](const auto& info) { return std::string(info.param.name); });

// The 1 MiB disk is made read-only before the store opens, so opening and adding both fail with
// readOnly and the member-facing reason text is checked exactly.
TEST(TicketStoreReadOnly, AReadOnlyDataFolderSavesNothingAndSaysWhy) {
    SmallDisk disk(1 << 20);
    if (!disk.unavailableReason().empty()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    ASSERT_TRUE(disk.setReadOnly(true));
    TicketStore store(disk.path() / "tickets.db");
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.add(ticket(1)));
    EXPECT_EQ(store.lastFailure(), WriteFailure::readOnly);
    EXPECT_EQ(writeFailureReason(store.lastFailure()), "文件夹不可写入");
}

// ---- Damaged stores -----------------------------------------------------------------------

enum class Damage { notADatabase, damagedSchema };

// notADatabase replaces the whole file with 8192 filler bytes and some text, and leaves a -wal
// file that must move together with it.
void damage(const fs::path& file, Damage how) {
    if (how == Damage::notADatabase) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << std::string(8192, '\x5a') << "not a database";
        std::ofstream(fs::path(file.string() + "-wal"), std::ios::binary) << "left over";
        return;
    }
    // A sound header, then the schema's b-tree page made nonsense.
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    // The first 100 bytes, SQLite's file header, are kept, and bytes 100 to 299 of the first page
    // are overwritten; opening with in|out does not truncate the rest.
    bytes.seekp(100);
    bytes << std::string(200, '\xff');
}

struct DamageCase {
    const char* name;
    Damage how;
    bool commitments; // commitments.db, else tickets.db
};

class DamagedStores : public ::testing::TestWithParam<DamageCase> {};

// Each store is first created sound and then damaged, and its bytes are captured before reopening
// so that the moved file can be compared with them.
TEST_P(DamagedStores, AreMovedAsideWithTheirJournalAndAFreshStoreWorks) {
    const DamageCase& row = GetParam();
    TestFolders folders;
    const fs::path file = fs::path(folders.data.path().toStdString()) /
                          (row.commitments ? "commitments.db" : "tickets.db");
    if (row.commitments) {
        ASSERT_TRUE(CommitmentStore::open(file.string()));
    } else {
        ASSERT_TRUE(TicketStore(file).add(ticket(1)));
    }
    damage(file, row.how);
    const std::string damagedBytes = contentOf(file);

    fs::path movedTo;
    if (row.commitments) {
        const auto store = CommitmentStore::open(file.string());
        ASSERT_TRUE(store);
        // setAside is read twice, once to assert that it holds a path and once to take that path.
        ASSERT_TRUE(store->setAside());
        movedTo = *store->setAside();
        EXPECT_TRUE(store->keep("20101", 1, std::string(64, 'a'), 1));
    } else {
        TicketStore store(file);
        ASSERT_TRUE(store.isOpen());
        ASSERT_TRUE(store.setAside());
        movedTo = *store.setAside();
        EXPECT_TRUE(store.loadAll().empty());
        EXPECT_TRUE(store.add(ticket(2)));
    }
    EXPECT_EQ(movedTo.parent_path(), file.parent_path());
    // rfind with position 0 tests for a prefix: the moved file must be named after the store
    // followed by ".damaged-".
    EXPECT_EQ(movedTo.filename().string().rfind(file.filename().string() + ".damaged-", 0), 0u)
        << movedTo;
    EXPECT_EQ(contentOf(movedTo), damagedBytes) << "moved, never changed or deleted";
    if (row.how == Damage::notADatabase) {
        // The leftover -wal file moves too, keeping its suffix after the new name.
        EXPECT_EQ(contentOf(movedTo.string() + "-wal"), "left over");
    }
    // The message must include the new path and the recovery word.
    const std::string told = damagedStoreMessage("彩票记录", movedTo);
    EXPECT_NE(told.find(movedTo.string()), std::string::npos);
    EXPECT_NE(told.find("恢复"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EachStore, DamagedStores,
    ::testing::Values(DamageCase{"TicketsNotADatabase", Damage::notADatabase, false},
                      DamageCase{"TicketsDamagedSchema", Damage::damagedSchema, false},
                      DamageCase{"CommitmentsNotADatabase", Damage::notADatabase, true},
                      DamageCase{"CommitmentsDamagedSchema", Damage::damagedSchema, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The sound file can be read but not written, so setAsideIfDamaged must return false and leave the
// file in place.
TEST(DamagedStores, ASoundStoreOnAReadOnlyDiskIsNotDamageAndStaysWhereItIs) {
    SmallDisk disk(1 << 20);
    if (!disk.unavailableReason().empty()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    const fs::path file = disk.path() / "tickets.db";
    {
        TicketStore store(file);
        ASSERT_TRUE(store.add(ticket(1)));
    }
    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_FALSE(setAsideIfDamaged(file));
    EXPECT_TRUE(fs::exists(file));
}

// ---- The windows ----------------------------------------------------------------------------

// Damaged files found at start: each window names where the old file went, without a box.
TEST(DamagedStoresAtStart, EachWindowNamesWhereTheOldFileWentWithoutABox) {
    TestFolders folders;
    const fs::path data(folders.data.path().toStdString());
    for (const char* name : {"tickets.db", "commitments.db"}) {
        // Both stores are written as plain text that is not a database before the main window
        // opens.
        std::ofstream(data / name, std::ios::binary) << "damaged beyond reading";
    }
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *scripted;
    AppState state;
    MainWindow window(state, testEnvironment(folders), std::move(scripted));

    const QString ticketsLine = window.ticketsWindow()->controls().statusLine->text();
    auto* recordLine =
        window.recordWindow()->findChild<QLabel*>(QStringLiteral("承诺保存状态标签"));
    ASSERT_NE(recordLine, nullptr);
    // Each store must have exactly one set-aside file, named in its own window's status line, with
    // its bytes unchanged.
    for (const auto& [name, line] :
         {std::pair{"tickets.db", ticketsLine}, std::pair{"commitments.db", recordLine->text()}}) {
        std::vector<fs::path> setAside;
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().rfind(std::string(name) + ".damaged-", 0) == 0) {
                setAside.push_back(entry.path());
            }
        }
        ASSERT_EQ(setAside.size(), 1u) << name;
        EXPECT_TRUE(line.contains(QString::fromStdString(setAside.front().string()))) << name;
        EXPECT_EQ(contentOf(setAside.front()), "damaged beyond reading") << name;
    }
    EXPECT_FALSE(recordLine->isHidden());
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The real main window with its data folder on a small disk of its own.
class WindowsOnSmallDisk : public ::testing::Test {
protected:
    // disk is a member built before SetUp and is checked here. The data folder is pointed at it,
    // and dialogs stays valid because the window owns the scripted object. Members are destroyed
    // in reverse order, so the window goes before the disk.
    void SetUp() override {
        if (!disk.unavailableReason().empty()) {
            GTEST_SKIP() << disk.unavailableReason();
        }
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        AppEnvironment environment = testEnvironment(folders);
        environment.dataFolder = QString::fromStdString(disk.path().string());
        window = std::make_unique<MainWindow>(state, environment, std::move(scripted));
    }

    SmallDisk disk{4 << 20};
    TestFolders folders;
    AppState state;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowsOnSmallDisk, ATicketNotSavedIsNeitherListedNorReportedSavedAndTheMemberIsToldWhy) {
    tickets::TicketsWindow& tickets = *window->ticketsWindow();
    const tickets::TicketsControls& c = tickets.controls();
    // Fills the period and positions 0, 1, 2 and so on, the same way each time it is called.
    const auto enter = [&c] {
        c.period->setText(QStringLiteral("20101"));
        for (int i = 0; i < tickets::positionCount; ++i) {
            c.positions[static_cast<std::size_t>(i)]->setText(QString::number(i));
        }
    };
    enter();
    c.save->click();
    ASSERT_EQ(c.list->rowCount(), 1);
    // Kept to show that a failed save does not replace the last saved line.
    const QString savedLine = c.statusLine->text();

    ASSERT_TRUE(disk.fill());
    enter();
    c.save->click();
    EXPECT_EQ(c.entryHint->text(), QStringLiteral("磁盘空间不足，彩票未保存。"));
    EXPECT_EQ(c.list->rowCount(), 1) << "the ticket is not listed as saved";
    EXPECT_EQ(c.statusLine->text(), savedLine) << "no new saved line";
    EXPECT_EQ(c.positions[0]->text(), QStringLiteral("0")) << "what the member typed stays";

    // The export keeps the earlier file whole and says what was not saved and why.
    const QString exportPath = QString::fromStdString((disk.path() / "tickets.csv").string());
    // Space is released so that the first export succeeds and its bytes can be captured. The
    // second export, made on a full disk, must raise a box and leave that file unchanged. Each
    // queued answer feeds one save-file dialog.
    disk.release();
    dialogs->saveFileAnswers.push_back(exportPath);
    c.exportCsv->click();
    const std::string earlierExport = contentOf(exportPath.toStdString());
    ASSERT_FALSE(earlierExport.empty());
    ASSERT_TRUE(disk.fill());
    dialogs->saveFileAnswers.push_back(exportPath);
    c.exportCsv->click();
    ASSERT_FALSE(dialogs->boxes.empty()) << c.statusLine->text().toStdString();
    EXPECT_TRUE(
        dialogs->boxes.back().text.startsWith(QStringLiteral("磁盘空间不足，导出文件未保存")))
        << dialogs->boxes.back().text.toStdString();
    EXPECT_EQ(contentOf(exportPath.toStdString()), earlierExport);

    disk.release();
    // The values are still typed, so this save adds a second row.
    c.save->click();
    EXPECT_EQ(c.list->rowCount(), 2) << "saved once there is space again";
}

TEST_F(WindowsOnSmallDisk, CommitmentsNotSavedAreOneCountedLineInTheRecordWindowNeverABox) {
    RecordWindow& record = *window->recordWindow();
    auto* line = record.findChild<QLabel*>(QStringLiteral("承诺保存状态标签"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    // One commitment record a reply: a reply with several is no commitment at all.
    std::vector<Text> replies;
    // Each reply holds a single commitment record for its own period, so the two replies give two
    // commitments.
    for (const char* period : {"20101", "20102"}) {
        replies.push_back("shown text|" + commitmentRecordText({std::string(64, 'b'), period}) +
                          "|");
    }

    ASSERT_TRUE(disk.fill());
    // On a full disk both commitments fail and are counted in a single status line with the count
    // and its cause, and no box appears.
    for (const Text& reply : replies) {
        record.keepCommitmentsOf(reply, 1);
    }
    EXPECT_EQ(record.unsavedCommitments(), 2);
    EXPECT_EQ(line->text(), QStringLiteral("2 条承诺未能保存：磁盘空间不足"));
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(dialogs->boxes.empty());

    disk.release();
    // After release, both are kept under 2, which keptFor(2) finds, while the count of 2 from the
    // earlier attempt stays.
    for (const Text& reply : replies) {
        record.keepCommitmentsOf(reply, 2);
    }
    EXPECT_EQ(record.unsavedCommitments(), 2) << "saved once there is space again";
    EXPECT_EQ(record.commitments()->keptFor(2).size(), 2u);
}

} // namespace
} // namespace velmora::testing
