#pragma once

// The program's main window for the GUI tests that drive it: made, shown and
// active before each test, gone after it. Base is the fixture it builds on,
// GuiTest or one with more helpers (the editor's).

#include "app/gui/frmmain.h"
#include "tests/gui/base/guitestbase.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::test {

template <typename Base = GuiTest> class WithMainWindow : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        main.emplace();
        main->setExitHandler([this] { ++exits; });
        showActive(&*main);
    }

    void TearDown() override
    {
        appState().files = nullptr;
        main.reset();
        Base::TearDown();
    }

    // Answers the open dialog with path and the password prompts with passwords.
    static void chooseTest(const QString &path, const QStringList &passwords = {})
    {
        Dialogs::setNextFileName(path);
        for (const QString &password : passwords)
            Dialogs::setNextPassword(password);
    }

    std::optional<FrmMain> main;
    int exits = 0; // how often the main window ended the program
};

} // namespace velmora::test
