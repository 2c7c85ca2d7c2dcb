#include "ui/qt/application.h"

#include "ui/qt/display_text.h"
#include "ui/qt/web_browser.h"

#include "platform/open_file_limit.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <stdexcept>

namespace {
TApplicationEvents* g_current = nullptr;
} // namespace

TApplicationEvents::TApplicationEvents(QObject* parent) : QObject(parent) { g_current = this; }

TApplicationEvents::~TApplicationEvents() {
    if (g_current == this) g_current = nullptr;
}

TApplicationEvents* TApplicationEvents::current() { return g_current; }

void TApplicationEvents::deliver(QObject* sender, const std::exception& error) {
    // A message may name a path: it shows as names do.
    emit OnException(sender, visibleDisplayText(error.what()));
}

EarlySetup::EarlySetup() {
    pellmora::platform::raiseOpenFileLimit();
    // The embedded browser shares its OpenGL context with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The renderer's sandbox can't start under root, and Chromium won't start without
    // it: the pane then loads nothing, except the local pages of tests that ask for it.
    if (!TWebBrowser::rendererSandboxAvailable() && TWebBrowser::unsandboxedLocalPagesForTests() &&
        !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Sizes and fonts as stored whatever the screen's resolution: no scaling.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Style sheet rules that set no font or colour leave a control following its
    // parent's font, as every control but a few does.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    Q_INIT_RESOURCE(icons);
    QFile file(":/skin/fonts.conf");
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray conf = file.readAll();
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(conf.constData()),
                                       FcTrue))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration holds its own reference
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // A Wayland compositor knows a window's program only by this id, the name of its menu
    // entry: the task bar takes the name and icon from there (a window there has no icon of
    // its own). Without it the id is the executable's name, which names no entry.
    setDesktopFileName(QStringLiteral(PELLMORA_APP_ID));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (auto* events = TApplicationEvents::current()) events->deliver(receiver, error);
    } catch (...) {
        if (auto* events = TApplicationEvents::current())
            events->deliver(receiver, std::runtime_error("Unknown error"));
    }
    return false;
}
