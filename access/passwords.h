#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "database/passwordcode.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace velmora {

inline constexpr char kAdminKey[] = "Oslo";
inline constexpr char kProctorKey[] = "Nassau";

inline const QString kAdminPrompt = QStringLiteral("Enter the Administrator Password");
inline const QString kAccessPrompt = QStringLiteral("Enter Administrator OR Proctor password.");
inline const QString kAdminRefused = QStringLiteral("You must provide a correct Administrator Password.");
inline const QString kAccessRefused = QStringLiteral("A valid Administrator OR Proctor password must be supplied.");

struct StoredPassword
{
    qint16 code = 0;
    QByteArray field; // 20 bytes
};

// Whether a test file can hold password: fails for a character that
// Windows-1252 cannot hold, with a message naming the character and, when
// given, which password it is ("Administrator", "Proctor").
Status checkPasswordStorable(const QString &password, const QString &which = {});

// Stored form of a password: length code (L + 38) * 38 and the scrambled
// 20-character field. Fails for a password Windows-1252 cannot hold.
Status EncodePassword(const QString &password, const char *key, Rng &rng, StoredPassword &out);

// Restores a stored password (trailing spaces removed).
QString DecodePassword(qint16 code, const QByteArray &field, const char *key);

// Exact, case-sensitive comparison; the entry is not trimmed.
bool passwordMatches(const QString &entered, const QString &expected);

// How many passwords an access check takes at most when nothing else is said.
inline constexpr int kPasswordAttempts = 3;

// Which passwords an access check accepts.
enum class Access {
    Administrator,          // Open Test and the editing commands
    AdministratorOrProctor, // Print Test, Scoring and the commands that print or grade
};

// Shows the password prompt with a prompt text and returns what was typed,
// or no value when the user cancelled or no more input can be had.
using PasswordPrompt = std::function<std::optional<QString>(const QString &prompt)>;

// The access check of the loaded test: asks prompt up to attempts times and
// compares each entry with the stored passwords, the Administrator password
// first, so that equal passwords grant Administrator access. The
// Administrator check compares an empty entry before the first prompt, so a
// test whose Administrator password is empty opens without one. A cancelled
// prompt ends the check. Sets STAT_ADMIN or STAT_PROCTOR on success; fails
// with the refusal message (kAdminRefused, kAccessRefused) otherwise.
Status checkAccess(AppState &state, Access needed, const PasswordPrompt &prompt, int attempts = kPasswordAttempts);

} // namespace velmora
