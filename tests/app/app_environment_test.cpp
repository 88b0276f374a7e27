// The saved-credentials key comes from the program's settings file, with the built-in value as
// its default and the environment as an override.
#include "app/app_environment.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace velmora {
namespace {

// Sets (or, given nothing, unsets) an environment variable while it lives.
class ScopedEnvironmentVariable {
public:
    // The earlier state is kept: the value if the variable was set, nullopt if it was not. The
    // destructor can then restore it exactly, including leaving it unset.
    ScopedEnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                     : std::nullopt) {
        set(value);
    }
    ~ScopedEnvironmentVariable() { set(m_previous); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    // An empty QByteArray still sets the variable; only nullopt unsets it.
    void set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// In each row, key is the credentialsKey that fromPlatform() must produce for that setting and
// environment.
struct KeyCase {
    const char* name;
    std::optional<QString> setting; // in the settings file; none: no file at all
    std::optional<QByteArray> environment;
    Text key;
};

// This lets gtest show a failing case by its name rather than as raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

class CredentialsKeySetting : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CredentialsKeySetting, ComesFromTheSettingsFile) {
    const QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The override is set or cleared in every case, so a value already in the host environment
    // cannot leak in.
    const ScopedEnvironmentVariable keyOverride("VELMORA_CREDENTIALS_KEY", GetParam().environment);
    const QString settingsFile = AppEnvironment::settingsFilePath();
    ASSERT_TRUE(settingsFile.startsWith(config.path()));
    // An empty QString is still written, which gives a present but empty key that must fall back
    // to the built-in one.
    if (GetParam().setting) {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("saved-login/credentials-key"), *GetParam().setting);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    EXPECT_EQ(AppEnvironment::fromPlatform().credentialsKey, GetParam().key);
    EXPECT_EQ(QFile::exists(settingsFile), GetParam().setting.has_value())
        << "reading the setting writes no file";
}

// The name generator turns each KeyCase name into the instance suffix, so those names must be
// valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, CredentialsKeySetting,
    ::testing::Values(
        KeyCase{"NoSettingsFileMeansTheBuiltInKey", std::nullopt, std::nullopt, "Qelvarn"},
        KeyCase{"TheSettingIsTheKey", QStringLiteral("Ostrav-42"), std::nullopt, "Ostrav-42"},
        KeyCase{"AnEmptySettingMeansTheBuiltInKey", QString(), std::nullopt, "Qelvarn"},
        KeyCase{"TheEnvironmentOverridesTheSetting", QStringLiteral("Ostrav-42"),
                QByteArray("test-key"), "test-key"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora
