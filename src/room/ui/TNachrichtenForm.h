#pragma once

#include <QDialog>

// A message to the chosen PCs.
class TNachrichtenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNachrichtenForm(QWidget *parent = nullptr);
};
