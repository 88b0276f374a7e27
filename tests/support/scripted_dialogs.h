#pragma once
// A Dialogs double: records every box and every opened address, answers from a script.
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace velmora::testing {

struct RecordedBox {
    DialogIcon icon;
    QString title;
    QString text;
    DialogButtons buttons;
    // What the program's real box would show: its text, and whether as plain text. Filled when
    // the test runs with widgets; otherwise the text as given and false.
    QString shownText;
    bool plainText = false;
};

class ScriptedDialogs final : public Dialogs {
public:
    // Answers for the next question boxes, in order; when none is left the answer is
    // `defaultAnswer`.
    std::deque<bool> answers;
    bool defaultAnswer = false;
    // Called as each box is shown, before it is answered (to look at the windows at that moment).
    std::function<void(const RecordedBox&)> onBox;

    std::vector<RecordedBox> boxes;
    std::vector<QString> openedAddresses;
    // Answers for the next save-file dialogs, in order (an empty text cancels); none left cancels.
    std::deque<QString> saveFileAnswers;
    struct SaveFileQuestion {
        QString title;
        QString suggestedPath;
        QString filter;
    };
    std::vector<SaveFileQuestion> saveFileQuestions;
    // The same for the open-file dialogs; the path is the folder they start in.
    std::deque<QString> openFileAnswers;
    std::vector<SaveFileQuestion> openFileQuestions;

    bool showMessage(DialogIcon icon, const QString& title, const QString& text,
                     DialogButtons buttons) override {
        boxes.push_back({icon, title, text, buttons, text, false});
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            const auto box = QtDialogs::createBox(nullptr, icon, title, text, buttons);
            boxes.back().shownText = box->text();
            boxes.back().plainText = box->textFormat() == Qt::PlainText;
        }
        if (onBox) {
            onBox(boxes.back());
        }
        if (buttons == DialogButtons::ok) {
            return true;
        }
        if (answers.empty()) {
            return defaultAnswer;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void openInBrowser(const QString& address) override { openedAddresses.push_back(address); }
    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           const QString& filter) override {
        saveFileQuestions.push_back({title, suggestedPath, filter});
        return nextAnswer(saveFileAnswers);
    }
    QString chooseOpenFile(const QString& title, const QString& folder,
                           const QString& filter) override {
        openFileQuestions.push_back({title, folder, filter});
        return nextAnswer(openFileAnswers);
    }

private:
    static QString nextAnswer(std::deque<QString>& answers) {
        if (answers.empty()) {
            return {};
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace velmora::testing
