#pragma once
// The simulated world a test or a benchmark runs in: one QApplication per process on
// Qt's offscreen platform, and per use a fresh SimBackend (the active backend) and a
// fresh, empty program folder that is also the current directory.

#include "platform/sim/sim_backend.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class SimApp {
public:
    explicit SimApp(QSize screen = QSize(1024, 768));
    ~SimApp();
    SimApp(const SimApp &) = delete;
    SimApp &operator=(const SimApp &) = delete;

    platform::SimBackend &sim() { return *m_backend; }
    // The program folder (App::Path) and current directory.
    QString programFolder() const { return m_folder->path(); }
    // Replaces the backend with a fresh one of another screen size. Call it before
    // any window or timer exists: they belong to the backend they were made with.
    void setScreenSize(QSize screen);

    // Creates the process's QApplication on the first call (offscreen unless
    // QT_QPA_PLATFORM says otherwise); it lives until the process ends.
    static void ensureApplication();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDirectory;
    std::unique_ptr<platform::SimBackend> m_backend;
};

// The base of the tests that run the program in the simulation.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<SimApp>(); }
    void TearDown() override { m_app.reset(); }

    platform::SimBackend &sim() { return m_app->sim(); }
    QString programFolder() const { return m_app->programFolder(); }
    void setScreenSize(QSize screen) { m_app->setScreenSize(screen); }

private:
    std::unique_ptr<SimApp> m_app;
};
