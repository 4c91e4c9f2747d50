#pragma once

#include <QDialog>

// Log out, reboot or power off the chosen PCs.
class TPowerwahlform : public QDialog
{
    Q_OBJECT
public:
    explicit TPowerwahlform(QWidget *parent = nullptr);
};
