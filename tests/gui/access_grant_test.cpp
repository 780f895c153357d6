// The access preamble every window command runs before it works on the test:
// which password is asked, what a refusal shows and whether the test is
// given up again.

#include "access/gui/grantaccess.h"
#include "papers_fixture.h"

#include <optional>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr qint32 kNotLoaded = -1;
const QString kReadOnly = QStringLiteral("Another copy of Velmora has this test open.");

class GrantAccessTest : public PapersTest
{
};

TEST_F(GrantAccessTest, AsksRefusesAndGivesUpAsEachCommandNeeds)
{
    const QString path = createTest(testutil::MixedQuestions(3));
    constexpr Access admin = Access::Administrator;
    constexpr Access print = Access::AdministratorOrProctor;
    const AccessOptions printing = AccessOption::RefreshLoaded;
    const AccessOptions changing = AccessOption::ForChange | AccessOption::EnableEditing;
    const AccessOptions opening = changing | AccessOption::JustOpened;
    const QStringList wrong(3, QStringLiteral("wrong"));
    const struct
    {
        const char *name;
        qint32 loaded; // access of the test loaded beforehand, or kNotLoaded
        bool readOnly;
        Access needed;
        AccessOptions options;
        QString shownFile;
        QStringList passwords;
        bool granted;
        QStringList shown;
        int discards;
        std::optional<bool> editItems;
    } cases[] = {
        {"print, no test: Proctor password", kNotLoaded, false, print, printing, {}, {QStringLiteral("proctor")}, true,
         {kAccessPrompt}, 0, std::nullopt},
        {"print, no test: refused and given up", kNotLoaded, false, print, printing, {}, wrong, false,
         {kAccessPrompt, kAccessPrompt, kAccessPrompt, kAccessRefused}, 1, std::nullopt},
        {"print, test loaded: no password", STAT_PROCTOR, false, print, printing, {}, {}, true, {}, 0, std::nullopt},
        {"import, test loaded as Proctor: refused, test kept", STAT_PROCTOR, false, admin, changing, {}, wrong, false,
         {kAdminPrompt, kAdminPrompt, kAdminPrompt, kAdminRefused}, 0, std::nullopt},
        {"import, test loaded as Proctor: Administrator password", STAT_PROCTOR, false, admin, changing, {},
         {QStringLiteral("admin")}, true, {kAdminPrompt}, 0, true},
        {"import, read-only test: refused, test kept", STAT_ADMIN, true, admin, changing, {}, {}, false, {kReadOnly}, 0,
         std::nullopt},
        {"export, test loaded as Administrator: no password", STAT_ADMIN, true, admin,
         AccessOption::EnableEditing, {}, {}, true, {}, 0, std::nullopt},
        {"Open Test, read-only: given up", 0, true, admin, opening, {}, {}, false, {kReadOnly}, 1, std::nullopt},
        {"Open Test from another copy: the file is named", 0, false, admin, opening,
         QStringLiteral("papers.qdb"), {QStringLiteral("admin")}, true, {kAdminPrompt + QStringLiteral(" for papers.qdb")}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(closeTestFile(appState()));
        main.chooseCalls = main.discardCalls = main.shownCalls = 0;
        main.editItems.reset();
        main.nextFile = path;
        if (c.loaded != kNotLoaded) {
            ASSERT_NO_FATAL_FAILURE(load(path, c.loaded));
        }
        if (c.readOnly)
            appState().readOnlyReason = kReadOnly;
        Dialogs::clear();
        for (const QString &password : c.passwords)
            Dialogs::setNextPassword(password);

        EXPECT_EQ(grantAccess(main, c.needed, c.options, c.shownFile), c.granted);
        EXPECT_EQ(Dialogs::shownTexts(), c.shown);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        EXPECT_EQ(main.chooseCalls, c.loaded == kNotLoaded ? 1 : 0);
        EXPECT_EQ(main.discardCalls, c.discards);
        EXPECT_EQ(appState().hasStatus(STAT_LOADED), c.discards == 0);
        EXPECT_EQ(main.shownCalls, c.granted && !c.passwords.isEmpty() ? 1 : 0);
        EXPECT_EQ(main.editItems, c.editItems);
        appState().readOnlyReason.clear();
    }
}

} // namespace
