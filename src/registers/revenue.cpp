/*
 * Decides how each register record counts toward a turnover and turns stored amount texts into
 * exact cents. RevenueRule picks add, subtract or nothing from the document kind, notice and
 * cancelled flag. RevenueCents combines that rule with AmountCents to give a signed cent value.
 * CentsText and RoundToCents turn sums back into money text. StoredDate reads the stored dates,
 * and TOwnCompanies copies the own companies' Bulgarian and English names once, when it is built,
 * so that its lookups answer by 1-based record number.
 */
#include "registers/revenue.h"

#include "data/datamodule.h"
#include "editor/money.h"
#include "platform/db.h"
#include "platform/locale.h"
#include "platform/sysutils.h"

#include <cmath>

bool FlagSet(const QString& text)
{
    return text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

TRevenue RevenueRule(const QString& document, const QString& notice, const QString& cancelled)
{
    static const QString credit = QStringLiteral("Кредитно известие");
    // The credit test runs before the cancelled flag is read, so a credit note subtracts even when
    // cancelled. A credit notice alone is enough, whatever the document kind.
    if (notice == credit || document == credit || document == QLatin1String("Credit note"))
        return TRevenue::Subtracts;
    const bool sale = document == QStringLiteral("ФАКТУРА") || document == QLatin1String("INVOICE") ||
                      document == QLatin1String("Debit note") || document == QStringLiteral("Дебитно известие");
    if (sale && !FlagSet(cancelled))
        return TRevenue::Adds;
    return TRevenue::None;
}

TRevenue RevenueRuleAt(const TTable* store, int recNo)
{
    return RevenueRule(store->FieldByName(QStringLiteral("Документ"))->TextAt(recNo),
                       store->FieldByName(QStringLiteral("Известие"))->TextAt(recNo),
                       store->FieldByName(QStringLiteral("Anulirana"))->TextAt(recNo));
}

bool AmountCents(const QString& text, long long& cents)
{
    // Blanks around the number, as a hand-edited register may hold them, are no part of it.
    const QString t = NormalizeDecimalText(text.trimmed());
    if (t.isEmpty())
        return false;
    // Plain decimals are read digit by digit, so that the cents stay exact.
    const bool exponent = t.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    long long c = 0;
    if (!exponent) {
        // Example: "-12.345" gives c=12, then 1200, then +30 and +4 for 1234, and the third
        // decimal 5 rounds it to 1235, which is negated to -1235.
        qsizetype i = 0;
        const bool negative = t[0] == QLatin1Char('-');
        if (negative || t[0] == QLatin1Char('+'))
            ++i;
        int wholeDigits = 0;
        for (; i < t.size() && t[i].isDigit(); ++i) {
            c = c * 10 + t[i].digitValue();
            // Leading zeros leave c at 0 and are not counted. At most 15 whole digits times 100
            // stays well inside long long.
            if (c > 0 && ++wholeDigits > 15)
                return false;  // beyond the range, and before the sum could overflow
        }
        c *= 100;
        int place = 0;
        // The pre-increment skips the one character after the whole digits. A text with no such
        // character ends the loop at once.
        for (++i; i < t.size() && place < 3; ++i, ++place) {
            const int d = t[i].digitValue();
            if (place == 0)
                c += 10 * d;
            else if (place == 1)
                c += d;
            else if (d >= 5)
                ++c;  // half away from zero
        }
        if (negative)
            c = -c;
    } else {
        double v = 0;
        if (!TryStrToFloat(t, v) || !std::isfinite(v) || std::fabs(v) >= 1e16)
            return false;
        // The 1e16 bound keeps v*100 within long long. llround also rounds halves away from zero.
        c = std::llround(v * 100.0);
    }
    if (c > kMaxAmountCents || c < -kMaxAmountCents)
        return false;
    cents = c;
    return true;
}

bool RevenueCents(const QString& document, const QString& notice, const QString& cancelled, const QString& amount,
                  long long& cents)
{
    const TRevenue rule = RevenueRule(document, notice, cancelled);
    long long c = 0;
    if (rule == TRevenue::None || !AmountCents(amount, c))
        return false;
    static const QString debit = QStringLiteral("Дебитно известие");
    // A note counts by its absolute amount, so a debit note typed as "-50" still adds 5000. A
    // credit note always ends negative.
    const bool note = rule == TRevenue::Subtracts || notice == debit || document == debit ||
                      document == QLatin1String("Debit note");
    if (note)
        c = std::llabs(c);
    cents = rule == TRevenue::Subtracts ? -c : c;
    return true;
}

QString LeftOutText(int documents, const QString& field)
{
    return documents == 1 ? QStringLiteral("1 документ с неразчетена %1").arg(field)
                          : QStringLiteral("%1 документа с неразчетена %2").arg(documents).arg(field);
}

QString CentsText(TCentSum cents)
{
    const bool negative = cents < 0;
    TCentSum a = negative ? -cents : cents;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a > 0);
    // Padding to three digits keeps one whole digit: 5 becomes "005", giving "0" + separator +
    // "05". A zero sum gives "0" + separator + "00", with no sign.
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 2) +
           FormatSettings().DecimalSeparator + digits.right(2);
}

