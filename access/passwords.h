#pragma once

#include "app/appstate.h"
#include "app/status.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmora {

inline constexpr char kAdminKey[] = "Oslo";
inline constexpr char kProctorKey[] = "Nassau";

inline const QString kAdminPrompt = QStringLiteral("Enter the Administrator Password");
inline const QString kAccessPrompt = QStringLiteral("Enter Administrator OR Proctor password.");
inline const QString kAdminRefused = QStringLiteral("You must provide a correct Administrator Password.");
inline const QString kAccessRefused = QStringLiteral("A valid Administrator OR Proctor password must be supplied.");

// A stored password's length code is (L + 38) * 38 for a password of L
// characters.
inline constexpr int kPasswordCodeBase = 38;

struct StoredPassword
{
    qint16 code = 0;
    QByteArray field; // 20 bytes
};

// Whether a test file can hold password: fails for a character that
// Windows-1252 cannot hold, with a message naming the character and, when
// given, which password it is ("Administrator", "Proctor").
Status CheckPasswordStorable(const QString &password, const QString &which = {});

// Stored form of a password: length code (L + 38) * 38 and the scrambled
// 20-character field. Fails for a password Windows-1252 cannot hold.
Status EncodePassword(const QString &password, const char *key, Rng &rng, StoredPassword &out);

// The password length that a length code gives; a code that is no multiple
// of 38 is rounded (halves to even) as DecodePassword reads it.
int PasswordLengthFromCode(qint16 code);

// Restores a stored password (trailing spaces removed).
QString DecodePassword(qint16 code, const QByteArray &field, const char *key);

// Exact, case-sensitive comparison; the entry is not trimmed.
bool PasswordMatches(const QString &entered, const QString &expected);

// Shows the password prompt with a prompt text and returns what was typed
// (empty when the prompt was closed).
using PasswordPrompt = std::function<QString(const QString &prompt)>;

// Administrator check of Open Test: compares before the first prompt, at most
// three prompts; sets STAT_ADMIN on success.
bool AskAdminPassword(AppState &state, const PasswordPrompt &prompt);

// Administrator-or-Proctor check of Print Test and Scoring: up to three
// prompts; sets STAT_ADMIN (tested first) or STAT_PROCTOR.
bool AskAccessPassword(AppState &state, const PasswordPrompt &prompt);

} // namespace velmora
