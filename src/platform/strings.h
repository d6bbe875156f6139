// String lists and the Windows-1251 text files the program reads and writes.
#pragma once

#include "platform/core.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

QString DecodeCp1251(const QByteArray& bytes);
// Characters outside Windows-1251 become '?'.
QByteArray EncodeCp1251(const QString& text);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), as
// an editor on another system writes a file; otherwise Windows-1251. Cyrillic text
// in Windows-1251 is as good as never valid UTF-8: every capital would have to be
// followed by one of the signs 0x80-0xBF and no small letter could stand alone.
QString DecodeUtf8OrCp1251(const QByteArray& bytes);

class TStrings {
public:
    virtual ~TStrings() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    // Out-of-range indexes raise EListError "List index out of bounds (%d)".
    QString Strings(int index) const;
    void SetStrings(int index, const QString& s);
    QString operator[](int index) const { return Strings(index); }
    virtual int Add(const QString& s);
    virtual void Insert(int index, const QString& s);
    virtual void Delete(int index);
    virtual void Clear();
    void Assign(const TStrings& other);
    void Assign(const QStringList& list);
    // Ignores letter case (Cyrillic too); -1 when absent.
    int IndexOf(const QString& s) const;
    // Every line, the last one too, followed by CR LF.
    QString Text() const;
    // Splits on CR LF, LF or CR; a final line break adds no empty line; "" gives 0 lines.
    void SetText(const QString& text);
    // Windows-1251; CR LF, LF or CR accepted when read; raises EInOutError when
    // the file cannot be opened.
    void LoadFromFile(const QString& path);
    // As LoadFromFile, but a file in UTF-8 is read as UTF-8 (DecodeUtf8OrCp1251).
    void LoadFromTextFile(const QString& path);
    // Windows-1251, every line ended by CR LF; raises EInOutError on failure.
    void SaveToFile(const QString& path) const;
    // As SaveToFile, but text that would not read back by LoadFromTextFile as
    // written (a folder named in a script Windows-1251 lacks) is written in UTF-8.
    void SaveToTextFile(const QString& path) const;
    const QStringList& List() const { return items_; }

protected:
    // Runs once after every call that changed the list (controls mirror it here).
    virtual void Changed() {}
    QStringList items_;
};

class TStringList : public TStrings {};
