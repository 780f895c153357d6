#include "widgets/styleicons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace velmora {

namespace {

// An icon of a style, asked of the style the first time it is needed.
class DeferredStyleIcon : public QIconEngine
{
public:
    DeferredStyleIcon(QStyle *style, QStyle::StandardPixmap pixmap)
        : m_style(style)
        , m_pixmap(pixmap)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override { return icon().isNull(); }

    QIconEngine *clone() const override
    {
        auto *copy = new DeferredStyleIcon(m_style, m_pixmap);
        copy->m_icon = m_icon;
        copy->m_read = m_read;
        return copy;
    }

    QString key() const override { return QStringLiteral("DeferredStyleIcon"); }

private:
    const QIcon &icon()
    {
        if (!m_read) {
            m_read = true;
            if (m_style)
                m_icon = m_style->standardIcon(m_pixmap);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_pixmap;
    QIcon m_icon;
    bool m_read = false;
};

class DeferredIconStyle : public QProxyStyle
{
public:
    explicit DeferredIconStyle(QStyle *base)
        : QProxyStyle(base)
    {
    }

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        if (option == nullptr && (pixmap == SP_ToolBarHorizontalExtensionButton ||
                                  pixmap == SP_ToolBarVerticalExtensionButton)) {
            // The base style's icon as it would be given now (a right-to-left
            // window's is mirrored), read on first use.
            if (widget == nullptr || widget->layoutDirection() == QGuiApplication::layoutDirection())
                return QIcon(new DeferredStyleIcon(baseStyle(), pixmap));
        }
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

} // namespace

void deferStyleIcons()
{
    if (dynamic_cast<DeferredIconStyle *>(QApplication::style()) != nullptr)
        return;
    // Over a fresh copy of the style in use: every other answer stays its own.
    // A style the factory cannot make again is left as it is.
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    if (base != nullptr)
        QApplication::setStyle(new DeferredIconStyle(base));
}

} // namespace velmora
