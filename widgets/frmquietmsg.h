#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velmora {

// The program's own small notice window: a message and an "Ok" button.
class FrmQuietMsg : public QDialog
{
    Q_OBJECT

public:
    explicit FrmQuietMsg(QWidget *owner = nullptr);

    // Sets the message and shows the window modally over owner, centred on it.
    static void showMessage(QWidget *owner, const QString &message);

    QLabel *lblMsg = nullptr;
    QPushButton *btnOk = nullptr;

private:
    void btnOk_Click();
};

} // namespace velmora
