#pragma once

#include <QDialog>

// Hands out files to the users of the room.
class TAusteilForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAusteilForm(QWidget *parent = nullptr);
};
