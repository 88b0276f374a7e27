// The real program on a real X server, closed as a window manager closes a window (the
// WM_DELETE_WINDOW message of the window's close button or Alt+F4) while its first fetch waits for
// a service that holds every reply: it ends promptly, normally, and fetches nothing more.
#include "support/program_run.h"
#include "support/scripted_http_server.h"
#include "support/service_paths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Declared for posix_spawn below, which passes the test's own environment on to Xvfb.
extern char** environ;

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ProgramRun;
using testing::ScriptedHttpServer;

// An Xvfb server on a display number it picks itself among the free ones; ended with the object.
class XServer {
public:
    // Hands Xvfb the write end of a pipe through -displayfd and reads back the display number it
    // writes there; on any failure the object keeps an empty display.
    XServer() {
        int pipeEnds[2];
        // Without a pipe nothing is spawned: m_pid stays -1 and the destructor does nothing.
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        const std::string displayFd = std::to_string(pipeEnds[1]);
        std::vector<std::string> arguments = {XVFB_PROGRAM, "-displayfd", displayFd,   "-screen",
                                              "0",          "800x600x24", "-nolisten", "tcp"};
        // The pointers point into arguments, which outlives the spawn; posix_spawn needs the list
        // to end with nullptr.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child closes the read end and sends its output to /dev/null, keeping only the write
        // end it is told about.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A failed spawn sets m_pid to -1, which skips the read loop and the destructor's kill.
        if (posix_spawn(&m_pid, XVFB_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        // The server writes its display number once it accepts clients; EOF if it failed.
        std::string number;
        char c = 0;
        // The parent has closed its own write end, so only Xvfb holds one and read returns 0 if it
        // exits without writing. A reply of "1\n" yields number "1" and, below, display ":1".
        while (m_pid > 0 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipeEnds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    // Terminates the server and waits for it, so no Xvfb outlives the test.
    ~XServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Copying is deleted so that two objects never kill and wait for the same process.
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// xcb replies are allocated with malloc and must be released with free.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Interns the name, creating the atom if it does not exist yet; a failed request gives
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Reads one 32-bit CARDINAL from the property; a missing property, another type or fewer than four
// bytes gives nullopt.
std::optional<std::uint32_t> cardinalProperty(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t property) {
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
            nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

bool viewable(xcb_connection_t* connection, xcb_window_t window) {
    const ReplyPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    // Viewable means mapped with every ancestor mapped, so a window that was created but never
    // shown does not count.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The shown top-level windows of process `pid`.
std::vector<xcb_window_t> shownWindowsOf(xcb_connection_t* connection, std::uint32_t pid) {
    // Only the first screen's root is searched, and only its direct children; a failed tree query
    // gives an empty list.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    std::vector<xcb_window_t> windows;
    if (!tree) {
        return windows;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // A window without _NET_WM_PID yields nullopt, which never equals pid, so it is skipped.
        if (cardinalProperty(connection, children[i], pidAtom) == pid &&
            viewable(connection, children[i])) {
            windows.push_back(children[i]);
        }
    }
    return windows;
}

// What a window manager sends when the member closes the window.
void sendDeleteWindow(xcb_connection_t* connection, xcb_window_t window) {
    // Zeroing the event leaves its unused fields and data words at 0.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, which is the program.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // Flushes so the message leaves now rather than when the buffer fills.
    xcb_flush(connection);
}

TEST(WindowManagerCloseDuringAFetch, ProgramEndsPromptlyWithExitCodeZero) {
    const XServer xServer;
    ASSERT_FALSE(xServer.display().empty()) << "Xvfb did not start";
    ScriptedHttpServer server;
    server.holdFor(testing::discoveryPath, 30s); // the start-up sequence's first fetch
    ProgramRun run(QStringLiteral(VELMORA_PROGRAM), server.hostPort(),
                   {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                    {QStringLiteral("DISPLAY"), QString::fromStdString(xServer.display())}});
    ASSERT_TRUE(run.started());
    // Closing only after the discovery request has arrived puts the close inside the held fetch.
    ASSERT_TRUE(server.waitForRequests(testing::discoveryPath, 1, 60s));

    const Connection connection(xcb_connect(xServer.display().c_str(), nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
    std::vector<xcb_window_t> windows;
    // Polls for up to 20 seconds until the program has mapped a window, keeping the last list
    // found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            windows = shownWindowsOf(connection.get(),
                                     static_cast<std::uint32_t>(run.process.processId()));
            return !windows.empty();
        },
        20'000));
    // Timing starts before any message is sent, so the bound covers the whole close.
    const auto closed = std::chrono::steady_clock::now();
    for (const xcb_window_t window : windows) {
        sendDeleteWindow(connection.get(), window);
    }

    // Well before the held reply would come; the time itself is the benchmark's business.
    ASSERT_TRUE(run.endsWithin(15s));
    EXPECT_LT(std::chrono::steady_clock::now() - closed, 15s);
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_TRUE(server.requestsTo(testing::updatePath).empty()); // nothing after the given-up fetch
}

} // namespace
} // namespace velmora
