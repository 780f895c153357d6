#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace velmora {

// Export Questions: every question of the loaded test written to a file in
// the format chosen (GIFT, Moodle XML or Aiken).
class FrmExportQues : public QDialog
{
    Q_OBJECT

public:
    explicit FrmExportQues(QWidget *owner);

    QComboBox *cboFormat = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnCancel = nullptr;

    // Asks for the file and writes it; questions the format cannot hold are
    // named and left out only when the user agrees. The window closes once
    // the file is written.
    void btnExport_Click();
};

} // namespace velmora
