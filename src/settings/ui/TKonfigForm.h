#pragma once

#include <QDialog>

// The configuration dialog.
class TKonfigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKonfigForm(QWidget *parent = nullptr);
};
