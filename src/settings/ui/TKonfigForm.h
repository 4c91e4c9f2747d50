#pragma once

#include <QDialog>

class Log;
class ModalUi;
struct RunValues;
struct Settings;

// The configuration dialog.
class TKonfigForm : public QDialog
{
    Q_OBJECT
public:
    TKonfigForm(Settings &settings, const RunValues &run, ModalUi &modal, Log &log,
                QWidget *parent = nullptr);
};
