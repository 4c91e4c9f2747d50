#pragma once

#include <QString>

// Qt ends a program that finds no display with an English hint and abort() (status 134), which a
// teacher or a login script reads as a crash. While it lives, this guard holds back Qt's messages;
// when Qt gives up on the window system it prints a German sentence instead and ends the program
// with status 1. Once the application stands, started() hands the held-back messages on.
class DisplayStartGuard
{
public:
    // platform: the -platform option, empty when not given.
    explicit DisplayStartGuard(const QString &platform);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard &) = delete;
    DisplayStartGuard &operator=(const DisplayStartGuard &) = delete;

    void started();
};

// Why no window can be shown, in German, from the platform asked for (the -platform option, else
// QT_QPA_PLATFORM) and the display variable.
QString noDisplayMessage(const QString &platform, const QString &display);
