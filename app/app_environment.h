#pragma once
// Where the program meets its machine: the service's home host and the folders it uses.
// The program takes the defaults; tests point them at a scripted server and temporary folders.
#include "protocol/encoding.h"

#include <QString>

namespace velmora {

struct AppEnvironment {
    Text homeHost;           // host[:port] of the service's home
    QString documentsFolder; // the member's Documents folder, for the two saved files
    QString programFolder;   // the folder of the running program
    // Where the skin engine is loaded from; empty means the program folder. An installed program
    // loads the engine its package put in place: checked against the carried image, never
    // rewritten (the folder belongs to the package manager).
    QString skinEngineFolder;
    bool skinEngineInstalled = false;
    QString dataFolder;      // the program's own records ($XDG_DATA_HOME/velmora); none when empty
    Text credentialsKey;     // the key setting of the saved-credentials file
    bool skinEnabled = true;
    QString settingsFile;    // where choices are remembered (settingsFilePath()); none when empty

    // The build-time home host (or VELMORA_HOME_HOST from the environment), the user's Documents
    // folder, the program's own folder (and the package's engine folder when the program runs
    // from where its package installed it), its XDG data folder and the settings of the settings
    // file.
    static AppEnvironment fromPlatform();
    // The program's settings file (INI): $XDG_CONFIG_HOME/velmora/velmora.conf. Its
    // saved-login/credentials-key is the saved-credentials key (default: the built-in one);
    // VELMORA_CREDENTIALS_KEY in the environment overrides it.
    static QString settingsFilePath();
};

} // namespace velmora
