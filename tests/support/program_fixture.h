#pragma once
// The program in the simulation: a fresh shared state, a fresh backend and program
// folder per test, and every window gone afterwards.

#include "sim_app.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "start.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "settings/form5.h"
#include "toolbar/form1.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

class ProgramTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        shared = SharedState{};
    }

    void TearDown() override
    {
        forms::unloadAndDrop(forms::Form5);
        forms::unloadAndDrop(forms::Form4);
        forms::unloadAndDrop(forms::Form2);
        // The toolbar refuses to close unless the program ends; it is simply destroyed.
        delete std::exchange(forms::Form1, nullptr);
        forms::unloadStore();
        forms::releaseKeptForms();
        shared = SharedState{};
        SimTest::TearDown();
    }

public:
    using SimTest::sim;

    // A fresh program for the next row of a table (the fixture's own SetUp served the
    // first row, its TearDown takes the last).
    void restart()
    {
        TearDown();
        SetUp();
    }

    QString settingsPath() const { return programFolder() + QStringLiteral("/Veilpen.ini"); }

    void writeSettings(const QByteArray &content) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // The settings file's bytes, or "<missing>" / "<folder>".
    QByteArray settingsContent() const
    {
        const QFileInfo info(settingsPath());
        if (!info.exists())
            return "<missing>";
        if (info.isDir())
            return "<folder>";
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // A settings file of the given values, one per line, as the program writes it.
    static QByteArray settingsOf(std::initializer_list<long long> values)
    {
        QByteArray content;
        for (long long value : values)
            content += QByteArray::number(value) + "\r\n";
        return content;
    }

    QStringList programFolderEntries() const
    {
        return QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                               QDir::Name);
    }

    // Starts the program and lets what it queued run.
    void startProgram()
    {
        Start::Main();
        sim().settle();
    }

    Form1 &toolbarForm()
    {
        EXPECT_NE(forms::Form1, nullptr);
        return *forms::Form1;
    }

    // The toolbar's rectangle on the screen, in pixels.
    QRect toolbarRect()
    {
        RECT rect{};
        GetWindowRect(toolbarForm().hWnd(), &rect);
        return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    }

    // Whether the user can see the toolbar: shown and at least partly on the screen.
    bool toolbarOnScreen()
    {
        return forms::Form1 && forms::Form1->Visible()
               && toolbarRect().intersects(QRect(QPoint(0, 0), sim().screenSize()));
    }

    // A click of the left button at a screen point, as the user makes it.
    void clickAt(QPoint screenPoint)
    {
        sim().mouseMove(screenPoint);
        sim().mouseDown(1);
        sim().mouseUp(1);
        sim().settle();
    }
};
