#include "widgets/fonts.h"

#include <QApplication>
#include <QStringList>

namespace velmora {

namespace {

struct Substitute
{
    const char *family;
    QStringList replacements;
};

} // namespace

void installFonts()
{
    // Liberation fonts share the metrics of the common Windows fonts; DejaVu
    // is the fallback where they are missing. A machine that has the named
    // font uses it: substitutes only apply when the family itself is absent.
    const Substitute substitutes[] = {
        {"Verdana", {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {"Tahoma", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {"MS Sans Serif", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {"Courier New", {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
    };
    for (const Substitute &s : substitutes)
        QFont::insertSubstitutions(QString::fromLatin1(s.family), s.replacements);

    // The window layouts are measured for an 8 pt sans-serif system font.
    QApplication::setFont(namedFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QFont namedFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace velmora
