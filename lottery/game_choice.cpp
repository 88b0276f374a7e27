/*
 * Maps a game to its choice text and its index in gameChoiceOrder, and reads or writes the
 * remembered choice under one INI key. The original game is the fall-back when no settings file is
 * named or the stored name is not a game that gameFromName knows.
 */
#include "lottery/game_choice.h"

#include <QSettings>

#include <string>

namespace velmora {

namespace {

const QString gameKey = QStringLiteral("game/shown");

} // namespace

QString gameChoiceText(protocol::Game game) {
    return game == protocol::Game::current ? QStringLiteral("七星彩（现行）")
                                           : QStringLiteral("七星彩（2020年10月前）");
}

int gameChoiceIndex(protocol::Game game) {
    return game == gameChoiceOrder[0] ? 0 : 1;
}

QString noCurrentGameNotice() {
    return QStringLiteral("该服务暂不提供现行七星彩的推荐。");
}

protocol::Game rememberedGame(const QString& settingsFile) {
    if (settingsFile.isEmpty()) {
        return protocol::Game::original;
    }
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const std::string name = settings.value(gameKey).toString().toStdString();
    return protocol::gameFromName(name).value_or(protocol::Game::original);
}

// The game is stored by its protocol name, the same text that rememberedGame reads back through
// gameFromName.
void rememberGame(const QString& settingsFile, protocol::Game game) {
    if (settingsFile.isEmpty()) {
        return;
    }
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(gameKey, QString::fromUtf8(protocol::gameName(game).data(),
                                                 static_cast<qsizetype>(protocol::gameName(game).size())));
}

} // namespace velmora
