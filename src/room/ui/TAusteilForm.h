#pragma once

#include "room/ui/FileDialogContext.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class CopySummary;
struct CopyReports;
struct DistributionEntry;

// Hands out files to the users of the room: lists the distribution folder, lets the teacher add
// files (file dialog or drop) and delete the entries left unticked before handing out.
class TAusteilForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultDistribute = 6; // BT_Austeil with nothing left unticked
    static constexpr int ResultCancel = 2;     // BT_Abbrechen

    explicit TAusteilForm(QWidget *parent = nullptr);

    void setContext(FileDialogContext context) { m_context = std::move(context); }

    QString AusteilQuelle;
    int AusteilResult = 0;

    // Lists the folder again; unticked entries stay unticked by their text.
    void FormShow();
    void BT_hinzufuegenClick();
    void BT_AusteilClick();
    void BT_AbbrechenClick();
    void FormDropFiles(const QStringList &fileNames);

    // The folder on this machine that AusteilQuelle names.
    QString localSource() const;
    // The entry behind a row of the list, as it was enumerated.
    static DistributionEntry entryOf(const QListWidgetItem *item);

    QLabel *Label1;
    QListWidget *CLB_Files;
    QPushButton *BT_hinzufuegen;
    QPushButton *BT_Austeil;
    QPushButton *BT_Abbrechen;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Copies one dropped or chosen item into the folder, as one item of the summary.
    void copyInto(const QString &path, CopySummary &summary, const CopyReports &reports);
    void showSummary(const CopySummary &summary) const;

    FileDialogContext m_context;
};
