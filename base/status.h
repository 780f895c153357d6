#pragma once

#include <QString>

#include <utility>

namespace velmora {

// Outcome of an operation that can fail: either success or an error with a
// message meant for the user. Only the window that started the operation
// shows the message.
class [[nodiscard]] Status
{
public:
    Status() = default;

    static Status ok() { return {}; }
    static Status error(QString message) { return Status(std::move(message)); }
    // An error because the contents of a test file are inconsistent (as
    // opposed to a file that could not be opened, read or written).
    static Status damaged(QString message)
    {
        Status status(std::move(message));
        status.m_kind = Kind::Damaged;
        return status;
    }
    // An error because the user asked the work to stop (through its
    // Progress): nothing was changed, and windows show no error box for it.
    static Status cancelled(QString message)
    {
        Status status(std::move(message));
        status.m_kind = Kind::Cancelled;
        return status;
    }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }
    const QString &message() const { return m_message; }
    bool isDamage() const { return m_kind == Kind::Damaged; }
    bool isCancelled() const { return m_kind == Kind::Cancelled; }

private:
    explicit Status(QString message)
        : m_failed(true)
        , m_message(std::move(message))
    {
    }

    enum class Kind { Failed, Damaged, Cancelled };

    bool m_failed = false;
    Kind m_kind = Kind::Failed;
    QString m_message;
};

} // namespace velmora
