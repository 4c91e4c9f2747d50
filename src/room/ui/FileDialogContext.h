#pragma once

#include <QString>

#include <functional>

class DriveMapping;
class ModalUi;

// What the distribute and collect dialogs need from the window: the modal seam, the log, the
// drive mapping for the share paths, and the two user names whose difference several texts mention
// (the console's login user can change at any login, so it is asked for each time).
struct FileDialogContext
{
    ModalUi *modal = nullptr;
    const DriveMapping *drives = nullptr;
    std::function<QString()> loginUser;
    QString windowsUser;
    // The diagnostic log, for what a dialog leaves alone on purpose.
    std::function<void(const QString &)> log;

    bool usersDiffer() const { return loginUser() != windowsUser; }
};
