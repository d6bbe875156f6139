/*
 * Converts numbers, flags and dates between text and values using the separators in
 * FormatSettings, and builds the user-facing error texts the conversions throw with. TryStrToFloat
 * rewrites the text to ASCII with ToAsciiNumber and reads it with strtod in the C locale.
 * FloatToStr and FormatFloat both start from RoundTo15, so their digits agree. ParseInt is the
 * single integer parser behind StrToInt, TryStrToInt and StrToBool. The rest wraps Qt to give
 * 1-based string positions, file checks and a date that tests can fix through SetTodayForTests.
 */
#include "platform/sysutils.h"

#include "platform/locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsAsciiDigit(QChar c)
{
    // Only the ASCII digits pass, so digits from other scripts are not taken as numbers.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The ASCII form ("-12.5e3") of a number written with the locale's separator;
// false when the text is no number. Blanks are not skipped.
bool ToAsciiNumber(const QString& s, QChar sep, std::string& out)
{
    // With sep ',', "-12,5e3" gives "-12.5e3", and ",5" gives ".5". "1e", ".", " 1", and "1.5"
    // with sep ',' all fail, the last because parsing stops at the '.' before the end. Characters
    // are appended even on failure, so callers pass an empty string.
    const qsizetype n = s.size();
    qsizetype i = 0;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        out += char(s[i++].unicode());
    int digits = 0;
    for (; i < n && IsAsciiDigit(s[i]); ++i, ++digits)
        out += char(s[i].unicode());
    if (i < n && s[i] == sep) {
        out += '.';
        for (++i; i < n && IsAsciiDigit(s[i]); ++i, ++digits)
            out += char(s[i].unicode());
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        out += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
            out += char(s[i++].unicode());
        int expDigits = 0;
        for (; i < n && IsAsciiDigit(s[i]); ++i, ++expDigits)
            out += char(s[i].unicode());
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

// strtod in the C locale: the process locale (set by Qt from the environment)
// may use a comma.
double CStrtod(const std::string& text)
{
    // The C locale object is created once and reused for every call.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// |v| rounded to 15 significant digits: digits "d1d2...d15" and the decimal
// exponent of d1 (value = d1.d2...d15 x 10^exponent).
struct Digits15 {
    std::string digits;
    int exponent = 0;
};

Digits15 RoundTo15(double v)
{
    char buf[64];
    // Scientific notation with 14 decimals gives 15 significant digits. So 1234.5 becomes
    // "1.23450000000000e+03", which is digits "123450000000000" with exponent 3, and 0 gives
    // fifteen '0's with exponent 0. The sign is dropped here and handled by the callers.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);  // "d.dddddddddddddde+XX"
    Digits15 d;
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

bool ParseInt(const QString& s, int& value)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    // An empty string or a lone sign is no number.
    if (i == n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (!IsAsciiDigit(s[i]))
            return false;
        v = v * 10 + (s[i].unicode() - '0');
        // Capping at 2147483648 during the loop keeps the long long from overflowing and still
        // lets "-2147483648" through, while "2147483648" fails the check after the sign. Blanks
        // and any other non-digit fail.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<int>(v);
    return true;
}

// One section of a FormatFloat pattern, split into the literal text around
// the number and the number's placeholders.
struct FloatPattern {
    QString prefix;
    QString suffix;
    int minInt = 0;    // '0's in the integer part, counted from the first '0'
    int minDec = 0;    // decimals up to the last '0'
    int maxDec = 0;    // all decimal placeholders
    bool grouping = false;
    bool hasNumber = false;
};

// Text in ' or " quotes is literal, and an unclosed quote runs to the end of the pattern. Only the
// first run that holds a placeholder is the number; everything after it, even '#' or '0', is
// suffix text. For example, "#,##0.00 kg" gives grouping, minInt 1, minDec 2, maxDec 2 and the
// suffix " kg", while "0.0#" gives minInt 1, minDec 1, maxDec 2.
FloatPattern ParsePattern(const QString& format)
{
    FloatPattern p;
    bool done = false;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        QString& literal = p.hasNumber ? p.suffix : p.prefix;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = format.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            literal += format.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (!done) {
            // The number is the first run of # 0 , and one '.' that holds a digit
            // placeholder; a lone '.' (as in "лв.") is literal text.
            qsizetype j = i;
            bool point = false;
            bool placeholder = false;
            while (j < n) {
                const QChar r = format[j];
                if (r == QLatin1Char('#') || r == QLatin1Char('0'))
                    placeholder = true;
                else if (r == QLatin1Char('.') && !point)
                    point = true;
                else if (r != QLatin1Char(','))
                    break;
                ++j;
            }
            // A run without a placeholder, such as a lone ',' or '.', adds its first character as
            // literal text, and the rest is scanned again.
            if (placeholder) {
                bool inFraction = false;
                bool zeroSeen = false;
                for (qsizetype k = i; k < j; ++k) {
                    const QChar r = format[k];
                    if (r == QLatin1Char('.')) {
                        inFraction = true;
                    } else if (r == QLatin1Char(',')) {
                        // A ',' in the decimals is ignored, and one in the integer part turns
                        // grouping on.
                        p.grouping = p.grouping || !inFraction;
                    } else if (inFraction) {
                        ++p.maxDec;
                        if (r == QLatin1Char('0'))
                            p.minDec = p.maxDec;
                    } else {
                        // From the first '0' on, every integer placeholder counts, so "#0#0" needs
                        // 3 integer digits.
                        zeroSeen = zeroSeen || r == QLatin1Char('0');
                        if (zeroSeen)
                            ++p.minInt;
                    }
                }
                p.hasNumber = true;
                done = true;
                i = j;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    return p;
}

}  // namespace

bool TryStrToFloat(const QString& s, double& value)
{
    std::string ascii;
    if (!ToAsciiNumber(s, FormatSettings().DecimalSeparator, ascii))
        return false;
    const double v = CStrtod(ascii);
    // A number too large to hold is rejected, and value keeps its old content on every failure.
    if (std::isinf(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& s)
{
    double v = 0;
    if (!TryStrToFloat(s, v))
        throw EConvertError(InvalidNumberText(s));
    return v;
}

QString FloatToStr(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Trailing zeros are dropped, so a zero (-0 too) has no digits left and prints "0".
    Digits15 d = RoundTo15(v);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        return QStringLiteral("0");

    const QChar sep = FormatSettings().DecimalSeparator;
    QString out;
    if (v < 0)
        out += QLatin1Char('-');
    const int e = d.exponent;
    const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
    // Exponents below -5 or from 15 up use the E form. For example, 1.5e20 gives "1.5E20", 0.00012
    // (e = -4) gives "0.00012", 1234.5 gives "1234.5" and 100 gives "100", with the locale's
    // separator in place of '.'.
    if (e < -5 || e >= 15) {
        out += digits.at(0);
        if (digits.size() > 1)
            out += sep + digits.mid(1);
        out += QLatin1Char('E') + QString::number(e);
    } else if (e < 0) {
        out += QLatin1Char('0') + sep + QString(-e - 1, QLatin1Char('0')) + digits;
    } else {
        const QString padded = digits.leftJustified(e + 1, QLatin1Char('0'));
        out += padded.left(e + 1);
        if (padded.size() > e + 1)
            out += sep + padded.mid(e + 1);
    }
    return out;
}

QString FormatFloat(const QString& format, double v)
{
    // An empty pattern, NaN or infinity falls back to FloatToStr, and a pattern with no
    // placeholders returns just its literal text.
    if (format.isEmpty() || std::isnan(v) || std::isinf(v))
        return FloatToStr(v);
    const FloatPattern p = ParsePattern(format);
    if (!p.hasNumber)
        return p.prefix;

    // Round half away from zero on the 15-digit decimal text, the digits
    // FloatToStr shows, so that a mark agrees with the printed amounts.
    const Digits15 d = RoundTo15(v);
    QString intPart;
    QString fraction;
    if (d.exponent >= 0) {
        const QString all = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()))
                                .leftJustified(d.exponent + 1, QLatin1Char('0'));
        intPart = all.left(d.exponent + 1);
        fraction = all.mid(d.exponent + 1);
    } else {
        intPart = QStringLiteral("0");
        fraction = QString(-d.exponent - 1, QLatin1Char('0'))
                   + QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
    }
    QString number = intPart + fraction.left(p.maxDec).leftJustified(p.maxDec, QLatin1Char('0'));
    // The carry turns trailing '9's into '0's and grows the number when every digit was a '9':
    // "999" becomes "1000".
    if (fraction.size() > p.maxDec && fraction.at(p.maxDec).unicode() >= '5') {
        qsizetype k = number.size() - 1;
        for (; k >= 0 && number.at(k) == QLatin1Char('9'); --k)
            number[k] = QLatin1Char('0');
        if (k < 0)
            number.prepend(QLatin1Char('1'));
        else
            number[k] = QChar(number.at(k).unicode() + 1);
    }
    intPart = number.left(number.size() - p.maxDec);
    fraction = number.right(p.maxDec);

    // Leading zeros go and are then padded back up to minInt, so with "#.##" the value 0.5 gives
    // ".5" and with "0.##" it gives "0.5".
    qsizetype lead = 0;
    while (lead < intPart.size() && intPart.at(lead) == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);
    if (intPart.size() < p.minInt)
        intPart = intPart.rightJustified(p.minInt, QLatin1Char('0'));
    // Zeros at the end of the decimals are dropped down to minDec, so 1.5 with "0.0#" gives "1.5".
    while (fraction.size() > p.minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    // zero looks at the rounded digits, so -0.001 with "0.00" prints "0.00" without a minus sign.
    bool zero = true;
    for (const QChar c : number)
        zero = zero && c == QLatin1Char('0');
    if (p.grouping) {
        const QChar group = FormatSettings().ThousandSeparator;
        // Separators go in from the right every three digits: "1234567" becomes "1,234,567" with
        // ',' as the group mark.
        for (qsizetype k = intPart.size() - 3; k > 0; k -= 3)
            intPart.insert(k, group);
    }
    QString out = p.prefix;
    if (v < 0 && !zero)
        out += QLatin1Char('-');
    out += intPart;
    if (!fraction.isEmpty())
        out += FormatSettings().DecimalSeparator + fraction;
    return out + p.suffix;
}

bool TryStrToInt(const QString& s, int& value)
{
    return ParseInt(s, value);
}

int StrToInt(const QString& s)
{
    int v = 0;
    if (!ParseInt(s, v))
        throw EConvertError(InvalidIntegerText(s));
    return v;
}

QString IntToStr(long long v)
{
    return QString::number(v);
}

QString InvalidNumberText(const QString& s)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    // The hint names the actual decimal mark, and its example is built from 12, the separator and
    // 5, so ',' shows "12,5".
    const QString mark = sep == QLatin1Char(',')   ? QStringLiteral("десетична запетая")
                         : sep == QLatin1Char('.') ? QStringLiteral("десетична точка")
                                                   : QStringLiteral("десетичен знак „%1“").arg(sep);
    return QStringLiteral("Невалидно число: „%1“.\nВъведете число само с цифри и %2, например 12%3%4.")
        .arg(s, mark, QString(sep), QStringLiteral("5"));
}

QString InvalidIntegerText(const QString& s)
{
    return QStringLiteral("Невалидно цяло число: „%1“.\nВъведете цяло число само с цифри, например 12.").arg(s);
}

QString InvalidFlagText(const QString& s)
{
    return QStringLiteral("Невалидна стойност на отметка: „%1“.\nОтметнете или изчистете отметката отново.").arg(s);
}

QString InvalidDateText()
{
    return QStringLiteral("Невалидна дата.\nВъведете съществуваща дата, например 31.12.2026.");
}

namespace {
QString FileFault(const QString& path, const char* fault, const char* todo)
{
    // The message shows only the file's name, not its folder.
    return QStringLiteral("Файлът „%1“ не може да бъде %2.\n%3")
        .arg(QFileInfo(path).fileName(), QString::fromUtf8(fault), QString::fromUtf8(todo));
}
}  // namespace

QString FileOpenText(const QString& path)
{
    return FileFault(path, "отворен", "Проверете дали съществува и дали имате достъп до него.");
}

QString FileReadText(const QString& path)
{
    return FileFault(path, "прочетен", "Проверете дали е достъпен и опитайте отново.");
}

QString FileCreateText(const QString& path)
{
    return FileFault(path, "създаден", "Изберете друга папка или проверете правата за запис в нея.");
}

QString FileWriteText(const QString& path)
{
    return FileFault(path, "записан докрай", "Освободете място на диска и опитайте отново.");
}

bool StrToBool(const QString& s)
{
    int n = 0;
    // Any integer counts, and every nonzero value is true ("2" and "-1" alike). Then "True" and
    // "False" are matched regardless of case, and anything else raises EConvertError.
    if (ParseInt(s, n))
        return n != 0;
    if (AnsiSameText(s, QStringLiteral("True")))
        return true;
    if (AnsiSameText(s, QStringLiteral("False")))
        return false;
    throw EConvertError(InvalidFlagText(s));
}

QString BoolToStr(bool b, bool useBoolStrs)
{
    if (useBoolStrs)
        return b ? QStringLiteral("True") : QStringLiteral("False");
    // Without the word strings, true is "-1" and false is "0".
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {
TDate& FixedToday()
{
    static TDate today;
    return today;
}
}  // namespace

TDate Date()
{
    // The clock date is used while the stored date is invalid, so SetTodayForTests with an invalid
    // date goes back to the clock.
    return FixedToday().isValid() ? FixedToday() : QDate::currentDate();
}

void SetTodayForTests(const TDate& today) { FixedToday() = today; }

bool IsDigits(QStringView s)
{
    // An empty string counts as all digits.
    for (const QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

QString Excerpt(const QString& text)
{
    constexpr qsizetype kLongest = 60;
    if (text.size() <= kLongest)
        return text;
    // A character outside the basic plane is not cut in half.
    const qsizetype n = text[kLongest - 1].isHighSurrogate() ? kLongest - 1 : kLongest;
    return text.left(n) + QStringLiteral("…");
}

TDate EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // QDate accepts years outside 1 to 9999, so the range is checked apart from validity. A day
    // that does not exist, such as February 30, also raises EConvertError.
    if (year < 1 || year > 9999 || !d.isValid())
        throw EConvertError(InvalidDateText());
    return d;
}

QString FormatDateTime(const QString& format, const TDate& d)
{
    if (!d.isValid())
        return {};
    const QLocale loc = QLocale::system();
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = format.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            out += format.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // Letters are matched regardless of case, and 'm' always means the month. A run of 1 gives
        // the plain number and 2 gives two digits (day 7 gives "7" and "07"). 3 gives the short
        // name and 4 or more the long name, in the system locale. For the year, 1 or 2 letters
        // give the last two digits and 3 or more give four.
        const QChar lc = c.toLower();
        if (lc != QLatin1Char('d') && lc != QLatin1Char('m') && lc != QLatin1Char('y')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && format[j].toLower() == lc)
            ++j;
        const qsizetype count = j - i;
        i = j;
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        const QLocale::FormatType len = count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
        if (lc == QLatin1Char('d'))
            out += count == 1 ? QString::number(d.day()) : count == 2 ? two(d.day()) : loc.dayName(d.dayOfWeek(), len);
        else if (lc == QLatin1Char('m'))
            out += count == 1 ? QString::number(d.month()) : count == 2 ? two(d.month()) : loc.monthName(d.month(), len);
        else
            out += count <= 2 ? two(d.year() % 100) : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    }
    return out;
}

QString DateToStr(const TDate& d)
{
    // This uses Qt's date format syntax from FormatSettings, not FormatDateTime's letters.
    return d.toString(FormatSettings().ShortDateFormat);
}

int Length(const QString& s)
{
    return static_cast<int>(s.size());
}

int Pos(const QString& sub, const QString& s)
{
    if (sub.isEmpty())
        return 0;
    // The position is 1-based, and 0 both when the string is absent (indexOf gives -1) and for an
    // empty substring.
    return static_cast<int>(s.indexOf(sub)) + 1;
}

QString Copy(const QString& s, int index, int count)
{
    // An index below 1 is moved to 1 without shortening count, and mid stops at the end. So
    // Copy("abc", 0, 2) gives "ab" and Copy("abc", 2, 10) gives "bc".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

void Delete(QString& s, int index, int count)
{
    if (index < 1 || index > s.size() || count <= 0)
        return;
    // remove stops at the end of the string, so a count running past it deletes just the tail.
    s.remove(index - 1, count);
}

void Insert(const QString& sub, QString& s, int index)
{
    // The index is clamped into 1..size+1, so out-of-range positions insert at the start or the
    // end.
    if (index < 1)
        index = 1;
    if (index > s.size() + 1)
        index = static_cast<int>(s.size()) + 1;
    s.insert(index - 1, sub);
}

int LastDelimiter(const QString& delimiters, const QString& s)
{
    // Returns the 1-based position of the last character found in delimiters, or 0 when there is
    // none: for "a\b.txt" with the delimiters "\." it returns 4.
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (delimiters.contains(s.at(i)))
            return static_cast<int>(i) + 1;
    return 0;
}

QString AnsiLowerCase(const QString& s)
{
    return s.toLower();
}

QString AnsiUpperCase(const QString& s)
{
    return s.toUpper();
}

bool AnsiSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool FileExists(const QString& path)
{
    // A directory or an empty path is no file.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool DeleteFile(const QString& path)
{
    return FileExists(path) && QFile::remove(path);
}

bool RenameFile(const QString& from, const QString& to)
{
    // QFile::rename refuses an existing target, as the class library does.
    return QFile::rename(from, to);
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString StartDir()
{
    // The folder is captured on the first call and kept, so later changes of the working folder do
    // not alter it.
    static const QString dir = QDir::currentPath();
    return dir;
}
