#include "components/voucher/entry/daxie.h"

#include "platform/ui/messagebox.h"

namespace qz::voucher {

namespace {

bool isAsciiDigits(const QString& s)
{
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The amount as the pattern "0.00" writes it, split at the point: the whole
// part without leading zeros (at least "0") and exactly two decimals, rounded
// half away from zero. The sign is dropped. False for a text that is no number.
bool twoPlaces(const QString& amount, QString& whole, QString& cents)
{
    QString t = amount.trimmed();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString w = dot < 0 ? t : t.left(dot);
    QString f = dot < 0 ? QString() : t.mid(dot + 1);
    if ((w.isEmpty() && f.isEmpty()) || !isAsciiDigits(w) || !isAsciiDigits(f))
        return false;
    const bool roundUp = f.size() > 2 && f.at(2) >= QLatin1Char('5');
    QString digits = w + f.left(2).leftJustified(2, QLatin1Char('0'));
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    whole = digits.left(digits.size() - 2);
    cents = digits.right(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return true;
}

void collapseZeros(QString& y)
{
    for (QString before; before != y;) {
        before = y;
        y.replace(QLatin1String("00"), QLatin1String("0"));
    }
}

void tooLarge(QWidget* parent)
{
    ui::msgBox(parent, QStringLiteral("错误提示"), ui::Icon::Information,
               QStringLiteral("数目太大，无法换算！请输入一亿亿以下的数字"));
}

} // namespace

QString daxie(const QString& amount, QWidget* parent)
{
    // The letters stand for the digits and their units while the text is
    // reduced; they become the capital characters at the end.
    static const QString kUnits = QStringLiteral(".sbqwsbqysbqwsbq");
    static const QString kLetters = QStringLiteral("0123456789sbqwy.zjf");
    static const QString kCapitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾佰仟萬億圆整角分");

    const qsizetype dot = amount.indexOf(QLatin1Char('.'));
    if ((dot < 0 ? amount.size() : dot) > kUnits.size()) {
        tooLarge(parent);
        return {};
    }
    QString whole, cents;
    if (!twoPlaces(amount, whole, cents))
        return {};
    if (whole.size() > kUnits.size()) { // rounding carried into a 17th digit
        tooLarge(parent);
        return {};
    }

    QString y;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        y += whole.at(i);
        y += kUnits.at(whole.size() - 1 - i);
    }
    if (cents == QLatin1String("00"))
        y += QLatin1Char('z');
    else
        y += QString(cents.at(0)) + QLatin1Char('j') + cents.at(1) + QLatin1Char('f');

    y.replace(QLatin1String("0q"), QLatin1String("0"));
    y.replace(QLatin1String("0b"), QLatin1String("0"));
    y.replace(QLatin1String("0s"), QLatin1String("0"));
    collapseZeros(y);
    y.replace(QLatin1String("0y"), QLatin1String("y"));
    y.replace(QLatin1String("0w"), QLatin1String("w"));
    // A ten-thousands group that is all zeros right after 億 is no 萬: it is
    // dropped, and a 零 stands in its place when a non-zero digit follows
    // (100000000 is 壹億, 100005000 is 壹億零伍仟).
    if (y.contains(QLatin1String("yw"))) {
        y.replace(QLatin1String("yw"), QLatin1String("y0"));
        collapseZeros(y);
    }

    const qsizetype xLength = whole.size() + 3;
    if (xLength == 5 && y.startsWith(QLatin1Char('1')))
        y.remove(0, 1);
    y.replace(QLatin1String("0."), xLength == 4 ? QLatin1String("") : QLatin1String("."));

    for (qsizetype i = 0; i < kLetters.size(); ++i)
        y.replace(kLetters.at(i), kCapitals.at(i));
    return y;
}

} // namespace qz::voucher
