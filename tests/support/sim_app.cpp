/*
 * Sets up the simulated world and takes it down in reverse: the backend goes first, then the
 * program path, the working directory and the folder.
 */
#include "sim_app.h"

#include "platform/backend.h"
#include "platform/forms.h"

#include <QApplication>
#include <QDir>
#include <QtGlobal>

void SimApp::ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "inkveil-sim";
    static char *argv[] = {name, nullptr};
    // Never deleted: forms kept in globals may delete their widgets after main() ends.
    new QApplication(argc, argv);
}

SimApp::SimApp(QSize screen)
{
    ensureApplication();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        qFatal("%s: cannot create a temporary program folder: %s", __func__,
               qPrintable(m_folder->errorString()));
    m_previousDirectory = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
    App::setPath(m_folder->path());
    setScreenSize(screen);
}

SimApp::~SimApp()
{
    platform::setBackend(nullptr);
    m_backend.reset();
    App::setPath(QString());
    // Leave the folder before it is removed.
    QDir::setCurrent(m_previousDirectory);
    m_folder.reset();
}

void SimApp::setScreenSize(QSize screen)
{
    // Unset first: assigning m_backend destroys the old backend, which must not still be the
    // active one.
    platform::setBackend(nullptr);
    m_backend = std::make_unique<platform::SimBackend>(screen);
    platform::setBackend(m_backend.get());
}
