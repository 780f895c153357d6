#pragma once

#include <QString>
#include <QWidget>
#include <utility>

namespace velmora {

// Makes a control of type W as a child of parent, named so that code and
// tests can find it by its object name. Extra arguments go to W's
// constructor before the parent (a caption, for instance).
template <typename W, typename... Args> W *MakeNamed(QWidget *parent, const QString &name, Args &&...args)
{
    auto *widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace velmora