TCentSum RoundToCents(double value)
{
    const double r = std::round(value * 100.0);
    // A non-finite or out-of-range product yields 0 rather than an undefined conversion.
    return std::isfinite(r) && std::fabs(r) < 1e36 ? TCentSum(r) : 0;
}

QDate StoredDate(const QString& text)
{
    // Written "dd.MM.yyyy г."; a register kept by hand or by older versions
    // also holds it with blanks around it, without " г." or with other words
    // after a blank (as earlier versions read it), or parted by '/' or '-'.
    QString t = text.trimmed();
    // Everything from the first blank on is dropped, so " г." and any trailing words go before the
    // suffix checks.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].isSpace()) {
            t.truncate(i);
            break;
        }
    if (t.endsWith(QStringLiteral("г.")))
        t.chop(2);
    else if (t.endsWith(QStringLiteral("г")))
        t.chop(1);
    qsizetype s = 0;
    while (s < t.size() && t[s].isDigit())
        ++s;
    // The first non-digit is taken as the separator. A text mixing '.' and '/' then splits into
    // the wrong number of parts and is refused.
    if (s == t.size() || !QStringLiteral("./-").contains(t[s]))
        return {};
    const QStringList parts = t.split(t[s]);
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() ||
        parts[1].size() > 2 || parts[2].size() != 4 || !IsDigits(parts[0]) || !IsDigits(parts[1]) ||
        !IsDigits(parts[2]))
        return {};
    // QDate is invalid for a day that does not exist, such as day 31 of a 30-day month.
    return QDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
}

TOwnCompanies::TOwnCompanies()
{
    TTable* firm = DataModule1->firm;
    TTable* ae = DataModule1->Tableae;
    // With an inactive table both vectors stay empty, and every lookup returns 0 or an empty list.
    if (!firm->Active())
        return;
    const int count = firm->RecordCount();
    const int english = ae->Active() ? ae->RecordCount() : 0;
    TField* bg = firm->FieldByName(QStringLiteral("ДОСТАВЧИК"));
    TField* en = english > 0 ? ae->FieldByName(QStringLiteral("Supplier")) : nullptr;
    for (int i = 1; i <= count; ++i) {
        bg_.push_back(bg->TextAt(i));
        // English names are paired by record number. Records beyond ae's count get an empty
        // English name, which Of never matches.
        en_.push_back(i <= english ? en->TextAt(i) : QString());
    }
}

int TOwnCompanies::Of(const QString& supplier) const
{
    for (size_t i = 0; i < bg_.size(); ++i)
        if (supplier == bg_[i] || (!en_[i].isEmpty() && supplier == en_[i]))
            return int(i) + 1;
    return 0;
}

QStringList TOwnCompanies::NamesOf(int recNo) const
{
    if (recNo < 1 || recNo > int(bg_.size()))
        return {};
    QStringList names{bg_[size_t(recNo - 1)]};
    const QString& en = en_[size_t(recNo - 1)];
    // An English name equal to the Bulgarian one is left out, so the list holds no duplicate.
    if (!en.isEmpty() && en != names.first())
        names.append(en);
    return names;
}

int TOwnCompanies::ByBulgarianName(const QString& name) const
{
    for (size_t i = 0; i < bg_.size(); ++i)
        if (bg_[i] == name)
            return int(i) + 1;
    return 0;
}
