// A library that looks like the skin engine from outside (same exported names) but is not
// the carried one. Tests put it where the engine belongs; the program must never run it.
#include <QApplication>

#define IMPOSTOR_EXPORT extern "C" __attribute__((visibility("default")))

IMPOSTOR_EXPORT int attachSkinResource(const void*, int, const char*, int, int, int) {
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->setStyleSheet(QStringLiteral("/* impostor */"));
    return 0;
}
