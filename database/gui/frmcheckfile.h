#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace velmora {

// The findings of the file check of one test file, one per line; "ok" when
// the file is sound.
class FrmCheckFile : public QDialog
{
    Q_OBJECT

public:
    FrmCheckFile(QWidget *owner, const QString &path, const QStringList &problems);

    QLabel *lblFile = nullptr;
    QListWidget *lstFindings = nullptr;
    QPushButton *btnClose = nullptr;
};

// The main window's Check Test File command: the user chooses a test file,
// which is checked without a password and without being opened as a test.
void runCheckTestFile(QWidget *owner);

} // namespace velmora
