/*
 * Tests how a password is scrambled into a 20-byte field with a length code, how it is decoded
 * again, and how checkAccess prompts for it. EncodePassword and DecodePassword are run directly
 * with the two keys. stateWithPasswords stores the encoded passwords in a header, and checkAccess
 * then runs against a callback that returns scripted answers. Each case checks the granted result,
 * the STAT_ADMIN or STAT_PROCTOR flag it sets, and how many prompts were shown. A std::nullopt
 * answer stands for a cancelled prompt, which ends the check early.
 */
#include "access/passwords.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A prompt that answers from a script and records the prompts it was shown.
struct ScriptedPrompt
{
    QStringList answers;
    QStringList shown;

    PasswordPrompt callback()
    {
        // The lambda captures this, so the ScriptedPrompt must outlive every call to the returned
        // callback; each test keeps it on the stack for the whole checkAccess call.
        return [this](const QString &prompt) {
            shown.append(prompt);
            // Once the script runs out, every further prompt gets an empty answer, so a case with
            // too few answers still uses up all of its attempts.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
};

AppState stateWithPasswords(const QString &admin, const QString &proctor)
{
    AppState state;
    StoredPassword a;
    StoredPassword p;
    // EXPECT is used rather than ASSERT because ASSERT can only return from a void function.
    EXPECT_TRUE(EncodePassword(admin, kAdminKey, state.rng, a));
    EXPECT_TRUE(EncodePassword(proctor, kProctorKey, state.rng, p));
    state.recHeader.nAdminPassCode = a.code;
    state.recHeader.strAdminPass = a.field;
    state.recHeader.nProctorPassCode = p.code;
    state.recHeader.strProctorPass = p.field;
    // The state is only loaded, with no access flag, so any STAT_ADMIN or STAT_PROCTOR seen
    // afterwards came from checkAccess.
    state.lngStatus = STAT_LOADED;
    return state;
}

} // namespace

TEST(Passwords, LengthCodes)
{
    const struct
    {
        QString password;
        qint16 code;
    } cases[] = {{QString(), 1444},
                 {QStringLiteral("abcd"), 1596},
                 {QStringLiteral("fifteen-chars!!"), 2014},
                 {QStringLiteral("twenty-characters!!!"), 2204}};
    Rng rng;
    for (const auto &c : cases) {
        StoredPassword stored;
        // The four codes fit code = 1444 + 38 × length, so 4 characters give 1444 + 152 = 1596.
        // The field is 20 bytes whatever the length.
        ASSERT_TRUE(EncodePassword(c.password, kAdminKey, rng, stored));
        EXPECT_EQ(stored.code, c.code) << c.password.toStdString();
        EXPECT_EQ(stored.field.size(), 20);
        EXPECT_EQ(DecodePassword(stored.code, stored.field, kAdminKey), c.password);
    }
}

TEST(Passwords, DecodeKeepsLeadingAndDropsTrailingBlanks)
{
    Rng rng;
    StoredPassword stored;
    // " pw  " decodes to " pw": the trailing blanks are lost while the leading one survives.
    ASSERT_TRUE(EncodePassword(QStringLiteral(" pw  "), kProctorKey, rng, stored));
    EXPECT_EQ(DecodePassword(stored.code, stored.field, kProctorKey), QStringLiteral(" pw"));
    // Decoding with the other key gives something else, so each field only reads back with its own
    // key.
    EXPECT_NE(DecodePassword(stored.code, stored.field, kAdminKey), QStringLiteral(" pw")) << "wrong key";
}

TEST(Passwords, DecodeOfCodesTheEncoderNeverMakes)
{
    Rng rng;
    StoredPassword stored;
    // Codes 1539 and 1577 fall halfway between two lengths ((1539 − 1444) / 38 = 2.5, and 3.5 for
    // 1577); the expected results show halves rounding to the even length. Codes below 1444 give a
    // negative length and decode to nothing.
    ASSERT_TRUE(EncodePassword(QStringLiteral("abcdefgh"), kAdminKey, rng, stored));
    const struct
    {
        qint16 code;
        QString expected;
    } cases[] = {
        {1539, QStringLiteral("ab")},   // 2.5 rounds to 2
        {1577, QStringLiteral("abcd")}, // 3.5 rounds to 4
        {0, QString()},                 // negative length: all blanks
        {-32768, QString()},
        {32767, QString()}, // length above 20: all 20 unscrambled, filler included
    };
    for (const auto &c : cases) {
        const QString decoded = DecodePassword(c.code, stored.field, kAdminKey);
        // For 32767 the length is above 20, so the whole field is unscrambled, filler and all, and
        // only the password prefix can be predicted.
        if (c.code == 32767)
            EXPECT_TRUE(decoded.startsWith(QStringLiteral("abcdefgh"))) << decoded.toStdString();
        else
            EXPECT_EQ(decoded, c.expected) << c.code;
    }
}

TEST(Passwords, EncodeRefusesWhatCannotBeStored)
{
    Rng rng;
    StoredPassword stored;
    // Δ is outside what the field can hold, and the refusal names its code point.
    const Status s = EncodePassword(QStringLiteral("p\u0394ss"), kAdminKey, rng, stored);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("U+0394")));
    // 900 characters would need 1444 + 38 × 900 = 35644, beyond qint16. 824 gives 32756, the
    // largest that fits, since 825 would give 32794.
    EXPECT_FALSE(EncodePassword(QString(900, QLatin1Char('x')), kAdminKey, rng, stored)) << "length code overflow";
    EXPECT_TRUE(EncodePassword(QString(824, QLatin1Char('x')), kAdminKey, rng, stored));
    EXPECT_EQ(stored.code, 32756);
}

