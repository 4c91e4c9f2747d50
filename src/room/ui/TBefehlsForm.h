#pragma once

#include <QDialog>

// A console command or URL for the chosen PCs.
class TBefehlsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBefehlsForm(QWidget *parent = nullptr);
};
