#pragma once
// The fixed texts of the main window that name the product's maker and home.
#include "app/app_state.h"

#include <QString>

namespace velmora {

QString makerName();
QString chatGroup();
// The notes under the grid (标签9).
QString gridNotesText();
// The footer (版权标签): maker, home-page address and chat group.
QString footerText(const Text& homeHost);
// The menu item that opens the home page.
QString homePageItemText();
QString aboutTitle(const AppIdentity& identity);
QString aboutText(const AppIdentity& identity, const Text& homeHost);

} // namespace velmora