TEST(Passwords, ComparisonIsExact)
{
    // Matching is exact: no trimming and no case folding on either side.
    EXPECT_TRUE(passwordMatches(QStringLiteral("Secret"), QStringLiteral("Secret")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("secret"), QStringLiteral("Secret")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("Secret "), QStringLiteral("Secret")));
    EXPECT_FALSE(passwordMatches(QStringLiteral(" Secret"), QStringLiteral("Secret")));
}

TEST(Passwords, AdminCheck)
{
    const struct
    {
        const char *name;
        QString stored;
        QStringList answers;
        bool granted;
        int prompts;
    } cases[] = {
        {"first try", QStringLiteral("Admin1"), {QStringLiteral("Admin1")}, true, 1},
        {"third try",
         QStringLiteral("Admin1"),
         {QStringLiteral("admin1"), QString(), QStringLiteral("Admin1")},
         true,
         3},
        {"three wrong",
         QStringLiteral("Admin1"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Admin1")},
         false,
         3},
        {"extra trailing blank", QStringLiteral("Admin1"), {QStringLiteral("Admin1 ")}, false, 3},
        {"empty stored password opens without prompt", QString(), {}, true, 0},
        {"typed without its trailing blanks",
         QStringLiteral("pass  "),
         {QStringLiteral("pass  "), QStringLiteral("pass")},
         true,
         2},
    };
    for (const auto &c : cases) {
        // In the trailing-blank case the stored "pass  " decodes as "pass", so typing the blanks
        // fails and the bare word succeeds on the second prompt.
        AppState state = stateWithPasswords(c.stored, QStringLiteral("proctor"));
        ScriptedPrompt prompt{c.answers, {}};
        // Administrator access asks only for the admin password, with up to three prompts. An
        // empty stored admin password grants access without any prompt.
        EXPECT_EQ(checkAccess(state, Access::Administrator, prompt.callback()).isOk(), c.granted) << c.name;
        EXPECT_EQ(prompt.shown.size(), c.prompts) << c.name;
        for (const QString &shown : prompt.shown)
            EXPECT_EQ(shown, QStringLiteral("Enter the Administrator Password"));
        EXPECT_EQ(state.hasStatus(STAT_ADMIN), c.granted) << c.name;
        EXPECT_FALSE(state.hasStatus(STAT_PROCTOR));
    }
}

TEST(Passwords, AccessCheck)
{
    const struct
    {
        const char *name;
        QString admin;
        QString proctor;
        QStringList answers;
        qint32 flag; // 0 = refused
        int prompts;
    } cases[] = {
        {"admin", QStringLiteral("adm1"), QStringLiteral("pro1"), {QStringLiteral("adm1")}, STAT_ADMIN, 1},
        {"proctor on the second try",
         QStringLiteral("adm1"),
         QStringLiteral("pro1"),
         {QStringLiteral("x"), QStringLiteral("pro1")},
         STAT_PROCTOR,
         2},
        {"equal passwords give admin",
         QStringLiteral("same"),
         QStringLiteral("same"),
         {QStringLiteral("same")},
         STAT_ADMIN,
         1},
        {"case differs",
         QStringLiteral("adm1"),
         QStringLiteral("pro1"),
         {QStringLiteral("ADM1"), QStringLiteral("PRO1"), QStringLiteral("Adm1")},
         0,
         3},
        {"empty stored admin still prompts", QString(), QStringLiteral("pro1"), {QString()}, STAT_ADMIN, 1},
    };
    for (const auto &c : cases) {
        AppState state = stateWithPasswords(c.admin, c.proctor);
        ScriptedPrompt prompt{c.answers, {}};
        // When either password will do, the admin password is tried first, so equal passwords give
        // STAT_ADMIN. Unlike Administrator access, an empty stored admin password still prompts
        // here and matches an empty answer.
        EXPECT_EQ(checkAccess(state, Access::AdministratorOrProctor, prompt.callback()).isOk(), c.flag != 0) << c.name;
        EXPECT_EQ(prompt.shown.size(), c.prompts) << c.name;
        for (const QString &shown : prompt.shown)
            EXPECT_EQ(shown, QStringLiteral("Enter Administrator OR Proctor password."));
        EXPECT_EQ(state.lngStatus & (STAT_ADMIN | STAT_PROCTOR), c.flag) << c.name;
    }
}

// The command-line tool reads one password from standard input and ends the
// check at the end of its input; the window keeps three attempts.
TEST(Passwords, AttemptsAndACancelledPromptEndTheCheck)
{
    const struct
    {
        const char *name;
        Access needed;
        int attempts;
        QList<std::optional<QString>> answers;
        int prompts;
        qint32 flag; // 0 = refused
    } cases[] = {
        {"one attempt, wrong", Access::AdministratorOrProctor, 1, {QStringLiteral("x"), QStringLiteral("pro1")}, 1, 0},
        {"one attempt, right", Access::AdministratorOrProctor, 1, {QStringLiteral("pro1")}, 1, STAT_PROCTOR},
        {"cancelled first", Access::Administrator, 3, {std::nullopt, QStringLiteral("adm1")}, 1, 0},
        {"cancelled after a wrong one",
         Access::AdministratorOrProctor,
         3,
         {QStringLiteral("x"), std::nullopt, QStringLiteral("adm1")},
         2,
         0},
        {"no attempts", Access::Administrator, 0, {QStringLiteral("adm1")}, 0, 0},
    };
    for (const auto &c : cases) {
        AppState state = stateWithPasswords(QStringLiteral("adm1"), QStringLiteral("pro1"));
        QList<std::optional<QString>> answers = c.answers;
        int prompts = 0;
        // The fourth argument limits the attempts. A std::nullopt answer cancels the whole check
        // at once, so later answers are never asked for, and zero attempts refuses without
        // prompting.
        const Status granted = checkAccess(
            state, c.needed,
            [&](const QString &) {
                ++prompts;
                // takeFirst needs a non-empty list, so each case lists at least as many answers as
                // the prompts it expects.
                return answers.takeFirst();
            },
            c.attempts);
        EXPECT_EQ(granted.isOk(), c.flag != 0) << c.name;
        EXPECT_EQ(prompts, c.prompts) << c.name;
        EXPECT_EQ(state.lngStatus & (STAT_ADMIN | STAT_PROCTOR), c.flag) << c.name;
        if (!granted) {
            // The refusal message depends only on the access asked for, whether the attempts ran
            // out or the prompt was cancelled.
            EXPECT_EQ(granted.message(), c.needed == Access::Administrator ? kAdminRefused : kAccessRefused) << c.name;
        }
    }
}
