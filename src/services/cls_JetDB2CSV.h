#pragma once
// Export of a query result on the base database into a CSV file: one query, or two queries
// whose rows are put side by side. The set-up opens its own connection (from "adodb.ini"
// beside the program) and runs the query; the export writes the file; iEndJ2C (or the
// release of the object) closes the results and the connection.
//
// The file is CP932 without a byte-order mark, CR LF after every line. Each field takes
// its form from the ADO type of its column, as the database layer reports it (Field::type):
// numbers, Booleans and dates bare, every other type between double quotes with inner
// quotes doubled, Null as an empty field. A column without a declared type (an expression)
// has the type of its values as the engine reports it; a value that is no number, flag or
// date in a column typed as one of those is written between quotes like text, so that a
// stray text can never split or join fields.
//
// The new file is written beside the old one and moved into place only when the export
// has finished, so a failed export leaves an existing file as it was.

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "platform/db/ado.h"

class cT_ADODB;

class cls_JetDB2CSV : public QObject {
    Q_OBJECT

public:
    explicit cls_JetDB2CSV(QObject* parent = nullptr);
    ~cls_JetDB2CSV() override;  // runs iEndJ2C

    QString CsErrStr;

    int16_t iInitJ2C(const QString& csSql, const QString& csOutCsvFile, int32_t& nRecSuu);
    int16_t iInitJ2C_WSQL(const QString& csSql1, const QString& csSql2, const QString& csOutCsvFile,
                          int32_t& nRecSuu);
    int16_t iEndJ2C();
    int16_t iExecJ2C(bool b1stMidasiAri);
    int32_t nExecJ2C(bool b1stMidasiAri, const QString& cKyoten);
    int32_t nExecJ2C_WSQL(bool b1stMidasiAri);

    // True when a field of this ADO type is written without quotes.
    static bool isBareType(int32_t adoType);
    // One field as the export writes it (without the separator).
    static QString fieldText(int32_t adoType, const QVariant& value);

signals:
    // After each data line, with the number of lines written so far.
    void evtCnvProcessUp(int32_t nNow);

private:
    int32_t exportRows(bool header, const QString& kyoten, bool twoQueries);
    bool openSet(std::unique_ptr<db::Recordset>& rs, const QString& sql);
    static bool isOpen(const std::unique_ptr<db::Recordset>& rs);
    static int32_t countOf(db::Recordset& rs);

    std::unique_ptr<cT_ADODB> ado_;
    std::unique_ptr<db::Recordset> rs1_;
    std::unique_ptr<db::Recordset> rs2_;
    QString outFile_;
};
