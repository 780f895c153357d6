#include "database/htmltext.h"

#include "database/cp1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace velmora {

namespace {

const QChar kNoBreakSpace(0x00A0);

const QHash<QString, char32_t> &namedReferences()
{
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> table;
        // The Latin-1 names, U+00A0 to U+00FF in order.
        static const char16_t *const latin1[] = {
            u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",
            u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn",
            u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",
            u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde",
            u"Auml",   u"Aring",  u"AElig",  u"Ccedil", u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave",
            u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde",
            u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",
            u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
            u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",   u"eth",
            u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave",
            u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
        };
        char32_t code = 0xA0;
        for (const char16_t *name : latin1)
            table.insert(QString::fromUtf16(name), code++);
        static const struct
        {
            const char16_t *name;
            char32_t code;
        } others[] = {
            {u"quot", 0x22},     {u"amp", 0x26},      {u"apos", 0x27},     {u"lt", 0x3C},       {u"gt", 0x3E},
            {u"OElig", 0x152},   {u"oelig", 0x153},   {u"Scaron", 0x160},  {u"scaron", 0x161},  {u"Yuml", 0x178},
            {u"fnof", 0x192},    {u"circ", 0x2C6},    {u"tilde", 0x2DC},   {u"ensp", 0x2002},   {u"emsp", 0x2003},
            {u"thinsp", 0x2009}, {u"zwnj", 0x200C},   {u"zwj", 0x200D},    {u"lrm", 0x200E},    {u"rlm", 0x200F},
            {u"ndash", 0x2013},  {u"mdash", 0x2014},  {u"lsquo", 0x2018},  {u"rsquo", 0x2019},  {u"sbquo", 0x201A},
            {u"ldquo", 0x201C},  {u"rdquo", 0x201D},  {u"bdquo", 0x201E},  {u"dagger", 0x2020}, {u"Dagger", 0x2021},
            {u"bull", 0x2022},   {u"hellip", 0x2026}, {u"permil", 0x2030}, {u"prime", 0x2032},  {u"Prime", 0x2033},
            {u"lsaquo", 0x2039}, {u"rsaquo", 0x203A}, {u"oline", 0x203E},  {u"frasl", 0x2044},  {u"euro", 0x20AC},
            {u"trade", 0x2122},  {u"larr", 0x2190},   {u"uarr", 0x2191},   {u"rarr", 0x2192},   {u"darr", 0x2193},
            {u"harr", 0x2194},   {u"minus", 0x2212},  {u"le", 0x2264},     {u"ge", 0x2265},     {u"ne", 0x2260},
            {u"asymp", 0x2248},  {u"infin", 0x221E},  {u"radic", 0x221A},  {u"sum", 0x2211},    {u"prod", 0x220F},
            {u"part", 0x2202},   {u"Alpha", 0x391},   {u"Beta", 0x392},    {u"Gamma", 0x393},   {u"Delta", 0x394},
            {u"Epsilon", 0x395}, {u"Zeta", 0x396},    {u"Eta", 0x397},     {u"Theta", 0x398},   {u"Iota", 0x399},
            {u"Kappa", 0x39A},   {u"Lambda", 0x39B},  {u"Mu", 0x39C},      {u"Nu", 0x39D},      {u"Xi", 0x39E},
            {u"Omicron", 0x39F}, {u"Pi", 0x3A0},      {u"Rho", 0x3A1},     {u"Sigma", 0x3A3},   {u"Tau", 0x3A4},
            {u"Upsilon", 0x3A5}, {u"Phi", 0x3A6},     {u"Chi", 0x3A7},     {u"Psi", 0x3A8},     {u"Omega", 0x3A9},
            {u"alpha", 0x3B1},   {u"beta", 0x3B2},    {u"gamma", 0x3B3},   {u"delta", 0x3B4},   {u"epsilon", 0x3B5},
            {u"zeta", 0x3B6},    {u"eta", 0x3B7},     {u"theta", 0x3B8},   {u"iota", 0x3B9},    {u"kappa", 0x3BA},
            {u"lambda", 0x3BB},  {u"mu", 0x3BC},      {u"nu", 0x3BD},      {u"xi", 0x3BE},      {u"omicron", 0x3BF},
            {u"pi", 0x3C0},      {u"rho", 0x3C1},     {u"sigmaf", 0x3C2},  {u"sigma", 0x3C3},   {u"tau", 0x3C4},
            {u"upsilon", 0x3C5}, {u"phi", 0x3C6},     {u"chi", 0x3C7},     {u"psi", 0x3C8},     {u"omega", 0x3C9},
        };
        for (const auto &entry : others)
            table.insert(QString::fromUtf16(entry.name), entry.code);
        return table;
    }();
    return names;
}

bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// The character a numeric reference names. Numbers 128 to 159 name the
// Windows-1252 characters of those bytes, as browsers read them. Control
// characters, surrogates and numbers past Unicode name none.
std::optional<char32_t> numericCharacter(QStringView digits, int base)
{
    bool ok = false;
    const qulonglong value = digits.size() <= 8 ? digits.toULongLong(&ok, base) : 0;
    if (!ok)
        return std::nullopt;
    if (value >= 0x80 && value <= 0x9F) {
        const QString mapped = cp1252::decode(QByteArray(1, char(value)));
        const char32_t code = mapped.at(0).unicode();
        return code >= 0xA0 ? std::optional<char32_t>(code) : std::nullopt;
    }
    const bool control = value < 0x20 ? !isHtmlSpace(QChar(char16_t(value))) : value == 0x7F;
    if (value == 0 || control || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return std::nullopt;
    return char32_t(value);
}

// Reads the character reference at html[at] ("&..."); returns its length,
// 0 when it names no character.
qsizetype readReference(QStringView html, qsizetype at, char32_t &code)
{
    const qsizetype semicolon = html.indexOf(QLatin1Char(';'), at + 1);
    if (semicolon < 0 || semicolon - at > 12)
        return 0;
    const QStringView body = html.mid(at + 1, semicolon - at - 1);
    std::optional<char32_t> found;
    if (body.startsWith(QLatin1Char('#'))) {
        const bool hex = body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
        const QStringView digits = body.mid(hex ? 2 : 1);
        const bool wellFormed = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [hex](QChar c) {
            return hex ? (c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c)) : c.isDigit();
        });
        if (wellFormed)
            found = numericCharacter(digits, hex ? 16 : 10);
    } else if (const auto it = namedReferences().constFind(body.toString()); it != namedReferences().cend()) {
        found = *it;
    }
    if (!found)
        return 0;
    code = *found;
    return semicolon - at + 1;
}

// The superscript characters Windows-1252 holds.
QChar superscriptOf(QChar digit)
{
    switch (digit.unicode()) {
    case u'1':
        return QChar(0x00B9);
    case u'2':
        return QChar(0x00B2);
    case u'3':
        return QChar(0x00B3);
    default:
        return {};
    }
}

// A superscript or subscript as plain text: 10<sup>3</sup> as "10³" (the
// digits 1, 2 and 3 have superscript characters in Windows-1252), otherwise
// with "^" or "_" and parentheses around more than one character:
// 10<sup>-3</sup> as "10^(-3)", x<sub>n+1</sub> as "x_(n+1)". marked tells
// whether "^" or "_" was written.
QString scriptText(const QString &inner, bool super, bool &marked)
{
    if (inner.isEmpty())
        return {};
    if (super && std::all_of(inner.begin(), inner.end(), [](QChar c) { return !superscriptOf(c).isNull(); })) {
        QString out;
        for (const QChar c : inner)
            out += superscriptOf(c);
        return out;
    }
    marked = true;
    const QChar mark = super ? QLatin1Char('^') : QLatin1Char('_');
    return inner.size() == 1 ? mark + inner : mark + QLatin1Char('(') + inner + QLatin1Char(')');
}

// The text being built, line by line.
class TextBuilder
{
public:
    void addText(QStringView text)
    {
        for (const QChar c : text) {
            if (isHtmlSpace(c)) {
                m_pendingSpace = true;
                continue;
            }
            if (m_pendingSpace && !m_line.isEmpty())
                m_line += QLatin1Char(' ');
            m_pendingSpace = false;
            m_line += c;
        }
    }

    // A line break: always (<br>), or only after text on the line (blocks).
    // Inside a table cell a break is a blank: a row stays on one line.
    void breakLine(bool always)
    {
        if (m_inCell) {
            m_pendingSpace = true;
            return;
        }
        m_pendingSpace = false;
        if (always || !m_line.isEmpty())
            m_lines.append(m_line);
        m_line.clear();
    }

    // Table rows and cells: each row on a line of its own, its cells apart.
    void startRow()
    {
        m_inCell = false;
        m_cellsInRow = 0;
        breakLine(false);
    }
    void startCell()
    {
        m_inCell = false;
        if (m_cellsInRow++ > 0)
            addText(u" | ");
        m_inCell = true;
    }
    void endCell() { m_inCell = false; }

    // The text between <sup> and </sup> (or <sub> and </sub>).
    void startScript(bool super)
    {
        if (m_scriptDepth++ > 0)
            return;
        m_super = super;
        if (m_pendingSpace && !m_line.isEmpty())
            m_line += QLatin1Char(' ');
        m_pendingSpace = false;
        m_scriptLine = m_lines.size();
        m_scriptStart = m_line.size();
    }
    void endScript()
    {
        if (m_scriptDepth == 0 || --m_scriptDepth > 0)
            return;
        // A script that spans a line break is left as it was written.
        if (m_lines.size() != m_scriptLine)
            return;
        const QString inner = m_line.mid(m_scriptStart).trimmed();
        m_line.truncate(m_scriptStart);
        m_line += scriptText(inner, m_super, m_scriptsMarked);
    }

    // Whether a superscript or subscript was written with "^" or "_".
    bool scriptsMarked() const { return m_scriptsMarked; }

