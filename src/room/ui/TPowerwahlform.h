#pragma once

#include <QDialog>

class RadioGroup;
class QLabel;
class QPushButton;

// Log out, reboot or power off the chosen PCs.
class TPowerwahlform : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultExecute = 1; // BT_OK
    static constexpr int ResultCancel = 2;  // BT_abbrechen

    explicit TPowerwahlform(QWidget *parent = nullptr);

    // The item of RG: 0 logout, 1 reboot, 2 power off; -1 when nothing is chosen.
    int selectedIndex() const;
    void select(int index);

    QLabel *Label1;
    RadioGroup *RG;
    QPushButton *BT_OK;
    QPushButton *BT_abbrechen;
};
