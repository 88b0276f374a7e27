// The member's input during a blocking call, delivered by the window system: held while the call
// waits and delivered after it in the order it came; a close request gets through at once.
#include "platform/held_user_input.h"
#include "platform/task.h"
#include "support/close_during_fetch.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A line edit with the focus, a button and a Ctrl+R shortcut, each noting what the edit held
// when it acted; closing the window gives up its calls.
class InputWindow : public QWidget {
public:
    InputWindow() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit;
        button = new QPushButton(QStringLiteral("Go"));
        button->setFocusPolicy(Qt::NoFocus); // a click leaves the focus on the edit
        layout->addWidget(edit);
        layout->addWidget(button);
        // The action is added to the window, so its Ctrl+R shortcut fires while the focus is in
        // the edit.
        auto* shortcut = new QAction(this);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        addAction(shortcut);
        // Each entry records the edit's text at the moment it acts, so the order in which held
        // keys and clicks were delivered shows in the strings.
        connect(button, &QPushButton::clicked, this,
                [this] { acted << QStringLiteral("click:") + edit->text(); });
        connect(shortcut, &QAction::triggered, this,
                [this] { acted << QStringLiteral("shortcut:") + edit->text(); });
        // The focus goes to the edit so that the keys sent to the window handle are typed into it.
        edit->setFocus();
    }

    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QStringList acted;

protected:
    // Closing gives up the window's pending Task::wait, which is how the close test ends a call
    // that would otherwise last 30 s.
    void closeEvent(QCloseEvent* event) override {
        Task::giveUp(*this);
        QWidget::closeEvent(event);
    }
};

class HeldUserInputTest : public ::testing::Test {
protected:
    // QTest events sent to the window handle only reach an active window; the test stops if the
    // window is not active within 10 s.
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10'000));
    }

    QWindow* handle() { return window.windowHandle(); }
    // Returns the button's centre in window coordinates, which is what mouseClick on the window
    // handle expects.
    QPoint buttonCentre() { return window.button->mapTo(&window, window.button->rect().center()); }

    enum class CallEnds { afterTheInput, onlyWhenGivenUp };

    // A call that runs `whileWaiting` from its own wait and lasts until that has returned, or
    // only until it is given up; 30 s at most.
    std::optional<std::string> callDuring(const std::function<void()>& whileWaiting,
                                          CallEnds ends = CallEnds::afterTheInput) {
        // The zero-delay timer runs from the event loop that Task::wait runs while it waits, so
        // the input is produced during the call. done is set only for afterTheInput; with
        // onlyWhenGivenUp the worker loops until it is cancelled or the deadline passes.
        std::atomic<bool> done = false;
        QTimer::singleShot(0, &window, [&] {
            whileWaiting();
            done = ends == CallEnds::afterTheInput;
        });
        // The worker checks every millisecond and returns "answered" in every case; the close test
        // still expects no value, so that empty result comes from the wait being given up.
        return Task::wait(window, [&done](const CancelToken& cancel) {
            const auto deadline = Clock::now() + 30s;
            while (!done && !cancel.cancelled() && Clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
            return std::string("answered");
        });
    }

    // What the controls show, at the moment it is asked.
    QStringList shown() const { return window.acted + QStringList{window.edit->text()}; }

    InputWindow window;
};

TEST_F(HeldUserInputTest, KeysAndClicksWaitForTheCallAndComeAfterItInTheirOrder) {
    QStringList shownWhileWaiting;
    const auto answer = callDuring([&] {
        QTest::keyClick(handle(), '1');
        QTest::mouseClick(handle(), Qt::LeftButton, {}, buttonCentre());
        QTest::keyClick(handle(), '2');
        shownWhileWaiting = shown();
    });

    EXPECT_EQ(answer, "answered");
    // While the call waited nothing acted and the edit was empty: the held keys and the click had
    // not yet been delivered.
    EXPECT_EQ(shownWhileWaiting, QStringList{QString()});
    QCoreApplication::processEvents();
    // Once delivered in order, the click saw only the '1' typed before it, and the edit ends as
    // "12".
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("click:1"), QStringLiteral("12")}));
}

TEST_F(HeldUserInputTest, AShortcutPressedWhileWaitingActsAfterTheCall) {
    QStringList shownWhileWaiting;
    const auto answer = callDuring([&] {
        QTest::keyClick(handle(), '7');
        QTest::keyClick(handle(), Qt::Key_R, Qt::ControlModifier);
        shownWhileWaiting = shown();
    });

    EXPECT_EQ(answer, "answered");
    EXPECT_EQ(shownWhileWaiting, QStringList{QString()});
    QCoreApplication::processEvents();
    // The shortcut fired after the '7' it followed, so it saw that text.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("shortcut:7"), QStringLiteral("7")}));
}

TEST_F(HeldUserInputTest, InputHeldDuringACallStaysHeldThroughTheFillThatFollows) {
    const auto answer = callDuring([&] {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, buttonCentre());
        QTest::keyClick(handle(), '3');
    });
    QStringList shownDuringTheFill;
    {
        // This scoped object keeps the input held after the call has ended, while non-input events
        // are processed; the held click and key come only after the block.
        const HeldUserInput duringTheFill;
        // A long fill lets the window paint this way.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        shownDuringTheFill = shown();
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(answer, "answered");
    EXPECT_EQ(shownDuringTheFill, QStringList{QString()});
    // The click comes before the '3', so it records an empty edit.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("click:"), QStringLiteral("3")}));
}

