#include "tools/pelmark/ShinseishoCsvImport.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "foundation/error_trap.h"
#include "platform/text/ansi.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace pelmark {

namespace {

// The runtime's text for a subscript beyond the fields of a split line.

// The record list is counted in a 16-bit integer.
constexpr int kMaxRecords = 32767;

ShinseishoCsvRead failure(int32_t number, const QString& description) {
    ShinseishoCsvRead r;
    r.number = number;
    r.description = description;
    return r;
}

QString lineDetail(int lineNo, const QString& what) {
    return QStringLiteral("%1 の %2 行目%3").arg(kShinseishoCsvFileName).arg(lineNo).arg(what);
}

// True when the bytes are UTF-8 text with at least one non-ASCII character. Japanese text
// in CP932 is practically never valid UTF-8 (its lead bytes 0x81-0x9F and its half-width
// kana are stray continuation bytes there), so such a file was saved as UTF-8.
bool looksLikeUtf8(const QByteArray& bytes) {
    bool nonAscii = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii) return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

// The first line (1-based) whose bytes are not CP932, or 0. CP932 never uses LF as a
// trail byte, so the bytes may be cut at LF before decoding.
int firstUndecodableLine(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!text::decodeAnsiStrict(lines.at(i)).has_value()) return i + 1;
    }
    return 0;
}

int16_t toInt16(const QString& field, int lineNo, int fieldNo) {
    try {
        return vb::CInt(field);
    } catch (const vb::RuntimeError& e) {
        const QString what = e.number() == vb::err::Overflow
                                 ? QStringLiteral("が 16 ビット整数の範囲を超えています。")
                                 : QStringLiteral("を数値にできません。");
        throw vb::RuntimeError(
            e.number(),
            e.description() + vb::vbCrLf +
                lineDetail(
                    lineNo,
                    QStringLiteral("の %1 番目の項目「%2」%3").arg(fieldNo).arg(field, what)));
    }
}

}  // namespace

