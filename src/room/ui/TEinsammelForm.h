#pragma once

#include "room/ui/FileDialogContext.h"

#include <QDialog>

class RadioGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Collects files from the users of the room. The choice whether the collected files are
// deleted at the users stays from one use to the next.
class TEinsammelForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultCollect = 6; // BT_Einsammeln
    static constexpr int ResultCancel = 2;  // BT_Abbrechen

    explicit TEinsammelForm(QWidget *parent = nullptr);

    void setContext(FileDialogContext context) { m_context = std::move(context); }

    // Set from the server's login answer before the dialog opens.
    QString CollectUsers;
    QString CollectRoom;

    // Fills the user list and warns when another user is logged in at the console.
    void FormShow();
    // 0: delete at the users, 1: leave them; -1 when nothing is chosen.
    int deleteChoice() const;
    void setDeleteChoice(int index);

    QLabel *Label1;
    QPlainTextEdit *UserMemo;
    RadioGroup *RG_loesch;
    QPushButton *BT_Einsammeln;
    QPushButton *BT_Abbrechen;

private:
    FileDialogContext m_context;
};
