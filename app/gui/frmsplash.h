#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace velmora {

class SingleCopyGuard;

// The start-up window: the program's name and "Continue".
class FrmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit FrmSplash(QWidget *parent = nullptr);

    // Loading the window: runs the single-copy guard and fills Label3.
    // Returns false when another copy was brought to the front and this copy
    // must end without showing anything.
    bool Form_Load(SingleCopyGuard &guard);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *btnSplashOff = nullptr;

signals:
    // "Continue" was pressed and the splash unloaded: the main window comes next.
    void continued();

protected:
    // The splash has no Cancel: Escape does not close it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnSplashOff_Click();
};

} // namespace velmora
