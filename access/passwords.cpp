#include "access/passwords.h"

#include "database/cp1252.h"
#include "database/scramble.h"
#include "database/testfile.h"

#include <limits>

namespace velmora {

Status checkPasswordStorable(const QString &password, const QString &which)
{
    const auto bad = cp1252::firstUnencodable(password);
    if (!bad)
        return Status::ok();
    const QString name = which.isEmpty() ? QStringLiteral("password") : which + QStringLiteral(" password");
    return Status::error(QStringLiteral("The %1 contains the character %2, which cannot be stored in a test file.")
                             .arg(name, cp1252::describe(*bad)));
}

Status EncodePassword(const QString &password, const char *key, Rng &rng, StoredPassword &out)
{
    const qsizetype length = password.size();
    // (L + 38) * 38 must fit a signed 16-bit code.
    if (length > std::numeric_limits<qint16>::max() / kPasswordCodeBase - kPasswordCodeBase)
        return Status::error(QStringLiteral("The password is too long."));
    if (Status storable = checkPasswordStorable(password); !storable)
        return storable;
    QByteArray field;
    (void)cp1252::encode(password, field);
    field = field.leftJustified(kPassFieldWidth, ' ', true);
    ScrambleText(field, QByteArray(key), qint16(length), rng);
    out.code = qint16((length + kPasswordCodeBase) * kPasswordCodeBase);
    out.field = field;
    return Status::ok();
}

QString DecodePassword(qint16 code, const QByteArray &field, const char *key)
{
    const auto length = qint16(passwordLengthFromCode(code));
    QByteArray bytes = field;
    UnscrambleText(bytes, QByteArray(key), length);
    return trimTrailing(cp1252::decode(bytes));
}

bool passwordMatches(const QString &entered, const QString &expected)
{
    return entered == expected;
}

Status checkAccess(AppState &state, Access needed, const PasswordPrompt &prompt, int attempts)
{
    const TestHeader &h = state.recHeader;
    const QString admin = DecodePassword(h.nAdminPassCode, h.strAdminPass, kAdminKey);
    const bool adminOnly = needed == Access::Administrator;
    const QString proctor = adminOnly ? QString() : DecodePassword(h.nProctorPassCode, h.strProctorPass, kProctorKey);
    const QString &promptText = adminOnly ? kAdminPrompt : kAccessPrompt;

    if (adminOnly && passwordMatches(QString(), admin)) {
        state.lngStatus |= STAT_ADMIN;
        return Status::ok();
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::optional<QString> entered = prompt(promptText);
        if (!entered)
            break;
        if (passwordMatches(*entered, admin)) {
            state.lngStatus |= STAT_ADMIN;
            return Status::ok();
        }
        if (!adminOnly && passwordMatches(*entered, proctor)) {
            state.lngStatus |= STAT_PROCTOR;
            return Status::ok();
        }
    }
    return Status::error(adminOnly ? kAdminRefused : kAccessRefused);
}

} // namespace velmora
