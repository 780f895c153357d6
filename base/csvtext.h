#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break; as it is otherwise.
QString csvField(const QString &text);

// One CSV record of fields, ended by CR LF.
QString csvRecord(const QStringList &fields);

} // namespace velmora
