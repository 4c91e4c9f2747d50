#pragma once

#include <QDialog>

// Collects files from the users of the room.
class TEinsammelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEinsammelForm(QWidget *parent = nullptr);
};
