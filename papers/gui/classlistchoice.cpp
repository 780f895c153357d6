#include "papers/gui/classlistchoice.h"

#include "widgets/dialogs.h"

namespace velmora {

QString chooseClassList(QWidget *owner, ClassList &list)
{
    const QString path = Dialogs::openFile(owner, QStringLiteral("Open Class List"),
                                           QStringLiteral("Class lists (*.csv);;All files (*)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return {};
    ClassList read;
    if (const Status status = readClassList(path, read); !status) {
        Dialogs::message(owner, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return {};
    }
    list = std::move(read);
    return path;
}

} // namespace velmora