TEST_F(HeldUserInputTest, ACloseGetsThroughTheHeldInputAndTheInputIsDropped) {
    Clock::time_point closedAt;
    // With onlyWhenGivenUp the worker never finishes on its own, so only the close can end the
    // call.
    const auto answer = callDuring(
        [&] {
            QTest::keyClick(handle(), '1');
            QTest::mouseClick(handle(), Qt::LeftButton, {}, buttonCentre());
            // The time is taken just before the close request, so the bound measures how quickly
            // the close ends the call.
            closedAt = Clock::now();
            testing::requestClose(window, testing::CloseRoute::windowSystem);
        },
        CallEnds::onlyWhenGivenUp);

    EXPECT_FALSE(answer.has_value());
    EXPECT_LT(Clock::now() - closedAt, testing::givenUpBound);
    EXPECT_FALSE(window.isVisible());
    QCoreApplication::processEvents();
    // The key and the click held before the close are dropped: nothing acted and the edit stays
    // empty.
    EXPECT_EQ(shown(), QStringList{QString()});
}

// Two buttons placed by hand, each noting its name when clicked; the click comes at `place`.
class PlacedWindow : public QWidget {
public:
    // The fixed size and hand-set geometry put place inside first (x 10 to 110, y 10 to 40) and
    // well clear of second (x 200 to 300, y 60 to 90).
    PlacedWindow() {
        setFixedSize(320, 120);
        first = addButton(QStringLiteral("first"), QRect(10, 10, 100, 30));
        second = addButton(QStringLiteral("second"), QRect(200, 60, 100, 30));
    }

    // show() is needed because a child added after its window is shown, as in the last case, stays
    // hidden otherwise.
    QPushButton* addButton(const QString& name, const QRect& geometry) {
        auto* button = new QPushButton(name, this);
        button->setGeometry(geometry);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, name] { acted << name; });
        button->show();
        return button;
    }

    // 10 + 100/2 = 60 and 10 + 30/2 = 25.
    static constexpr QPoint place{60, 25}; // the centre of where `first` starts
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    QStringList acted;
};

struct AimedClickCase {
    const char* name;
    std::function<void(PlacedWindow&)> before;      // the window as the click finds it
    std::function<void(PlacedWindow&)> meanwhile;   // what the call's answer changes
    QStringList acted;                              // what the click did after the call
};

// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const AimedClickCase& row, std::ostream* out) {
    *out << row.name;
}

void noChange(PlacedWindow&) {}

class HeldClickTest : public ::testing::TestWithParam<AimedClickCase> {};

// The click is sent while the call waits, then meanwhile applies what the answer changes, and the
// processEvents after the call delivers the held click. Only the row with no change expects an
// action; in every other row the control under the pointer differs, in state or identity, from the
// one there when the click came.
TEST_P(HeldClickTest, AHeldClickActsOnlyOnTheControlThatCouldTakeItWhenItCame) {
    const AimedClickCase& row = GetParam();
    PlacedWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10'000));
    row.before(window);

    std::atomic<bool> done = false;
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, PlacedWindow::place);
        row.meanwhile(window);
        done = true;
    });
    const auto answer = Task::wait(window, [&done](const CancelToken& cancel) {
        const auto deadline = Clock::now() + 30s;
        while (!done && !cancel.cancelled() && Clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return std::string("answered");
    });
    QCoreApplication::processEvents();

    EXPECT_EQ(answer, "answered");
    EXPECT_EQ(window.acted, row.acted);
}

// Matches first's starting geometry, so any button given it sits under place.
const QRect firstPlace(10, 10, 100, 30);

// The last lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Controls, HeldClickTest,
    ::testing::Values(
        AimedClickCase{"EnabledAndUnchanged", noChange, noChange, {QStringLiteral("first")}},
        AimedClickCase{"GreyedWhenClickedEnabledAfter",
                       [](PlacedWindow& w) { w.first->setEnabled(false); },
                       [](PlacedWindow& w) { w.first->setEnabled(true); }, {}},
        AimedClickCase{"HiddenWhenClickedShownAfter",
                       [](PlacedWindow& w) { w.first->hide(); },
                       [](PlacedWindow& w) { w.first->show(); }, {}},
        AimedClickCase{"GreyedByTheAnswer", noChange,
                       [](PlacedWindow& w) { w.first->setEnabled(false); }, {}},
        AimedClickCase{"AnotherMovesUnderThePointer",
                       [](PlacedWindow& w) { w.first->move(10, 60); },
                       [](PlacedWindow& w) { w.second->setGeometry(firstPlace); }, {}},
        AimedClickCase{"TheClickedOneMovesAwayAndAnotherTakesItsPlace", noChange,
                       [](PlacedWindow& w) {
                           // first moves off the pointer and second takes its place, so the held
                           // click must not reach second.
                           w.first->move(10, 60);
                           w.second->setGeometry(firstPlace);
                       },
                       {}},
        AimedClickCase{"ReplacedByAnEqualNewOne", noChange,
                       [](PlacedWindow& w) {
                           // The new button has the same name and place as the old one, but it is
                           // a different widget, so the click acts on nothing.
                           delete w.first;
                           w.first = w.addButton(QStringLiteral("first"), firstPlace);
                       },
                       {}},
        AimedClickCase{"AppearsUnderThePointer",
                       [](PlacedWindow& w) { w.first->move(10, 60); },
                       [](PlacedWindow& w) { w.addButton(QStringLiteral("new"), firstPlace); },
                       {}}),
    [](const ::testing::TestParamInfo<AimedClickCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
