// Instructions per request, counted by callgrind: the original protocol's recommendation beside
// protocol version 2's, for both games, each answered through the service's own router and
// handlers on the official history (the HTTP layer in front of them is the same for every
// request and is left out). Side by side in one run; the goal is v2 <= 1.2 x the original.
//
//   request_instructions_bench [--requests N]
//
// It runs itself under `valgrind --tool=callgrind`, once per request kind, collecting only
// inside answerRequests(), and reads the instruction total from callgrind's output file.
#include "service/commands.h"
#include "service/draws_import.h"
#include "service/routes.h"
#include "service/schema.h"
#include "service/service_context.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace velmora::service;

struct Kind {
    const char* name;
    const char* target;
};

const Kind kinds[] = {
    {"original recommendation (sc=36&kz=2)", "/soft/qelvarin/php/index.php?zh=&mm=1&sc=36&kz=2"},
    {"v2 recommendation, original game", "/v2/games/original/recommendation?library=36"},
    {"v2 recommendation, current game", "/v2/games/current/recommendation?library=36"},
    {"original past draws (sc=36)", "/soft/qelvarin/php/index.php?zh=&mm=1&sc=36"},
    {"v2 past draws, current game", "/v2/games/current/draws?library=36"},
};

HttpRequest requestFor(const std::string& target) {
    HttpRequest request;
    request.method = "GET";
    request.target = target;
    request.path = target.substr(0, target.find('?'));
    request.clientAddress = "127.0.0.1";
    return request;
}

// The only function callgrind counts in.
__attribute__((noinline)) std::size_t answerRequests(const Router& router,
                                                     const std::string& target, int count) {
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        HttpRequest request = requestFor(target);
        HttpResponse response;
        router.dispatch(request, response);
        bytes += response.body.size();
    }
    return bytes;
}

int measure(const std::string& database, const std::string& target, int count) {
    ServiceSettings settings;
    settings.databasePath = database;
    ServiceContext context(settings);
    Router router;
    registerRoutes(router, context);
    answerRequests(router, target, 0);
    // Warm: the first answer fixes the prediction and fills the cache, as on a running service.
    HttpRequest request = requestFor(target);
    HttpResponse response;
    router.dispatch(request, response);
    if (response.status != 200) {
        std::cerr << target << " answered " << response.status << "\n";
        return 1;
    }
    std::cout << answerRequests(router, target, count) << "\n";
    return 0;
}

// The instruction total of a callgrind output file ("summary: N" or "totals: N").
long long instructionsIn(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    long long total = -1;
    while (std::getline(in, line)) {
        for (const char* key : {"summary: ", "totals: "}) {
            if (line.rfind(key, 0) == 0) {
                total = std::stoll(line.substr(std::string(key).size()));
            }
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    int requests = 200;
    std::string measureTarget;
    std::string database;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--requests") {
            requests = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--measure") {
            measureTarget = argv[i + 1];
        } else if (name == "--db") {
            database = argv[i + 1];
        }
    }
    if (!measureTarget.empty()) {
        return measure(database, measureTarget, requests);
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velmora-instructions-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    database = (folder / "history.db").string();
    {
        Connection connection(database);
        prepareDatabase(connection);
        std::ifstream csv(VELMORA_REPOSITORY_DRAWS);
        importDraws(connection, csv);
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::printf("instructions per request through the router, %d requests each (callgrind)\n",
                requests);
    long long original = 0;
    for (const Kind& kind : kinds) {
        const std::string out = (folder / "callgrind.out").string();
        const std::string command =
            "valgrind --tool=callgrind --toggle-collect='*answerRequests*' --callgrind-out-file=" +
            out + " " + self + " --measure '" + kind.target + "' --db " + database +
            " --requests " + std::to_string(requests) + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "valgrind failed for %s\n", kind.target);
            return 1;
        }
        const long long perRequest = instructionsIn(out) / requests;
        if (original == 0) {
            original = perRequest;
        }
        std::printf("%-40s %10lld  (%.2f x the original recommendation)\n", kind.name, perRequest,
                    original > 0 ? double(perRequest) / original : 0.0);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
