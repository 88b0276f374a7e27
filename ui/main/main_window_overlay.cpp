// The tutorial overlay: full-window pictures over the controls, stepped through by clicks.
#include "ui/main/main_window.h"

#include "ui/common/overlay_picture.h"
#include "ui/main/window_geometry.h"
#include "wallet/wallet_window.h"

namespace velmora {

namespace {

OverlayPicture* pictureBox(const MainWindowControls& controls) {
    return static_cast<OverlayPicture*>(controls.overlayPicture);
}

} // namespace

void MainWindow::sizeTutorialOverlay() {
    const QRect client = clientArea();
    const PixelSize box =
        tutorialOverlaySize(client.width(), client.height(), m_controls.footer->height());
    m_controls.overlayPicture->setGeometry(0, 0, box.width, box.height);
    m_controls.overlayClickArea->setGeometry(0, 0, box.width, box.height);
    showOverlayPage(TutorialOverlay::firstPage(m_overlay.sequence()));
    showOverlay();
}

void MainWindow::startGuide(OverlaySequence sequence) {
    resize(overlayWidth, height());
    showOverlayPage(m_overlay.start(sequence));
    showOverlay();
}

void MainWindow::showOverlay() {
    m_controls.overlayPicture->raise();
    m_controls.overlayPicture->show();
    m_controls.overlayClickArea->show();
}

void MainWindow::onOverlayPressed() {
    using Action = OverlayStep::Action;
    const OverlayStep step = m_overlay.click();
    switch (step.action) {
    case Action::showPage:
        showOverlayPage(step.page);
        break;
    case Action::close:
        closeOverlay();
        break;
    case Action::closeThenAsk:
        closeOverlay();
        askForUsageGuide();
        break;
    case Action::closeThenShowWallet:
        closeOverlay();
        walletWindow()->show();
        break;
    case Action::none:
        break;
    }
}

void MainWindow::showOverlayPage(OverlayPage page) {
    const std::string_view name = overlayPageName(page);
    pictureBox(m_controls)
        ->showPicture(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

void MainWindow::closeOverlay() {
    m_controls.overlayPicture->hide();
    m_controls.overlayClickArea->hide();
    resize(m_state.savedWindowWidth, height());
}

void MainWindow::askForUsageGuide() {
    const bool wantsGuide = dialogs().askYesNo(
        DialogIcon::question, QStringLiteral("使用说明"),
        QStringLiteral(
            "为了更好的使用本软件，建议您在使用之前查看软件的使用说明。请问是否现在了解？"));
    if (wantsGuide) {
        startGuide(OverlaySequence::usageGuide);
    }
}

} // namespace velmora
