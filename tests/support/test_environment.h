#pragma once
// An AppEnvironment for tests: a given home host and fresh temporary folders.
#include "app/app_environment.h"

#include <QTemporaryDir>

#include <memory>

namespace velmora::testing {

struct TestFolders {
    QTemporaryDir documents;
    QTemporaryDir program;
    QTemporaryDir data;
};

inline AppEnvironment testEnvironment(const TestFolders& folders, const Text& homeHost = "127.0.0.1:9") {
    AppEnvironment environment;
    environment.homeHost = homeHost;
    environment.documentsFolder = folders.documents.path();
    environment.programFolder = folders.program.path();
    environment.dataFolder = folders.data.path();
    environment.credentialsKey = "Qelvarn";
    environment.skinEnabled = false;
    return environment;
}

} // namespace velmora::testing
