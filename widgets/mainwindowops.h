#pragma once

class QWidget;

namespace velmora {

// What the commands of other subsystems (printing, scoring) need from the
// main window: its file choice, giving a refused test up and the Edit menu
// items.
class MainWindowOps
{
public:
    virtual ~MainWindowOps() = default;

    // Closes any loaded test, lets the user choose a test file and loads it.
    virtual bool ChooseTestFile() = 0;
    // Unloads the loaded test without writing it back and resets the main
    // window: for a test that nothing has changed since it was loaded (a
    // refused password), whose write-back could only fail.
    virtual void discardTest() = 0;
    // Enables or disables "Add Question(s)...", "Delete Question..." and "Edit Question...".
    virtual void setEditItemsEnabled(bool enabled) = 0;
    // Shows the loaded test in the main window as Open Test leaves it: its
    // header in the summary fields and, when enableEditing, the Edit items
    // enabled. Every command that opens a test calls it once access is granted.
    virtual void showOpenedTest(bool enableEditing) = 0;
    // The main window, owner of modal dialogs.
    virtual QWidget *window() = 0;
};

} // namespace velmora
