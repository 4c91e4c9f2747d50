#pragma once

#include <QDialog>

// Chooses one item (a room, a WLAN group) from a list.
class TAuswahlForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAuswahlForm(QWidget *parent = nullptr);
};
