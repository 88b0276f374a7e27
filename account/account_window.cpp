// The login window's controls, its two showing modes, the confirm action and its keys.
#include "account/account_window.h"

#include "account/account_layout.h"
#include "account/gbk_length_validator.h"
#include "app/app_context.h"
#include "net/qt_text.h"
#include "net/service_urls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace velmora {

namespace {

// confirm() compares the button's caption with these texts to tell which mode the window is
// showing.
const QString loginCaption = QStringLiteral("立 即 登 录");
const QString changePasswordCaption = QStringLiteral("修 改 密 码");
const QString errorTitle = QStringLiteral("错误");

// Names a control and sets its geometry in one call, returning the same pointer so creation and
// placement fit on one line.
template <typename Control>
Control* place(Control* control, const QString& name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// Each edit box sits at x 142, 264 wide and 32 high; only `top` differs. The validator keeps the
// text within `maxBytes` GBK bytes (6 for the account, 5 for a password).
QLineEdit* editBox(QWidget* parent, const QString& name, int top, int maxBytes, bool masked) {
    auto* box = place(new QLineEdit(parent), name, 142, top, 264, 32);
    box->setAlignment(Qt::AlignCenter);
    box->setValidator(new GbkLengthValidator(maxBytes, box));
    if (masked) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    return box;
}

// Keeps the control's x and changes only its top, which is all the two modes move.
void moveTop(QWidget* control, int top) {
    control->move(control->x(), top);
}

// Return is the main keyboard key and Enter the keypad key, so both count.
bool isEnterOrTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

} // namespace

AccountWindow::AccountWindow(QWidget& owner, AppContext& context)
    : QWidget(&owner, Qt::Window), m_context(context) {
    setObjectName(QStringLiteral("AccountWindow"));
    setGeometry(designedLeft, designedTop, designedWidth, designedHeight);
    createControls();
    // Created hidden: only prepareAccountWindow shows it, and start-up mode never does.
    hide();
    m_loginFlags = LoginFlags{"0", "0"};
    m_verificationActive = false;
}

// These tops are the starting positions; the check boxes at 136 overlap the confirmation row until
// a mode moves or hides them.
void AccountWindow::createControls() {
    m_accountLabel = place(new QLabel(QStringLiteral("登陆账号："), this),
                           QStringLiteral("账号标签"), 70, 48, 72, 32);
    m_accountEdit = editBox(this, QStringLiteral("账号编辑框"), 48, accountMaxBytes, false);
    m_passwordLabel = place(new QLabel(QStringLiteral("登陆密码："), this),
                            QStringLiteral("密码标签"), 70, 96, 72, 32);
    m_passwordEdit = editBox(this, QStringLiteral("密码编辑框"), 96, passwordMaxBytes, true);
    m_confirmLabel = place(new QLabel(QStringLiteral("确认密码："), this),
                           QStringLiteral("确认密码标签"), 70, 144, 72, 32);
    m_confirmEdit = editBox(this, QStringLiteral("确认密码编辑框"), 144, passwordMaxBytes, true);
    m_autoLoginBox = place(new QCheckBox(QStringLiteral("自动登陆"), this),
                           QStringLiteral("自动登录选择框"), 70, 136, 80, 24);
    m_rememberPasswordBox = place(new QCheckBox(QStringLiteral("记住密码"), this),
                                  QStringLiteral("记住密码选择框"), 206, 136, 77, 24);
    m_changePasswordButton = place(new QPushButton(QStringLiteral("修改密码"), this),
                                   QStringLiteral("修改密码按钮"), 350, 136, 64, 24);
    m_changePasswordButton->setCursor(Qt::PointingHandCursor);
    m_confirmButton = place(new QPushButton(loginCaption, this), QStringLiteral("注册登录按钮"), 70,
                            288, 336, 40);
    // The footer shows the product name from the shared state, not from m_identity, which is still
    // empty at this point.
    const QString homeAddress = toQString(urls::homePage(m_context.environment().homeHost));
    m_footer = place(new QLabel(toQString(m_context.state().identity.productName) +
                                    QStringLiteral("  官方网站：") + homeAddress,
                                this),
                     QStringLiteral("版权标签"), 0, 336, 480, 24);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setCursor(Qt::PointingHandCursor);
    // Under the check boxes, where the change-password mode's rows end.
    m_savedLoginLine =
        place(new QLabel(this), QStringLiteral("登录资料保存状态标签"), 70, 184, 336, 40);
    m_savedLoginLine->setTextFormat(Qt::PlainText);
    m_savedLoginLine->setWordWrap(true);
    m_savedLoginLine->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    m_savedLoginLine->hide();
    // Parented to the window and started only once a login succeeds; its ticks send verification
    // requests.
    m_verificationTimer = new QTimer(this);
    m_verificationTimer->setObjectName(QStringLiteral("时钟1"));

    // Enter and Tab in these boxes are caught by eventFilter.
    for (QLineEdit* box : {m_accountEdit, m_passwordEdit, m_confirmEdit}) {
        box->installEventFilter(this);
    }
    m_footer->installEventFilter(this);
    connect(m_confirmButton, &QPushButton::clicked, this, &AccountWindow::confirm);
    // Reopens the same window in change-password mode with the identity it already holds.
    connect(m_changePasswordButton, &QPushButton::clicked, this, [this] {
        prepareAccountWindow(AccountMode::changePassword, m_identity.productName,
                             m_identity.appCode, m_identity.siteBase);
    });
    // `clicked` only: restoring the saved choices sets the boxes without running these.
    connect(m_autoLoginBox, &QCheckBox::clicked, this, &AccountWindow::onAutoLoginClicked);
    connect(m_rememberPasswordBox, &QCheckBox::clicked, this,
            &AccountWindow::onRememberPasswordClicked);
    connect(m_verificationTimer, &QTimer::timeout, this, &AccountWindow::startAccountRequest);
}

// The identity is replaced on every call before the mode is laid out, so later requests use these
// values.
void AccountWindow::prepareAccountWindow(AccountMode mode, const Text& productName,
                                         const Text& appCode, const Text& siteBase) {
    m_identity = AccountIdentity{productName, appCode, siteBase};
    switch (mode) {
    case AccountMode::login:
        showLoginMode();
        break;
    case AccountMode::changePassword:
        showChangePasswordMode();
        break;
    // Start-up shows nothing: it fills the boxes from the saved files, and a restored "自动登陆" tick
    // sends a login with the restored texts.
    case AccountMode::startup:
        loadSavedLogin();
        if (m_autoLoginBox->isChecked()) {
            m_requestMode = RequestMode::login;
            startAccountRequest();
        }
        break;
    }
}

void AccountWindow::showLoginMode() {
    using namespace account_layout;
    setWindowTitle(toQString(m_identity.productName) + QStringLiteral("_登陆"));
    m_accountLabel->setText(QStringLiteral("登陆账号："));
    m_passwordLabel->setText(QStringLiteral("登陆密码："));
    m_passwordLabel->show();
    m_passwordEdit->show();
    m_confirmLabel->hide();
    m_confirmEdit->hide();
    // Example: the password row starts at 96 and is 32 high, so the check-box row goes to 96+32+8
    // = 136 and the button to 136+24+8 = 168.
    moveTop(m_autoLoginBox, belowRow(m_passwordLabel->y(), m_passwordLabel->height(), rowGap));
    moveTop(m_rememberPasswordBox, m_autoLoginBox->y());
    moveTop(m_changePasswordButton, m_autoLoginBox->y());
    m_autoLoginBox->show();
    m_rememberPasswordBox->show();
    m_changePasswordButton->show();
    moveTop(m_confirmButton, belowRow(m_autoLoginBox->y(), m_autoLoginBox->height(), rowGap));
    m_confirmButton->setText(loginCaption);
    fitAndShow();
}

void AccountWindow::showChangePasswordMode() {
    using namespace account_layout;
    setWindowTitle(toQString(m_identity.productName) + QStringLiteral("_改密"));
    m_accountLabel->setText(QStringLiteral("用户账号："));
    m_passwordLabel->setText(QStringLiteral("重设密码："));
    m_passwordLabel->show();
    m_passwordEdit->show();
    m_confirmLabel->setText(QStringLiteral("确认密码："));
    // The confirmation box starts empty each time, while the account and password boxes keep their
    // text.
    m_confirmEdit->clear();
    m_confirmLabel->show();
    m_confirmEdit->show();
    m_autoLoginBox->hide();
    m_rememberPasswordBox->hide();
    m_changePasswordButton->hide();
    // Example: the confirmation row starts at 144 and is 32 high, so the button goes to 144+32+16
    // = 192.
    moveTop(m_confirmButton,
            belowRow(m_confirmLabel->y(), m_confirmLabel->height(), changeModeGap));
    m_confirmButton->setText(changePasswordCaption);
    fitAndShow();
}

// Qt's geometry() is the client area and frameGeometry() the whole window, so the frame is
// their difference; move() places the frame's top-left corner.
void AccountWindow::fitAndShow() {
    using namespace account_layout;
    // The frame is known only once the platform window exists.
    createWinId();
    // Example: a button at 168 puts the footer at 248, so the client area ends at 248+24-2 = 270.
    moveTop(m_footer, m_confirmButton->y() + footerOffset);
    const QScreen* screen = this->screen();
    // Without a screen the height is 0, and the window's top becomes minus half its height.
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
    // The frame height is read after createWinId so that it includes the platform frame.
    const WindowFit fit = fitToFooter(m_footer->y(), m_footer->height(), frameGeometry().height(),
                                      height(), screenHeight);
    // The left edge of the frame is kept; only the height and the top change.
    const int left = frameGeometry().x();
    // resize takes the client size, so the height is the client height fitToFooter derived.
    resize(width(), fit.clientHeight);
    move(left, fit.windowTop);
    show();
    raise();
    activateWindow();
}

// The checks run in this order, and each one that fails puts the focus where the member must type
// next.
void AccountWindow::confirm() {
    Dialogs& dialogs = m_context.dialogs();
    if (m_accountEdit->text().isEmpty()) {
        dialogs.stop(errorTitle, QStringLiteral("账号不能为空！"));
        m_accountEdit->setFocus();
        return;
    }
    if (m_passwordEdit->text().isEmpty()) {
        dialogs.stop(errorTitle, QStringLiteral("密码不能为空！"));
        m_passwordEdit->setFocus();
        return;
    }
    // In login mode the confirmation box is hidden, so the two passwords are compared only when
    // changing the password.
    const bool loginMode = m_confirmButton->text() == loginCaption;
    if (!loginMode && m_passwordEdit->text() != m_confirmEdit->text()) {
        dialogs.stop(errorTitle, QStringLiteral("两次密码输入不一致，请重新输入密码！"));
        m_passwordEdit->clear();
        m_confirmEdit->clear();
        m_passwordEdit->setFocus();
        return;
    }
    if (loginMode) {
        m_requestMode = RequestMode::login;
    } else if (m_confirmButton->text() == changePasswordCaption) {
        m_requestMode = RequestMode::changePassword;
    } else {
        return;
    }
    // finishAccountRequest enables the button again when the request ends, together with the other
    // controls.
    m_confirmButton->setEnabled(false);
    startAccountRequest();
}

// Moves the focus from account to password to confirmation. In login mode the confirmation box is
// hidden, so Enter or Tab in the password box confirms at once.
void AccountWindow::onEditBoxKey(QLineEdit* box) {
    if (box == m_accountEdit) {
        m_passwordEdit->setFocus();
    } else if (box == m_passwordEdit && m_confirmEdit->isVisible()) {
        m_confirmEdit->setFocus();
    } else {
        confirm();
    }
}

// Enter and Tab act on key-down and are consumed: left to Qt, Tab would move the focus a second
// time.
bool AccountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Only the three edit boxes are line edits among the watched objects; for the footer the
        // cast gives null.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box != nullptr && isEnterOrTab(static_cast<QKeyEvent*>(event))) {
            onEditBoxKey(box);
            return true;
        }
    }
    // A left-button release on the footer opens the home page, the same address the footer shows.
    if (watched == m_footer && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_context.dialogs().openInBrowser(
            toQString(urls::homePage(m_context.environment().homeHost)));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The window lives as long as the program: closing only hides it. A running verification keeps
// its timer; otherwise nothing is left to tick.
void AccountWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window alive, so its controls, timer and saved state remain for
    // the next prepareAccountWindow.
    event->ignore();
    hide();
    // When no verification is running, stopping the timer here means a hidden window sends
    // nothing.
    if (!m_verificationActive) {
        m_verificationTimer->stop();
    }
}

// Turns the box's text into GBK Text, the form every request and saved file uses.
Text AccountWindow::accountText() const {
    return fromQString(m_accountEdit->text());
}

Text AccountWindow::passwordText() const {
    return fromQString(m_passwordEdit->text());
}

} // namespace velmora
