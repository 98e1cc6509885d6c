#pragma once
// The application-form file "申請書設定.csv" and the statements that add its forms to the
// shared application forms (SHINSEISYO, print type 0, base 0/0). The dialog
// frm申請書CSV一括取込Sub (ShinseishoCsvImportDialog.h) drives them and shows the boxes.

#include <QList>
#include <QString>
#include <cstdint>

#include "platform/db/ado.h"

namespace pelmark {

// The file's name, as the installations deliver it.
inline const QString kShinseishoCsvFileName = QStringLiteral("申請書設定.csv");

// One data line of the file.
struct ShinseishoCsvRec {
    QString cFileName;          // field 1: form file name, the key of the import
    QString cDispName;          // field 2: display name
    int16_t iSejutsuKubun = 0;  // field 3: 0 massage, 1 acupuncture
    int16_t iHokenType = 0;     // field 4: 1 main application, 2 subsidy application
    int16_t iHimodukeFlg = 0;   // field 5: 0 standard form, otherwise patient-linked
    int32_t nLineNo = 0;        // line of the file (the header is line 1), for the messages
};

// Outcome of reading the file. On failure `number` is the run-time error number (0 when
// the failure is not one, e.g. a file that is not in the ANSI code page) and
// `description` says what is wrong, naming the line where there is one.
struct ShinseishoCsvRead {
    bool ok = false;
    int32_t number = 0;
    QString description;
    QList<ShinseishoCsvRec> records;
};

// Reads the file: line 1 is a header; every further line is
// "file name,display name,kind,claim kind,linked[,ignored...]", split at every comma
// (no quoting). A line with fewer than five fields (an empty one too), a number that does
// not convert to a 16-bit integer or a 32,768th record fails the whole reading, so that
// nothing of a broken file reaches the database. So does a file that is not CP932 text:
// guessing would store garbled form names.
ShinseishoCsvRead readShinseishoCsv(const QString& path);
// The same over text already decoded (lines end at CR, LF or CR LF).
ShinseishoCsvRead parseShinseishoCsv(const QString& content);

// INSERT … SELECT of one form as a shared print-type-0 row, numbered after the highest
// shared number inside the statement itself, and only while no shared print-type-0 row has
// its file name. `forRiyousha` adds the condition of a patient-linked form: some patient
// (any base, ended or not) uses a print-type-0 form whose name without "H22@", or without
// "R02@", is the record's name without "R06@". Every value is a "?" parameter, in the
// order of shinseishoInsertParameters(), so the text stays the same from row to row and
// the connection's statement cache serves the whole file.
QString sqlInsertShinseisho(bool forRiyousha);
// `iStateNo` is the current base code, which the new rows carry.
db::Parameters shinseishoInsertParameters(const ShinseishoCsvRec& rec, bool forRiyousha,
                                          int16_t iStateNo);

}  // namespace pelmark