ShinseishoCsvRead readShinseishoCsv(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        return failure(vb::err::FileNotFound,
                       vb::describe(vb::err::FileNotFound) + vb::vbCrLf + path);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(vb::err::PathFileAccess, vb::describe(vb::err::PathFileAccess) + vb::vbCrLf +
                                                    path + vb::vbCrLf + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const QString saveAs =
        QStringLiteral("Shift_JIS（ANSI）で保存し直してから取り込んでください。");
    if (bytes.startsWith("\xEF\xBB\xBF") || looksLikeUtf8(bytes)) {
        return failure(
            0, QStringLiteral("%1 は UTF-8 で保存されています。").arg(kShinseishoCsvFileName) +
                   saveAs);
    }
    const std::optional<QString> content = text::decodeAnsiStrict(bytes);
    if (!content) {
        return failure(
            0, lineDetail(firstUndecodableLine(bytes),
                          QStringLiteral("に Shift_JIS（ANSI）として読めない文字があります。")) +
                   saveAs);
    }
    return parseShinseishoCsv(*content);
}

ShinseishoCsvRead parseShinseishoCsv(const QString& content) {
    const QStringList lines = text::splitLines(content);
    if (lines.isEmpty()) {
        // Not even the header line: the runtime's input past the end of the file.
        return failure(vb::err::InputPastEnd, vb::describe(vb::err::InputPastEnd));
    }
    ShinseishoCsvRead r;
    try {
        for (int i = 1; i < lines.size(); ++i) {
            const int lineNo = i + 1;
            const QStringList fields = lines.at(i).split(QLatin1Char(','));
            if (fields.size() < 5) {
                const QString what =
                    lines.at(i).isEmpty()
                        ? QStringLiteral("が空行です。")
                        : QStringLiteral("の項目が %1 つしかありません（5 つ必要です）。")
                              .arg(fields.size());
                throw vb::RuntimeError(vb::err::SubscriptOutOfRange,
                                       vb::describe(vb::err::SubscriptOutOfRange) + vb::vbCrLf +
                                           lineDetail(lineNo, what));
            }
            if (r.records.size() >= kMaxRecords) {
                throw vb::RuntimeError(
                    vb::err::Overflow,
                    vb::describe(vb::err::Overflow) + vb::vbCrLf +
                        lineDetail(
                            lineNo,
                            QStringLiteral("：取り込めるのは %1 行までです。").arg(kMaxRecords)));
            }
            ShinseishoCsvRec rec;
            rec.cFileName = fields.at(0);
            rec.cDispName = fields.at(1);
            rec.iSejutsuKubun = toInt16(fields.at(2), lineNo, 3);
            rec.iHokenType = toInt16(fields.at(3), lineNo, 4);
            rec.iHimodukeFlg = toInt16(fields.at(4), lineNo, 5);
            rec.nLineNo = lineNo;
            r.records.append(rec);
        }
    } catch (...) {
        const errtrap::Failure f = errtrap::caught();
        return failure(f.number, f.description);
    }
    r.ok = true;
    return r;
}

QString sqlInsertShinseisho(bool forRiyousha) {
    // NOT EXISTS rather than a count or an aggregate over the existing rows: an aggregate
    // gives one row even when its WHERE removes every row, which would insert the form again.
    // The next number is ISNULL over the bare MAX subquery (not MAX inside ISNULL inside the
    // subquery): a bare MAX is read from the end of the key instead of counting through
    // every form, which made each insert slower than the last.
    QString sql = QStringLiteral(
        "INSERT INTO SHINSEISYO (iKyotenCd, iKyotenEb, nIDNo, cFileName, cDispName, iSejutsuKubun, "
        "iHokenType, iDelFlg, iSinseiTP, iSoufushoTP, iDuplexFlg, iStateNo, iRiyouHokenKbn, "
        "tUpDateTime, "
        "iPrintType, iKubun, iKanagawaStaffPrint, iJoseiFutanKiriage, iTekiyouStaff) "
        "SELECT 0, 0, "
        "ISNULL((SELECT MAX(M.nIDNo) FROM SHINSEISYO M "
        "WHERE M.iKyotenCd = 0 AND M.iKyotenEb = 0 AND M.iPrintType = 0), 0) + 1, "
        "?, ?, ?, ?, 0, 0, 0, 0, ?, 1, GETDATE(), 0, 0, 0, 0, 0 "
        "WHERE NOT EXISTS (SELECT * FROM SHINSEISYO S "
        "WHERE S.iKyotenCd = 0 AND S.iKyotenEb = 0 AND S.iPrintType = 0 AND S.cFileName = ?)");
    if (forRiyousha) {
        sql += QStringLiteral(
            " AND EXISTS (SELECT * FROM SHINSEISYO P WHERE P.iPrintType = 0 "
            "AND (REPLACE(P.cFileName, 'H22@', '') = ? OR REPLACE(P.cFileName, 'R02@', '') = ?) "
            "AND EXISTS (SELECT * FROM RIYOUSHA R WHERE R.iPtype = P.nIDNo OR R.iPtype2 = "
            "P.nIDNo))");
    }
    return sql;
}

db::Parameters shinseishoInsertParameters(const ShinseishoCsvRec& rec, bool forRiyousha,
                                          int16_t iStateNo) {
    db::Parameters p{QVariant(rec.cFileName),  QVariant(rec.cDispName), QVariant(rec.iSejutsuKubun),
                     QVariant(rec.iHokenType), QVariant(iStateNo),      QVariant(rec.cFileName)};
    if (forRiyousha) {
        // The program removes the 2024 prefix from the record's name (exact case, every
        // occurrence); the database removes the older prefixes from the stored names.
        QString name = rec.cFileName;
        name.replace(QStringLiteral("R06@"), QString(), Qt::CaseSensitive);
        p.push_back(QVariant(name));
        p.push_back(QVariant(name));
    }
    return p;
}

}  // namespace pelmark