    QString text()
    {
        if (m_scriptDepth > 0) {
            m_scriptDepth = 1;
            endScript();
        }
        m_inCell = false;
        breakLine(false);
        QStringList lines;
        for (QString line : std::as_const(m_lines)) {
            line.replace(kNoBreakSpace, QLatin1Char(' '));
            lines.append(line.trimmed());
        }
        while (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.join(QStringLiteral("\r\n"));
    }

private:
    QStringList m_lines;
    QString m_line;
    bool m_pendingSpace = false;
    bool m_inCell = false;
    int m_cellsInRow = 0;
    int m_scriptDepth = 0;
    bool m_super = false;
    qsizetype m_scriptLine = 0;
    qsizetype m_scriptStart = 0;
    bool m_scriptsMarked = false;
};

bool isBlock(const QString &name)
{
    static const QStringList blocks = {
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("li"),         QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("tr"),  QStringLiteral("blockquote"), QStringLiteral("table"),
        QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"),  QStringLiteral("pre"),        QStringLiteral("caption"),
        QStringLiteral("hr"), QStringLiteral("dt"),  QStringLiteral("dd"),         QStringLiteral("figcaption"),
    };
    return blocks.contains(name);
}

// The end of the tag that starts at html[at] (the index after its ">"), or
// -1 when it is not closed. Quoted attribute values may hold ">".
qsizetype tagEnd(QStringView html, qsizetype at)
{
    QChar quote;
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
    }
    return -1;
}

// The text of a piece of HTML with its character references decoded.
QString decodeReferences(QStringView html)
{
    QString out;
    for (qsizetype i = 0; i < html.size(); ++i) {
        char32_t code = 0;
        if (html[i] == QLatin1Char('&')) {
            if (const qsizetype length = readReference(html, i, code); length > 0) {
                out += QString::fromUcs4(&code, 1);
                i += length - 1;
                continue;
            }
        }
        out += html[i];
    }
    return out;
}

// The value of the attribute name in tag ("<img src=... alt=...>").
QString attributeValue(QStringView tag, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("[\\s/]%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))")
                                         .arg(name),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return {};
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) >= 0)
            return decodeReferences(match.capturedView(group)).trimmed();
    }
    return {};
}

// What an image leaves in the text: "[image: NAME]", NAME being the file
// name of its source, else its alternative text.
QString imageText(QStringView tag)
{
    QString name;
    const QString source = attributeValue(tag, QStringLiteral("src"));
    if (!source.isEmpty() && !source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const QString path = source.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
        name = QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8()).trimmed();
    }
    if (name.isEmpty())
        name = attributeValue(tag, QStringLiteral("alt"));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("[image]") : QStringLiteral("[image: %1]").arg(name);
}

} // namespace

QString htmlToText(QStringView html, bool *scriptsMarked)
{
    TextBuilder out;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == QLatin1Char('&')) {
            char32_t code = 0;
            if (const qsizetype length = readReference(html, i, code); length > 0) {
                if (code == 0xA0) {
                    out.addText(QStringView(&kNoBreakSpace, 1));
                } else {
                    const QString decoded = QString::fromUcs4(&code, 1);
                    // A decoded blank is text, not layout of the HTML.
                    if (decoded.size() == 1 && isHtmlSpace(decoded[0]))
                        out.addText(QStringView(&kNoBreakSpace, 1));
                    else
                        out.addText(decoded);
                }
                i += length;
                continue;
            }
            out.addText(html.mid(i, 1));
            ++i;
            continue;
        }
        if (c != QLatin1Char('<') || i + 1 >= html.size()) {
            out.addText(html.mid(i, 1));
            ++i;
            continue;
        }
        const QStringView rest = html.mid(i);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = html.indexOf(u"]]>", i + 9);
            out.addText(html.mid(i + 9, (end < 0 ? html.size() : end) - i - 9));
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const QChar next = html[i + 1];
        const bool closing = next == QLatin1Char('/');
        const bool opensTag = next.isLetter() || next == QLatin1Char('!') || next == QLatin1Char('?') ||
                              (closing && i + 2 < html.size() && html[i + 2].isLetter());
        const qsizetype end = opensTag ? tagEnd(html, i) : -1;
        if (end < 0) {
            out.addText(html.mid(i, 1));
            ++i;
            continue;
        }
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < end && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
        const qsizetype tagStart = i;
        i = end;
        if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
            const qsizetype close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            const qsizetype after = close < 0 ? -1 : tagEnd(html, close);
            i = after < 0 ? html.size() : after;
            continue;
        }
        const QStringView tag = html.mid(tagStart, end - tagStart);
        if (name == QLatin1String("br")) {
            out.breakLine(true);
        } else if (name == QLatin1String("tr") || name == QLatin1String("table")) {
            out.startRow();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (closing)
                out.endCell();
            else
                out.startCell();
        } else if (name == QLatin1String("sup") || name == QLatin1String("sub")) {
            if (closing)
                out.endScript();
            else
                out.startScript(name == QLatin1String("sup"));
        } else if (name == QLatin1String("img") && !closing) {
            out.addText(QStringLiteral(" %1 ").arg(imageText(tag)));
        } else if (isBlock(name)) {
            out.breakLine(false);
        }
    }
    const QString text = out.text();
    if (scriptsMarked)
        *scriptsMarked = out.scriptsMarked();
    return text;
}

} // namespace velmora
